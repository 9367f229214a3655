/*
 * Groups the rows of a dataset by a key taken from chosen columns, then drops the later rows of a
 * group, keeps only those, or describes them in added columns. execute turns the options into
 * 1-based column numbers and a threshold for findDuplicateGroups, which picks one of three
 * searches by mode and threshold. Exact removal hashes keys in parallel, resolves each row to its
 * first row, then decides in one ordered pass; the other two searches go row by row, as a row is
 * measured against earlier first rows. The searches poll exploreDuplicatesStopRequested, shared
 * with the explorer, and on a stop return what was gathered so far.
 */
#include "transforms/row/transformdedupe.h"

#include "core/enumtexts.h"
#include "core/itemstop.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/parallelparts.h"
#include "core/utf8text.h"
#include "core/unicodecharacters.h"
#include "transform/closenessparameter.h"
#include "transform/editdistance.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/row/dedupeprogress.h"
#include "transforms/row/fuzzykeyindex.h"
#include "transforms/row/rowtexts.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// createParameters registers the options under these names, and execute and parameterStates look
// them up by the same constants, so an option and its lookups have to share one constant.
const QString columnsName = QStringLiteral("Columns");
const QString matchTypeName = QStringLiteral("Match_Type");
const QString fuzzinessName = QStringLiteral("Fuzziness");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString ignoreSpacesName = QStringLiteral("Ignore_Spaces");
const QString ignorePunctuationName = QStringLiteral("Ignore_Punctuation");
const QString dedupeModeName = QStringLiteral("Dedupe_Mode");
const QString drilldownName = QStringLiteral("Drilldown");

// Thresholds below this need a fuzzy index; at this value only equal keys match. It is also the
// closeness written for a duplicate whose key equals that of its group's first row.
constexpr int exactThreshold = 100;
// Has to equal both the number of names in addDuplicateInfoColumns and the number of cells
// addDuplicateInformation appends to a row.
constexpr int informationColumns = 5;

// Makes the keys of one search: the selected positions once, in column order.
class KeyMaker
{
public:
    // Takes 1-based column numbers and ignores those outside the dataset: {3, 1, 3, 9} on four
    // columns leaves the positions {0, 2}. The dataset is held by reference and has to outlive the
    // maker. If no position is left, all rows have the same key.
    KeyMaker(const Dataset &dataset, const QList<int> &columns, bool caseSensitive,
             bool ignoreSpaces, bool ignorePunctuation)
        : m_dataset(dataset), m_caseSensitive(caseSensitive), m_ignoreSpaces(ignoreSpaces),
          m_ignorePunctuation(ignorePunctuation)
    {
        for (const int number : columns) {
            if (number >= 1 && number <= dataset.columnCount())
                m_positions.append(number - 1);
        }
        // std::unique drops only neighbouring repeats, so the positions must be sorted first.
        // Sorting also makes the key independent of the order in which columns were picked.
        std::sort(m_positions.begin(), m_positions.end());
        m_positions.erase(std::unique(m_positions.begin(), m_positions.end()), m_positions.end());
    }

    // A row may hold fewer cells than the dataset has columns. The missing ones count as empty
    // text, so a short row matches one whose cells there are present but empty.
    QStringList key(int row) const
    {
        const int cellCount = m_dataset.cellCount(row);
        QStringList key;
        key.reserve(m_positions.size());
        for (const int position : m_positions)
            key.append(normalized(position < cellCount ? m_dataset.cell(row, position) : QString()));
        return key;
    }
    // Keys taken as they are hash and compare the cells as they lie, without
    // making strings; the hash is of their UTF-8 bytes however they are
    // stored, so that equal keys hash alike.
    uint hash(int row, QByteArray &scratch) const
    {
        // sameKey branches on the same isPlain test. The two must stay in step: if one normalized
        // and the other did not, equal keys could get different hashes and never meet in the
        // table.
        if (!isPlain())
            return qHash(key(row));
        uint hash = 0;
        for (const int position : m_positions) {
            const CellText cell = cellAt(row, position);
            const char *bytes = cell.utf8;
            int size = cell.size;
            if (cell.text) {
                // A long text's bytes are a copy of it, checked first.
                const qsizetype room = utf8Room(cell.text->constData(), cell.text->size());
                // The buffer belongs to the caller and only grows, so hashing many rows reuses one
                // allocation instead of making one for each text.
                if (room > scratch.size()) {
                    MemoryCeiling::requireCopy(double(room));
                    scratch.resize(int(room));
                }
                bytes = scratch.constData();
                size = int(writeUtf8(scratch.data(), cell.text->constData(), cell.text->size()) - bytes);
            }
            // The running hash and the cell's size form the seed for the next cell, so column
            // boundaries count: "ab", "c" and "a", "bc" start from different seeds although their
            // joined bytes are equal. A collision costs only time, as sameKey decides in the end.
            hash = qHashBits(bytes, std::size_t(size), hash ^ uint(size));
        }
        return hash;
    }
    bool sameKey(int rowA, int rowB) const
    {
        if (!isPlain())
            return key(rowA) == key(rowB);
        for (const int position : m_positions) {
            if (!cellTextsEqual(cellAt(rowA, position), cellAt(rowB, position)))
                return false;
        }
        return true;
    }

private:
    // True when normalizing would leave the cells unchanged. Then hash and sameKey can read the
    // dataset directly and build no key.
    bool isPlain() const { return m_caseSensitive && !m_ignoreSpaces && !m_ignorePunctuation; }
    CellText cellAt(int row, int position) const
    {
        // The default CellText stands for a missing cell, as the empty string does in key().
        return position < m_dataset.cellCount(row) ? m_dataset.cellText(row, position) : CellText();
    }

