/*
 * Builds a table that describes each selected column, with one row per metric and one output
 * column per input column. For each column execute obtains a ColumnProfile, and metricsOf turns it
 * into an ordered list of names and texts. These lists are gathered column by column and then
 * written out row by row, so they must have the same length and order for every column. That holds
 * because the choice of metrics depends only on the two option flags, not on what a column
 * contains.
 */
#include "transforms/analysis/transformsummary.h"

#include "core/appaccess.h"
#include "core/columnmetrics.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

// Keys shared by createParameters and the lookups in execute, which returns an empty dataset if
// one of them isn't found.
const QString columnsName = QStringLiteral("Columns");
const QString checkDatesName = QStringLiteral("Check_For_Dates");
const QString checkStatisticsName = QStringLiteral("Check_Stats");

// Beyond this many modes the rest are counted, not listed.
const int listedModes = 5;

using Metric = QPair<QString, QString>;

// Fills the cell of a metric that has no value for a column, so that its row still exists and the
// columns stay aligned.
QString notAvailable()
{
    return QStringLiteral("N/A");
}

QString whole(qint64 value)
{
    return formatInt(value);
}

QString real(double value)
{
    return formatDouble(value);
}

// Seven modes give the first five joined by commas and then " + 2 more"; exactly five are listed
// without a suffix. mid stops at the end of a shorter list, so no length check is needed before
// it.
QString modesText(const QStringList &modes)
{
    const QString listed = modes.mid(0, listedModes).join(QLatin1Char(','));
    if (modes.size() <= listedModes)
        return listed;
    return listed + QStringLiteral(" + %1 more").arg(modes.size() - listedModes);
}

