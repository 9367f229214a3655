#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// The cells already made from the raw fields of one column, found by the
// field's raw bytes, so that a repeated field costs neither decoding nor a
// new string: its cell names the first one's slot in the cell store. A column whose fields
// hardly repeat stops pooling: lookups would cost time and the pool memory
// without any sharing; so does one of thousands of short values, whose
// sharing saves little.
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
    // A field of up to 16 bytes lies in its entry (two words that together
    // cover its bytes), so that a probe reads one place of memory; a longer
    // one is named by its full hash and its place among the kept bytes.
    struct Key
    {
        quint64 first = 0;
        quint64 second = 0;
        qsizetype size = 0;
    };
    struct Entry
    {
        Key key;
        Cell cell;
    };
    static constexpr qsizetype freeSlot = -1;
    static Key keyOf(const char *bytes, qsizetype size);
    bool holds(const Entry &entry, const Key &key, const char *bytes) const;
    static quint64 hashOf(const Key &key);
    void place(const Entry &entry, quint64 hash);
    void grow();
    void stopPooling();

    std::vector<Entry> m_entries; // open addressing, a power of two long
    std::vector<char> m_keys;     // the bytes of the long fields
    Key m_lastKey;
    quint64 m_lastHash = 0;
    std::size_t m_count = 0;
    std::size_t m_longCount = 0; // values longer than an entry holds
    int m_lookups = 0;
    int m_hits = 0;
    bool m_pooling = true;
};
