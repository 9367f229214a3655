#include "io/textreadresult.h"

#include "core/memoryceiling.h"
#include "io/readmemorycheck.h"

#include <QTextCodec>

#include <exception>

void TextReadResult::setTooBigToRead(const QString &path)
{
    dataset.clear();
    // Called while a failed allocation is handled: one that the memory
    // ceiling made says so, for the user can raise the ceiling.
    bool ceiling = false;
    try {
        if (std::current_exception())
            throw;
    } catch (const ReadMemoryCheck::CeilingReached &) {
        ceiling = true;
    } catch (...) {
    }
    warnings.append(ceiling ? MemoryCeiling::exceededText()
                            : QStringLiteral("'%1' is too big for Dartfold to read.").arg(path));
    state = ItemStatus::Error;
    propagateState = true;
}

bool TextReadResult::replacementIsCharacter() const
{
    return decodedReplacement(QTextCodec::codecForName(encoding.toLatin1())) == DecodedReplacement::Character;
}
