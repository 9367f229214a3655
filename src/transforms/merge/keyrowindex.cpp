/*
 * Groups the rows of one store by key with hash tables that several threads fill without locks.
 * The constructor first turns each cell into bytes and a hash, counting rows per table, then lays
 * the tables out in one array and lets each thread fill its own. A lookup makes bytes and hash the
 * same way, so both sides must go through keyBytesOf with the same case setting. Stored keys may
 * point into the store's own bytes, so the store must stay alive and unchanged while the index is
 * used.
 */
#include "transforms/merge/keyrowindex.h"

#include "core/parallelparts.h"
#include "core/unicodecharacters.h"
#include "core/utf8text.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr int fewestRowsForThreads = 65536;
constexpr int rowsBetweenCounts = 4096;

bool isPlainAscii(const char *bytes, int size)
{
    // Any byte from 0x80 up sets the high bit of the combined value, so one comparison at the end
    // is enough. An empty text counts as ASCII.
    uchar seen = 0;
    for (int i = 0; i < size; ++i)
        seen |= uchar(bytes[i]);
    return seen < 0x80;
}

// The text's UTF-8 bytes. A text with lone surrogates, which UTF-8 cannot
// carry, gives its UTF-16 units after a 0xFF byte, which UTF-8 never holds.
KeyBytes textBytes(const QString &text, std::string &scratch)
{
    if (text.isValidUtf16()) {
        // Makes room for the longest possible result first; the end that writeUtf8 returns then
        // gives the true length.
        scratch.resize(std::size_t(text.size()) * utf8BytesPerUnit);
        const char *end = writeUtf8(&scratch[0], text.constData(), text.size());
        scratch.resize(std::size_t(end - scratch.data()));
    } else {
        scratch.assign(1, '\xff');
        scratch.append(reinterpret_cast<const char *>(text.constData()), std::size_t(text.size()) * 2);
    }
    return {scratch.data(), int(scratch.size())};
}

// Takes eight bytes at a time and pads the rest with zeros: a key of 11 bytes gives one full word
// and a tail of 3. The size goes into the starting value, so that keys differing only in trailing
// zero bytes start out differently.
quint64 hashOf(const KeyBytes &key)
{
    const auto mix = [](quint64 hash, quint64 word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        return hash ^ (hash >> 31);
    };
    quint64 hash = 0x9E3779B97F4A7C15ull * quint64(key.size + 1);
    int at = 0;
    for (; at + 8 <= key.size; at += 8) {
        quint64 word;
        // memcpy because the key's bytes may lie at any address, not only at multiples of eight.
        memcpy(&word, key.bytes + at, 8);
        hash = mix(hash, word);
    }
    if (at < key.size) {
        quint64 word = 0;
        memcpy(&word, key.bytes + at, std::size_t(key.size - at));
        hash = mix(hash, word);
    }
    // Spreads the bits once more, as the upper half of the hash picks the table and the low bits
    // pick the place in it.
    hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 33);
}

// Room for the rows at most half full again, as a power of two.
std::size_t tableRoom(int rows)
{
    // For 100 rows it needs 150 places and takes 256. There is always at least one free place,
    // which is what ends a search for a key that is not there.
    std::size_t room = 16;
    while (room < std::size_t(rows) + std::size_t(rows) / 2)
        room *= 2;
    return room;
}

} // namespace

// A cell holds either a QString or UTF-8 bytes, and the same text must give the same bytes from
// both. Plain ASCII avoids the conversion to QString, so its lower-casing has to agree with
// caseKey.
KeyBytes keyBytesOf(const CellText &cell, bool caseSensitive, std::string &scratch)
{
    if (!cell.text && isPlainAscii(cell.utf8, cell.size)) {
        const char *end = cell.utf8 + cell.size;
        // The cell's own bytes serve when there is nothing to lower. An empty cell gets the
        // default KeyBytes, whose pointer is a valid empty string.
        if (caseSensitive || std::none_of(cell.utf8, end, [](char c) { return c >= 'A' && c <= 'Z'; }))
            return cell.size == 0 ? KeyBytes() : KeyBytes{cell.utf8, cell.size};
        scratch.assign(cell.utf8, end);
        for (char &c : scratch) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        return {scratch.data(), cell.size};
    }
    if (cell.text && caseSensitive)
        return textBytes(*cell.text, scratch);
    return textBytes(caseKey(cell.text ? *cell.text : utf8ToString(cell.utf8, cell.size), caseSensitive),
                     scratch);
}

