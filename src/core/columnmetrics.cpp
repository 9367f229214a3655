/*
 * Profiles one column of a dataset in a single pass over the given rows, then derives the
 * remaining figures from what the pass gathered. Each cell's text goes through a table of distinct
 * values, which classifies a text once and chains the positions of its repeats, while counts,
 * extremes and drill-down rows are updated row by row. After the loop the table yields the most
 * frequent, unique and duplicated values, the collected numbers yield the statistics, and the set
 * of days yields the date range. Stopping early leaves a valid profile of the rows read so far,
 * marked as sampled.
 */
#include "core/columnmetrics.h"

#include "core/dataset.h"
#include "core/decimaltext.h"
#include "core/numbertext.h"
#include "core/numbervalues.h"
#include "core/statistics.h"
#include "core/textutilities.h"

#include <QtCore/QSet>
#include <QtCore/QVector>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

const int dateSamples = 50;
// Relies on DuplicatedValue being the last kind: KindRows indexes its lists by kind, so a kind
// added after it would fall outside them.
const int kindCount = int(MetricKind::DuplicatedValue) + 1;
const int mostFrequentTextValues = 3;
const int mostFrequentTextLength = 16;
const int missingDateExamples = 3;

enum class ValueClass { Empty, Number, Boolean, Date, Text };

// A distinct value: its text (shared with the dataset's cell), how many rows hold it, the first and last of them (positions in
// the given rows; the others are chained from one to the next), and what
// kind of value it is. Every occurrence of a text reads the same, so each
// value is classified once however often it repeats.
struct ValueEntry
{
    QString text;
    // Kept so that growing the slots needs no second hashing, and so that most unequal texts are
    // told apart without comparing them.
    uint hash = 0;
    int count = 0;
    int firstPosition = -1;
    int lastPosition = -1;
    ValueClass valueClass = ValueClass::Text;
    // Meaningful only when valueClass is Number, as date is only when it is Date.
    double number = 0;
    QDate date;
};

// The distinct values of a column in the order they first appear, found by
// open addressing: no allocation per value, each text shared with its cell,
// so that a million distinct values cost little more than hashing them.
class ValueTable
{
public:
    // The number of slots stays a power of two, so that masking a hash with m_mask gives a slot in
    // range.
    ValueTable() : m_slots(1024, -1), m_mask(1023) {}

    int size() const { return int(m_entries.size()); }
    // The reference lasts only until the next findOrAdd, which may move the entries to new
    // storage.
    ValueEntry &operator[](int index) { return m_entries[size_t(index)]; }
    const ValueEntry &operator[](int index) const { return m_entries[size_t(index)]; }
    const std::vector<ValueEntry> &entries() const { return m_entries; }

    // The entry of the text; a new one when the text is new (*added then true).
    int findOrAdd(const QString &text, bool *added)
    {
        const uint hash = qHash(text);
        size_t slot = hash & m_mask;
        // Linear probing: a slot holding another value sends the search to the next one, wrapping
        // at the end. It stops because at least half of the slots are free between calls.
        for (int index = m_slots[slot]; index >= 0; index = m_slots[slot]) {
            const ValueEntry &entry = m_entries[size_t(index)];
            if (entry.hash == hash && entry.text == text) {
                *added = false;
                return index;
            }
            slot = (slot + 1) & m_mask;
        }
        const int index = size();
        // The probe ended on a free slot, so the new entry's index can be stored there directly.
        m_entries.push_back(ValueEntry());
        m_entries.back().text = text;
        m_entries.back().hash = hash;
        m_slots[slot] = index;
        // Growing once more than half full keeps probes short: with 1024 slots the 513th value
        // doubles them to 2048.
        if (m_entries.size() * 2 > m_slots.size())
            grow();
        *added = true;
        return index;
    }

private:
    void grow()
    {
        m_slots.assign(m_slots.size() * 2, -1);
        m_mask = m_slots.size() - 1;
        // Entries keep their indexes and are known to differ, so each only needs the first free
        // slot from its hash, with no text compared.
        for (int index = 0; index < size(); ++index) {
            size_t slot = m_entries[size_t(index)].hash & m_mask;
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = index;
        }
    }

    std::vector<ValueEntry> m_entries;
    std::vector<int> m_slots; // entry indexes, -1 for a free slot
    size_t m_mask;
};

