#pragma once

#include "io/textreadresult.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Dataset;
class DataTreeNode;

using FlatRows = QList<QStringList>;

// The columns and rows that the JSON, XML and vCard readers gather before
// they fill the dataset. Columns are found by name through a hash, so a
// document of many records never searches the column list.
class FlatTable
{
public:
    // The position of the named column, appended when there is none yet.
    int columnPosition(const QString &name);
    // -1 when there is no such column.
    int findColumn(const QString &name) const { return m_positions.value(name, -1); }
    int columnCount() const { return m_names.size(); }
    const QStringList &columnNames() const { return m_names; }

    void appendRows(const FlatRows &rows) { m_rows.append(rows); }
    const FlatRows &rows() const { return m_rows; }

    // Stores the value at the position, first filling the row up with empty
    // texts to the current number of columns.
    void storeValue(QStringList &row, int position, const QString &value) const;

    // Names the columns of the (empty) dataset and appends the rows, widened
    // or cut to the columns; rows whose texts are all empty are left out when
    // asked.
    void fillDataset(Dataset &dataset, bool ignoreEmptyRows) const;

private:
    QStringList m_names;
    QHash<QString, int> m_positions;
    FlatRows m_rows;
};

// Progress of flattening one tree: every 1000th node reports the share of
// the read done, start + span x (its serial / live nodes).
struct TreeProgress
{
    const ReadProgress *report = nullptr;
    double start = 0.0;
    double span = 1.0;

    void nodeReached(const DataTreeNode &node) const;
};

// Reports done of total through the read's progress every so many.
void reportReadProgress(const ReadProgress &progress, qint64 done, qint64 total, qint64 every);
