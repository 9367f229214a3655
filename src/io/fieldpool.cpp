#include "io/fieldpool.h"

#include <cstring>

namespace {

// After this many lookups a column that found fewer than 1 in 20 gives up.
constexpr int sampleSize = 4096;
constexpr std::size_t initialSlots = 64;

} // namespace

FieldPool::FieldPool() = default;
FieldPool::~FieldPool() = default;
FieldPool::FieldPool(FieldPool &&) noexcept = default;
FieldPool &FieldPool::operator=(FieldPool &&) noexcept = default;

namespace {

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

// The bytes of a field shorter than 9 as one word: two loads that may
// overlap, never a byte past its end; the size tells apart what they leave alike.
quint64 shortWord(const char *data, qsizetype size)
{
    if (size >= 4)
        return (quint64(load32(data)) << 32) | load32(data + size - 4);
    if (size > 0)
        return (quint64(uchar(data[0])) << 16) | (quint64(uchar(data[size / 2])) << 8) | uchar(data[size - 1]);
    return 0;
}

bool sameBytes(const char *a, const char *b, qsizetype size)
{
    if (size <= 8)
        return size < 4 ? std::memcmp(a, b, std::size_t(size)) == 0 : shortWord(a, size) == shortWord(b, size);
    if (size <= 16)
        return load64(a) == load64(b) && load64(a + size - 8) == load64(b + size - 8);
    return std::memcmp(a, b, std::size_t(size)) == 0;
}

quint64 mixed(quint64 hash, quint64 word)
{
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 32);
}

} // namespace

quint64 FieldPool::hashOf(const void *bytes, qsizetype size)
{
    // Eight bytes at a time, each word mixed by a multiplication; the last
    // word of a longer field overlaps the one before it.
    const char *data = static_cast<const char *>(bytes);
    quint64 hash = 0x9E3779B97F4A7C15ull ^ quint64(size);
    if (size <= 8) {
        hash = mixed(hash, shortWord(data, size));
    } else {
        qsizetype i = 0;
        for (; i + 8 < size; i += 8)
            hash = mixed(hash, load64(data + i));
        hash = mixed(hash, load64(data + size - 8));
    }
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 29);
}

FieldPool::Cell *FieldPool::find(const void *bytes, qsizetype size)
{
    if (!m_pooling)
        return nullptr;
    m_lastHash = hashOf(bytes, size);
    ++m_lookups;
    if (!m_entries.empty()) {
        const std::size_t mask = m_entries.size() - 1;
        for (std::size_t slot = std::size_t(m_lastHash) & mask;; slot = (slot + 1) & mask) {
            Entry &entry = m_entries[slot];
            if (entry.keyOffset < 0)
                break;
            if (entry.hash == m_lastHash && entry.keySize == size
                && sameBytes(m_keys.data() + entry.keyOffset, static_cast<const char *>(bytes), size)) {
                ++m_hits;
                return &entry.cell;
            }
        }
    }
    if (m_lookups == sampleSize && m_hits < sampleSize / 20) {
        m_pooling = false;
        std::vector<Entry>().swap(m_entries);
        std::vector<char>().swap(m_keys);
        m_count = 0;
    }
    return nullptr;
}

void FieldPool::insert(const void *bytes, qsizetype size, Cell cell)
{
    if (!m_pooling)
        return;
    if (std::size_t(m_count + 1) * 2 > m_entries.size())
        grow();
    Entry entry;
    entry.hash = m_lastHash;
    entry.keyOffset = qsizetype(m_keys.size());
    entry.keySize = size;
    entry.cell = cell;
    const char *data = static_cast<const char *>(bytes);
    m_keys.insert(m_keys.end(), data, data + size);
    const std::size_t mask = m_entries.size() - 1;
    std::size_t slot = std::size_t(entry.hash) & mask;
    while (m_entries[slot].keyOffset >= 0)
        slot = (slot + 1) & mask;
    m_entries[slot] = std::move(entry);
    ++m_count;
}

void FieldPool::grow()
{
    std::vector<Entry> old;
    old.swap(m_entries);
    m_entries.resize(old.empty() ? initialSlots : old.size() * 2);
    const std::size_t mask = m_entries.size() - 1;
    for (Entry &entry : old) {
        if (entry.keyOffset < 0)
            continue;
        std::size_t slot = std::size_t(entry.hash) & mask;
        while (m_entries[slot].keyOffset >= 0)
            slot = (slot + 1) & mask;
        m_entries[slot] = std::move(entry);
    }
}
