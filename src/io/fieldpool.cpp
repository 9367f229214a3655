#include "io/fieldpool.h"

#include <cstring>

namespace {

// After this many lookups a column that found fewer than 1 in 20 gives up.
constexpr int sampleSize = 4096;
constexpr std::size_t initialSlots = 64;
constexpr quint64 tagMask = 0xFFFFFFFF00000000ull;
constexpr std::size_t mostEntries = 0xFFFFFFFEu;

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
    if (!m_slots.empty()) {
        const std::size_t mask = m_slots.size() - 1;
        const quint64 tag = m_lastHash & tagMask;
        for (std::size_t place = std::size_t(m_lastHash) & mask;; place = (place + 1) & mask) {
            const quint64 slot = m_slots[place];
            if (slot == 0)
                break;
            if ((slot & tagMask) != tag)
                continue;
            Entry &entry = m_entries[std::size_t(slot & ~tagMask) - 1];
            if (entry.keySize == size
                && sameBytes(m_keys.data() + entry.keyOffset, static_cast<const char *>(bytes), size)) {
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
    if (!m_pooling)
        return;
    // A slot names at most as many entries as its low half counts.
    if (m_entries.size() >= mostEntries) {
        stopPooling();
        return;
    }
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    Entry entry;
    entry.hash = m_lastHash;
    entry.keyOffset = qsizetype(m_keys.size());
    entry.keySize = size;
    entry.cell = cell;
    const char *data = static_cast<const char *>(bytes);
    m_keys.insert(m_keys.end(), data, data + size);
    m_entries.push_back(entry);
    place(m_entries.size() - 1);
}

void FieldPool::place(std::size_t index)
{
    const quint64 hash = m_entries[index].hash;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = std::size_t(hash) & mask;
    while (m_slots[at] != 0)
        at = (at + 1) & mask;
    m_slots[at] = (hash & tagMask) | quint64(index + 1);
}

void FieldPool::grow()
{
    m_slots.assign(m_slots.empty() ? initialSlots : m_slots.size() * 2, 0);
    for (std::size_t index = 0; index < m_entries.size(); ++index)
        place(index);
}

void FieldPool::stopPooling()
{
    m_pooling = false;
    std::vector<quint64>().swap(m_slots);
    std::vector<Entry>().swap(m_entries);
    std::vector<char>().swap(m_keys);
}
