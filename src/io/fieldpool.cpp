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

quint64 FieldPool::hashOf(const void *bytes, qsizetype size)
{
    // Eight bytes at a time, each word mixed by a multiplication.
    const char *data = static_cast<const char *>(bytes);
    quint64 hash = 0x9E3779B97F4A7C15ull ^ quint64(size);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    if (i < size) {
        quint64 word = 0;
        std::memcpy(&word, data + i, std::size_t(size - i));
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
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
                && std::memcmp(m_keys.data() + entry.keyOffset, bytes, std::size_t(size)) == 0) {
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