// The rows of a value, following the chain of its positions.
QList<DataIndex> rowsOf(const ValueEntry &entry, const QList<DataIndex> &rows, const std::vector<int> &nextPosition)
{
    QList<DataIndex> valueRows;
    valueRows.reserve(entry.count);
    // For a value at positions 0, 3 and 7 the chain reads firstPosition 0, nextPosition[0] = 3,
    // nextPosition[3] = 7, and nextPosition[7] = -1 ends it.
    for (int position = entry.firstPosition; position >= 0; position = nextPosition[size_t(position)])
        valueRows.append(rows.at(position));
    return valueRows;
}

// dateFormat is empty when dates are not looked for; the cells of a date
// column that its format misses are read one way only in the otherFormats.
void classify(ValueEntry &entry, const QString &dateFormat, const QStringList &otherFormats)
{
    const QString &text = entry.text;
    if (text.isEmpty()) {
        entry.valueClass = ValueClass::Empty;
        return;
    }
    bool ok = false;
    // The order of the tests decides a text that could read as several kinds: a number wins over a
    // boolean, and a boolean over a date. What passes none of them keeps the default class, Text.
    entry.number = textToDouble(text, false, true, &ok);
    if (ok) {
        entry.valueClass = ValueClass::Number;
        return;
    }
    textToBool(text, false, false, &ok);
    if (ok) {
        entry.valueClass = ValueClass::Boolean;
        return;
    }
    if (!dateFormat.isEmpty()) {
        entry.date = otherFormats.isEmpty() ? textToDate(text, dateFormat)
                                            : textToDateOneWay(text, dateFormat, otherFormats);
        if (entry.date.isValid())
            entry.valueClass = ValueClass::Date;
    }
}

// Drill-down rows while counting: one list per kind without hashing each time.
class KindRows
{
public:
    explicit KindRows(int limit) : m_limit(limit), m_rows(kindCount) {}

    void add(MetricKind kind, DataIndex row, bool reset = false)
    {
        // A limit of 0 means that no drill-down rows are wanted, so the lists stay empty and
        // moveTo() adds nothing.
        if (m_limit != 0)
            ColumnMetrics::addRowTo(m_rows[int(kind)], row, m_limit, reset);
    }

    // Records the row of a new extreme (reset) or of one equal to it.
    template<typename T>
    void track(MetricKind kind, DataIndex row, T value, T &extreme, bool lessIsBetter)
    {
        // For a minimum fed with 5, 3, 3, 4 the list is restarted at 5 and again at the first 3,
        // gains the row of the second 3 and ignores the 4. It ends with the rows that hold the
        // extreme.
        const bool better = lessIsBetter ? value < extreme : value > extreme;
        if (better)
            extreme = value;
        trackOrder(kind, row, better ? -1 : (value == extreme ? 0 : 1));
    }
    // The same by the row's order against the extreme: below 0 better.
    void trackOrder(MetricKind kind, DataIndex row, int order)
    {
        if (order < 0)
            add(kind, row, true);
        else if (order == 0)
            add(kind, row);
    }

    void moveTo(QHash<int, QList<DataIndex>> &rowsByKind)
    {
        for (int kind = 0; kind < kindCount; ++kind) {
            // Kinds without rows get no key, so a lookup must treat a missing kind as an empty
            // list.
            if (!m_rows.at(kind).isEmpty())
                rowsByKind.insert(kind, m_rows.at(kind));
        }
    }

private:
    int m_limit;
    QVector<QList<DataIndex>> m_rows;
};

QString countText(qint64 count)
{
    return formatInt(count, false);
}

