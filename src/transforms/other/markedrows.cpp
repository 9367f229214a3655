#include "transforms/other/markedrows.h"

Dataset withoutMarkedRows(const Dataset &dataset, const std::vector<bool> &marked)
{
    Dataset result = dataset;
    result.clearSourceRows();
    result.clearVerification();
    int kept = 0;
    for (int row = 0, rows = dataset.rowCount(); row < rows; ++row) {
        if (std::size_t(row) < marked.size() && marked[std::size_t(row)])
            continue;
        // Kept rows only move up, so each lands on a place already read.
        if (kept != row)
            result.row(DataIndex(kept)) = dataset.constRow(DataIndex(row));
        ++kept;
    }
    result.setRowCount(kept);
    return result;
}