    // Folds case first, then strips. remove_if only moves the kept characters to the front, and
    // truncate cuts off what is left behind them. Ignoring case, spaces and punctuation, "A, b"
    // becomes "ab" and so equals "AB".
    QString normalized(const QString &text) const
    {
        QString result = caseKey(text, m_caseSensitive);
        if (m_ignoreSpaces || m_ignorePunctuation) {
            const auto kept = std::remove_if(result.begin(), result.end(), [this](QChar c) {
                return (m_ignoreSpaces && isSpaceCharacter(c.unicode()))
                    || (m_ignorePunctuation && isPunctuationCharacter(c.unicode()));
            });
            result.truncate(int(kept - result.begin()));
        }
        return result;
    }

    const Dataset &m_dataset;
    QVector<int> m_positions;
    bool m_caseSensitive;
    bool m_ignoreSpaces;
    bool m_ignorePunctuation;
};

// The kept first row of each distinct key, found by the key's hash: a key
// is made again and compared in full only for rows of the same hash. It
// costs a few bytes a key instead of a copy of each.
class FirstRows
{
public:
    // The slot count must stay a power of two with the mask one below it, since `hash & m_mask`
    // stands in for a modulo. The keys are held by reference and must outlive the table.
    explicit FirstRows(const KeyMaker &keys) : m_keys(keys), m_entries(1024), m_mask(1023) {}

    int size() const { return m_count; }

    // The result row of the first occurrence of the row's key, or -1 with
    // *found false.
    int find(int row, uint hash, bool *found) const
    {
        // Linear probing: a search walks on from the hash's slot until it meets a free one. It
        // ends because insert keeps at least half of the slots free, and a free slot proves
        // absence because entries are never removed.
        for (std::size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            const Entry &entry = m_entries[slot];
            if (entry.inputRow < 0)
                break;
            // The stored hash is tested first, so full keys are compared only when the hashes
            // agree.
            if (entry.hash == hash && m_keys.sameKey(entry.inputRow, row)) {
                *found = true;
                return entry.resultRow;
            }
        }
        *found = false;
        return -1;
    }

    // Does not look for an equal key, so call it only after find has missed; otherwise the key
    // would be stored twice and size() would count it twice.
    void insert(uint hash, int inputRow, int resultRow)
    {
        // Grows before more than half of the slots would be taken. With 1024 slots the 512th key
        // still fits (2 * 512 = 1024), and the 513th doubles the table to 2048.
        if (2 * (m_count + 1) > int(m_entries.size()))
            grow();
        place({hash, inputRow, resultRow});
        ++m_count;
    }

private:
    // A negative inputRow marks a free slot, so the rows stored have to be zero or more.
    struct Entry
    {
        uint hash = 0;
        int inputRow = -1;
        int resultRow = -1;
    };

    // Needs a free slot to exist. It leaves m_count alone, so that grow can move entries through
    // it without counting them again.
    void place(const Entry &entry)
    {
        std::size_t slot = entry.hash & m_mask;
        while (m_entries[slot].inputRow >= 0)
            slot = (slot + 1) & m_mask;
        m_entries[slot] = entry;
    }

