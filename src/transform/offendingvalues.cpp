#include "transform/offendingvalues.h"

#include "core/dataset.h"

OffendingValues::OffendingValues(const QString &entryPattern, int listed)
    : m_entryPattern(entryPattern), m_listed(listed)
{
}

void OffendingValues::add(const Dataset &dataset, DataIndex row, DataIndex column,
                          const QString &text)
{
    ++m_count;
    if (m_entries.size() < m_listed)
        // One arg call, so that a "%" in the cell text is never filled in.
        m_entries.append(m_entryPattern.arg(text, dataset.columnName(column),
                                            QString::number(row.value() + 1)));
}

QStringList OffendingValues::lines(const QString &heading) const
{
    if (m_count == 0)
        return QStringList();
    QStringList result;
    result.reserve(m_entries.size() + 2);
    result.append(heading);
    result.append(m_entries);
    const int others = m_count - m_entries.size();
    if (others > 0)
        result.append(QStringLiteral("+ %1 %2").arg(others).arg(
            others == 1 ? QStringLiteral("other") : QStringLiteral("others")));
    return result;
}

QString OffendingValues::valueNoun(int count)
{
    return count == 1 ? QStringLiteral("value") : QStringLiteral("values");
}
