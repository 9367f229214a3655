#pragma once

#include <QMap>
#include <QStringList>

// How many values the rows of one delimited read had, for the warning about
// ragged rows.
class RowWidthStatistics
{
public:
    // inputRow: 1-based number of the record in the input, skipped rows included.
    void record(int width, int inputRow);
    // Adds the counts of a later part of the same input, whose row numbers
    // start after rowOffset records.
    void merge(const RowWidthStatistics &later, int rowOffset);
    bool isRagged() const { return m_rowCounts.size() > 1; }
    int widestRow() const { return m_rowCounts.isEmpty() ? 0 : m_rowCounts.lastKey(); }
    const QMap<int, int> &rowCounts() const { return m_rowCounts; }

    // Empty when all rows have the same number of values.
    QStringList warnings() const;

private:
    QMap<int, int> m_rowCounts;
    QMap<int, int> m_firstRow;
};
