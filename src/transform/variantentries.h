#pragma once

#include <QList>
#include <QVariant>

// The compound parameter values are lists of small lists, one per record.

template <typename Record, typename ToEntry>
QVariant entriesToVariant(const QList<Record> &records, ToEntry toEntry)
{
    QVariantList list;
    list.reserve(records.size());
    for (const Record &record : records)
        list.append(QVariant(QVariantList(toEntry(record))));
    return list;
}

// Entries with fewer than minimumSize elements are skipped, so that a damaged
// document loses one record rather than the whole value.
template <typename Record, typename FromEntry>
QList<Record> entriesFromVariant(const QVariant &variant, int minimumSize, FromEntry fromEntry)
{
    QList<Record> records;
    const QVariantList list = variant.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        if (fields.size() >= minimumSize)
            records.append(fromEntry(fields));
    }
    return records;
}
