#include "core/columnmetrics.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/statistics.h"
#include "core/textutilities.h"

#include <QtCore/QSet>
#include <QtCore/QVector>

#include <algorithm>
#include <cmath>

namespace {

const int dateSamples = 50;
const int kindCount = int(MetricKind::DuplicatedValue) + 1;
const int mostFrequentTextValues = 3;
const int mostFrequentTextLength = 16;
const int missingDateExamples = 3;

enum class ValueClass { Empty, Number, Boolean, Date, Text };

// A distinct value with its rows. Every occurrence of a text reads the same,
// so each value is read once however often it repeats. The first row is kept
// apart so that a value met once costs no list.
struct ValueEntry
{
    void addRow(DataIndex row)
    {
        if (count++ == 0)
            firstRow = row;
        else
            laterRows.append(row);
    }
    QList<DataIndex> rows() const { return QList<DataIndex>{firstRow} + laterRows; }

    int count = 0;
    DataIndex firstRow;
    QList<DataIndex> laterRows;
    ValueClass valueClass = ValueClass::Text;
    double number = 0;
    QDate date;
};

using FrequencyTable = QHash<QString, ValueEntry>;

ValueEntry classify(const QString &text, const QString &dateFormat)
{
    ValueEntry entry;
    if (text.isEmpty()) {
        entry.valueClass = ValueClass::Empty;
        return entry;
    }
    bool ok = false;
    entry.number = textToDouble(text, false, true, &ok);
    if (ok) {
        entry.valueClass = ValueClass::Number;
        return entry;
    }
    textToBool(text, false, false, &ok);
    if (ok) {
        entry.valueClass = ValueClass::Boolean;
        return entry;
    }
    if (!dateFormat.isEmpty()) {
        entry.date = textToDate(text, dateFormat);
        if (entry.date.isValid()) {
            entry.valueClass = ValueClass::Date;
            return entry;
        }
    }
    return entry;
}

// Drill-down rows while counting: one list per kind without hashing each time.
class KindRows
{
public:
    explicit KindRows(int limit) : m_limit(limit), m_rows(kindCount) {}

    void add(MetricKind kind, DataIndex row, bool reset = false)
    {
        if (m_limit != 0)
            ColumnMetrics::addRowTo(m_rows[int(kind)], row, m_limit, reset);
    }

    // Records the row of a new extreme (reset) or of one equal to it.
    template<typename T>
    void track(MetricKind kind, DataIndex row, T value, T &extreme, bool lessIsBetter)
    {
        const bool better = lessIsBetter ? value < extreme : value > extreme;
        if (better) {
            extreme = value;
            add(kind, row, true);
        } else if (value == extreme) {
            add(kind, row);
        }
    }