    void grow()
    {
        // The tables of all threads double about together: each asks for
        // room first, so that the memory ceiling is not passed between checks.
        if (partWaitsForRoom(2.0 * double(m_entries.size()) * sizeof(Entry)))
            throw PartStopped();
        // After the swap the table is the new, empty one and `old` holds the entries. The mask has
        // to be renewed before place is called, as slots depend on it. The stored hashes save
        // making the keys again.
        std::vector<Entry> old(m_entries.size() * 2);
        old.swap(m_entries);
        m_mask = m_entries.size() - 1;
        for (const Entry &entry : old) {
            if (entry.inputRow >= 0)
                place(entry);
        }
    }

    const KeyMaker &m_keys;
    std::vector<Entry> m_entries;
    std::size_t m_mask;
    int m_count = 0;
};

// Reports at the first row and every `every` rows of the visit.
class SearchProgress
{
public:
    // A fuzzy row may be compared with many keys, so it reports every 25 rows instead of every
    // 1000. The counts go out only when asked for, in a signal of their own beside the plain
    // fraction.
    SearchProgress(DedupeProgress *progress, int rowCount, bool fuzzy, bool withCounts)
        : m_progress(progress), m_rowCount(rowCount), m_every(fuzzy ? 25 : 1000),
          m_withCounts(withCounts)
    {
    }

    void atRow(int row, int groups, int duplicates)
    {
        // Remembered so that compared() can repeat this report in the middle of a row.
        m_row = row;
        m_groups = groups;
        m_duplicates = duplicates;
        if (row % m_every == 0)
            report(row, groups, duplicates);
    }

    // Counts the work of comparing two keys, about the characters of one by
    // the words of the other; so much of it reports the current row again,
    // so that a stop reaches rows that compare long keys many times.
    void compared(int length, int otherLength)
    {
        // Keys of 200 and 640 characters add 200 * (640 / 64 + 1) + 1 = 2201, so about 30,500 such
        // comparisons reach the limit of 2^26. The final 1 lets empty keys count too, and the
        // 64-bit product cannot overflow as an int one could.
        m_work += qint64(length) * (otherLength / 64 + 1) + 1;
        if (m_work >= workBetweenReports) {
            m_work = 0;
            report(m_row, m_groups, m_duplicates);
        }
    }

    // Without a progress object nothing is emitted and no recorded stop is looked for. The row
    // count test also keeps the division below from dividing by zero.
    void report(int row, int groups, int duplicates)
    {
        if (!m_progress || m_rowCount <= 0)
            return;
        const double fraction = double(row) / m_rowCount;
        if (m_withCounts)
            emit m_progress->processed(fraction, groups, duplicates);
        emit m_progress->processed(fraction);
        // Comes after the signals, so a stop recorded by a handler that ran during them takes
        // effect here. It leaves by exception, so the search then returns no dataset.
        ItemStop::throwIfRecorded();
    }

private:
    static constexpr qint64 workBetweenReports = qint64(1) << 26;

    DedupeProgress *m_progress;
    int m_rowCount;
    int m_every;
    bool m_withCounts;
    int m_row = 0;
    int m_groups = 0;
    int m_duplicates = 0;
    qint64 m_work = 0;
};

// Sums the lengths in UTF-16 units over all columns of the key, as a measure of work for
// SearchProgress::compared.
int totalLength(const QStringList &key)
{
    int length = 0;
    for (const QString &text : key)
        length += text.size();
    return length;
}

// The keys of a fuzzy search; none for an exact one.
std::unique_ptr<FuzzyKeyIndex> fuzzyIndex(int threshold)
{
    // addDuplicateInformation tests the result for null, but removeOrKeepFuzzyDuplicates uses it
    // unchecked and so relies on findDuplicateGroups calling it only for thresholds below 100.
    return threshold < exactThreshold ? std::make_unique<FuzzyKeyIndex>(threshold) : nullptr;
}

// One row of the "Add duplicate information" result, before ordering.
struct GroupedRow
{
    // The group counts from 1 while the row is the input's own position from 0. The closeness
    // stays 0 for a group's first row.
    int group = 0;
    bool duplicate = false;
    int closeness = 0;
    int row = 0;
};

constexpr int fewestRowsForThreads = 65536;

// Thrown when the explorer's Stop comes while the keys are searched.
struct SearchStopped
{
};

// Which of the threads searches a key: the top bits of its hash, as the
// table of one uses the bottom ones.
int shareOfHash(uint hash, int shares)
{
    // Scales the 32-bit hash to 0 up to shares - 1: with 4 shares, 0xC0000000 gives 3. The product
    // needs 64 bits. Equal hashes get the same share, so all rows of one key are searched by one
    // thread and need no lock.
    return int((quint64(hash) * quint64(shares)) >> 32);
}

