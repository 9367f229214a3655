/*
 * Works out one statistic over the numbers in the selected columns and adds the results to a copy
 * of the input. createParameters registers the options; execute finds them again by name, parses
 * cells into NumberValues lists and has statisticText turn each list into a cell text. A choice's
 * index is used directly as an enum value, so the enums and the choice lists must keep the same
 * order. The new column is created first, then the statistics row, and the corner cell where they
 * meet is filled last.
 */
#include "transforms/analysis/transformstats.h"

#include "core/numbertext.h"
#include "core/numbervalues.h"
#include "core/statistics.h"
#include "core/textutilities.h"
#include "transform/badvaluemessages.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <vector>

namespace {

// Keys shared by createParameters and the optionByName lookups. If the columns, calculation or
// "On" option isn't found under its key, execute returns an empty dataset.
const QString columnsName = QStringLiteral("Columns");
const QString calculationName = QStringLiteral("Calculation");
const QString percentileName = QStringLiteral("Percentile");
const QString onName = QStringLiteral("On");

// Both the option's initial value and the fallback in statisticText when the percentile option
// isn't found.
const int defaultPercentile = 90;

// Same order as calculationChoices, because the selected index is matched against these values:
// "Average" is the fourth choice, index 3, and Average is 3. A new statistic has to go in at the
// same position in both.
enum Calculation {
    Sum,
    Minimum,
    Maximum,
    Average,
    Median,
    Mode,
    StandardDeviation,
    Variance,
    FirstQuartile,
    ThirdQuartile,
    InterquartileRange,
    Skew,
    PercentileInclusive,
    PercentileExclusive
};
// Same order as the "On" choices listed in createParameters, so index 1, "Rows", means OnRows.
enum On { OnColumns, OnRows, OnColumnsAndRows };

// Shared by the choice list, the tooltip and the comparison in parameterStates, so that the
// compared text can't drift from the displayed one.
QString inclusiveText()
{
    return QStringLiteral("Percentile (inclusive)");
}

QString exclusiveText()
{
    return QStringLiteral("Percentile (exclusive)");
}

QStringList calculationChoices()
{
    return {QStringLiteral("Sum"),
            QStringLiteral("Minimum"),
            QStringLiteral("Maximum"),
            QStringLiteral("Average"),
            QStringLiteral("Median"),
            QStringLiteral("Mode"),
            QStringLiteral("Standard deviation"),
            QStringLiteral("Variance"),
            QStringLiteral("Q1"),
            QStringLiteral("Q3"),
            QStringLiteral("IQR"),
            QStringLiteral("Skew"),
            inclusiveText(),
            exclusiveText()};
}

// Doubles as a marker: execute compares each statistic with this text to count the invalid
// results.
QString notAvailable()
{
    return QStringLiteral("N/A");
}

// The value is ignored when ok is false, so callers can pass on whatever a failed calculation
// returned.
QString numberOrNotAvailable(double value, bool ok)
{
    return ok ? formatDouble(value) : notAvailable();
}

// Only a count of exactly 1 takes the singular; 0 and 2 both take the plural.
QString countedNoun(int count, const QString &one, const QString &many)
{
    return count == 1 ? one : many;
}

} // namespace

QSet<QString> TransformStats::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("stats") << QStringLiteral("calculate") << QStringLiteral("statistics")
          << QStringLiteral("sums") << QStringLiteral("minimum") << QStringLiteral("maximum")
          << QStringLiteral("averages") << QStringLiteral("mean") << QStringLiteral("median")
          << QStringLiteral("mode") << QStringLiteral("standard") << QStringLiteral("deviation")
          << QStringLiteral("variance") << QStringLiteral("q1") << QStringLiteral("q3")
          << QStringLiteral("quartiles") << QStringLiteral("inter") << QStringLiteral("iqr")
          << QStringLiteral("pearson") << QStringLiteral("skew") << QStringLiteral("skewness")
          << QStringLiteral("percentile") << QStringLiteral("inclusive")
          << QStringLiteral("exclusive");
    return words;
}

void TransformStats::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Without inputs the column option is still created, with a null source.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *columns = addOption(std::make_unique<Parameter>(
        ParameterKind::MultipleColumns, columnsName, QStringLiteral("Columns"), input));
    columns->selectOnlyColumn();

    const QStringList calculations = calculationChoices();
    Parameter *calculation = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, calculationName, QStringLiteral("Calculation"),
        calculations.first(), calculations));
    calculation->setToolTip(QStringLiteral("Choose the statistic to be calculated."));
    applyDefault(applyDefaults, calculation);

    Parameter *percentile = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, percentileName, QStringLiteral("Percentile"), defaultPercentile));
    // The range leaves out 0 and 100; the percentage is passed on as a whole number, 90 and not
    // 0.9.
    percentile->setMinimum(1);
    percentile->setMaximum(99);
    percentile->setSuffix(QStringLiteral("%"));
    percentile->setToolTip(
        QStringLiteral(
            "Interpolated percentile value. E.g. if the 'Percentile' value is 90% then:\n"
            "%1: show the interpolated value that 90% of values are less than or equal "
            "to.\n%2: show the interpolated value that 90% of values are less than.")
            .arg(inclusiveText(), exclusiveText()));
    applyDefault(applyDefaults, percentile);

    const QStringList ons{QStringLiteral("Columns"), QStringLiteral("Rows"),
                          QStringLiteral("Columns and rows")};
    Parameter *on = addOption(std::make_unique<Parameter>(ParameterKind::Selection, onName,
                                                          QStringLiteral("On"), ons.first(), ons));
    on->setToolTip(QStringLiteral("Choose to calculate for columns, rows or both."));
    applyDefault(applyDefaults, on);
}

