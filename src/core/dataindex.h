#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QTypeInfo>

// Position of a row or a column in a Dataset; -1 stands for "no position".
// Implicitly made from an int so that plain loop counters can be passed.
class DataIndex
{
public:
    constexpr DataIndex() = default;
    constexpr DataIndex(int value) : m_value(value) {}

    constexpr int value() const { return m_value; }
    constexpr bool isValid() const { return m_value >= 0; }
    constexpr DataIndex next() const { return DataIndex(m_value + 1); }
    constexpr DataIndex previous() const { return DataIndex(m_value - 1); }

    friend constexpr bool operator==(DataIndex a, DataIndex b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(DataIndex a, DataIndex b) { return a.m_value != b.m_value; }
    friend constexpr bool operator<(DataIndex a, DataIndex b) { return a.m_value < b.m_value; }
    friend constexpr bool operator<=(DataIndex a, DataIndex b) { return a.m_value <= b.m_value; }
    friend constexpr bool operator>(DataIndex a, DataIndex b) { return a.m_value > b.m_value; }
    friend constexpr bool operator>=(DataIndex a, DataIndex b) { return a.m_value >= b.m_value; }

private:
    int m_value = -1;
};
Q_DECLARE_TYPEINFO(DataIndex, Q_PRIMITIVE_TYPE);

inline uint qHash(DataIndex index, uint seed = 0) noexcept
{
    return qHash(index.value(), seed);
}