// For each row, the first row with its key: the row itself for a first
// occurrence. The keys are hashed in ranges of rows at once; then each share
// of the hashes is searched on a thread of its own, in row order, so the
// answer is the one a single pass gives.
std::vector<int> firstRowsOfKeys(const KeyMaker &keys, int rowCount, SearchProgress &progress)
{
    // Atomic because several threads add to it while the waiting callback reads it.
    std::atomic<int> done{0};
    const auto waiting = [&](double from) {
        // Hashing fills the first half of the progress and searching the second. With 100000 rows
        // and 50000 done, hashing reports row 25000 and searching row 75000. The counts are 0
        // because no group is known yet.
        progress.report(int(rowCount * (from + 0.5 * done / qMax(rowCount, 1))), 0, 0);
        if (exploreDuplicatesStopRequested)
            throw SearchStopped();
    };
    const int threads = parallelPartCount(rowCount, fewestRowsForThreads);
    // A range adds to `done` only when it is finished, so cutting the rows into more ranges than
    // threads makes the progress move in smaller steps.
    const int ranges = threads == 1 ? 1 : threads * 8;
    // Sized in advance so that threads write separate elements and never resize it. The search
    // phase reads it only after the first runParts has returned.
    std::vector<uint> hashes(static_cast<std::size_t>(rowCount));
    runParts(
        ranges,
        [&](int range) {
            const int begin = partStart(rowCount, ranges, range);
            const int end = partStart(rowCount, ranges, range + 1);
            QByteArray scratch;
            for (int row = begin; row < end; ++row) {
                if ((row - begin) % 4096 == 0)
                    stopPartIfAsked();
                hashes[std::size_t(row)] = keys.hash(row, scratch);
            }
            done += end - begin;
        },
        [&] { waiting(0.0); });
    // The second phase counts from zero again, and its callback adds the first half itself.
    done = 0;
    std::vector<int> firstOf(static_cast<std::size_t>(rowCount));
    runParts(
        threads,
        [&](int share) {
            FirstRows seen(keys);
            // Each share walks all rows and skips those of other shares. Going upwards makes the
            // first row met for a key the lowest one, whatever the number of threads.
            for (int row = 0; row < rowCount; ++row) {
                const uint hash = hashes[std::size_t(row)];
                // One share is enough to measure progress, since they all walk the same rows;
                // several would overwrite each other's position.
                if (share == 0 && row % 65536 == 0)
                    done = row;
                // While the memory question is open the search holds still.
                if (row % 4096 == 0)
                    stopPartIfAsked();
                if (shareOfHash(hash, threads) != share)
                    continue;
                bool found = false;
                const int first = seen.find(row, hash, &found);
                if (!found)
                    seen.insert(hash, row, row);
                // A row belongs to exactly one share, so each element is written once and by one
                // thread.
                firstOf[std::size_t(row)] = found ? first : row;
            }
        },
        [&] { waiting(0.5); });
    return firstOf;
}

Dataset removeOrKeepExactDuplicates(SearchProgress &progress, const Dataset &input, const KeyMaker &keys,
                                    bool keepDuplicates, bool recordDrilldown, Dataset result, int &groups,
                                    int &duplicates)
{
    // Source rows are recorded only when duplicates are removed, as then a kept row stands for the
    // others of its group.
    const bool drilldown = !keepDuplicates && recordDrilldown;
    const int rowCount = input.rowCount();
    std::vector<int> firstOf;
    try {
        firstOf = firstRowsOfKeys(keys, rowCount, progress);
    } catch (const SearchStopped &) {
        // No row was visited.
    }
    // Is 0 after a stop during the key search, so the loop below is skipped and no row is kept.
    const int searched = int(firstOf.size());
    // The rows to keep, appended at the end: packed rows are then shared.
    const int firstResultRow = result.rowCount();
    std::vector<int> keptRows;
    int distinct = 0;
    int row = 0;
    for (; row < searched && !exploreDuplicatesStopRequested; ++row) {
        progress.atRow(row, distinct, row - distinct);
        const int first = firstOf[std::size_t(row)];
        if (first != row) {
            // For the keys A, A, B, B, firstOf starts as {0, 0, 2, 2}. Visiting row 2 makes it
            // result row 1 and stores that in firstOf[2]; row 3 then finds its first row 2, reads
            // 1 there and is recorded as a source of result row 1.
            if (keepDuplicates)
                keptRows.push_back(row);
            else if (drilldown)
                result.addSourceRow(firstOf[std::size_t(first)], DataIndex(), row);
            continue;
        }
        ++distinct;
        if (!keepDuplicates) {
            // The kept rows are appended only after the loop, so the result row is worked out from
            // how many were kept before it. This holds as long as nothing else appends to the
            // result meanwhile.
            const int resultRow = firstResultRow + int(keptRows.size());
            keptRows.push_back(row);
            if (drilldown) {
                result.addSourceRow(resultRow, DataIndex(), row);
                // Rows visited are not asked again: from now on the entry
                // of a first row holds its result row, for its duplicates.
                firstOf[std::size_t(row)] = resultRow;
            }
        }
    }
    result.appendRowsOf(input, keptRows, true);
    // True only after a full visit, so a stopped search does not report itself as complete.
    if (row == rowCount)
        progress.report(rowCount, distinct, rowCount - distinct);
    groups = distinct;
    duplicates = rowCount - groups;
    return result;
}

