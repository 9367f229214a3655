#include "io/fieldpool.h"

#include <cstring>

namespace {

// After this many lookups a column that found fewer than 1 in 20 gives up.
constexpr int sampleSize = 4096;
constexpr std::size_t initialSlots = 64;
constexpr qsizetype longestInEntry = 16;
// Sharing a short field saves a few bytes a cell; past this many values its
// lookups wait on memory more than storing the bytes again costs.
constexpr std::size_t mostShortValues = 2048;
// A field longer than this is not kept to be found again: its bytes would
// cost as much as a cell of it again, and such fields rarely repeat.
constexpr qsizetype longestKept = qsizetype(1) << 20;

quint64 load64(const char *at)
{
    quint64 word;
    std::memcpy(&word, at, 8);
    return word;
}

quint32 load32(const char *at)
{
    quint32 word;
    std::memcpy(&word, at, 4);
    return word;
}

quint64 mixed(quint64 hash, quint64 word)
{
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 32);
}

quint64 finished(quint64 hash)
{
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 29);
}

// Eight bytes at a time, each word mixed by a multiplication; the last word
// overlaps the one before it.
quint64 hashOfBytes(const char *data, qsizetype size)
{
    quint64 hash = 0x9E3779B97F4A7C15ull ^ quint64(size);
    qsizetype i = 0;
    for (; i + 8 < size; i += 8)
        hash = mixed(hash, load64(data + i));
    return finished(mixed(hash, load64(data + size - 8)));
}

} // namespace

FieldPool::FieldPool() = default;
FieldPool::~FieldPool() = default;
FieldPool::FieldPool(FieldPool &&) noexcept = default;
FieldPool &FieldPool::operator=(FieldPool &&) noexcept = default;

// Loads that may overlap and never reach past the field's end; with the
// size, equal words mean equal bytes.
// Inline: a key returned through memory stalls the loads that follow it.
Q_ALWAYS_INLINE FieldPool::Key FieldPool::keyOf(const char *bytes, qsizetype size)
{
    Key key;
    key.size = size;
    if (size > longestInEntry) {
        key.first = hashOfBytes(bytes, size);
    } else if (size > 8) {
        key.first = load64(bytes);
        key.second = load64(bytes + size - 8);
    } else if (size >= 4) {
        key.first = load32(bytes);
        key.second = load32(bytes + size - 4);
    } else if (size > 0) {
        key.first = (quint64(uchar(bytes[0])) << 16) | (quint64(uchar(bytes[size / 2])) << 8) | uchar(bytes[size - 1]);
    }
    return key;
}

bool FieldPool::holds(const Entry &entry, const Key &key, const char *bytes) const
{
    if (entry.key.size != key.size || entry.key.first != key.first)
        return false;
    if (key.size <= longestInEntry)
        return entry.key.second == key.second;
    return std::memcmp(m_keys.data() + entry.key.second, bytes, std::size_t(key.size)) == 0;
}

// A long field's key holds its full hash already.
Q_ALWAYS_INLINE quint64 FieldPool::hashOf(const Key &key)
{
    return key.size > longestInEntry ? key.first : finished(mixed(mixed(quint64(key.size), key.first), key.second));
}

FieldPool::Cell *FieldPool::find(const void *bytes, qsizetype size)
{
    if (!m_pooling)
        return nullptr;
    const char *data = static_cast<const char *>(bytes);
    const Key key = keyOf(data, size);
    m_lastKey = key;
    m_lastHash = hashOf(key);
    ++m_lookups;
    if (!m_entries.empty()) {
        const std::size_t mask = m_entries.size() - 1;
        for (std::size_t at = std::size_t(m_lastHash) & mask;; at = (at + 1) & mask) {
            Entry &entry = m_entries[at];
            if (entry.key.size == freeSlot)
                break;
            if (holds(entry, key, data)) {
                ++m_hits;
                return &entry.cell;
            }
        }
    }
    if (m_lookups == sampleSize && m_hits < sampleSize / 20)
        stopPooling();
    return nullptr;
}

void FieldPool::insert(const void *bytes, qsizetype size, Cell cell)
{
    if (!m_pooling || size > longestKept)
        return;
    if (m_count >= mostShortValues && m_longCount * 2 < m_count) {
        stopPooling();
        return;
    }
    // Up to three quarters full: probes go on in the same cache lines, and
    // the smaller table stays in the processor's cache longer.
    if ((m_count + 1) * 4 > m_entries.size() * 3)
        grow();
    Entry entry{m_lastKey, cell};
    if (size > longestInEntry) {
        // The long field's bytes are kept; its entry names where.
        entry.key.second = quint64(m_keys.size());
        ++m_longCount;
        const char *data = static_cast<const char *>(bytes);
        m_keys.insert(m_keys.end(), data, data + size);
    }
    place(entry, m_lastHash);
    ++m_count;
}

void FieldPool::place(const Entry &entry, quint64 hash)
{
    const std::size_t mask = m_entries.size() - 1;
    std::size_t at = std::size_t(hash) & mask;
    while (m_entries[at].key.size != freeSlot)
        at = (at + 1) & mask;
    m_entries[at] = entry;
}

void FieldPool::grow()
{
    std::vector<Entry> old(m_entries.empty() ? initialSlots : m_entries.size() * 2);
    for (Entry &entry : old)
        entry.key.size = freeSlot;
    old.swap(m_entries);
    for (const Entry &entry : old) {
        if (entry.key.size != freeSlot)
            place(entry, hashOf(entry.key));
    }
}

void FieldPool::stopPooling()
{
    m_pooling = false;
    std::vector<Entry>().swap(m_entries);
    std::vector<char>().swap(m_keys);
    m_count = 0;
    m_longCount = 0;
}
