/*
 * Joins two datasets side by side, either by equal keys or by row number. execute reads the
 * parameters into Options and hands over to joinByKey or joinByRowNumber. The key join indexes the
 * bottom rows, has sizeJoin count the rows to come, builds matched and unmatched top rows, and
 * adds unmatched bottom rows last. Both joins build their rows through fillInParts, where each
 * range of rows fills stores of its own and the stores are then put together in order, so the
 * outcome does not depend on how the threads run.
 */
#include "transforms/merge/transformjoin.h"

#include "core/itemstop.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/parallelparts.h"
#include "core/stringpool.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/merge/keycolumns.h"
#include "transforms/merge/keyrowindex.h"
#include "transforms/merge/sidebysidecolumns.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The parameters are added, looked up and switched on or off by these names, so each must stay the
// same in all three places.
const QString byName = QStringLiteral("By");
const QString topKeyName = QStringLiteral("Column_1");
const QString includeTopName = QStringLiteral("Include_Non_Matching_1");
const QString bottomKeyName = QStringLiteral("Column_2");
const QString includeBottomName = QStringLiteral("Include_Non_Matching_2");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString detailedReportName = QStringLiteral("Detailed_Report");
constexpr int fewestRowsForThreads = 65536;
// Within a range, the rows handled between two looks at whether to stop; the progress count also
// moves in these steps.
constexpr int rowsBetweenCounts = 4096;
// Rows a part builds from its pairs at a time: a key with many duplicates
// makes many rows from one batch, and the part asks between them whether to
// stop.
constexpr std::size_t pairsPerFlush = 16384;

// Positions in the list of join choices that createParameters builds; the two must keep the same
// order.
enum JoinBy { ByKey = 0, ByRowNumber = 1 };

QString rowsNoun(qint64 count)
{
    return count == 1 ? QStringLiteral("row") : QStringLiteral("rows");
}

QString joinedText(qint64 rows)
{
    return QStringLiteral("%1 %2 joined").arg(formatInt(rows, true), rowsNoun(rows));
}

// The stores that one range of rows fills, with what each has copied. Rows
// name the texts of their cells where they lie when `shared` is valid, else
// copy them.
struct PartStores
{
    // shared is held by reference, so the object passed in must outlive the stores made with it.
    PartStores(int count, const CellStore::SharedTexts &shared)
        : stores(std::size_t(count))
        , copied(std::size_t(count))
        , shared(shared)
    {
    }
    void append(int store, const CellStore::CellRun *runs, int runCount)
    {
        // The runs are laid one after the other to make a single row, and the texts copied for it
        // are noted per store.
        stores[std::size_t(store)].appendRowOfRuns(runs, runCount, shared, copied[std::size_t(store)]);
    }

    std::vector<CellStore> stores;
    std::vector<CellStore::CopiedTexts> copied;
    const CellStore::SharedTexts &shared;
    std::string scratch;
};

// The ranges that the rows are split into, to work on several threads.
int partCountOf(int rowCount)
{
    const int threads = parallelPartCount(rowCount, fewestRowsForThreads);
    // Several ranges for each thread even out the work: keys with many duplicates can make one
    // range far slower than another, and other threads go on with the remaining ranges meanwhile.
    return threads == 1 ? 1 : threads * 8;
}

