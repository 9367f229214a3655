/*
 * Counts rows by width and keeps the first input row of each width, in two maps with the same
 * keys, then words both as warnings.
 */
#include "io/rowwidthstatistics.h"

void RowWidthStatistics::record(int width, int inputRow)
{
    auto count = m_rowCounts.find(width);
    if (count != m_rowCounts.end()) {
        ++*count;
        return;
    }
    m_rowCounts.insert(width, 1);
    m_firstRow.insert(width, inputRow);
}

void RowWidthStatistics::merge(const RowWidthStatistics &later, int rowOffset)
{
    for (auto it = later.m_rowCounts.cbegin(); it != later.m_rowCounts.cend(); ++it) {
        if (m_rowCounts.contains(it.key())) {
            m_rowCounts[it.key()] += it.value();
        } else {
            m_rowCounts.insert(it.key(), it.value());
            // Row 3 of a part that starts after 100 records becomes input row 103. A width already
            // known keeps its row, so parts must be merged in input order for it to be the first.
            m_firstRow.insert(it.key(), later.m_firstRow.value(it.key()) + rowOffset);
        }
    }
}

QStringList RowWidthStatistics::warnings() const
{
    if (!isRagged())
        return {};
    QStringList texts{QStringLiteral("Number of values per row vary:")};
    // QMap iterates in ascending key order, so the narrowest width is listed first.
    for (auto it = m_rowCounts.cbegin(); it != m_rowCounts.cend(); ++it) {
        const int width = it.key();
        const int rows = it.value();
        texts.append(QStringLiteral("%1 input %2 %3 %4: E.g. input row %5")
                         .arg(rows)
                         .arg(rows == 1 ? QStringLiteral("row has") : QStringLiteral("rows have"))
                         .arg(width)
                         .arg(width == 1 ? QStringLiteral("value") : QStringLiteral("values"))
                         .arg(m_firstRow.value(width)));
    }
    return texts;
}