// Rows are compared with first rows, not with duplicates, so likeness does not pass along a chain.
// At threshold 80, if B is 85% like A, and C is 85% like B but 70% like A, B is a duplicate and C
// starts a group. Input order therefore affects the outcome.
Dataset removeOrKeepFuzzyDuplicates(SearchProgress &progress, const Dataset &input, const KeyMaker &keys,
                               int threshold, bool keepDuplicates, Dataset result, int &groups,
                               int &duplicates)
{
    // The first row of each key.
    FirstRows seen(keys);
    // The kept keys, for the fuzzy search.
    std::unique_ptr<FuzzyKeyIndex> kept = fuzzyIndex(threshold);
    const int rowCount = input.rowCount();
    // The rows to keep, appended at the end: packed rows are then shared.
    std::vector<int> keptRows;
    int row = 0;
    for (; row < rowCount && !exploreDuplicatesStopRequested; ++row) {
        progress.atRow(row, seen.size(), row - seen.size());
        const QStringList key = keys.key(row);
        // The key is needed for the fuzzy search anyway, so its own hash is used. It can differ
        // from KeyMaker::hash for the same row, so one table must not mix the two.
        const uint hash = qHash(key);
        bool duplicate = false;
        // Looks for an equal key first, which spares the costly comparisons for exact repeats of a
        // first row. Only the flag is used, not the result row.
        seen.find(row, hash, &duplicate);
        if (!duplicate) {
            const int length = totalLength(key);
            // One match is enough to make the row a duplicate, so the visitor returns false at the
            // first. Each candidate overwrites `duplicate`, so a visit that went on could lose the
            // match.
            kept->visitCandidates(key, [&](int candidate) {
                const QStringList &other = kept->key(candidate);
                duplicate = similarityPercentLists(key, other, threshold) >= threshold;
                progress.compared(length, totalLength(other));
                return !duplicate;
            });
        }
        if (duplicate) {
            if (keepDuplicates)
                keptRows.push_back(row);
            continue;
        }
        if (!keepDuplicates)
            keptRows.push_back(row);
        // Only rows that start a group get here. The table and the index must both receive the
        // key, one for equal repeats and the other for similar ones.
        seen.insert(hash, row, row);
        kept->add(key);
    }
    result.appendRowsOf(input, keptRows, true);
    if (row == rowCount)
        progress.report(rowCount, seen.size(), rowCount - seen.size());
    groups = seen.size();
    duplicates = rowCount - groups;
    return result;
}