KeyRowIndex::KeyRowIndex(const CellStore &cells, int column, bool caseSensitive,
                         const std::function<void(double)> &progress)
    : m_caseSensitive(caseSensitive)
{
    const int rows = cells.rowCount();
    const int threads = parallelPartCount(rows, fewestRowsForThreads);
    // More parts than threads, so that a thread that finishes early can take another: 4 threads
    // get 32 parts. A single thread needs no split.
    const int parts = threads == 1 ? 1 : threads * 8;
    // Everything is sized before the threads start, so that they write to separate elements and no
    // array moves under them.
    m_keys.resize(std::size_t(rows));
    m_next.resize(std::size_t(rows));
    m_keptKeys.resize(std::size_t(parts));
    m_tables.resize(std::size_t(threads));
    UnsetVector<quint64> hashes(static_cast<std::size_t>(rows));
    // One row of counts per part, so that the counting needs no lock.
    std::vector<std::vector<int>> rowsOfTable(static_cast<std::size_t>(parts),
                                              std::vector<int>(static_cast<std::size_t>(threads), 0));

    // The keys and their hashes; the share of the progress is the rows done
    // here, the tables at the end taking little. Reported at the start too:
    // a short run ends before the first wait.
    progress(0.0);
    std::atomic<int> done{0};
    runPartsAside(
        parts,
        [&](int part) {
            std::string scratch;
            std::vector<int> &counts = rowsOfTable[std::size_t(part)];
            const int end = partStart(rows, parts, part + 1);
            for (int row = partStart(rows, parts, part); row < end; ++row) {
                KeyBytes key = keyBytesOf(cells.cellText(row, column), caseSensitive, scratch);
                // The next row overwrites scratch, so a key that lies there is copied. A deque
                // does not move its strings when it grows, so the pointer taken from the copy
                // stays good, even for short strings held inside the string object.
                if (key.bytes == scratch.data()) {
                    m_keptKeys[std::size_t(part)].push_back(scratch);
                    key.bytes = m_keptKeys[std::size_t(part)].back().data();
                }
                m_keys[std::size_t(row)] = StoredKey{key.bytes, key.size};
                const quint64 hash = hashOf(key);
                hashes[std::size_t(row)] = hash;
                // The tables have no start or mask yet; only the table's position in m_tables is
                // used here.
                ++counts[std::size_t(&tableOf(hash) - m_tables.data())];
                // The shared counter is touched only at every 4096th row, to keep the threads from
                // contending for it. It can run past the total: 5000 rows add 4096 at row 0 and at
                // row 4096, making 8192, hence the limit of 1.0 below.
                if (row % rowsBetweenCounts == 0)
                    done += rowsBetweenCounts;
            }
        },
        [&] { progress(rows == 0 ? 1.0 : qMin(1.0, double(done) / rows)); });

    std::size_t start = 0;
    for (int t = 0; t < threads; ++t) {
        int tableRows = 0;
        for (const std::vector<int> &counts : rowsOfTable)
            tableRows += counts[std::size_t(t)];
        const std::size_t room = tableRoom(tableRows);
        // The room is a power of two, so one less is the mask that wraps a place around: 16 places
        // give 15.
        m_tables[std::size_t(t)] = Table{start, room - 1};
        start += room;
    }
    m_groups.resize(start);

    // Each table takes the rows of its hashes. Taken from the last, each row
    // goes before the rows of its group so far, so that a group's rows come
    // in ascending order.
    runPartsAside(
        threads,
        [&](int t) {
            // Each thread goes through all the hashes but inserts only the rows of its own table,
            // so no two threads write to the same range of m_groups. A row belongs to one table,
            // which keeps m_next free of clashes too.
            const Table &table = m_tables[std::size_t(t)];
            // The array starts unset, so every place must be marked free before the first insert.
            std::fill(m_groups.begin() + std::ptrdiff_t(table.start),
                      m_groups.begin() + std::ptrdiff_t(table.start + table.mask + 1), Group{0, -1, -1});
            for (int row = rows - 1; row >= 0; --row) {
                const quint64 hash = hashes[std::size_t(row)];
                if (&tableOf(hash) == &table)
                    insert(table, hash, row);
            }
        },
        [&] { progress(1.0); });
}

