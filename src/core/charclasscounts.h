#pragma once

#include "core/dataindex.h"

#include <QtCore/QList>
#include <QtCore/QVector>

// How many characters of each class (see characterclasses.h) the columns of
// a dataset hold, with the first few distinct rows met per column and class
// as examples. Out-of-range columns and classes are ignored, never fail.
class CharClassCounts
{
public:
    explicit CharClassCounts(int columnCount = 0, int maxExampleRows = 3);

    void add(DataIndex row, DataIndex column, int characterClass);

    int columnCount() const { return m_columnCount; }
    int maxExampleRows() const { return m_maxExampleRows; }
    int count(DataIndex column, int characterClass) const;
    // Over all columns.
    int total(int characterClass) const;
    QList<DataIndex> examples(DataIndex column, int characterClass) const;

private:
    int slot(DataIndex column, int characterClass) const;

    int m_columnCount = 0;
    int m_maxExampleRows = 0;
    // Column-major: column * characterClassCount + class.
    QVector<int> m_counts;
    QVector<int> m_totals;
    QVector<QVector<DataIndex>> m_examples;
};

// The name the views use.
using CharacterClassCounts = CharClassCounts;