std::unique_ptr<Transform> TransformStats::clone() const
{
    return cloneAs<TransformStats>();
}

QString TransformStats::displayName() const
{
    return QStringLiteral("Stats");
}

QString TransformStats::typeName() const
{
    return QStringLiteral("Stats");
}

QString TransformStats::description() const
{
    return QStringLiteral("Calculate statistics from the selected column(s).");
}

// The percentile option is paired with true only while one of the two percentile calculations is
// chosen, as statisticText reads it for no other statistic. If the calculation option isn't found,
// no states are returned.
ParameterStates TransformStats::parameterStates() const
{
    const Parameter *calculation = optionByName(calculationName);
    if (!calculation)
        return ParameterStates();
    const QString chosen = calculation->toSelection();
    return {qMakePair(percentileName, chosen == inclusiveText() || chosen == exclusiveText())};
}

QString TransformStats::statisticText(int calculation, const NumberValues &values) const
{
    const QList<double> &numbers = values.doubles();
    // Set by the statistics functions below; each branch that uses it turns a false into "N/A".
    bool ok = false;
    switch (calculation) {
    // Minimum, maximum and mode are taken as texts from NumberValues and have no ok flag, so an
    // empty list has to be caught before asking for them.
    case Minimum:
        return values.isEmpty() ? notAvailable() : values.minimumText();
    case Maximum:
        return values.isEmpty() ? notAvailable() : values.maximumText();
    case Average: {
        const double value = mean(numbers, &ok);
        return numberOrNotAvailable(value, ok);
    }
    case Median: {
        const double value = median(numbers, &ok);
        return numberOrNotAvailable(value, ok);
    }
    case Mode:
        // Several modes share one cell, separated by commas: modes 2 and 5 give "2,5".
        return values.isEmpty() ? notAvailable() : values.modeTexts().join(QLatin1Char(','));
    case StandardDeviation: {
        const double value = standardDeviation(0, numbers, &ok);
        return numberOrNotAvailable(value, ok);
    }
    case Variance: {
        // Variance is the square of the same deviation that StandardDeviation shows, so the two
        // agree and fail together: a deviation of 3 gives a variance of 9.
        const double value = standardDeviation(0, numbers, &ok);
        return numberOrNotAvailable(value * value, ok);
    }
    case FirstQuartile:
    case ThirdQuartile:
    case InterquartileRange: {
        // This local pair hides the NumberValues parameter of the same name until the end of the
        // case. Quartiles of 2 and 7 give an interquartile range of 5.
        const QPair<double, double> values = quartiles(numbers, &ok);
        const double value = calculation == FirstQuartile ? values.first
            : calculation == ThirdQuartile                ? values.second
                                                          : values.second - values.first;
        return numberOrNotAvailable(value, ok);
    }
    case Skew: {
        bool meanOk = false;
        bool medianOk = false;
        bool deviationOk = false;
        const double average = mean(numbers, &meanOk);
        const double middle = median(numbers, &medianOk);
        const double deviation = standardDeviation(0, numbers, &deviationOk);
        // All three inputs must be valid before the skewness is calculated; pearsonSkewness then
        // reports through ok whether its own step worked.
        if (!meanOk || !medianOk || !deviationOk)
            return notAvailable();
        const double value = pearsonSkewness(average, middle, deviation, &ok);
        return numberOrNotAvailable(value, ok);
    }
    case PercentileInclusive:
    case PercentileExclusive: {
        const Parameter *percentOption = optionByName(percentileName);
        const int percent = percentOption ? percentOption->toInt() : defaultPercentile;
        const double value = percentile(numbers, percent, calculation == PercentileInclusive, &ok);
        return numberOrNotAvailable(value, ok);
    }
    default:
        // Sum has no case of its own and lands here, as would an index outside the enum. There is
        // no "N/A" branch, so a list without numbers shows the formatted result of sumOf.
        return formatDouble(sumOf(numbers));
    }
}