void fillMostFrequent(ColumnMetrics &metrics, const ValueTable &table, int wanted,
                      bool mostFrequentFirst, int rowsGiven)
{
    // Grouping by count in an ordered map lets the loop take whole groups from either end, without
    // sorting all distinct values.
    std::map<int, std::vector<int>> valuesByCount;
    for (int index = 0; index < table.size(); ++index)
        valuesByCount[table[index].count].push_back(index);

    // A lone leftover value is listed rather than shown as "(1 other value)".
    const int distinct = table.size();
    // With 4 distinct values and 3 wanted the limit becomes 4, so all are listed and no closing
    // line is needed.
    const int limit = wanted == distinct - 1 ? wanted + 1 : wanted;
    qint64 listedRows = 0;
    while (metrics.mostFrequent.size() < limit && !valuesByCount.empty()) {
        const auto group = mostFrequentFirst ? std::prev(valuesByCount.end()) : valuesByCount.begin();
        const int count = group->first;
        // The values are moved out first because erasing the group destroys them.
        std::vector<int> values = std::move(group->second);
        valuesByCount.erase(group);
        // Only the values that still fit need their text order.
        const int fitting = qMin(int(values.size()), limit - metrics.mostFrequent.size());
        // Ties are ordered by text, so the choice of values that make the list doesn't depend on
        // the order of the rows.
        std::partial_sort(values.begin(), values.begin() + fitting, values.end(),
                          [&table](int a, int b) { return table[a].text < table[b].text; });
        for (int position = 0; position < fitting; ++position) {
            const QString &value = table[values[size_t(position)]].text;
            const QString shown = value.isEmpty() ? QStringLiteral("(empty)") : value;
            metrics.mostFrequent.append(qMakePair(shown, countText(count)));
            listedRows += count;
        }
    }
    // For counts 5, 3, 1 and 1 with 2 wanted, the first two are listed and the last line reads "(2
    // other values)" with 10 - 8 = 2 rows.
    const int unlisted = distinct - metrics.mostFrequent.size();
    if (unlisted > 0) {
        const QString label = QStringLiteral("(%1 other %2)")
                                  .arg(unlisted)
                                  .arg(unlisted == 1 ? QStringLiteral("value")
                                                     : QStringLiteral("values"));
        metrics.mostFrequent.append(qMakePair(label, countText(rowsGiven - listedRows)));
    }
}

// Leaves out the empty value (*emptyLeftOut) unless every value is distinct,
// as the distinct, unique and duplicated counts then leave it out too. The
// values tied for the highest count come in the order in which a hash of all
// values, built in the order they appeared, lists them.
QString mostFrequentText(const ValueTable &table, int rowsGiven, bool *emptyLeftOut)
{
    const QString notAvailable = QStringLiteral("N/A");
    // As many distinct values as rows means that nothing repeats. This also covers zero rows, and
    // the caller's emptyLeftOut keeps its value.
    if (table.size() == rowsGiven)
        return notAvailable;
    QHash<QString, int> order;
    for (int index = 0; index < table.size(); ++index)
        order.insert(table[index].text, index);
    *emptyLeftOut = order.remove(QString()) > 0;
    // Only empty cells were read, and more than one of them; emptyLeftOut is already set, so the
    // caller's distinct count becomes 0.
    if (order.isEmpty())
        return notAvailable;

    int highest = 0;
    for (const int index : qAsConst(order))
        highest = qMax(highest, table[index].count);
    QStringList kept;
    int others = 0;
    for (auto it = order.cbegin(); it != order.cend(); ++it) {
        if (table[it.value()].count != highest)
            continue;
        // Five values tied at 4 rows give three clipped texts joined by commas, followed by " + 2
        // more X 4".
        if (kept.size() < mostFrequentTextValues)
            kept.append(clipText(it.key(), mostFrequentTextLength, true));
        else
            ++others;
    }
    QString text = kept.join(QLatin1Char(','));
    if (others > 0)
        text += QStringLiteral(" + %1 more").arg(others);
    return text + QStringLiteral(" X %1").arg(highest);
}

// Each figure carries its own validity flag, and a figure whose flag is false must not be shown as
// a result. Variance and skew keep their start value of 0 when the figures they build on are not
// valid.
void fillStatistics(ColumnMetrics &metrics, const NumberValues &values)
{
    const QList<double> &numbers = values.doubles();
    metrics.sum = sumOf(numbers);
    metrics.mean = mean(numbers, &metrics.meanValid);
    metrics.median = median(numbers, &metrics.medianValid);
    metrics.modeTexts = values.modeTexts(&metrics.modes);
    metrics.modesValid = !values.isEmpty();
    metrics.standardDeviation = standardDeviation(0, numbers, &metrics.standardDeviationValid);
    if (metrics.standardDeviationValid)
        metrics.variance = metrics.standardDeviation * metrics.standardDeviation;
    const QPair<double, double> quartilePair = quartiles(numbers, &metrics.quartilesValid);
    metrics.firstQuartile = quartilePair.first;
    metrics.thirdQuartile = quartilePair.second;
    metrics.interquartileRange = metrics.thirdQuartile - metrics.firstQuartile;
    if (metrics.meanValid && metrics.medianValid && metrics.standardDeviationValid)
        metrics.skew = pearsonSkewness(metrics.mean, metrics.median, metrics.standardDeviation,
                                       &metrics.skewValid);
}