// Calls addRows(first, end, part) for each batch of rows, ranges of rows on
// several threads (partCountOf), each range with `storeCount` stores of its
// own; answers the stores of all ranges joined in the order of the rows.
// progress is called on this thread with the share of rows done and may
// throw to stop. rowsOfPart, when given, holds the rows each store of each
// range will have: they are taken at once, not by doubling.
std::vector<CellStore> fillInParts(int rowCount, int storeCount, const CellStore::SharedTexts &shared,
                                   const std::function<void(int, int, PartStores &)> &addRows,
                                   const std::function<void(double)> &progress,
                                   const std::vector<std::vector<qint64>> &rowsOfPart = {})
{
    // Must give the same split that the caller used for rowsOfPart. joinByKey gets this by calling
    // partCountOf with the same number of top rows.
    const int parts = partCountOf(rowCount);
    std::vector<PartStores> storesOfPart(static_cast<std::size_t>(parts), PartStores(storeCount, shared));
    for (std::size_t part = 0; part < rowsOfPart.size() && part < storesOfPart.size(); ++part) {
        for (int s = 0; s < storeCount; ++s)
            storesOfPart[part].stores[std::size_t(s)].reserveRows(int(rowsOfPart[part][std::size_t(s)]));
    }
    // Reported at the start too: a short run ends before the first wait.
    progress(0.0);
    // Added to by the threads and read by the progress call, hence atomic.
    std::atomic<int> done{0};
    runPartsAside(
        parts,
        [&](int part) {
            // A range touches no stores but its own, so appending rows needs no lock.
            PartStores &stores = storesOfPart[std::size_t(part)];
            const int end = partStart(rowCount, parts, part + 1);
            // Ranges are cut into batches: a range of 10000 rows runs as 4096, 4096 and 1808.
            for (int first = partStart(rowCount, parts, part); first < end; first += rowsBetweenCounts) {
                stopPartIfAsked();
                const int batchEnd = qMin(end, first + rowsBetweenCounts);
                addRows(first, batchEnd, stores);
                done += batchEnd - first;
            }
            // What the part copied is of no use once it ends: its memory goes
            // now, not when all parts have ended.
            stores.copied.clear();
        },
        [&] { progress(rowCount == 0 ? 1.0 : qMin(1.0, double(done) / rowCount)); });
    // The row lists take their full size once, not doubling part by part.
    std::vector<int> rows(static_cast<std::size_t>(storeCount), 0);
    // Adds up each store over all ranges, so that the first range's stores can make room for
    // everything that follows.
    for (const PartStores &part : storesOfPart) {
        for (int s = 0; s < storeCount; ++s)
            rows[std::size_t(s)] += part.stores[std::size_t(s)].rowCount();
    }
    // The first range's stores become the result and the others are moved behind them in range
    // order, which keeps the rows in the order of the input.
    std::vector<CellStore> joined = std::move(storesOfPart.front().stores);
    for (int s = 0; s < storeCount; ++s)
        joined[std::size_t(s)].reserveRows(rows[std::size_t(s)]);
    for (std::size_t part = 1; part < storesOfPart.size(); ++part) {
        for (int s = 0; s < storeCount; ++s)
            joined[std::size_t(s)].append(std::move(storesOfPart[part].stores[std::size_t(s)]));
    }
    return joined;
}

} // namespace

// The parameter values as execute read them, passed unchanged to either join. The key pointers
// belong to the item's own parameters; the joins use them for the column and for the labels in the
// reports.
struct TransformJoin::Options
{
    const Parameter *topKey = nullptr;
    const Parameter *bottomKey = nullptr;
    bool includeTop = false;
    bool includeBottom = false;
    bool caseSensitive = true;
    bool detailedReport = false;
};

QSet<QString> TransformJoin::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("enrich") << QStringLiteral("right") << QStringLiteral("left")
          << QStringLiteral("outer") << QStringLiteral("inner") << QStringLiteral("ids")
          << QStringLiteral("unique") << QStringLiteral("horizontally") << QStringLiteral("side")
          << QStringLiteral("keys") << QStringLiteral("common") << QStringLiteral("2")
          << QStringLiteral("two") << QStringLiteral("denormalize") << QStringLiteral("denormalise")
          << QStringLiteral("joins");
    return words;
}

