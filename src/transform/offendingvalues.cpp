/*
 * Counts offending cells, formats the first of them through the entry pattern and leaves the block
 * layout to findingLines.
 */
#include "transform/offendingvalues.h"

#include "core/dataset.h"
#include "core/textutilities.h"
#include "transform/findinglines.h"

OffendingValues::OffendingValues(const QString &entryPattern, int listed)
    : m_entryPattern(entryPattern), m_listed(listed)
{
}

void OffendingValues::add(const Dataset &dataset, DataIndex row, DataIndex column,
                          const QString &text)
{
    ++m_count;
    // The count has already gone up, so cells beyond the limit are still included: 8 cells with a
    // limit of 5 leave 5 entries and a line for 3 others.
    if (m_entries.size() < m_listed)
        // One arg call, so that a "%" in the cell text is never filled in.
        m_entries.append(m_entryPattern.arg(messageValue(text), dataset.columnName(column),
                                            QString::number(row.value() + 1)));
}

QStringList OffendingValues::lines(const QString &heading) const
{
    // Without this return the heading would appear with nothing below it.
    if (m_count == 0)
        return QStringList();
    return findingLines(heading, m_entries, m_count, QStringLiteral("other"),
                        QStringLiteral("others"));
}

QString OffendingValues::valueNoun(int count)
{
    return count == 1 ? QStringLiteral("value") : QStringLiteral("values");
}
