#pragma once

#include "core/columnid.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// One column's new name in the value of a rename parameter.
struct RenameEntry
{
    ColumnId column;
    QString newName;

    friend bool operator==(const RenameEntry &a, const RenameEntry &b)
    {
        return a.column == b.column && a.newName == b.newName;
    }
    friend bool operator!=(const RenameEntry &a, const RenameEntry &b) { return !(a == b); }
};

// Stands for "keep the old name" in lists of new names.
inline QString noRenameMarker()
{
    return QStringLiteral("*NORENAME*");
}

// A list of [column id, new name]; reading skips entries of fewer than two elements.
QVariant renameEntriesToVariant(const QList<RenameEntry> &entries);
QList<RenameEntry> renameEntriesFromVariant(const QVariant &variant);

// When two entries name the same column the later one wins.
QHash<ColumnId, QString> renameEntriesToHash(const QList<RenameEntry> &entries);
