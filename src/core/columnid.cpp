/*
 * Converts column ids, pairs of a signed and an unsigned number, to text or QVariant and back, and
 * merges a preferred column order into the current one. A null id becomes an empty string or an
 * invalid QVariant, and input of the wrong form reads as a null id.
 */
#include "core/columnid.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

QString ColumnId::toString() const
{
    if (isNull())
        return QString();
    return QString::number(m_first) + QLatin1Char('*') + QString::number(m_second);
}

ColumnId ColumnId::fromString(const QString &text)
{
    if (text.isEmpty())
        return ColumnId();
    // Only the first two parts count: "3*7" and "3*7*9" both give 3 and 7, while "3*x" gives a
    // null id.
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char('*'));
    if (parts.size() < 2)
        return ColumnId();
    bool firstOk = false;
    bool secondOk = false;
    const int first = parts.at(0).toInt(&firstOk, 10);
    const uint second = parts.at(1).toUInt(&secondOk, 10);
    if (!firstOk || !secondOk)
        return ColumnId();
    return ColumnId(first, second);
}

QVariant ColumnId::toVariant() const
{
    if (isNull())
        return QVariant();
    return QVariantList{QVariant(m_first), QVariant(m_second)};
}

ColumnId ColumnId::fromVariant(const QVariant &variant)
{
    if (variant.isNull())
        return ColumnId();
    const QVariantList list = variant.toList();
    // Exactly two elements are needed here; a variant that is no list converts to an empty one and
    // fails too.
    if (list.size() != 2)
        return ColumnId();
    return ColumnId(list.at(0).toInt(), list.at(1).toUInt());
}

QVariant ColumnId::listToVariant(const QList<ColumnId> &ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (const ColumnId &id : ids)
        list.append(id.toVariant());
    return list;
}

QList<ColumnId> ColumnId::listFromVariant(const QVariant &variant)
{
    QList<ColumnId> ids;
    const QVariantList list = variant.toList();
    ids.reserve(list.size());
    // An unreadable element becomes a null id instead of being dropped, so positions are kept.
    for (const QVariant &element : list)
        ids.append(fromVariant(element));
    return ids;
}

QList<ColumnId> reconcileColumnOrder(const QList<ColumnId> &current, const QList<ColumnId> &preferred)
{
    QList<ColumnId> result;
    QList<ColumnId> remaining = current;
    for (const ColumnId &id : preferred) {
        // Tested against the unchanged list, so a repeated preferred id repeats.
        if (current.contains(id)) {
            result.append(id);
            // Removes every copy, so an id that is twice in current but once in preferred comes
            // out once.
            remaining.removeAll(id);
        }
    }
    // Columns that preferred does not name follow in their current order: A, B, C with preferred
    // C, X, A gives C, A, B.
    result.append(remaining);
    return result;
}