const KeyRowIndex::Table &KeyRowIndex::tableOf(quint64 hash) const
{
    // Scales the upper 32 bits to the number of tables, always giving an index below it: with 4
    // tables, an upper half of 0x80000000 gives 2.
    return m_tables[std::size_t(((hash >> 32) * m_tables.size()) >> 32)];
}

std::size_t KeyRowIndex::firstPlace(quint64 hash) const
{
    const Table &table = tableOf(hash);
    return table.start + (hash & table.mask);
}

KeyRowIndex::Group KeyRowIndex::groupOf(const KeyBytes &key, quint64 hash, int row)
{
    Group group{hash, key.size, row};
    // Up to eight bytes fit in the word and replace the hash. The size is compared as well, so
    // padding cannot make two keys equal.
    if (key.size <= int(sizeof(group.word))) {
        group.word = 0;
        memcpy(&group.word, key.bytes, std::size_t(key.size));
    }
    return group;
}

// Whether the group is the one of the probe's key.
bool KeyRowIndex::holds(const Group &group, const Group &probe, const KeyBytes &key) const
{
    if (group.word != probe.word || group.size != probe.size)
        return false;
    if (key.size <= int(sizeof(group.word)))
        return true;
    // For long keys equal hashes are not proof, so the bytes are compared with those of the
    // group's first row, which stand for the whole group.
    const StoredKey &known = m_keys[std::size_t(group.first)];
    return memcmp(known.bytes, key.bytes, std::size_t(key.size)) == 0;
}

void KeyRowIndex::insert(const Table &table, quint64 hash, int row)
{
    const StoredKey &stored = m_keys[std::size_t(row)];
    const KeyBytes key{stored.bytes, stored.size};
    const Group probe = groupOf(key, hash, row);
    // Tries one place after another, going round at the end of the table, until it finds the key's
    // group or a free place.
    for (std::size_t at = hash & table.mask;; at = (at + 1) & table.mask) {
        Group &group = m_groups[table.start + at];
        if (group.size < 0) {
            group = probe;
            m_next[std::size_t(row)] = -1;
            return;
        }
        if (holds(group, probe, key)) {
            // Puts the row at the head of the list: rows 9, 5 and 2 inserted in that order read
            // back as 2, 5, 9.
            m_next[std::size_t(row)] = group.first;
            group.first = row;
            return;
        }
    }
}

// Changes no result, but does overwrite scratch, so a key still held there is lost.
void KeyRowIndex::prefetch(const CellText &cell, std::string &scratch) const
{
    if (!m_tables.empty())
        __builtin_prefetch(&m_groups[firstPlace(hashOf(keyBytesOf(cell, m_caseSensitive, scratch)))]);
}

int KeyRowIndex::find(const CellText &cell, std::string &scratch) const
{
    if (m_tables.empty())
        return -1;
    const KeyBytes key = keyBytesOf(cell, m_caseSensitive, scratch);
    const quint64 hash = hashOf(key);
    const Group probe = groupOf(key, hash, -1);
    const Table &table = tableOf(hash);
    for (std::size_t at = hash & table.mask;; at = (at + 1) & table.mask) {
        const Group &group = m_groups[table.start + at];
        // Groups are not removed, so a free place means that the key would have been put here and
        // is absent.
        if (group.size < 0)
            return -1;
        // The group number is the place in m_groups, counted over all the tables, as firstRow
        // expects it.
        if (holds(group, probe, key))
            return int(table.start + at);
    }
}
