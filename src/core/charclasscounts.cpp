/*
 * Counts characters per column and class in flat tables, which add fills and the getters read.
 * Access by column goes through slot, whose -1 makes add do nothing and the getters return zero or
 * an empty list.
 */
#include "core/charclasscounts.h"

#include "core/characterclasses.h"

// m_columnCount is declared before the tables, so they are sized from the clamped value.
CharClassCounts::CharClassCounts(int columnCount, int maxExampleRows)
    : m_columnCount(qMax(columnCount, 0)),
      m_maxExampleRows(qMax(maxExampleRows, 0)),
      m_counts(m_columnCount * characterClassCount, 0),
      m_totals(characterClassCount, 0),
      m_examples(m_columnCount * characterClassCount)
{
}

int CharClassCounts::slot(DataIndex column, int characterClass) const
{
    if (!column.isValid() || column.value() >= m_columnCount || characterClass < 0
        || characterClass >= characterClassCount)
        return -1;
    // With 27 classes, column 2 and class 3 give 2 * 27 + 3 = 57.
    return column.value() * characterClassCount + characterClass;
}

void CharClassCounts::add(DataIndex row, DataIndex column, int characterClass)
{
    const int at = slot(column, characterClass);
    if (at < 0)
        return;
    ++m_counts[at];
    ++m_totals[characterClass];
    QVector<DataIndex> &rows = m_examples[at];
    // The size test comes first, so a full list is not searched; a limit of 0 keeps no examples.
    if (rows.size() < m_maxExampleRows && !rows.contains(row))
        rows.append(row);
}

int CharClassCounts::count(DataIndex column, int characterClass) const
{
    const int at = slot(column, characterClass);
    return at < 0 ? 0 : m_counts.at(at);
}

int CharClassCounts::total(int characterClass) const
{
    if (characterClass < 0 || characterClass >= characterClassCount)
        return 0;
    return m_totals.at(characterClass);
}

QList<DataIndex> CharClassCounts::examples(DataIndex column, int characterClass) const
{
    const int at = slot(column, characterClass);
    return at < 0 ? QList<DataIndex>() : m_examples.at(at).toList();
}
