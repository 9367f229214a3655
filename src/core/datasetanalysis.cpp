// The read-mostly members of Dataset: column kind guesses, empty rows and
// columns, searches, comparisons, cell stepping, index lists and key column
// candidates.
#include "core/datasetanalysis.h"

#include "core/columnkinds.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/parallelparts.h"
#include "core/unicodecharacters.h"

#include <algorithm>
#include <vector>

namespace {

// Rows judged before a column's kind is settled. Boolean, time and number-syntax tests go on to
// the whole column only when these rows disagree or hold nothing to judge.
const int kindSampleRows = 100;
const int keySampleRows = 50;
const int dateSamples = 50;

// The scan that the boolean, time and number-syntax tests share: the
// non-empty cells must pass (see columnReadsAs).
template<typename Test>
bool leadingCellsPass(const Dataset &dataset, DataIndex column, bool trim, Test test)
{
    // The verdict has three values: -1 leaves a cell out of the count, 1 is a pass and 0 a fail.
    // With trim set, a cell of nothing but blanks is left out too; without it, such a cell goes to
    // the test. The test is shared by reference between the threads of a long column, so it must
    // not change any state.
    return columnReadsAs(dataset, column, kindSampleRows, [trim, &test](const QString &cell) {
        if (cell.isEmpty() || (trim && QStringView(cell).trimmed().isEmpty()))
            return -1;
        return test(cell) ? 1 : 0;
    });
}

// Rows of a column below which its cells are counted on one thread.
constexpr int fewestRowsForThreads = 65536;

bool anyContainsText(const QStringList &cells, int count, const QString &text,
                     Qt::CaseSensitivity cs)
{
    // The count must not exceed the size of the list, since at() does not accept an index past the
    // end.
    for (int c = 0; c < count; ++c) {
        if (containsText(cells.at(c), text, cs))
            return true;
    }
    return false;
}

// The columns come out in ascending order, which decides which pairs keyColumnCandidates takes
// first when its limit is tight.
QList<DataIndex> keyColumns(const Dataset &dataset, const QStringList &dateFormats)
{
    QList<DataIndex> columns;
    for (int c = 0; c < dataset.columnCount(); ++c) {
        if (dataset.isPlainKeyColumn(c, dateFormats))
            columns.append(c);
    }
    return columns;
}

// The result runs parallel to the columns passed in: names.at(i) belongs to columns.at(i), so the
// same index serves both lists.
QStringList nameKeys(const Dataset &dataset, const QList<DataIndex> &columns)
{
    QStringList names;
    names.reserve(columns.size());
    for (DataIndex column : columns)
        names.append(caseKey(dataset.columnName(column), false));
    return names;
}

// The minimum of three characters keeps very short names from matching by chance: "id" would
// otherwise be found in "paid". An empty name is ruled out for the same reason, as every string
// contains it.
bool containsShorter(const QString &longer, const QString &shorter)
{
    return shorter.size() >= 3 && longer.contains(shorter);
}

} // namespace

bool allStringsEmpty(const QStringList &texts)
{
    return std::all_of(texts.cbegin(), texts.cend(),
                       [](const QString &text) { return text.isEmpty(); });
}

// Judges a column from its leading rows if they agree, and otherwise by a majority of the whole
// column. The verdict gives a positive number for a pass, 0 for a fail and a negative number for a
// cell that does not count. With 100 leading rows that all pass or are left out, and at least one
// pass, the answer is true whatever row 101 holds.
bool columnReadsAs(const Dataset &dataset, DataIndex column, int leadingRows,
                   const std::function<int(const QString &)> &verdict)
{
    const int col = column.value();
    const int rows = dataset.rowCount();
    const int leading = qMin(rows, leadingRows);
    int passed = 0;
    int failed = 0;
    // One pass and one fail already prove disagreement, so the loop ends there and leaves the
    // decision to the full count.
    for (int r = 0; r < leading && (passed == 0 || failed == 0); ++r) {
        // A row may hold fewer cells than the column's position; the missing cell is then left out
        // instead of read.
        const int said = col < dataset.cellCount(r) ? verdict(dataset.cell(r, col)) : -1;
        if (said > 0)
            ++passed;
        else if (said == 0)
            ++failed;
    }
    if (passed > 0 && failed == 0)
        return true;
    if (failed > 0 && passed == 0)
        return false;
    // Reaching this with no pass means no fail either. If the leading rows were the whole column,
    // a full count would find nothing more.
    if (passed == 0 && leading == rows)
        return false;

    // The leading cells disagree, or there are none: every cell decides.
    const int parts = parallelPartCount(rows, fewestRowsForThreads);
    // Each part writes only to its own slot, so the threads need no lock, and the sums are taken
    // after the parts have run. The verdict may be called from several threads at once and must
    // allow that.
    std::vector<qint64> counted(size_t(parts), 0);
    std::vector<qint64> passing(size_t(parts), 0);
    runParts(
        parts,
        [&](int part) {
            // A part ends where the next one starts, so each row is counted exactly once.
            const int end = partStart(rows, parts, part + 1);
            for (int r = partStart(rows, parts, part); r < end; ++r) {
                const int said = col < dataset.cellCount(r) ? verdict(dataset.cell(r, col)) : -1;
                if (said < 0)
                    continue;
                ++counted[size_t(part)];
                if (said > 0)
                    ++passing[size_t(part)];
            }
        },
        [] {});
    qint64 cells = 0;
    qint64 pass = 0;
    for (int part = 0; part < parts; ++part) {
        cells += counted[size_t(part)];
        pass += passing[size_t(part)];
    }
    // Strictly more than half must pass: 6 of 10 gives 12 > 10 and true, 5 of 10 gives 10 > 10 and
    // false. A column without a counted cell gives 0 > 0, also false.
    return pass * 2 > cells;
}

