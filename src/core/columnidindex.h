#pragma once

#include "core/columnid.h"
#include "core/dataindex.h"

#include <QtCore/QHash>
#include <QtCore/QList>

#include <atomic>

// The position of each column identity of a dataset, made at the first
// lookup after the identities changed. Lookups may come from several threads
// at once (ranges of rows tested on threads of their own): a thread that
// finds no table makes one and publishes it unless another thread was first,
// so a table is never written once it can be read.
class ColumnIdIndex
{
public:
    ColumnIdIndex() = default;
    ColumnIdIndex(const ColumnIdIndex &other);
    ColumnIdIndex(ColumnIdIndex &&other) noexcept;
    ColumnIdIndex &operator=(const ColumnIdIndex &other);
    ColumnIdIndex &operator=(ColumnIdIndex &&other) noexcept;
    ~ColumnIdIndex() { reset(); }

    // The last position of id in ids, which must be the list the table was
    // made from while one is kept; the invalid index when it is missing.
    DataIndex find(ColumnId id, const QList<ColumnId> &ids) const
    {
        const Table *table = m_table.load(std::memory_order_acquire);
        return (table ? table : publish(ids))->value(id, DataIndex());
    }
    // Drops the table once the identities change; never while others look up.
    void reset()
    {
        const Table *table = m_table.load(std::memory_order_relaxed);
        if (table) {
            m_table.store(nullptr, std::memory_order_relaxed);
            delete table;
        }
    }

private:
    using Table = QHash<ColumnId, DataIndex>;
    const Table *publish(const QList<ColumnId> &ids) const;

    mutable std::atomic<const Table *> m_table{nullptr};
};
