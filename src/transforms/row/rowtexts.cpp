#include "transforms/row/rowtexts.h"

#include "core/numbertext.h"

QString removedRowsText(qint64 count)
{
    return QStringLiteral("%1 %2 removed")
        .arg(formatInt(count, true), count == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}
