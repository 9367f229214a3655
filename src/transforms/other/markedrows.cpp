#include "transforms/other/markedrows.h"

Dataset withoutMarkedRows(const Dataset &dataset, const std::vector<bool> &marked)
{
    Dataset result;
    result.setColumnCount(dataset.columnCount());
    result.setColumnIds(dataset.columnIds());
    if (dataset.hasHeader())
        result.setHeader(dataset.header());
    for (int row = 0, rows = dataset.rowCount(); row < rows; ++row) {
        if (std::size_t(row) >= marked.size() || !marked[std::size_t(row)])
            result.appendRow(dataset.constRow(DataIndex(row)), true);
    }
    return result;
}
