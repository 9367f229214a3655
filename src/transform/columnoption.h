#pragma once

#include "core/columnid.h"

#include <QHash>
#include <QList>
#include <QVariant>

class Dataset;

// The aggregate of one input column of Unique. Option 0 "Keep unique" marks a
// key column; a column without a record counts as 1 "Keep first".
struct ColumnOption
{
    ColumnOption() = default;
    ColumnOption(ColumnId id, int aggregate) : column(id), option(aggregate) {}

    ColumnId column;
    int option = 1; // Aggregate

    friend bool operator==(const ColumnOption &a, const ColumnOption &b)
    {
        return a.column == b.column && a.option == b.option;
    }
    friend bool operator!=(const ColumnOption &a, const ColumnOption &b) { return !(a == b); }
};

QList<ColumnId> columnsWithOption(const QList<ColumnOption> &options, int option);
int countColumnsWithOption(const QList<ColumnOption> &options, int option);
// The first column as the one key column; empty without columns.
QList<ColumnOption> defaultColumnOptions(const Dataset &dataset);
// A later record for the same column replaces an earlier one.
QHash<ColumnId, int> columnOptionsToHash(const QList<ColumnOption> &options);

// A list of [column id, option]; reading skips entries of fewer than two
// elements and takes an option that is no integer as 0.
QVariant columnOptionsToVariant(const QList<ColumnOption> &options);
QList<ColumnOption> columnOptionsFromVariant(const QVariant &variant);
