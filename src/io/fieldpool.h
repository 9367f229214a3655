#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// The cells already made from the raw fields of one column, found by the
// field's raw bytes, so that a repeated field costs neither decoding nor a
// new string: its cell names the first one's slot in the cell store. A column whose fields
// hardly repeat stops pooling: lookups would cost time and the pool memory
// without any sharing.
class FieldPool
{
public:
    FieldPool();
    ~FieldPool();
    FieldPool(FieldPool &&) noexcept;
    FieldPool &operator=(FieldPool &&) noexcept;

    // A cell's slot in the segment of the cell store it was packed in.
    struct Cell
    {
        quint32 slot = 0;
        int segment = 0;
    };

    bool isPooling() const { return m_pooling; }
    // The cell made earlier from the same bytes, or null; it may be updated.
    Cell *find(const void *bytes, qsizetype size);
    // Remembers the cell made from these bytes (after a find that failed).
    void insert(const void *bytes, qsizetype size, Cell cell);

private:
    struct Entry
    {
        quint64 hash = 0;
        qsizetype keyOffset = 0;
        qsizetype keySize = 0;
        Cell cell;
    };
    static quint64 hashOf(const void *bytes, qsizetype size);
    void grow();
    void place(std::size_t index);
    void stopPooling();

    // Open addressing over small slots, a power of two long, so that a
    // probe stays in the processor's cache: each names an entry (its index
    // plus one in the low half, 0 for a free slot) and holds the high half
    // of its hash.
    std::vector<quint64> m_slots;
    std::vector<Entry> m_entries;
    std::vector<char> m_keys;
    quint64 m_lastHash = 0;
    int m_lookups = 0;
    int m_hits = 0;
    bool m_pooling = true;
};
