/*
 * Gathers the column identities and names of several datasets and puts them on a result whose
 * cells the caller builds, partly through appendCells. A column removed here must also be left out
 * of the rows.
 */
#include "transforms/merge/sidebysidecolumns.h"

#include "core/dataset.h"
#include "core/stringpool.h"

SideBySideColumns::SideBySideColumns(const QList<const Dataset *> &parts)
{
    for (const Dataset *part : parts) {
        const QStringList names = part->columnNames();
        for (int column = 0; column < part->columnCount(); ++column) {
            m_ids.append(part->columnId(column));
            // Names can be fewer than columns; the number used instead counts within its own part,
            // not across the result.
            m_names.append(column < names.size() ? names.at(column) : QString::number(column + 1));
        }
        m_hasHeader = m_hasHeader || part->hasHeader();
    }
}

void SideBySideColumns::removeColumn(int column)
{
    if (column < 0 || column >= m_ids.size())
        return;
    // Both lists share positions, so they must shrink together.
    m_ids.removeAt(column);
    m_names.removeAt(column);
}

void SideBySideColumns::applyTo(Dataset &result) const
{
    result.setColumnIds(m_ids);
    if (m_hasHeader)
        result.setHeader(m_names);
    result.rebuildColumnIds();
}

void SideBySideColumns::appendCells(QStringList &target, const Dataset &dataset, int row, int width,
                                    int skippedColumn)
{
    static const QStringList none;
    const QStringList &cells = row >= 0 && row < dataset.rowCount() ? dataset.constRow(row) : none;
    // A missing row gives 0 here, so width empty cells follow.
    const int filled = qMin(int(cells.size()), width);
    for (int column = 0; column < width; ++column) {
        if (column != skippedColumn)
            target.append(column < filled ? cells.at(column) : sharedEmptyString());
    }
}
