/*
 * Stores rename lists as nested QVariant lists, reads them back, and turns a list into a hash for
 * looking up a new name by column.
 */
#include "transform/renameentry.h"

#include "transform/variantentries.h"

QVariant renameEntriesToVariant(const QList<RenameEntry> &entries)
{
    return entriesToVariant(entries, [](const RenameEntry &entry) {
        return QVariantList{entry.column.toVariant(), entry.newName};
    });
}

QList<RenameEntry> renameEntriesFromVariant(const QVariant &variant)
{
    return entriesFromVariant<RenameEntry>(variant, 2, [](const QVariantList &fields) {
        return RenameEntry{ColumnId::fromVariant(fields.at(0)), fields.at(1).toString()};
    });
}

QHash<ColumnId, QString> renameEntriesToHash(const QList<RenameEntry> &entries)
{
    QHash<ColumnId, QString> hash;
    hash.reserve(entries.size());
    // QHash::insert replaces the value of a key it already holds: entries (A, "x") and (A, "y")
    // leave A with "y".
    for (const RenameEntry &entry : entries)
        hash.insert(entry.column, entry.newName);
    return hash;
}