// The first kind that fits wins, so the order of the tests matters: a column that passes as both
// number and date is a Number. Text is what remains when nothing fits.
ColumnValueType Dataset::columnValueType(DataIndex column, const QStringList &dateFormats,
                                         QString *outFormat, bool removeCurrency) const
{
    if (isNumericColumn(column, removeCurrency, kindSampleRows))
        return ColumnValueType::Number;
    if (isBooleanColumn(column))
        return ColumnValueType::Boolean;
    if (isTimeColumn(column))
        return ColumnValueType::Time;
    const ColumnDateGuess dates = guessColumnDateFormat(column, dateFormats, dateSamples);
    // The format is handed out whenever the guess has one, even if the column is then reported as
    // Text. For Number, Boolean and Time the caller's string stays untouched, so the returned kind
    // must be checked before the format is used.
    if (outFormat && !dates.format.isEmpty())
        *outFormat = dates.format;
    return dates.isDateColumn ? ColumnValueType::Date : ColumnValueType::Text;
}

bool Dataset::isBooleanColumn(DataIndex column) const
{
    return leadingCellsPass(*this, column, false, [](const QString &cell) {
        bool ok = false;
        // Only ok matters here. The value returned by the call is dropped, because a cell that
        // reads as false is as good a boolean as one that reads as true.
        textToBool(cell, false, false, &ok);
        return ok;
    });
}

bool Dataset::isTimeColumn(DataIndex column) const
{
    return leadingCellsPass(*this, column, false,
                            [](const QString &cell) { return textToTime(cell).isValid(); });
}

bool Dataset::isNumberSyntaxColumn(DataIndex column) const
{
    return leadingCellsPass(*this, column, true, isPlainNumberText);
}

// A single space, dot or comma in the first 50 rows rules the column out. Empty cells have no
// characters and so never do. The character scan comes first and spares the date guess for columns
// that fail it.
bool Dataset::isPlainKeyColumn(DataIndex column, const QStringList &dateFormats) const
{
    const int rows = qMin(rowCount(), keySampleRows);
    for (int r = 0; r < rows; ++r) {
        const QString &text = cell(r, column);
        for (const QChar c : text) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char(','))
                return false;
        }
    }
    // A few odd cells among the first ones make no key of a date column.
    return !guessColumnDateFormat(column, dateFormats, dateSamples).isDateColumn;
}

QList<DataIndex> Dataset::numericColumns(int maxCount, bool removeCurrency) const
{
    QList<DataIndex> columns;
    for (int c = 0; c < m_columnCount; ++c) {
        if (isNumericColumn(c, removeCurrency, kindSampleRows))
            columns.append(c);
        // Stops as soon as enough columns are found, so the leftmost ones are returned and the
        // rest are not tested.
        if (columns.size() >= maxCount)
            break;
    }
    return columns;
}

// A cell holding only blanks counts as filled. A row without cells is empty.
bool Dataset::isRowEmpty(DataIndex row) const
{
    // Looked at where the cells lie: a long cell is not made a string.
    for (int c = 0, cells = cellCount(row); c < cells; ++c) {
        if (!cellText(row, c).isEmpty())
            return false;
    }
    return true;
}