void TransformJoin::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // value() gives a null pointer for an input that is missing, so the parameters can be made
    // before both datasets are connected.
    SourceItem *topInput = inputs.value(0);
    SourceItem *bottomInput = inputs.value(1);

    const QStringList joinChoices{QStringLiteral("Key"), QStringLiteral("Row number")};
    Parameter *by = addOption(std::make_unique<Parameter>(ParameterKind::Selection, byName,
                                                          QStringLiteral("By"), joinChoices.first(),
                                                          joinChoices));
    by->setToolTip(QStringLiteral("Choose how to join the 2 datsets."));
    applyDefault(applyDefaults, by);

    // orderInputs finds the two key parameters at positions 1 and 3, so adding a parameter before
    // or between them would make it exchange the wrong ones.
    Parameter *topKey = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, topKeyName, QStringLiteral("Top key column"), topInput));
    topKey->setToolTip(QStringLiteral("Select a common (key) column in top input dataset."));

    Parameter *includeTop = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, includeTopName, QStringLiteral("include top non-matching rows"), false));
    includeTop->setToolTip(QStringLiteral("Check to include rows in the top input dataset with no "
                                          "matching value in the bottom input dataset ('left join')."));
    applyDefault(applyDefaults, includeTop);

    Parameter *bottomKey = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, bottomKeyName, QStringLiteral("Bottom key column"), bottomInput));
    bottomKey->setToolTip(QStringLiteral("Select a common (key) column in the bottom input data."));

    Parameter *includeBottom = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, includeBottomName, QStringLiteral("include bottom non-matching rows"), false));
    includeBottom->setToolTip(QStringLiteral("Check to include rows in the bottom input dataset with "
                                             "no matching value in the top input dataset ('right join')."));
    applyDefault(applyDefaults, includeBottom);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive matching of keys."));
    applyDefault(applyDefaults, caseSensitive);

    Parameter *detailed = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, detailedReportName, QStringLiteral("detailed report"), false));
    detailed->setToolTip(QStringLiteral("Report on duplicate keys in each dataset, overlap of keys in "
                                        "both datasets and leading and trailing whitespace in keys. "
                                        "This slows down the join."));
    applyDefault(applyDefaults, detailed);

    // Comes last, once both key parameters exist, and is left out for an item that keeps its
    // earlier choice.
    if (applyDefaults)
        suggestKeyColumnsOrOnlyColumns(*this, topKey, bottomKey, true);
}

std::unique_ptr<Transform> TransformJoin::clone() const
{
    return cloneAs<TransformJoin>();
}

QString TransformJoin::displayName() const
{
    return QStringLiteral("Join");
}

QString TransformJoin::typeName() const
{
    return QStringLiteral("Join");
}

QString TransformJoin::description() const
{
    return QStringLiteral("Merge 2 input datasets side by side using common (key) columns or row "
                          "numbers. The bottom dataset (by vertical position) is joined to the right "
                          "of the top dataset.");
}

QString TransformJoin::iconFileName() const
{
    return QStringLiteral("join.png");
}

QString TransformJoin::topKeyParameterName() const
{
    return topKeyName;
}

QString TransformJoin::bottomKeyParameterName() const
{
    return bottomKeyName;
}

QString TransformJoin::caseSensitiveParameterName() const
{
    return caseSensitiveName;
}

ParameterStates TransformJoin::parameterStates() const
{
    const Parameter *by = optionByName(byName);
    if (!by)
        return ParameterStates();
    // Compared with the row number choice and not with the key choice, so any other index counts
    // as joining by key, as it does in execute.
    const bool byKey = by->selectedIndex() != ByRowNumber;
    // The two switches for non-matching rows are not listed, because joinByRowNumber uses them
    // too.
    return {qMakePair(topKeyName, byKey), qMakePair(bottomKeyName, byKey),
            qMakePair(caseSensitiveName, byKey), qMakePair(detailedReportName, byKey)};
}

bool TransformJoin::orderInputs(const QList<SourceItem *> &inputs)
{
    const QList<Parameter *> parameters = options();
    // Position 3 is the highest one used below, so four parameters are the least that will do.
    if (inputs.isEmpty() || parameters.size() < 4)
        return false;
    return exchangeIfOutOfOrder(parameters.at(1), parameters.at(3), inputs);
}

