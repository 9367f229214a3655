#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

// Identity of a column as it travels through the flow: the item that created
// it and the column's running number within that item. Parameters that name
// columns store identities so they survive reordering upstream.
class ColumnId
{
public:
    constexpr ColumnId() = default;
    constexpr ColumnId(int first, uint second) : m_first(first), m_second(second) {}

    constexpr int first() const { return m_first; }
    constexpr uint second() const { return m_second; }
    constexpr bool isNull() const { return m_first == -1 && m_second == 0; }

    friend constexpr bool operator==(ColumnId a, ColumnId b)
    {
        return a.m_first == b.m_first && a.m_second == b.m_second;
    }
    friend constexpr bool operator!=(ColumnId a, ColumnId b) { return !(a == b); }

    QString toString() const;
    static ColumnId fromString(const QString &text);

    QVariant toVariant() const;
    static ColumnId fromVariant(const QVariant &variant);
    static QVariant listToVariant(const QList<ColumnId> &ids);
    static QList<ColumnId> listFromVariant(const QVariant &variant);

private:
    int m_first = -1;
    uint m_second = 0;
};
Q_DECLARE_TYPEINFO(ColumnId, Q_PRIMITIVE_TYPE);

// The running number alone is hashed: within one dataset it rarely repeats
// while the item id often does.
inline uint qHash(ColumnId id, uint seed = 0) noexcept
{
    return qHash(id.second(), seed);
}

// Brings a stored column order up to date with the columns present now:
// the preferred identities that still exist, in preferred order, then the
// remaining current ones in their order.
QList<ColumnId> reconcileColumnOrder(const QList<ColumnId> &current, const QList<ColumnId> &preferred);
