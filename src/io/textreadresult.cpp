#include "io/textreadresult.h"

void TextReadResult::setTooBigToRead(const QString &path)
{
    dataset.clear();
    warnings.append(QStringLiteral("'%1' is too big for Dartfold to read.").arg(path));
    state = ItemStatus::Error;
    propagateState = true;
}
