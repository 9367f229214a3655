#pragma once

#include "core/dataindex.h"

#include <QString>
#include <QStringList>

class Dataset;

// The cells a run could not handle, for a warning block: a heading with the
// count, the first few cells, then "+ n other(s)". Only the listed cells are
// formatted, so counting a million of them costs next to nothing.
class OffendingValues
{
public:
    // entryPattern takes the cell text, the column's name and the 1-based row.
    explicit OffendingValues(
        const QString &entryPattern = QStringLiteral("'%1' at column '%2' row %3"),
        int listed = 5);

    void add(const Dataset &dataset, DataIndex row, DataIndex column, const QString &text);

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // The heading, the listed entries and, when some were left out, the
    // "+ %1 other(s)" line; nothing when there was no offending cell.
    QStringList lines(const QString &heading) const;

    // "value" or "values" for headings such as "%1 non-numeric %2:".
    static QString valueNoun(int count);

private:
    QString m_entryPattern;
    int m_listed;
    int m_count = 0;
    QStringList m_entries;
};