Dataset addDuplicateInformation(SearchProgress &progress, const Dataset &input, const KeyMaker &keys,
                                int threshold, Dataset result, int &groups, int &duplicates)
{
    TransformDedupe::addDuplicateInfoColumns(result);
    // Holds the keys of first rows only. Group numbers start at 1, which leaves 0 to mean that no
    // group was found.
    QHash<QStringList, int> groupOfKey;
    // The first row's key of each group, by group number - 1, for the fuzzy search.
    std::unique_ptr<FuzzyKeyIndex> groupKeys = fuzzyIndex(threshold);
    int groupCount = 0;
    QVector<int> duplicatesOfGroup;
    QVector<GroupedRow> grouped;
    const int rowCount = input.rowCount();
    grouped.reserve(rowCount);
    int found = 0;
    int row = 0;
    for (; row < rowCount && !exploreDuplicatesStopRequested; ++row) {
        progress.atRow(row, groupCount, found);
        const QStringList key = keys.key(row);
        int group = groupOfKey.value(key, 0);
        // An equal key already has the highest closeness, so the fuzzy search is skipped for it.
        int closeness = group > 0 ? exactThreshold : 0;
        if (group == 0 && groupKeys) {
            // The closest group wins; of equally close ones the earliest.
            const int length = totalLength(key);
            // All candidates are scored, unlike in the removing search, because a later group may
            // be closer than the first one that passes.
            for (const int candidate : groupKeys->candidates(key)) {
                const QStringList &other = groupKeys->key(candidate);
                const int score = similarityPercentLists(key, other, threshold);
                progress.compared(length, totalLength(other));
                // The strict comparison keeps the earlier of equal scores. At threshold 80,
                // candidates 0, 1 and 2 scoring 85, 92 and 92 in that order give group 2 with
                // closeness 92.
                if (score >= threshold && score > closeness) {
                    group = candidate + 1;
                    closeness = score;
                }
            }
        }
        if (group == 0) {
            // The index, duplicatesOfGroup and groupCount grow together, one step per new group.
            // That is what makes candidate + 1 the group number and group - 1 the place of its
            // count.
            if (groupKeys)
                groupKeys->add(key);
            duplicatesOfGroup.append(0);
            group = ++groupCount;
            groupOfKey.insert(key, group);
            grouped.append({group, false, 0, row});
        } else {
            ++duplicatesOfGroup[group - 1];
            ++found;
            grouped.append({group, true, closeness, row});
        }
    }
    if (row == rowCount)
        progress.report(rowCount, groupCount, found);

    // Each group's first row, then its duplicates from the closest to the
    // least close, in input order among equals.
    std::sort(grouped.begin(), grouped.end(), [](const GroupedRow &a, const GroupedRow &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.duplicate != b.duplicate)
            return !a.duplicate;
        if (a.closeness != b.closeness)
            return a.closeness > b.closeness;
        // Rows are unique, so this last test leaves no ties and the order is fixed even though
        // std::sort is not stable.
        return a.row < b.row;
    });
    const int width = input.columnCount();
    for (const GroupedRow &entry : qAsConst(grouped)) {
        QStringList cells = input.constRow(entry.row);
        cells.reserve(width + informationColumns);
        // Short rows are filled up so that the added cells land under their own headings: a row of
        // 2 cells in 4 columns gets 2 empty ones before its group.
        while (cells.size() < width)
            cells.append(QString());
        // The order has to follow the names in addDuplicateInfoColumns. For the keys A, B, A the
        // third input row comes out second, with group 1, row 3, closeness 100, true and no count;
        // the first row carries the count 1 and no closeness.
        cells.append(formatInt(entry.group));
        cells.append(formatInt(entry.row + 1));
        cells.append(entry.duplicate ? QString::number(entry.closeness) : QString());
        cells.append(entry.duplicate ? QStringLiteral("true") : QStringLiteral("false"));
        cells.append(entry.duplicate ? QString() : formatInt(duplicatesOfGroup.at(entry.group - 1)));
        result.appendRow(cells, true);
    }
    groups = groupCount;
    duplicates = found;
    return result;
}

} // namespace

QSet<QString> TransformDedupe::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("dupe") << QStringLiteral("distinct") << QStringLiteral("fuzzy")
          << QStringLiteral("same") << QStringLiteral("duplicates") << QStringLiteral("removes")
          << QStringLiteral("unique") << QStringLiteral("deduplication") << QStringLiteral("dedupes");
    return words;
}

