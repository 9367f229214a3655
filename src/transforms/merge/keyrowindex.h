#pragma once

#include "core/cellstore.h"
#include "core/unsetvector.h"

#include <QtGlobal>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The bytes that stand for a key cell: equal bytes for equal keys as caseKey
// makes them.
struct KeyBytes
{
    const char *bytes = "";
    int size = 0;
};

// The key of a cell as bytes. Plain ASCII bytes are used where they lie;
// other keys are written to scratch, which then holds them until its next use.
KeyBytes keyBytesOf(const CellText &cell, bool caseSensitive, std::string &scratch);

// The rows of a store grouped by the key in one column, for pairing them with
// the rows of another store. Built on several threads for many rows; lookups
// only read it, so they may run on several threads too.
class KeyRowIndex
{
public:
    // progress is called on this thread now and then with the share done, and
    // may throw to stop.
    KeyRowIndex(const CellStore &cells, int column, bool caseSensitive,
                const std::function<void(double)> &progress);
    KeyRowIndex(const KeyRowIndex &) = delete;
    KeyRowIndex &operator=(const KeyRowIndex &) = delete;

    // The group of rows with the cell's key, or -1.
    int find(const CellText &cell, std::string &scratch) const;
    // Starts loading where find(cell) looks first, for a find soon after.
    void prefetch(const CellText &cell, std::string &scratch) const;
    // Groups are numbered from 0; some are unused and have no rows.
    int groupCount() const { return int(m_groups.size()); }
    // A group's rows in ascending order: its first row, then each one's next
    // row until -1.
    int firstRow(int group) const { return m_groups[std::size_t(group)].first; }
    int nextRow(int row) const { return m_next[std::size_t(row)]; }

private:
    // A short key is held whole, so that it is matched without reading the
    // rows; a longer one by its hash.
    struct Group
    {
        quint64 word; // the key's bytes, zero padded, or its hash
        int size; // -1: a free place
        int first;
    };
    // Where a row's key lies, left unset until the row is indexed.
    struct StoredKey
    {
        const char *bytes;
        int size;
    };
    static Group groupOf(const KeyBytes &key, quint64 hash, int row);
    bool holds(const Group &group, const Group &probe, const KeyBytes &key) const;
    // The groups fall into tables by their hash, one per thread that builds
    // them; a table is a range of m_groups searched by open addressing.
    struct Table
    {
        std::size_t start = 0;
        std::size_t mask = 0;
    };
    const Table &tableOf(quint64 hash) const;
    void insert(const Table &table, quint64 hash, int row);
    std::size_t firstPlace(quint64 hash) const;

    bool m_caseSensitive = true;
    UnsetVector<StoredKey> m_keys;
    // Keys that are not the cells' own bytes, per range of rows.
    std::vector<std::deque<std::string>> m_keptKeys;
    UnsetVector<int> m_next;
    UnsetVector<Group> m_groups;
    std::vector<Table> m_tables;
};