// The error flag is left untouched. Anything but exactly one input, or a missing option, gives an
// empty dataset, whereas an empty column selection gives back the input's data unchanged.
Dataset TransformStats::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *calculationOption = optionByName(calculationName);
    const Parameter *columnsOption = optionByName(columnsName);
    const Parameter *onOption = optionByName(onName);
    if (!calculationOption || !columnsOption || !onOption)
        return output;

    const Dataset &input = inputs.first()->dataset();
    // Results go into output while cells are read from input, so the added row and column are
    // never counted as data.
    output = input;
    const int columnCount = input.columnCount();
    const int rowCount = input.rowCount();
    const int calculation = calculationOption->selectedIndex();
    const QString calculationText = calculationOption->toSelection();
    const QList<int> selected = columnsOption->toColumnIndexes(true);
    const int on = onOption->selectedIndex();
    if (selected.isEmpty()) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }
    // Column numbers from the option start at 1 and dataset indexes at 0, so number 3 becomes
    // index 2. The list drives the reading across a row, and the flags let the loop over all
    // columns test membership directly.
    QList<DataIndex> selectedColumns;
    std::vector<bool> isSelected(size_t(columnCount), false);
    for (int number : selected) {
        selectedColumns.append(number - 1);
        isSelected[size_t(number - 1)] = true;
    }

    const bool addsColumn = on == OnRows || on == OnColumnsAndRows;
    const bool addsRow = on == OnColumns || on == OnColumnsAndRows;
    // Has to come before the row is appended and the corner cell is set, since lastColumn must
    // already be the new column by then.
    if (addsColumn) {
        output.addColumn();
        if (output.hasHeader())
            output.setColumnName(output.lastColumn(), calculationText);
    }

    BadValueMessages badValues;
    // Appends the cell's number together with its original text. A cell that doesn't parse is left
    // out of the statistic and noted as a bad value; row index 0 is reported as row 1.
    auto readNumber = [&](DataIndex row, DataIndex column, NumberValues &numbers) {
        const QString &text = input.cell(row, column);
        bool ok = false;
        const double number = textToDouble(text, false, true, &ok);
        if (ok) {
            numbers.append(text, number);
            return;
        }
        badValues.add([&] {
            return QStringLiteral("'%1' is not a numerical value in column '%2' row %3.")
                .arg(messageValue(text), input.columnName(column))
                .arg(row.value() + 1);
        });
    };

    int invalidColumns = 0;
    // Collects the numbers of all selected columns for the corner cell; filled only when both a
    // row and a column are added.
    NumberValues allNumbers;
    if (addsRow) {
        QStringList statisticsRow;
        statisticsRow.reserve(columnCount + 1);
        for (int c = 0; c < columnCount; ++c) {
            reportProgress(double(c) / columnCount);
            if (!isSelected[size_t(c)]) {
                // An unselected first column has no statistic, so its cell is free to label the
                // row: with only the second column selected, holding 2 and 3, the row reads "Sum",
                // "5". If the first column is selected, its statistic takes that place.
                statisticsRow.append(c == 0 ? calculationText : QString());
                continue;
            }
            NumberValues numbers;
            numbers.reserve(rowCount);
            for (int r = 0; r < rowCount; ++r)
                readNumber(r, c, numbers);
            // The raw numbers are kept, not the column results, because statistics don't combine:
            // for columns 1, 2, 3 and a lone 10 the overall average is 4, while the average of the
            // column averages would be 6.
            if (on == OnColumnsAndRows)
                allNumbers.append(numbers);
            const QString text = statisticText(calculation, numbers);
            if (text == notAvailable())
                ++invalidColumns;
            statisticsRow.append(text);
        }
        // The row has one cell per input column. When a column was added too, the cell beneath it
        // is not part of this list and is set at the end.
        output.appendRow(statisticsRow, true);
    }

    int invalidRows = 0;
    if (addsColumn) {
        const DataIndex statisticsColumn = output.lastColumn();
        // One list is reused for all rows, so it must be cleared each time or earlier rows would
        // leak into later results.
        NumberValues numbers;
        // Runs to the input's row count, which keeps the statistics row just appended to output
        // out of the loop.
        for (int r = 0; r < rowCount; ++r) {
            numbers.clear();
            for (DataIndex column : qAsConst(selectedColumns))
                readNumber(r, column, numbers);
            const QString text = statisticText(calculation, numbers);
            if (text == notAvailable())
                ++invalidRows;
            output.setValue(r, statisticsColumn, text);
        }
        // The last row is the statistics row only because it was appended above. The corner is not
        // written when no selected cell held a number.
        if (on == OnColumnsAndRows && !allNumbers.isEmpty())
            output.setValue(output.lastRow(), statisticsColumn,
                            statisticText(calculation, allNumbers));
    }

    // The counts of invalid results are added ahead of the messages about single cells.
    if (invalidColumns > 0)
        addWarning(QStringLiteral("Invalid results for %1 %2")
                       .arg(invalidColumns)
                       .arg(countedNoun(invalidColumns, QStringLiteral("column"),
                                        QStringLiteral("columns"))));
    if (invalidRows > 0)
        addWarning(
            QStringLiteral("Invalid results for %1 %2")
                .arg(invalidRows)
                .arg(countedNoun(invalidRows, QStringLiteral("row"), QStringLiteral("rows"))));
    for (const QString &line : badValues.lines())
        addWarning(line);

    if (on == OnRows)
        setResultText(QStringLiteral("%1 col added").arg(calculationText));
    else if (on == OnColumnsAndRows)
        setResultText(QStringLiteral("%1 col and row added").arg(calculationText));
    else
        setResultText(QStringLiteral("%1 row added").arg(calculationText));
    return output;
}