void fillDateRange(ColumnMetrics &metrics, const QSet<qint64> &days)
{
    // Both ends count: from the 1st to the 5th of a month is 4 days apart but a range of 5. With 3
    // distinct dates in it, 2 are missing.
    metrics.dateRangeDays = int(metrics.minDate.daysTo(metrics.maxDate) + 1);
    metrics.distinctDates = days.size();
    // Rows that were not read may hold the absent days, so a sample reports no missing dates.
    if (metrics.sampled)
        return;
    metrics.missingDates = metrics.dateRangeDays - metrics.distinctDates;
    if (metrics.missingDates <= 0)
        return;
    // Walks the days in order and stops after the first few gaps, so a long range is scanned to
    // its end only when its gaps are rare or late.
    for (qint64 day = metrics.minDate.toJulianDay(), last = metrics.maxDate.toJulianDay();
         day <= last && metrics.missingDateTexts.size() < missingDateExamples; ++day) {
        if (!days.contains(day))
            metrics.missingDateTexts.append(
                formatDateWith(QDate::fromJulianDay(day), metrics.dateFormat));
    }
}

} // namespace

void ColumnMetrics::addRow(MetricKind kind, DataIndex row, int limit, bool reset)
{
    addRowTo(rowsByKind[int(kind)], row, limit, reset);
}

void ColumnMetrics::addRowTo(QList<DataIndex> &rows, DataIndex row, int limit, bool reset)
{
    if (reset)
        rows.clear();
    // After a reset a limit of 0 still keeps nothing, while a negative one never stops the list
    // from growing.
    if (limit < 0 || rows.size() < limit)
        rows.append(row);
}

