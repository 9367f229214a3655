#include "transform/renameentry.h"

QVariant renameEntriesToVariant(const QList<RenameEntry> &entries)
{
    QVariantList list;
    list.reserve(entries.size());
    for (const RenameEntry &entry : entries)
        list.append(QVariant(QVariantList{entry.column.toVariant(), entry.newName}));
    return list;
}

QList<RenameEntry> renameEntriesFromVariant(const QVariant &variant)
{
    QList<RenameEntry> entries;
    const QVariantList list = variant.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        if (fields.size() < 2)
            continue;
        entries.append(RenameEntry{ColumnId::fromVariant(fields.at(0)), fields.at(1).toString()});
    }
    return entries;
}

QHash<ColumnId, QString> renameEntriesToHash(const QList<RenameEntry> &entries)
{
    QHash<ColumnId, QString> hash;
    hash.reserve(entries.size());
    for (const RenameEntry &entry : entries)
        hash.insert(entry.column, entry.newName);
    return hash;
}