// Starts with all columns as candidates and lets each row strike out those it fills, so the scan
// can end once none is left. remove_if keeps the order, and the result therefore stays highest
// first, as removeEmptyColumns needs. Without rows, every column is returned.
QList<DataIndex> Dataset::emptyColumns() const
{
    QList<DataIndex> candidates;
    candidates.reserve(m_columnCount);
    for (int c = m_columnCount - 1; c >= 0; --c)
        candidates.append(c);
    for (int r = 0, rowTotal = rowCount(); r < rowTotal; ++r) {
        const QStringList values = constRow(r);
        if (candidates.isEmpty())
            break;
        const auto filled = [&values](DataIndex column) {
            return !values.at(column.value()).isEmpty();
        };
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), filled),
                         candidates.end());
    }
    return candidates;
}

int Dataset::removeEmptyColumns()
{
    // Highest first, so the positions still to remove stay valid.
    const QList<DataIndex> columns = emptyColumns();
    // If columns 1 and 3 are empty, 3 goes first and 1 still names the same column. In ascending
    // order, removing 1 would shift 3 to position 2.
    for (DataIndex column : columns)
        removeColumn(column);
    return columns.size();
}

int Dataset::removeEmptyRows()
{
    // One rebuild of the row list: removing rows one by one from the middle
    // would move the tail each time.
    const int total = rowCount();
    // The packed form passes on the old positions of the rows to keep, in ascending order, so the
    // remaining rows keep their sequence. When nothing is removed, the storage is left alone.
    if (m_packed) {
        std::vector<int> kept;
        kept.reserve(std::size_t(total));
        for (int r = 0; r < total; ++r) {
            if (!isRowEmpty(r))
                kept.push_back(r);
        }
        const int removed = total - int(kept.size());
        if (removed > 0)
            m_cells.reorder(kept);
        return removed;
    }
    QList<QStringList> kept;
    kept.reserve(total);
    // Iterating over the const view keeps Qt from detaching, and so copying, a shared row list.
    for (const QStringList &values : qAsConst(m_rows)) {
        if (!allStringsEmpty(values))
            kept.append(values);
    }
    const int removed = total - kept.size();
    if (removed > 0)
        m_rows.swap(kept);
    return removed;
}

// An empty text is found even in a dataset without rows, because that test comes before the scan.
bool Dataset::contains(const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    for (int r = 0, rowTotal = rowCount(); r < rowTotal; ++r) {
        const QStringList values = constRow(r);
        if (anyContainsText(values, values.size(), text, cs))
            return true;
    }
    return false;
}

bool Dataset::headerContains(const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    const QStringList names = columnNames();
    return anyContainsText(names, names.size(), text, cs);
}

bool Dataset::rowContains(DataIndex row, const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    if (!row.isValid() || row.value() >= rowCount())
        return false;
    const QStringList &values = constRow(row);
    // The smaller of the two sizes guards both ways: a short row is not read past its end, and
    // cells beyond the column count are not searched.
    return anyContainsText(values, qMin(values.size(), m_columnCount), text, cs);
}

// Compares the cells exactly, including case; column names play no part. Two valid columns without
// rows are equal, while a null dataset or an index out of range gives false.
bool Dataset::columnsEqual(const Dataset *a, DataIndex columnA, const Dataset *b,
                           DataIndex columnB)
{
    if (!a || !b || a->rowCount() != b->rowCount())
        return false;
    if (!columnA.isValid() || columnA.value() >= a->columnCount() || !columnB.isValid()
        || columnB.value() >= b->columnCount())
        return false;
    for (int r = 0, rows = a->rowCount(); r < rows; ++r) {
        if (a->cell(r, columnA) != b->cell(r, columnB))
            return false;
    }
    return true;
}

bool Dataset::rowsEqual(const Dataset *a, DataIndex rowA, const Dataset *b, DataIndex rowB)
{
    if (!a || !b || a->columnCount() != b->columnCount())
        return false;
    if (!rowA.isValid() || rowA.value() >= a->rowCount() || !rowB.isValid()
        || rowB.value() >= b->rowCount())
        return false;
    for (int c = 0, columns = a->columnCount(); c < columns; ++c) {
        if (a->cell(rowA, c) != b->cell(rowB, c))
            return false;
    }
    return true;
}

// Steps through the cells row by row. With three columns, (0, 2) is followed by (1, 0). At the
// last cell it returns false and leaves both indexes as they were, so a caller can loop until
// false.
bool Dataset::nextCell(DataIndex &row, DataIndex &column) const
{
    if (isEmpty())
        return false;
    if (column.value() < m_columnCount - 1) {
        column = column.next();
        return true;
    }
    if (row.value() < rowCount() - 1) {
        row = row.next();
        column = 0;
        return true;
    }
    return false;
}

