#pragma once

#include "core/dataindex.h"

#include <QtCore/QHash>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVector>

class Dataset;

// "$(name)" with a trimmed name, and "$(n)" for the column at index n - 1.
QString variableToken(const QString &name);
QString columnNumberToken(DataIndex column);

// The variable names of one dataset, sorted once so that texts can be
// expanded row after row without rebuilding anything. Make one per run from
// Dataset::columnVariableHash and use it for every row of that dataset.
class ColumnVariables
{
public:
    ColumnVariables() = default;
    explicit ColumnVariables(const QHash<QString, DataIndex> &table);

    bool isEmpty() const { return m_names.isEmpty(); }
    // The invalid index for an unknown name.
    DataIndex column(QStringView name) const;

    // Replaces every token of a known name whose column lies within the row
    // by that cell, in one pass over text: inserted cells are never expanded
    // again, so data cannot inject variables. Where tokens start at the same
    // place the longest known name wins. Other tokens stay as they are.
    QString expand(const Dataset &dataset, DataIndex row, const QString &text) const;

private:
    QVector<QPair<QString, DataIndex>> m_names; // by name, for binary search
    int m_longestName = 0;
};

inline QString expandVariables(const Dataset &dataset, const ColumnVariables &variables,
                               DataIndex row, const QString &text)
{
    return variables.expand(dataset, row, text);
}
