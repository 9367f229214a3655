/*
 * Builds the count phrases for row results, with one helper choosing singular or plural.
 */
#include "transforms/row/rowtexts.h"

#include "core/numbertext.h"

namespace {

QString rowsNoun(qint64 count)
{
    // Exactly 1 is singular; 0 gives "0 rows".
    return count == 1 ? QStringLiteral("row") : QStringLiteral("rows");
}

} // namespace

QString removedRowsText(qint64 count)
{
    return QStringLiteral("%1 %2 removed").arg(formatInt(count, true), rowsNoun(count));
}

QString newRowsAddedText(qint64 count)
{
    return QStringLiteral("%1 new %2 added").arg(formatInt(count, true), rowsNoun(count));
}