// The reverse of nextCell: with three columns, (1, 0) goes back to (0, 2), and (0, 0) returns
// false unchanged.
bool Dataset::previousCell(DataIndex &row, DataIndex &column) const
{
    if (isEmpty())
        return false;
    if (column.value() > 0) {
        column = column.previous();
        return true;
    }
    if (row.value() >= 1) {
        row = row.previous();
        column = m_columnCount - 1;
        return true;
    }
    return false;
}

QList<DataIndex> Dataset::allColumnIndexes() const
{
    QList<DataIndex> indexes;
    indexes.reserve(m_columnCount);
    for (int c = 0; c < m_columnCount; ++c)
        indexes.append(c);
    return indexes;
}

QList<DataIndex> Dataset::allRowIndexes() const
{
    QList<DataIndex> indexes;
    indexes.reserve(rowCount());
    for (int r = 0, rows = rowCount(); r < rows; ++r)
        indexes.append(r);
    return indexes;
}

// Turns numbers counted from 1 into indexes counted from 0, so 3 becomes 2. Zero and negative
// numbers become a default DataIndex instead of being dropped, which keeps the result aligned with
// the input.
QList<DataIndex> Dataset::indexesFromNumbers(const QList<int> &numbers)
{
    QList<DataIndex> indexes;
    indexes.reserve(numbers.size());
    for (int number : numbers)
        indexes.append(number > 0 ? DataIndex(number - 1) : DataIndex());
    return indexes;
}

// The values follow the order of the requested columns, and a column asked for twice appears
// twice. Each index must lie within the row.
QStringList Dataset::rowValues(DataIndex row, const QList<DataIndex> &columns) const
{
    const QStringList &values = constRow(row);
    QStringList result;
    result.reserve(columns.size());
    for (DataIndex column : columns)
        result.append(values.at(column.value()));
    return result;
}

// Pairs a key column of this dataset, first, with one of the bottom dataset, second. The returned
// set has no order, so it does not show which phase a pair came from.
QSet<QPair<DataIndex, DataIndex>> Dataset::keyColumnCandidates(
    const Dataset &bottom, int limit, const QStringList &dateFormats) const
{
    using Pair = QPair<DataIndex, DataIndex>;
    const QList<DataIndex> top = keyColumns(*this, dateFormats);
    const QList<DataIndex> below = keyColumns(bottom, dateFormats);
    QSet<Pair> pairs;

    // Widened to 64 bits so that the product of two large column counts cannot overflow. With 4
    // and 5 columns and a limit of 20, all pairs fit and no names are compared.
    if (qint64(top.size()) * below.size() <= limit) {
        for (DataIndex a : top) {
            for (DataIndex b : below)
                pairs.insert(Pair(a, b));
        }
        return pairs;
    }

    // Each phase adds pairs until the limit is reached; earlier phases hold the
    // likelier keys, so they win the places.
    const auto addPairs = [&](const auto &accepts) {
        for (int i = 0; i < top.size(); ++i) {
            for (int j = 0; j < below.size(); ++j) {
                // Tested before each insert, so the set never outgrows the limit. The return
                // leaves only this phase; later phases then stop at their first pair. A pair
                // accepted again takes no second place, as the set holds it once.
                if (pairs.size() >= limit)
                    return;
                if (accepts(i, j))
                    pairs.insert(Pair(top.at(i), below.at(j)));
            }
        }
    };

    // Names can rank pairs only if both datasets have them; otherwise the final phase alone fills
    // the set.
    if (hasHeader() && bottom.hasHeader()) {
        const QStringList topNames = nameKeys(*this, top);
        const QStringList belowNames = nameKeys(bottom, below);
        addPairs([&](int i, int j) { return topNames.at(i) == belowNames.at(j); });
        addPairs([&](int i, int j) {
            return containsShorter(belowNames.at(j), topNames.at(i))
                || containsShorter(topNames.at(i), belowNames.at(j));
        });
        // The trailing blank is part of the match, so "id" at the very end of a name key is not
        // enough.
        const QString idWord = QStringLiteral("id ");
        addPairs([&](int i, int j) {
            return topNames.at(i).contains(idWord) && belowNames.at(j).contains(idWord);
        });
    }
    // Fills the places still free from the leftmost columns on. There are more pairs than the
    // limit at this point, so a limit of zero or more is reached exactly.
    addPairs([](int, int) { return true; });
    return pairs;
}
