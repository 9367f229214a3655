#pragma once

#include <QString>

// Bytes of a file that its encoding could not decode, each read as U+FFFD:
// how many, and where the first lies.
class UndecodableText
{
public:
    // count more in the cell at inputRow (1-based, skipped rows included)
    // and column (1-based).
    void add(qint64 count, int inputRow, int column);
    // Adds the counts of a later part of the same input, whose row numbers
    // start after rowOffset records.
    void merge(const UndecodableText &later, int rowOffset);

    qint64 count() const { return m_count; }
    int firstRow() const { return m_firstRow; }
    int firstColumn() const { return m_firstColumn; }

    // What to tell of a file decoded with encoding; empty when nothing was
    // undecodable.
    QString warning(const QString &encoding) const;

private:
    qint64 m_count = 0;
    int m_firstRow = 0;
    int m_firstColumn = 0;
};
