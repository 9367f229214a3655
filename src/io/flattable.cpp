/*
 * Gathers rows under columns found by name, copies them into a dataset and turns work done into
 * progress reports. Columns may keep appearing while rows are gathered, so a stored row can be
 * shorter than the final column list until the dataset is filled.
 */
#include "io/flattable.h"

#include "core/dataset.h"
#include "core/datasetanalysis.h"
#include "core/stringpool.h"
#include "io/datatreenode.h"

#include <cmath>

int FlatTable::columnPosition(const QString &name)
{
    const auto found = m_positions.constFind(name);
    if (found != m_positions.constEnd())
        return found.value();
    // The size before the append is the new column's index, so both members must grow together.
    const int position = m_names.size();
    m_names.append(name);
    m_positions.insert(name, position);
    return position;
}

void FlatTable::storeValue(QStringList &row, int position, const QString &value) const
{
    if (row.size() < m_names.size()) {
        // Only an empty row is sized at once: a row that grows a column at
        // a time must grow geometrically, as appending does.
        if (row.isEmpty())
            row.reserve(m_names.size());
        while (row.size() < m_names.size())
            row.append(sharedEmptyString());
    }
    // The position must lie below the current column count, since the fill-up above goes no
    // further.
    row[position] = value;
}

void FlatTable::fillDataset(Dataset &dataset, bool ignoreEmptyRows) const
{
    dataset.setColumnCount(m_names.size());
    dataset.setHeader(m_names);
    if (m_names.isEmpty())
        return; // a table without columns holds no rows
    for (const QStringList &row : m_rows) {
        if (ignoreEmptyRows && allStringsEmpty(row))
            continue;
        dataset.appendRow(row, true);
    }
}

namespace {

constexpr qint64 TreeProgressScale = 1000000;
constexpr qint64 TreeProgressNodes = 1000;

} // namespace

void TreeProgress::nodeReached(const DataTreeNode &node) const
{
    if (!report || !*report || node.serial() == 0 || node.serial() % TreeProgressNodes != 0)
        return;
    // Serial 3000 of 6000 live nodes with start 0.5 and span 0.5 gives 0.75, reported as 750000 of
    // 1000000.
    const qint64 live = qMax<qint64>(DataTreeNode::liveCount(), 1);
    const double share = start + span * double(node.serial()) / double(live);
    (*report)(qint64(std::lround(qBound(0.0, share, 1.0) * TreeProgressScale)), TreeProgressScale,
              1);
}

void reportReadProgress(const ReadProgress &progress, qint64 done, qint64 total, qint64 every)
{
    if (progress && every > 0 && done % every == 0)
        progress(done, total, every);
}