// The metric rows of one column, names and texts, in the order of the table.
QList<Metric> metricsOf(const ColumnProfile &profile, int rowCount, bool withDates,
                        bool withStatistics)
{
    // These flags tell a real zero from a missing value. They only switch a cell's text to "N/A"
    // and must not be used to drop a row, or the columns would no longer line up.
    const bool hasRows = rowCount > 0;
    const bool hasNonEmpty = profile.nonEmptyCount > 0;
    const bool hasNumbers = profile.numericCount > 0;
    const bool hasDates = profile.dateCount > 0;
    // The text argument is built before the flag is checked, so the formatting runs even for
    // fields whose valid flag is false; the result is then discarded.
    auto orNotAvailable = [](bool available, const QString &text) {
        return available ? text : notAvailable();
    };

    // Counts are shown without a check, since 0 is a meaningful answer for them.
    QList<Metric> metrics{{QStringLiteral("Empty values"), whole(profile.emptyCount)},
                          {QStringLiteral("Non-empty values"), whole(profile.nonEmptyCount)},
                          {QStringLiteral("Numeric values"), whole(profile.numericCount)},
                          {QStringLiteral("Integer values"), whole(profile.integerCount)},
                          {QStringLiteral("Real values"), whole(profile.realCount)},
                          {QStringLiteral("Boolean values"), whole(profile.booleanCount)}};
    // Depends on the option and not on hasDates, so a column without dates still gets this row.
    if (withDates)
        metrics.append({QStringLiteral("Date values"), whole(profile.dateCount)});
    // Lengths that include empty cells need only a row, the others need a non-empty cell. For
    // three rows that are all empty, the "inc empty" metrics show a value and the "ex empty" ones
    // and the maximum show "N/A". The numeric metrics need at least one numeric value.
    metrics << Metric{QStringLiteral("Text values"), whole(profile.textCount)}
            << Metric{QStringLiteral("Distinct values"), whole(profile.distinctCount)}
            << Metric{QStringLiteral("Unique values"), whole(profile.uniqueCount)}
            << Metric{QStringLiteral("Duplicated values"), whole(profile.duplicatedCount)}
            << Metric{QStringLiteral("Min length inc empty"),
                      orNotAvailable(hasRows, whole(profile.minLengthIncludingEmpty))}
            << Metric{QStringLiteral("Min length ex empty"),
                      orNotAvailable(hasNonEmpty, whole(profile.minLengthExcludingEmpty))}
            << Metric{QStringLiteral("Max length"),
                      orNotAvailable(hasNonEmpty, whole(profile.maxLength))}
            << Metric{QStringLiteral("Average length inc empty"),
                      orNotAvailable(hasRows, real(profile.averageLengthIncludingEmpty))}
            << Metric{QStringLiteral("Average length ex empty"),
                      orNotAvailable(hasNonEmpty, real(profile.averageLengthExcludingEmpty))}
            << Metric{QStringLiteral("Min numeric"), orNotAvailable(hasNumbers, profile.minNumberText)}
            << Metric{QStringLiteral("Max numeric"), orNotAvailable(hasNumbers, profile.maxNumberText)}
            << Metric{QStringLiteral("Range numeric"), orNotAvailable(hasNumbers, profile.numberRangeText)}
            << Metric{QStringLiteral("Negative numeric"),
                      orNotAvailable(hasNumbers, real(profile.negativeCount))}
            << Metric{QStringLiteral("Zero numeric"),
                      orNotAvailable(hasNumbers, real(profile.zeroCount))}
            << Metric{QStringLiteral("Positive numeric"),
                      orNotAvailable(hasNumbers, real(profile.positiveCount))};
    // Adds ten rows. Apart from the sum, which needs only a number to be present, they rely on the
    // profile's own valid flags, because a column can have numbers and still lack one of these
    // statistics.
    if (withStatistics) {
        // Standard deviation and variance share this one flag, as the three quartile metrics share
        // quartilesValid.
        const bool hasSpread = profile.standardDeviationValid;
        metrics << Metric{QStringLiteral("Sum numeric"),
                          orNotAvailable(hasNumbers, real(profile.sum))}
                << Metric{QStringLiteral("Average numeric"),
                          orNotAvailable(profile.meanValid, real(profile.mean))}
                << Metric{QStringLiteral("Median numeric"),
                          orNotAvailable(profile.medianValid, real(profile.median))}
                << Metric{QStringLiteral("Mode numeric"),
                          orNotAvailable(profile.modesValid, modesText(profile.modeTexts))}
                << Metric{QStringLiteral("Stddev numeric"),
                          orNotAvailable(hasSpread, real(profile.standardDeviation))}
                << Metric{QStringLiteral("Variance numeric"),
                          orNotAvailable(hasSpread, real(profile.variance))}
                << Metric{QStringLiteral("Q1 numeric"),
                          orNotAvailable(profile.quartilesValid, real(profile.firstQuartile))}
                << Metric{QStringLiteral("Q3 numeric"),
                          orNotAvailable(profile.quartilesValid, real(profile.thirdQuartile))}
                << Metric{QStringLiteral("IQR numeric"),
                          orNotAvailable(profile.quartilesValid, real(profile.interquartileRange))}
                << Metric{QStringLiteral("Skew numeric"),
                          orNotAvailable(profile.skewValid, real(profile.skew))};
    }
    if (withDates) {
        // Only a range of exactly 1 is written as "day"; 0 gives "0 days". The text is built even
        // for a column without dates and is then replaced by "N/A" below.
        const QString days = QStringLiteral("%1 %2").arg(
            whole(profile.dateRangeDays),
            profile.dateRangeDays == 1 ? QStringLiteral("day") : QStringLiteral("days"));
        metrics << Metric{QStringLiteral("Format date"),
                          orNotAvailable(hasDates, profile.dateFormat)}
                << Metric{QStringLiteral("Min date"),
                          orNotAvailable(hasDates, formatDate(profile.minDate))}
                << Metric{QStringLiteral("Max date"),
                          orNotAvailable(hasDates, formatDate(profile.maxDate))}
                << Metric{QStringLiteral("Range date"), orNotAvailable(hasDates, days)}
                << Metric{QStringLiteral("Distinct dates"),
                          orNotAvailable(hasDates, whole(profile.distinctDates))}
                << Metric{QStringLiteral("Missing dates"),
                          orNotAvailable(hasDates, whole(profile.missingDates))};
    }
    // Added last whatever the options are, and without an availability check, so the profile's
    // text is shown as it is. The table has 22 rows with both options off, 10 more with statistics
    // and 7 more with dates, 39 in all.
    metrics.append({QStringLiteral("Most frequent"), profile.mostFrequentText});
    return metrics;
}

} // namespace

QSet<QString> TransformSummary::keywords() const
{
    // Starts from the base class's words, so the ones below add to them and don't replace them.
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("summary") << QStringLiteral("summarises")
          << QStringLiteral("summarizes") << QStringLiteral("statistics") << QStringLiteral("empty")
          << QStringLiteral("numeric") << QStringLiteral("text") << QStringLiteral("counts")
          << QStringLiteral("integers") << QStringLiteral("dates") << QStringLiteral("disinct")
          << QStringLiteral("unique") << QStringLiteral("duplicated")
          << QStringLiteral("duplicates") << QStringLiteral("minimum") << QStringLiteral("maximum")
          << QStringLiteral("averages") << QStringLiteral("mean") << QStringLiteral("median")
          << QStringLiteral("mode") << QStringLiteral("standard") << QStringLiteral("deviation")
          << QStringLiteral("frequent") << QStringLiteral("frequency")
          << QStringLiteral("frequencies") << QStringLiteral("range") << QStringLiteral("variance")
          << QStringLiteral("q1") << QStringLiteral("q3") << QStringLiteral("quartiles")
          << QStringLiteral("inter") << QStringLiteral("iqr") << QStringLiteral("pearson")
          << QStringLiteral("skew") << QStringLiteral("skewness");
    return words;
}