    void moveTo(QHash<int, QList<DataIndex>> &rowsByKind)
    {
        for (int kind = 0; kind < kindCount; ++kind) {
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

void fillMostFrequent(ColumnMetrics &metrics, const FrequencyTable &table, int wanted,
                      bool mostFrequentFirst, int rowsGiven)
{
    QMap<int, QStringList> valuesByCount;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        valuesByCount[it.value().count].append(it.key());

    // A lone leftover value is listed rather than shown as "(1 other value)".
    const int distinct = table.size();
    const int limit = wanted == distinct - 1 ? wanted + 1 : wanted;
    qint64 listedRows = 0;
    while (metrics.mostFrequent.size() < limit && !valuesByCount.isEmpty()) {
        const auto group = mostFrequentFirst ? std::prev(valuesByCount.end())
                                             : valuesByCount.begin();
        const int count = group.key();
        QStringList values = group.value();
        valuesByCount.erase(group);
        // Only the values that still fit need their text order.
        const int fitting = qMin(values.size(), limit - metrics.mostFrequent.size());
        std::partial_sort(values.begin(), values.begin() + fitting, values.end());
        values.erase(values.begin() + fitting, values.end());
        for (const QString &value : qAsConst(values)) {
            if (metrics.mostFrequent.size() >= limit)
                break;
            const QString shown = value.isEmpty() ? QStringLiteral("(empty)") : value;
            metrics.mostFrequent.append(qMakePair(shown, countText(count)));
            listedRows += count;
        }
    }
    const int unlisted = distinct - metrics.mostFrequent.size();
    if (unlisted > 0) {
        const QString label = QStringLiteral("(%1 other %2)")
                                  .arg(unlisted)
                                  .arg(unlisted == 1 ? QStringLiteral("value")
                                                     : QStringLiteral("values"));
        metrics.mostFrequent.append(qMakePair(label, countText(rowsGiven - listedRows)));
    }
}

// Removes the empty value from the table unless every value is distinct, as
// the distinct, unique and duplicated counts then leave it out too.
QString mostFrequentText(FrequencyTable &table, int rowsGiven)
{
    const QString notAvailable = QStringLiteral("N/A");
    if (table.size() == rowsGiven)
        return notAvailable;
    table.remove(QString());
    if (table.isEmpty())
        return notAvailable;

    int highest = 0;
    for (const ValueEntry &entry : qAsConst(table))
        highest = qMax(highest, entry.count);
    QStringList kept;
    int others = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value().count != highest)
            continue;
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

void fillStatistics(ColumnMetrics &metrics, const QList<double> &numbers)
{
    metrics.sum = sumOf(numbers);
    metrics.mean = mean(numbers, &metrics.meanValid);
    metrics.median = median(numbers, &metrics.medianValid);
    metrics.modes = modes(numbers, &metrics.modesValid);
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
    metrics.dateRangeDays = int(metrics.minDate.daysTo(metrics.maxDate) + 1);
    metrics.distinctDates = days.size();
    if (metrics.sampled)
        return;
    metrics.missingDates = metrics.dateRangeDays - metrics.distinctDates;
    if (metrics.missingDates <= 0)
        return;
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
    if (!column.isValid() || column.value() >= m_columnCount)
        return metrics;

    metrics.sampled = rows.size() < rowCount();
    if (checkDates)
        guessDateFormat(column, dateFormats, &metrics.dateFormat, dateSamples);
    const bool readDates = checkDates && !metrics.dateFormat.isEmpty();

    KindRows kindRows(drillDownLimit);
    FrequencyTable table;
    QList<double> numbers;
    numbers.reserve(rows.size());
    QSet<qint64> days;
    qint64 totalLength = 0;
    int rowsRead = 0;

    const QString noDates;
    const int rowsGiven = rows.size();
    for (int position = 0; position < rowsGiven; ++position) {
        if (keepGoing && (position & 0xfff) == 0 && !keepGoing(double(position) / rowsGiven)) {
            metrics.sampled = true; // only the rows read so far count
            break;
        }
        const DataIndex row = rows.at(position);
        if (!row.isValid() || row.value() >= rowCount())
            continue;
        ++rowsRead;
        const QString &text = cell(row, column);
        const int length = text.size();
        auto entry = table.find(text);
        if (entry == table.end())
            entry = table.insert(text, classify(text, readDates ? metrics.dateFormat : noDates));
        entry->addRow(row);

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
            kindRows.track(MetricKind::MinNumber, row, number, metrics.minNumber, true);
            kindRows.track(MetricKind::MaxNumber, row, number, metrics.maxNumber, false);
            numbers.append(number);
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
    if (mostFrequentTextWanted)
        metrics.mostFrequentText = mostFrequentText(table, rowsRead);

    metrics.distinctCount = table.size();
    QList<DataIndex> uniqueRows;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value().count == 1) {
            ++metrics.uniqueCount;
            if (drillDownLimit != 0)
                ColumnMetrics::addRowTo(uniqueRows, it.value().firstRow, drillDownLimit, false);
        } else {
            ++metrics.duplicatedCount;
            QList<DataIndex> valueRows = it.value().rows();
            std::sort(valueRows.begin(), valueRows.end());
            metrics.duplicates.insert(it.key(), valueRows);
        }
    }
    std::sort(uniqueRows.begin(), uniqueRows.end());
    kindRows.moveTo(metrics.rowsByKind);
    if (!uniqueRows.isEmpty())
        metrics.rowsByKind.insert(int(MetricKind::UniqueValue), uniqueRows);

    metrics.numericCount = numbers.size();
    // Without numbers the extremes are still their start values, whose
    // difference would overflow to infinity.
    if (!numbers.isEmpty())
        metrics.numberRange = metrics.maxNumber - metrics.minNumber;
    if (metrics.dateCount > 0)
        fillDateRange(metrics, days);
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
