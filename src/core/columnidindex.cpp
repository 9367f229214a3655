/*
 * Copies, moves and publishes a lazily built table from column identity to position. The pointer
 * to it is swapped atomically, so lookups that race to build it all end up with one table, which
 * reset() or the next owner later deletes.
 */
#include "core/columnidindex.h"

#include <memory>

ColumnIdIndex::ColumnIdIndex(const ColumnIdIndex &other)
{
    // A copy shares the table's entries; one being made elsewhere is left out.
    if (const Table *table = other.m_table.load(std::memory_order_acquire))
        m_table.store(new Table(*table), std::memory_order_relaxed);
}

ColumnIdIndex::ColumnIdIndex(ColumnIdIndex &&other) noexcept
    : m_table(other.m_table.exchange(nullptr, std::memory_order_relaxed))
{
}

ColumnIdIndex &ColumnIdIndex::operator=(const ColumnIdIndex &other)
{
    if (this != &other) {
        const Table *table = other.m_table.load(std::memory_order_acquire);
        // The copy is made before the old table is dropped, so a failed allocation leaves this
        // object as it was.
        const Table *copy = table ? new Table(*table) : nullptr;
        reset();
        m_table.store(copy, std::memory_order_relaxed);
    }
    return *this;
}

ColumnIdIndex &ColumnIdIndex::operator=(ColumnIdIndex &&other) noexcept
{
    if (this != &other) {
        reset();
        m_table.store(other.m_table.exchange(nullptr, std::memory_order_relaxed), std::memory_order_relaxed);
    }
    return *this;
}

const ColumnIdIndex::Table *ColumnIdIndex::publish(const QList<ColumnId> &ids) const
{
    auto table = std::make_unique<Table>();
    table->reserve(ids.size());
    // Of repeated identities the last position wins.
    for (int c = 0; c < ids.size(); ++c)
        table->insert(ids.at(c), c);
    const Table *first = nullptr;
    // On failure the exchange loads the winner's table into first, and the table made here is
    // freed on return.
    if (m_table.compare_exchange_strong(first, table.get(), std::memory_order_acq_rel,
                                        std::memory_order_acquire))
        return table.release();
    return first;
}