void TransformSummary::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Without inputs the column option is still created, with a null source.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *columns = addOption(std::make_unique<Parameter>(
        ParameterKind::MultipleColumns, columnsName, QStringLiteral("Columns"), input));
    columns->fillColumnsFromSource();

    // Off by default, as the date check is slow on large datasets. Turning it on also adds the
    // date rows to the table.
    Parameter *checkDates = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, checkDatesName, QStringLiteral("include dates"), false));
    checkDates->setToolTip(QStringLiteral("Check for date values against all the allowed date "
                                          "formats in 'Preferences' (slow for large datasets)."));
    applyDefault(applyDefaults, checkDates);

    // Off by default too; the flag goes both to the profile, which does the calculation, and to
    // metricsOf, which adds the rows.
    Parameter *checkStatistics = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, checkStatisticsName, QStringLiteral("include statistics"), false));
    checkStatistics->setToolTip(QStringLiteral("Include sum, average, median, mode, standard "
                                               "deviation, variance, Q1, Q2, IQR and skew for "
                                               "numerical values."));
    applyDefault(applyDefaults, checkStatistics);
}

std::unique_ptr<Transform> TransformSummary::clone() const
{
    return cloneAs<TransformSummary>();
}

QString TransformSummary::displayName() const
{
    return QStringLiteral("Summary");
}

QString TransformSummary::typeName() const
{
    return QStringLiteral("Summary");
}

QString TransformSummary::description() const
{
    return QStringLiteral("Summarise the values of the selected columns.");
}

// The error flag is left untouched. A wrong number of inputs, a missing option or an empty column
// selection gives an empty dataset, without a result text.
Dataset TransformSummary::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columnsOption = optionByName(columnsName);
    const Parameter *checkDatesOption = optionByName(checkDatesName);
    const Parameter *checkStatisticsOption = optionByName(checkStatisticsName);
    if (!columnsOption || !checkDatesOption || !checkStatisticsOption)
        return output;

    const Dataset &input = inputs.first()->dataset();
    const QList<int> selected = columnsOption->toColumnIndexes(true);
    if (selected.isEmpty())
        return output;

    const bool checkDates = checkDatesOption->toBool();
    const bool checkStatistics = checkStatisticsOption->toBool();
    // The settings pointer can be null, and then the list of date formats stays empty, as it does
    // when dates aren't checked.
    const Settings *store = settings();
    const QStringList dateFormats = checkDates && store ? store->dateFormatList() : QStringList();
    // Fetched once before the loop, because every column is profiled over the same full set of
    // rows.
    const QList<DataIndex> rows = input.allRowIndexes();

    // Starts with the title of the metric names' column. One name per selected column follows, so
    // the header ends up as wide as the table.
    QStringList header{QStringLiteral("Metric")};
    QStringList metricNames;
    QList<QStringList> columnTexts;
    QStringList uncountedWarnings;
    for (int i = 0; i < selected.size(); ++i) {
        // Reports the share of columns already finished: with four columns, 0, 0.25, 0.5 and 0.75.
        reportProgress(double(i) / selected.size());
        // Column numbers from the option start at 1 and dataset indexes at 0.
        const DataIndex column(selected.at(i) - 1);
        header.append(input.columnName(column));
        // Receives the same two flags as metricsOf below. They have to agree, or the table would
        // show rows for values the profile was not asked to work out.
        const ColumnProfile profile = input.columnProfile(column, rows, 0, false, true, checkDates,
                                                          checkStatistics, dateFormats, 0);
        // An empty text means there is nothing to warn about for this column. The others are
        // collected and added together after the table is built.
        const QString uncounted = dateTextCellsUncountedWarning(input.columnName(column), profile.dates);
        if (!uncounted.isEmpty())
            uncountedWarnings.append(uncounted);
        const QList<Metric> metrics =
            metricsOf(profile, input.rowCount(), checkDates, checkStatistics);
        QStringList texts;
        // The names are the same for each column, so they are rebuilt every time and those of the
        // last column are used. Without the clear they would pile up, and two columns would give
        // twice as many rows.
        metricNames.clear();
        for (const Metric &metric : metrics) {
            metricNames.append(metric.first);
            texts.append(metric.second);
        }
        columnTexts.append(texts);
    }

    // One row per metric, and one column more than were selected to hold the names: two columns
    // with both options off need 22 rows and 3 columns.
    output.resize(metricNames.size(), selected.size() + 1);
    // Turns the lists on their side: each list in columnTexts holds one column from top to bottom,
    // while setRow takes cells from left to right. texts.at(row) relies on every list being as
    // long as metricNames.
    for (int row = 0; row < metricNames.size(); ++row) {
        QStringList cells{metricNames.at(row)};
        for (const QStringList &texts : qAsConst(columnTexts))
            cells.append(texts.at(row));
        output.setRow(row, cells);
    }
    output.setHeader(header);
    // When there are warnings, one empty entry is added after them; without any, addWarnings isn't
    // called at all.
    if (!uncountedWarnings.isEmpty())
        addWarnings(uncountedWarnings + QStringList(QString()));
    setResultText(QStringLiteral("Summary created"));
    return output;
}
