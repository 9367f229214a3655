/*
 * Checks each index against the source's row count: with 3 source rows, index 2 is copied and
 * labelled 3, while index 3 is skipped.
 */
#include "ui/views/drilldownrows.h"

#include "core/dataset.h"
#include "core/numbertext.h"

QStringList appendDrilldownRows(Dataset &shown, const Dataset &source, const QList<DataIndex> &rows)
{
    QStringList labels;
    for (const DataIndex row : rows) {
        if (row.value() < 0 || row.value() >= source.rowCount())
            continue;
        shown.appendRow(source.constRow(row), false);
        labels.append(formatInt(row.value() + 1));
    }
    return labels;
}
