#pragma once

#include "core/columnid.h"

#include <QList>
#include <QVariant>

// One level of a sort or pivot parameter; pivots use only the column.
struct SortLevel
{
    ColumnId column;
    bool ascending = true;

    friend bool operator==(const SortLevel &a, const SortLevel &b)
    {
        return a.column == b.column && a.ascending == b.ascending;
    }
    friend bool operator!=(const SortLevel &a, const SortLevel &b) { return !(a == b); }
};

// A list of [column id, ascending]; reading skips entries of fewer than two elements.
QVariant sortLevelsToVariant(const QList<SortLevel> &levels);
QList<SortLevel> sortLevelsFromVariant(const QVariant &variant);