ColumnMetrics Dataset::columnMetrics(DataIndex column, const QList<DataIndex> &rows,
                                     int mostFrequentCount, bool mostFrequentFirst,
                                     bool mostFrequentTextWanted, bool checkDates,
                                     bool statisticsWanted, const QStringList &dateFormats,
                                     int drillDownLimit,
                                     const std::function<bool(double)> &keepGoing) const
{
    ColumnMetrics metrics;
    // An invalid column returns the start values, in which the minimum lengths and the number
    // extremes still lie beyond any real value.
    if (!column.isValid() || column.value() >= m_columnCount)
        return metrics;

    // Fewer rows than the dataset holds make the profile a sample, which fillDateRange() takes
    // into account.
    metrics.sampled = rows.size() < rowCount();
    if (checkDates) {
        metrics.dates = guessColumnDateFormat(column, dateFormats, dateSamples);
        metrics.dateFormat = metrics.dates.format;
    }
    const bool readDates = checkDates && !metrics.dateFormat.isEmpty();
    const QStringList otherFormats = metrics.dates.revisited ? dateFormats : QStringList();

    KindRows kindRows(drillDownLimit);
    ValueTable table;
    // Indexed by position in rows, not by dataset row, so rows may come in any order; -1 ends a
    // chain.
    std::vector<int> nextPosition(size_t(rows.size()), -1);
    NumberValues numbers;
    numbers.reserve(rows.size());
    // The entries of the least and greatest numbers, compared exactly.
    const QLocale locale;
    int minimumEntry = -1;
    int maximumEntry = -1;
    QSet<qint64> days;
    qint64 totalLength = 0;
    // Counts the rows really used. It differs from rows.size() when invalid rows are skipped or
    // the pass is stopped, and the averages and the most frequent values are based on it.
    int rowsRead = 0;

    const QString noDates;
    const int rowsGiven = rows.size();
    for (int position = 0; position < rowsGiven; ++position) {
        // The callback is asked at position 0 and then every 4096 positions, which keeps its cost
        // low and still lets a long pass be stopped.
        if (keepGoing && (position & 0xfff) == 0 && !keepGoing(double(position) / rowsGiven)) {
            metrics.sampled = true; // only the rows read so far count
            break;
        }
        const DataIndex row = rows.at(position);
        if (!row.isValid() || row.value() >= rowCount())
            continue;
        ++rowsRead;
        const QString text = cell(row, column);
        const int length = text.size();
        bool added = false;
        const int entryIndex = table.findOrAdd(text, &added);
        // Taken only after findOrAdd, which may have moved the entries; it stays valid for the
        // rest of this pass because nothing more is added.
        ValueEntry *entry = &table[entryIndex];
        if (added) {
            classify(*entry, readDates ? metrics.dateFormat : noDates, otherFormats);
            entry->firstPosition = position;
        } else {
            // Links the value's previous position to this one, so lastPosition must be read here
            // before it is overwritten below.
            nextPosition[size_t(entry->lastPosition)] = position;
        }
        entry->lastPosition = position;
        ++entry->count;

        // Tracked before empty cells leave the pass, as this minimum is the one length figure that
        // they take part in; one empty cell brings it to 0.
        kindRows.track(MetricKind::MinLengthIncludingEmpty, row, length,
                       metrics.minLengthIncludingEmpty, true);
        if (length == 0) {
            ++metrics.emptyCount;
            kindRows.add(MetricKind::EmptyValue, row);
            continue;
        }
        kindRows.add(MetricKind::NonEmptyValue, row);
        kindRows.track(MetricKind::MinLengthExcludingEmpty, row, length,
                       metrics.minLengthExcludingEmpty, true);
        kindRows.track(MetricKind::MaxLength, row, length, metrics.maxLength, false);
        totalLength += length;
        ++metrics.nonEmptyCount;

        switch (entry->valueClass) {
        case ValueClass::Number: {
            const double number = entry->number;
            kindRows.add(MetricKind::Numeric, row);
            if (number > 0) {
                ++metrics.positiveCount;
                kindRows.add(MetricKind::PositiveNumber, row);
            } else if (number < 0) {
                ++metrics.negativeCount;
                kindRows.add(MetricKind::NegativeNumber, row);
            } else {
                ++metrics.zeroCount;
                kindRows.add(MetricKind::ZeroNumber, row);
            }
            // Gives the order of this number against an extreme's entry, with -1 when there is
            // none yet. Equal doubles are compared again by their texts: 9007199254740992 and
            // 9007199254740993 share the same nearest double, yet are different numbers.
            const auto orderTo = [&](int extreme) {
                if (extreme < 0)
                    return -1;
                const ValueEntry &other = table[extreme];
                if (number != other.number)
                    return number < other.number ? -1 : 1;
                return compareNumbers(locale, text, number, other.text, other.number);
            };
            const int belowMinimum = orderTo(minimumEntry);
            if (belowMinimum < 0)
                minimumEntry = entryIndex;
            kindRows.trackOrder(MetricKind::MinNumber, row, belowMinimum);
            // The order is negated so that below 0 again means better. A missing maximum needs its
            // own test, because negating orderTo's -1 would give 1 and the first number would
            // never be taken.
            const int aboveMaximum = maximumEntry < 0 ? -1 : -orderTo(maximumEntry);
            if (aboveMaximum < 0)
                maximumEntry = entryIndex;
            kindRows.trackOrder(MetricKind::MaxNumber, row, aboveMaximum);
            numbers.append(text, number);
            // Goes by the value, not the way it is written: 3.0 has equal floor and ceiling and
            // counts as an integer, while 2.5 gives 2 and 3.
            if (std::floor(number) == std::ceil(number)) {
                ++metrics.integerCount;
                kindRows.add(MetricKind::Integer, row);
            } else {
                ++metrics.realCount;
                kindRows.add(MetricKind::Real, row);
            }
            break;
        }
        case ValueClass::Boolean:
            ++metrics.booleanCount;
            kindRows.add(MetricKind::Boolean, row);
            break;
        case ValueClass::Date: {
            const QDate date = entry->date;
            kindRows.add(MetricKind::Date, row);
            days.insert(date.toJulianDay());
            // The first date sets both ends, since the start values are invalid dates that can't
            // serve as extremes. The count is therefore raised only after this test.
            if (metrics.dateCount == 0) {
                metrics.minDate = date;
                metrics.maxDate = date;
                kindRows.add(MetricKind::MinDate, row, true);
                kindRows.add(MetricKind::MaxDate, row, true);
            } else {
                kindRows.track(MetricKind::MinDate, row, date, metrics.minDate, true);
                kindRows.track(MetricKind::MaxDate, row, date, metrics.maxDate, false);
            }
            ++metrics.dateCount;
            break;
        }
        case ValueClass::Empty:
        case ValueClass::Text:
            ++metrics.textCount;
            kindRows.add(MetricKind::Text, row);
            break;
        }
    }

    if (mostFrequentCount >= 1)
        fillMostFrequent(metrics, table, mostFrequentCount, mostFrequentFirst, rowsRead);
    bool emptyLeftOut = false;
    if (mostFrequentTextWanted)
        metrics.mostFrequentText = mostFrequentText(table, rowsRead, &emptyLeftOut);

    // For the cells "", "", "a", "a", "b" this gives 3 - 1 = 2 distinct values, one unique and one
    // duplicated. When the most frequent text isn't wanted the flag stays false and the empty
    // value is counted, giving 3.
    metrics.distinctCount = table.size() - (emptyLeftOut ? 1 : 0);
    QList<DataIndex> uniqueRows;
    for (const ValueEntry &entry : table.entries()) {
        if (emptyLeftOut && entry.text.isEmpty())
            continue;
        if (entry.count == 1) {
            ++metrics.uniqueCount;
            // The limit applies in order of first appearance and the sorting comes later, so a
            // limited list holds the first unique rows met, not the lowest ones.
            if (drillDownLimit != 0)
                ColumnMetrics::addRowTo(uniqueRows, rows.at(entry.firstPosition), drillDownLimit, false);
        } else {
            ++metrics.duplicatedCount;
            // The rows of repeated values are kept in full whatever the drill-down limit, in
            // duplicates rather than in rowsByKind.
            QList<DataIndex> valueRows = rowsOf(entry, rows, nextPosition);
            // The chain follows the order of the given rows, which need not be ascending, while
            // duplicates promises ascending rows.
            std::sort(valueRows.begin(), valueRows.end());
            metrics.duplicates.insert(entry.text, valueRows);
        }
    }
    std::sort(uniqueRows.begin(), uniqueRows.end());
    kindRows.moveTo(metrics.rowsByKind);
    if (!uniqueRows.isEmpty())
        metrics.rowsByKind.insert(int(MetricKind::UniqueValue), uniqueRows);

    metrics.numericCount = numbers.size();
    // Without numbers the extremes keep their start values, whose difference
    // would overflow to infinity.
    if (minimumEntry >= 0) {
        // The first number sets both entries, so testing the minimum alone is enough to use the
        // maximum too.
        const ValueEntry &least = table[minimumEntry];
        const ValueEntry &greatest = table[maximumEntry];
        metrics.minNumber = least.number;
        metrics.maxNumber = greatest.number;
        metrics.numberRange = metrics.maxNumber - metrics.minNumber;
        metrics.minNumberText = NumberValues::resultText(least.text, least.number);
        metrics.maxNumberText = NumberValues::resultText(greatest.text, greatest.number);
        metrics.numberRangeText =
            NumberValues::differenceText(greatest.text, greatest.number, least.text, least.number);
    }
    if (metrics.dateCount > 0)
        fillDateRange(metrics, days);
    // Each average is guarded by its own divisor. Both can share totalLength because empty cells
    // would add 0 to it.
    if (metrics.nonEmptyCount > 0)
        metrics.averageLengthExcludingEmpty = double(totalLength) / metrics.nonEmptyCount;
    if (rowsRead > 0)
        metrics.averageLengthIncludingEmpty = double(totalLength) / rowsRead;
    if (statisticsWanted)
        fillStatistics(metrics, numbers);
    return metrics;
}

ColumnMetrics Dataset::columnProfile(DataIndex column, const QList<DataIndex> &rows,
                                     int mostFrequentCount, bool mostFrequentFirst,
                                     bool mostFrequentTextWanted, bool checkDates,
                                     bool statisticsWanted, const QStringList &dateFormats,
                                     int drillDownLimit,
                                     const std::function<bool(double)> &keepGoing) const
{
    return columnMetrics(column, rows, mostFrequentCount, mostFrequentFirst,
                         mostFrequentTextWanted, checkDates, statisticsWanted, dateFormats,
                         drillDownLimit, keepGoing);
}