Dataset TransformJoin::execute(const QList<SourceItem *> &inputs, bool &error)
{
    if (inputs.size() == 1) {
        // A single input passes through unchanged, with a text asking for the second one.
        setResultText(connectSecondDatasetText());
        return inputs.first()->dataset();
    }
    if (inputs.size() != 2)
        return Dataset();

    const Parameter *by = optionByName(byName);
    const Parameter *includeTop = optionByName(includeTopName);
    const Parameter *includeBottom = optionByName(includeBottomName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    const Parameter *detailed = optionByName(detailedReportName);
    Options options;
    // The key parameters are found by the input they belong to and not by name, so the options fit
    // the order in which the inputs are given.
    options.topKey = optionBySource(inputs.at(0));
    options.bottomKey = optionBySource(inputs.at(1));
    if (!by || !includeTop || !includeBottom || !caseSensitive || !detailed || !options.topKey
        || !options.bottomKey)
        return Dataset();
    options.includeTop = includeTop->toBool();
    options.includeBottom = includeBottom->toBool();
    options.caseSensitive = caseSensitive->toBool();
    options.detailedReport = detailed->toBool();

    const Dataset &top = inputs.at(0)->dataset();
    const Dataset &bottom = inputs.at(1)->dataset();
    if (by->selectedIndex() == ByRowNumber)
        return joinByRowNumber(top, bottom, options);
    return joinByKey(top, bottom, options, error);
}

// Works out how many rows each range will make, before any is built. topGroups receives the bottom
// key group of each top row, or -1 without a match, so the join need not look keys up again.
// rowsOfPart receives two counts per range, matched rows and kept top rows without a match, in the
// order of the stores that the join fills. Answers false when the rows do not fit.
bool TransformJoin::sizeJoin(const CellStore &topCells, int topColumn, const KeyRowIndex &bottomRows,
                             bool includeTop, int resultWidth, bool textsShared, int parts, std::vector<int> *topGroups,
                             std::vector<std::vector<qint64>> *rowsOfPart, bool &error)
{
    std::vector<int> groupRows(std::size_t(bottomRows.groupCount()), 0);
    for (int group = 0; group < bottomRows.groupCount(); ++group) {
        // The rows of a group form a chain that ends with a negative number. Counting each chain
        // once here saves walking it again for every top row with that key.
        for (int row = bottomRows.firstRow(group); row >= 0; row = bottomRows.nextRow(row))
            ++groupRows[std::size_t(group)];
    }
    const int topCount = topCells.rowCount();
    topGroups->assign(std::size_t(topCount), -1);
    rowsOfPart->assign(std::size_t(parts), std::vector<qint64>(2, 0));
    constexpr int keysAhead = 16;
    std::atomic<int> done{0};
    runPartsAside(
        parts,
        [&](int part) {
            std::string scratch;
            // Each range writes to its own pair of counts and its own stretch of topGroups, so the
            // threads do not need a lock.
            std::vector<qint64> &rows = (*rowsOfPart)[std::size_t(part)];
            const int first = partStart(topCount, parts, part);
            const int end = partStart(topCount, parts, part + 1);
            for (int row = first; row < end; ++row) {
                if ((row - first) % rowsBetweenCounts == 0) {
                    stopPartIfAsked();
                    // The batch is counted as it begins, and the last one only with the rows left,
                    // so the sum ends at exactly topCount.
                    done += qMin(rowsBetweenCounts, end - row);
                }
                // Asks for the index entry of a key some rows before its turn, so that the lookup
                // need not wait for memory; the test keeps it inside the range.
                if (row + keysAhead < end)
                    bottomRows.prefetch(topCells.cellText(row + keysAhead, topColumn), scratch);
                const int group = bottomRows.find(topCells.cellText(row, topColumn), scratch);
                (*topGroups)[std::size_t(row)] = group;
                // A top row makes one result row for each bottom row in its group: two top rows
                // with a key that three bottom rows share add 2 x 3 = 6.
                if (group >= 0)
                    rows[0] += groupRows[std::size_t(group)];
                else if (includeTop)
                    ++rows[1];
            }
        },
        [&] { reportProgress(0.1 + 0.05 * (topCount == 0 ? 1.0 : qMin(1.0, double(done) / topCount))); });
    // Summed in 64 bits because duplicates multiply: 100000 rows of one key on both sides would
    // make 10000000000 rows.
    qint64 resultRows = 0;
    for (const std::vector<qint64> &rows : *rowsOfPart)
        resultRows += rows[0] + rows[1];
    // The parts' lists of rows are moved into the result's one part at a
    // time, into room taken at once: what the result holds at the end is
    // what it costs.
    if (MemoryCeiling::asksUser()) {
        // The window asks to raise the ceiling for it; a result too large for
        // any ceiling ends the item, with its own size.
        if (resultFitsInMemory(resultRows, resultWidth, textsShared))
            return true;
        error = true;
        return false;
    }
    if (MemoryCeiling::allowsDataset(resultRows, resultWidth, textsShared))
        return true;
    // Without a window the item ends as the ceiling ends any item.
    MemoryCeiling::recordStop();
    ItemStop::throwIfRecorded();
    return false;
}

// The steps depend on each other: the index must exist before sizeJoin can look up groups, the
// groups steer the building of rows, and the flags set while building decide which bottom rows are
// left over and which keys the report calls matched.
Dataset TransformJoin::joinByKey(const Dataset &top, const Dataset &bottom, const Options &options, bool &error)
{
    const int topColumn = options.topKey->toColumnIndex() - 1;
    const int bottomColumn = options.bottomKey->toColumnIndex() - 1;
    // Without a key column on both sides the top dataset is passed on unchanged.
    if (topColumn < 0 || bottomColumn < 0) {
        setResultText(QStringLiteral("No changes"));
        return top;
    }
    const bool caseSensitive = options.caseSensitive;
    const int topWidth = top.columnCount();
    const int bottomWidth = bottom.columnCount();
    // These two must live until the last row is built: shared and the runs below point to them.
    const CellStore topCells = top.packedCells();
    const CellStore bottomCells = bottom.packedCells();
    const CellStore::SharedTexts shared({&topCells, &bottomCells});

    // Indexing the bottom rows is the first tenth of the progress, matching
    // the top rows the most of the rest.
    const KeyRowIndex bottomRows(bottomCells, bottomColumn, caseSensitive,
                                 [this](double done) { reportProgress(0.1 * done); });

    // The result is sized before it is built: one that would not fit is
    // refused before it passes the ceiling, and each range of rows takes its
    // full size at once, where doubling would pass the ceiling by half.
    const int topCount = topCells.rowCount();
    // Computed once here, so that the counts of sizeJoin belong to the same ranges that
    // fillInParts uses later.
    const int parts = partCountOf(topCount);
    std::vector<int> topGroups;
    std::vector<std::vector<qint64>> rowsOfPart;
    // The width counts the key column once: 3 top and 4 bottom columns make 6.
    if (!sizeJoin(topCells, topColumn, bottomRows, options.includeTop, topWidth + bottomWidth - 1,
                  shared.isValid(), parts, &topGroups, &rowsOfPart, error))
        return Dataset();
    // Which bottom keys met a top row: asked only for the bottom rows without
    // a match and for the detailed report.
    const bool notesMatches = options.includeBottom || options.detailedReport;
    // Left empty when nobody asks for the matches, so it may be read only where one of the two
    // options is known to be set. It gets its full size at once, as atomics cannot be moved to a
    // larger list.
    std::vector<std::atomic<bool>> matchedGroups(notesMatches ? std::size_t(bottomRows.groupCount()) : 0);

    // The bottom key column is left out as rows are built rather than removed
    // afterwards: the top key column holds the key of every row.
    const auto appendJoined = [&](PartStores &part, int store, int topRow, int bottomRow) {
        // The two bottom runs go around the key column: with key column 2 of 5 they take columns 0
        // to 1 and 3 to 4. A key column at either edge leaves one run with no cells.
        const CellStore::CellRun runs[] = {
            {&topCells, topRow, 0, topWidth},
            {&bottomCells, bottomRow, 0, bottomColumn},
            {&bottomCells, bottomRow, bottomColumn + 1, bottomWidth - bottomColumn - 1}};
        part.append(store, runs, 3);
    };
    // Matched rows go to the first store, top rows without a match to the
    // second. The bottom rows are read some rows ahead of their use, so that
    // memory has time to bring them: their cells' texts too when these are
    // copied.
    constexpr int rowsAhead = 4;
    // Without valid shared texts the cells' texts are copied, and then it pays to fetch them ahead
    // as well.
    const bool copiesTexts = !shared.isValid();
    std::vector<CellStore> stores = fillInParts(
        topCells.rowCount(), 2, shared,
        [&](int first, int end, PartStores &part) {
            // Pairs of a top row and a bottom row, with -1 as the bottom row when there is no
            // match. Collecting them first lets appendPairs see which rows come next and fetch
            // them early.
            std::vector<std::pair<int, int>> pairs;
            pairs.reserve(std::min(std::size_t(end - first), pairsPerFlush));
            const auto appendPairs = [&] {
                const std::size_t count = pairs.size();
                for (std::size_t i = 0; i < count; ++i) {
                    // The fetching goes in stages, each needing what the one before brought: the
                    // reference to a row 16 pairs ahead, the row itself 8 ahead, and its texts 4
                    // ahead.
                    if (i + 4 * rowsAhead < count)
                        bottomCells.prefetchRowRef(pairs[i + 4 * rowsAhead].second);
                    if (i + 2 * rowsAhead < count)
                        bottomCells.prefetchRow(pairs[i + 2 * rowsAhead].second, false);
                    if (copiesTexts && i + rowsAhead < count) {
                        topCells.prefetchRow(pairs[i + rowsAhead].first, true);
                        bottomCells.prefetchRow(pairs[i + rowsAhead].second, true);
                    }
                    const int bottomRow = pairs[i].second;
                    // Keeping rows without a match in their own store puts them behind all matched
                    // rows in the end and gives the number of matched rows without counting.
                    appendJoined(part, bottomRow < 0 ? 1 : 0, pairs[i].first, bottomRow);
                }
                // Emptying the list keeps its memory, so the next batch of pairs fills it without
                // asking for more.
                pairs.clear();
            };
            for (int topRow = first; topRow < end; ++topRow) {
                const int group = topGroups[std::size_t(topRow)];
                if (group < 0) {
                    if (options.includeTop)
                        pairs.emplace_back(topRow, -1);
                    continue;
                }
                if (notesMatches) {
                    std::atomic<bool> &matched = matchedGroups[std::size_t(group)];
                    // Looks before it writes: a frequent key is met by many threads, and writing
                    // the flag each time would make them wait for the same memory. Relaxed order
                    // is enough, as the flags are read only after all ranges have ended.
                    if (!matched.load(std::memory_order_relaxed))
                        matched.store(true, std::memory_order_relaxed);
                }
                for (int bottomRow = bottomRows.firstRow(group); bottomRow >= 0;
                     bottomRow = bottomRows.nextRow(bottomRow)) {
                    pairs.emplace_back(topRow, bottomRow);
                    // One top row can have more bottom rows than a batch holds, so the list is
                    // emptied inside the chain and not just between top rows.
                    if (pairs.size() >= pairsPerFlush) {
                        appendPairs();
                        stopPartIfAsked();
                    }
                }
            }
            // Builds what is left after the last full batch; without it the final pairs would be
            // lost.
            appendPairs();
        },
        [this](double done) { reportProgress(0.15 + 0.75 * done); }, rowsOfPart);
    // Assigning a new list gives the memory back, which clear() would not do; the groups are not
    // needed any more.
    topGroups = std::vector<int>();
    // Has to be read before the store is moved away on the next line.
    const qint64 matchedRows = stores[0].rowCount();
    CellStore cells = std::move(stores[0]);
    cells.append(std::move(stores[1]));

    if (options.includeBottom) {
        // Filled on this thread before the ranges start, which then only read it. That order
        // matters: a vector of bool packs its flags into shared words, so threads must not write
        // to it at the same time.
        std::vector<bool> unmatched(std::size_t(bottomCells.rowCount()), false);
        for (int group = 0; group < bottomRows.groupCount(); ++group) {
            if (matchedGroups[std::size_t(group)])
                continue;
            for (int row = bottomRows.firstRow(group); row >= 0; row = bottomRows.nextRow(row))
                unmatched[std::size_t(row)] = true;
        }
        // Goes through the bottom rows by number and not by group, so the rows without a match
        // keep the order of their dataset. No row counts are passed, so these stores grow as they
        // fill.
        stores = fillInParts(
            bottomCells.rowCount(), 1, shared,
            [&](int first, int end, PartStores &part) {
                for (int bottomRow = first; bottomRow < end; ++bottomRow) {
                    if (!unmatched[std::size_t(bottomRow)])
                        continue;
                    // The bottom key goes into the top key column and the other top columns stay
                    // empty. With 3 top columns, key 1, and 2 bottom columns, key 0, the runs are
                    // 1, 1, 1, 0 and 1 cells wide: 4 in all, the same as for joined rows.
                    const CellStore::CellRun runs[] = {
                        {nullptr, -1, 0, topColumn},
                        {&bottomCells, bottomRow, bottomColumn, 1},
                        {nullptr, -1, 0, topWidth - topColumn - 1},
                        {&bottomCells, bottomRow, 0, bottomColumn},
                        {&bottomCells, bottomRow, bottomColumn + 1, bottomWidth - bottomColumn - 1}};
                    part.append(0, runs, 5);
                }
            },
            [this](double done) { reportProgress(0.9 + 0.1 * done); });
        cells.append(std::move(stores[0]));
    }

    Dataset result;
    result.setColumnCount(topWidth + bottomWidth - 1);
    result.takeCells(std::move(cells), result.columnCount());
    SideBySideColumns columns({&top, &bottom});
    // Takes out the identity and name of the column that the rows already leave out; in the joined
    // list it stands topWidth places further on.
    columns.removeColumn(topWidth + bottomColumn);
    columns.applyTo(result);

    setResultText(joinedText(result.rowCount()));
    addInformation(QStringLiteral("%1 rows have keys in both datasets").arg(formatInt(matchedRows, true)));
    if (!options.detailedReport)
        return result;

    QSet<QString> matchedKeys;
    for (int group = 0; group < bottomRows.groupCount(); ++group) {
        // The first row of a group can speak for the whole group, as its rows share one key. The
        // flags exist here because the detailed report is one of the reasons to keep them.
        if (matchedGroups[std::size_t(group)])
            matchedKeys.insert(caseKey(bottom.cell(bottomRows.firstRow(group), bottomColumn), caseSensitive));
    }
    const QString topLabel = options.topKey->label();
    const QString bottomLabel = options.bottomKey->label();
    // Both sides are compared with the same set of matched keys, which has gone through caseKey,
    // so the case switch must be the same one.
    const int topOnly = missingKeysReport(topLabel, top, topColumn, matchedKeys, caseSensitive);
    const int bottomOnly = missingKeysReport(bottomLabel, bottom, bottomColumn, matchedKeys, caseSensitive);
    addInformation(QStringLiteral("%1 unique keys appear in both datasets").arg(formatInt(matchedKeys.size(), true)));
    addInformation(QStringLiteral("%1 top only").arg(formatInt(topOnly, true)));
    addInformation(QStringLiteral("%1 bottom only").arg(formatInt(bottomOnly, true)));
    duplicateKeysReport(topLabel, top, topColumn, caseSensitive);
    duplicateKeysReport(bottomLabel, bottom, bottomColumn, caseSensitive);
    whitespaceKeysReport(topLabel, top, topColumn);
    whitespaceKeysReport(bottomLabel, bottom, bottomColumn);
    return result;
}

// Pairs row i of one dataset with row i of the other. No column is left out, since no key is
// shared, so the width is the plain sum of both.
Dataset TransformJoin::joinByRowNumber(const Dataset &top, const Dataset &bottom, const Options &options)
{
    const int topRows = top.rowCount();
    const int bottomRows = bottom.rowCount();
    // The shorter dataset sets the length unless a switch asks for more. With 5 top and 3 bottom
    // rows the result has 3 rows, 5 with the top switch, 3 with the bottom switch and 5 with both.
    int rows = qMin(topRows, bottomRows);
    if (options.includeTop && options.includeBottom)
        rows = qMax(topRows, bottomRows);
    else if (options.includeTop)
        rows = topRows;
    else if (options.includeBottom)
        rows = bottomRows;

    const int topWidth = top.columnCount();
    const int bottomWidth = bottom.columnCount();
    Dataset result;
    result.setColumnCount(topWidth + bottomWidth);
    // The rows that really come from the top dataset, for the report: 5 result rows use just 3
    // from a dataset of 3. Without columns no rows are built, so nothing is used.
    const int usedTop = result.hasColumns() ? qMin(rows, topRows) : 0;
    const int usedBottom = result.hasColumns() ? qMin(rows, bottomRows) : 0;
    if (result.hasColumns()) {
        // Kept in this block together with shared, since the runs refer to both stores until
        // fillInParts has returned.
        const CellStore topCells = top.packedCells();
        const CellStore bottomCells = bottom.packedCells();
        const CellStore::SharedTexts shared({&topCells, &bottomCells});
        std::vector<CellStore> stores = fillInParts(
            rows, 1, shared,
            [&](int first, int end, PartStores &part) {
                for (int row = first; row < end; ++row) {
                    const CellStore::CellRun runs[] = {{&topCells, row, 0, topWidth},
                                                       {&bottomCells, row, 0, bottomWidth}};
                    part.append(0, runs, 2);
                }
            },
            [this](double done) { reportProgress(done); });
        result.takeCells(std::move(stores[0]), result.columnCount());
        SideBySideColumns({&top, &bottom}).applyTo(result);
    }

    // Counts the rows that the result holds and not the planned number, so a result without
    // columns does not claim any.
    setResultText(joinedText(result.rowCount()));
    addInformation(QStringLiteral("%1 %2 used from %3 in top dataset")
                       .arg(formatInt(usedTop, true), rowsNoun(usedTop), formatInt(topRows, true)));
    addInformation(QStringLiteral("%1 %2 used from %3 in bottom dataset")
                       .arg(formatInt(usedBottom, true), rowsNoun(usedBottom), formatInt(bottomRows, true)));
    return result;
}