void TransformDedupe::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Null when there is no input yet; the columns option is created all the same.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addOption(std::make_unique<Parameter>(ParameterKind::MultipleColumns, columnsName,
                                          QStringLiteral("Columns"), input));

    // The order matters: execute and parameterStates take index 0 as exact matching and any other
    // index as fuzzy.
    const QStringList matchTypes{QStringLiteral("Exact"), QStringLiteral("Fuzzy")};
    Parameter *matchType = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, matchTypeName, QStringLiteral("Matching"), matchTypes.first(), matchTypes));
    matchType->setToolTip(QStringLiteral("Match type. Fuzzy matching allows matching of rows that are "
                                         "close, but not identical.\nFuzzy matching is slower."));
    applyDefault(applyDefaults, matchType);

    Parameter *fuzziness = addOption(closenessParameter(
        fuzzinessName,
        QStringLiteral("How close the match has to be as a percentage to be considered a duplicate.\n"
                       "E.g. setting it to 80 means text in checked columns must be at least 80% the same.")));
    applyDefault(applyDefaults, fuzziness);

    // This option on and the next two off give plain keys, which KeyMaker compares without
    // building strings. Changing any of the three makes it build normalized keys.
    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive matching."));
    applyDefault(applyDefaults, caseSensitive);

    Parameter *ignoreSpaces = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, ignoreSpacesName, QStringLiteral("ignore whitespace"), false));
    ignoreSpaces->setToolTip(QStringLiteral("Check to ignore whitespace when matching."));
    applyDefault(applyDefaults, ignoreSpaces);

    Parameter *ignorePunctuation = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, ignorePunctuationName, QStringLiteral("ignore punctuation"), false));
    ignorePunctuation->setToolTip(QStringLiteral("Check to ignore punctuation when matching."));
    applyDefault(applyDefaults, ignorePunctuation);

    // The texts follow the order of enumValues3, and execute turns the selected index back into an
    // action with toEnum3, so the list must not be sorted or filtered. The tool tip below needs at
    // least three entries.
    QStringList modes;
    for (const int action : enumValues3())
        modes.append(dedupeActionText(action));
    Parameter *mode = addOption(std::make_unique<Parameter>(ParameterKind::Selection, dedupeModeName,
                                                            QStringLiteral("Mode"), modes.first(), modes));
    mode->setToolTip(QStringLiteral("%1: Removes all duplicate rows.\n"
                                    "%2: Keeps only the duplicate rows (the inverse of '%1').\n"
                                    "%3: Adds extra columns with information about duplicates. "
                                    "Reorders rows, but does not remove them.")
                         .arg(modes.at(0), modes.at(1), modes.at(2)));
    applyDefault(applyDefaults, mode);

    Parameter *drilldown = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, drilldownName, QStringLiteral("allow drilldown"), false));
    drilldown->setToolTip(QStringLiteral("Allow double click to drilldown in the data table."));
    applyDefault(applyDefaults, drilldown);
}

std::unique_ptr<Transform> TransformDedupe::clone() const
{
    return cloneAs<TransformDedupe>();
}

QString TransformDedupe::displayName() const
{
    return QStringLiteral("Dedupe");
}

QString TransformDedupe::typeName() const
{
    return QStringLiteral("Dedupe");
}

QString TransformDedupe::description() const
{
    return QStringLiteral("Remove duplicate rows by matching values in all the selected columns.");
}

QString TransformDedupe::caseSensitiveParameterName() const
{
    return caseSensitiveName;
}

QString TransformDedupe::columnsParameterName() const
{
    return columnsName;
}

QString TransformDedupe::matchTypeParameterName() const
{
    return matchTypeName;
}

QString TransformDedupe::ignoreSpacesParameterName() const
{
    return ignoreSpacesName;
}

QString TransformDedupe::ignorePunctuationParameterName() const
{
    return ignorePunctuationName;
}

QString TransformDedupe::fuzzinessParameterName() const
{
    return fuzzinessName;
}

QString TransformDedupe::dedupeModeParameterName() const
{
    return dedupeModeName;
}

// Fuzziness plays a part only in fuzzy matching. Drilldown rows are recorded only by the exact
// search that removes duplicates, hence the test of both indexes.
ParameterStates TransformDedupe::parameterStates() const
{
    const Parameter *matchType = optionByName(matchTypeName);
    const Parameter *mode = optionByName(dedupeModeName);
    ParameterStates states;
    if (matchType)
        states.append(qMakePair(fuzzinessName, matchType->selectedIndex() != 0));
    if (matchType && mode)
        states.append(qMakePair(drilldownName, matchType->selectedIndex() == 0 && mode->selectedIndex() == 0));
    return states;
}

QStringList TransformDedupe::rowKey(const Dataset &dataset, DataIndex row, const QList<int> &columns,
                                    bool caseSensitive, bool ignoreSpaces, bool ignorePunctuation)
{
    // Uses the same KeyMaker as the search, so keys made here agree with its grouping. The columns
    // are sorted anew on each call, so for many rows one KeyMaker is cheaper.
    return KeyMaker(dataset, columns, caseSensitive, ignoreSpaces, ignorePunctuation).key(row.value());
}

void TransformDedupe::addDuplicateInfoColumns(Dataset &dataset)
{
    // Read before the count is raised, as it is the position of the first added column.
    const int first = dataset.columnCount();
    dataset.setColumnCount(first + informationColumns);
    const QStringList names{QStringLiteral("Group"), QStringLiteral("Row"), QStringLiteral("Closeness"),
                            QStringLiteral("Duplicate"), QStringLiteral("Duplicates")};
    for (int i = 0; i < names.size(); ++i)
        dataset.setColumnName(first + i, names.at(i));
}

