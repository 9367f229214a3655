#pragma once

#include <QString>

// How often something was met in a read, and where the first lies.
class FirstPlaceCount
{
public:
    // count more in the cell at inputRow (1-based, skipped rows included)
    // and column (1-based).
    void add(qint64 count, int inputRow, int column);
    // Adds the counts of a later part of the same input, whose row numbers
    // start after rowOffset records.
    void merge(const FirstPlaceCount &later, int rowOffset);

    qint64 count() const { return m_count; }
    int firstRow() const { return m_firstRow; }
    int firstColumn() const { return m_firstColumn; }

private:
    qint64 m_count = 0;
    int m_firstRow = 0;
    int m_firstColumn = 0;
};

// Bytes of a file that its encoding could not decode, each read as U+FFFD:
// how many, and where the first lies.
class UndecodableText : public FirstPlaceCount
{
public:
    // What to tell of a file decoded with encoding; empty when nothing was
    // undecodable.
    QString warning(const QString &encoding) const;
    // The same for a text read whole, whose rows are its lines and whose
    // columns are characters; advice says how to read the bytes right.
    QString lineWarning(const QString &encoding, const QString &advice) const;
};