Dataset TransformDedupe::findDuplicateGroups(DedupeProgress *progress, const Dataset &input,
                                             const QList<int> &columns, bool caseSensitive,
                                             bool ignoreSpaces, bool ignorePunctuation, int threshold,
                                             DedupeAction mode, bool recordDrilldown, int &groups,
                                             int &duplicates)
{
    Dataset result;
    // The result starts with the input's columns, ids and header but no rows; each search appends
    // its own.
    result.setColumnCount(input.columnCount());
    result.setColumnIds(input.columnIds());
    if (input.hasHeader())
        result.setHeader(input.header());

    const KeyMaker keys(input, columns, caseSensitive, ignoreSpaces, ignorePunctuation);
    const bool fuzzy = threshold < exactThreshold;
    SearchProgress searchProgress(progress, input.rowCount(), fuzzy,
                                  mode == DedupeAction::AddDuplicateInformation);
    // This mode comes first because its search handles exact and fuzzy thresholds alike, while the
    // removing modes have a search for each.
    if (mode == DedupeAction::AddDuplicateInformation)
        return addDuplicateInformation(searchProgress, input, keys, threshold, result, groups, duplicates);
    const bool keepDuplicates = mode == DedupeAction::KeepOnlyDuplicates;
    if (!fuzzy)
        return removeOrKeepExactDuplicates(searchProgress, input, keys, keepDuplicates, recordDrilldown, result,
                                           groups, duplicates);
    return removeOrKeepFuzzyDuplicates(searchProgress, input, keys, threshold, keepDuplicates, result, groups,
                                       duplicates);
}

Dataset TransformDedupe::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columns = optionByName(columnsName);
    const Parameter *matchType = optionByName(matchTypeName);
    const Parameter *fuzziness = optionByName(fuzzinessName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    const Parameter *ignoreSpaces = optionByName(ignoreSpacesName);
    const Parameter *ignorePunctuation = optionByName(ignorePunctuationName);
    const Parameter *dedupeMode = optionByName(dedupeModeName);
    const Parameter *drilldown = optionByName(drilldownName);
    if (!columns || !matchType || !fuzziness || !caseSensitive || !ignoreSpaces || !ignorePunctuation
        || !dedupeMode || !drilldown)
        return output;

    const Dataset &input = inputs.first()->dataset();
    const DedupeAction mode = DedupeAction(toEnum3(dedupeMode->selectedIndex()));
    // Resolved in the dataset being searched, so a stale source cannot point
    // at another dataset's columns.
    QList<int> selected;
    const QList<ColumnId> ids = columns->toColumnIds();
    // Ids that are not found in this input are skipped. Valid positions go in as 1-based numbers,
    // which KeyMaker turns back into positions from 0.
    for (const ColumnId id : ids) {
        const DataIndex column = input.columnIndex(id);
        if (column.isValid())
            selected.append(column.value() + 1);
    }

    // With no column all keys would be equal and all rows one group, so the search is skipped and
    // the rows pass through unchanged. The information columns are still added, which keeps the
    // output's layout the same, but their cells are not filled.
    if (selected.isEmpty()) {
        output = input;
        if (mode == DedupeAction::AddDuplicateInformation)
            addDuplicateInfoColumns(output);
        output.clearCellMarks();
    } else {
        // Fuzzy matching with a fuzziness of 100 ends up in the exact search as well, since the
        // threshold alone decides.
        const int threshold = matchType->selectedIndex() == 0 ? exactThreshold : fuzziness->toInt();
        DedupeProgress progress;
        // The signal is overloaded, so the one with the fraction alone has to be named; the one
        // with counts is not passed on from here.
        connect(&progress, QOverload<double>::of(&DedupeProgress::processed), this, &Transform::processed);
        int groups = 0;
        int duplicates = 0;
        output = findDuplicateGroups(&progress, input, selected, caseSensitive->toBool(), ignoreSpaces->toBool(),
                                     ignorePunctuation->toBool(), threshold, mode, drilldown->toBool(), groups,
                                     duplicates);
    }

    if (mode == DedupeAction::AddDuplicateInformation) {
        setResultText(QStringLiteral("Duplicate information added"));
    } else {
        // Counts the rows that are gone, whichever kind they were. For the keys A, B, A, removing
        // duplicates leaves 2 rows and reports 1, while keeping only duplicates leaves 1 and
        // reports 2.
        const int removed = input.rowCount() - output.rowCount();
        setResultText(removed == 0 ? QStringLiteral("No changes") : removedRowsText(removed));
    }
    return output;
}
