/*
 * Computes a statistic over a sliding window of rows and appends it as a new last column. execute
 * works in two passes: the first turns the chosen column's cells into numbers plus a flag for each
 * row, and the second places a window for each row and asks MovingStatistic for its value. Cells
 * that are not numbers are gathered as warnings in the first pass. Rows whose window runs past
 * either end are left out or computed on the part that exists, depending on the Incomplete option.
 */
#include "transforms/column/transformmoving.h"

#include "core/numbertext.h"
#include "core/textutilities.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/column/cappedmessages.h"
#include "transforms/column/movingstatistic.h"

namespace {

const QString columnName = QStringLiteral("Column");
const QString calculationName = QStringLiteral("Calculation");
const QString intervalName = QStringLiteral("Interval");
const QString offsetName = QStringLiteral("Offset");
const QString incompleteName = QStringLiteral("Incomplete");

// Position of "Calculate from available" among the options of Incomplete.
constexpr int calculateFromAvailable = 1;
// Handed to CappedMessages, whose wantsMessage then decides whether a bad cell gets a text of its
// own or is only counted.
constexpr int namedBadCells = 4;

} // namespace

QSet<QString> TransformMoving::keywords() const
{
    return keywordsWith({"sma", "simple", "range", "maximum", "minimum", "sum", "median", "mean",
                         "average", "cumulative", "window", "offset", "interval", "running",
                         "rolling", "moving"});
}

void TransformMoving::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addNewNameParameters(applyDefaults);

    Parameter *column = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, columnName, QStringLiteral("Column"), input));
    column->selectOnlyColumn();
    column->setToolTip(
        QStringLiteral("Calculate a moving average/median/sum/min/max for this column."));

    // execute converts the selected position straight to MovingStatistic::Statistic, so the order
    // of these options must stay in line with that type's values. Reordering or inserting one here
    // alone would compute a different statistic from the one shown.
    Parameter *calculation = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, calculationName, QStringLiteral("Calculation"),
        QStringLiteral("Average"),
        QStringList{QStringLiteral("Average"), QStringLiteral("Median"), QStringLiteral("Sum"),
                    QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                    QStringLiteral("Range")}));
    calculation->setToolTip(QStringLiteral("Choose the statistic to be calculated."));
    applyDefault(applyDefaults, calculation);

    Parameter *interval = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, intervalName, QStringLiteral("Interval"), 7));
    interval->setMinimum(1);
    interval->setMaximum(999999);
    interval->setToolTip(QStringLiteral("The number of rows to calculate the moving "
                                        "average/median/sum/min/max/range over.\n"
                                        "Click the ? button for more details."));
    applyDefault(applyDefaults, interval);

    Parameter *offset = addOption(
        std::make_unique<Parameter>(ParameterKind::Int, offsetName, QStringLiteral("Offset"), 0));
    offset->setMinimum(-999999);
    offset->setMaximum(999999);
    offset->setToolTip(
        QStringLiteral("The number of rows above (negative) or below (positive) the current row "
                       "at which the '%1' ends.\n"
                       "E.g. '%1'=3 with '%2'=0 uses the current row and the 2 rows above it, "
                       "'%1'=3 with '%2'=-1 uses the 3 rows above the current row.\n"
                       "Click the ? button for more details.")
            .arg(interval->label(), offset->label()));
    applyDefault(applyDefaults, offset);

    // The order of these two options is tied to calculateFromAvailable, which is compared with the
    // selected position.
    Parameter *incomplete = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, incompleteName, QStringLiteral("Incomplete values"),
        QStringLiteral("Set empty"),
        QStringList{QStringLiteral("Set empty"), QStringLiteral("Calculate from available")}));
    incomplete->setToolTip(
        QStringLiteral("Choose what to do for rows that do not have a full interval of data."));
    applyDefault(applyDefaults, incomplete);
}

std::unique_ptr<Transform> TransformMoving::clone() const
{
    return cloneAs<TransformMoving>();
}

QString TransformMoving::displayName() const
{
    return QStringLiteral("Moving");
}

QString TransformMoving::typeName() const
{
    return QStringLiteral("Moving");
}

QString TransformMoving::description() const
{
    return QStringLiteral(
        "Add a new column with a moving average/median/sum/min/max/range of the selected column.");
}

ParameterStates TransformMoving::parameterStates() const
{
    return newNameStates();
}

Dataset TransformMoving::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *column = optionByName(columnName);
    const Parameter *calculation = optionByName(calculationName);
    const Parameter *interval = optionByName(intervalName);
    const Parameter *offset = optionByName(offsetName);
    const Parameter *incomplete = optionByName(incompleteName);
    if (!input || !hasNewNameParameters() || !column
        || !calculation || !interval || !offset || !incomplete)
        return Dataset();

    const Dataset &source = *input;
    Dataset output = source;
    output.addColumn();
    const DataIndex target = output.lastColumn();
    const int number = column->toColumnIndex();
    int calculated = 0;

    // Column numbers start at 1. Without a chosen column the new column is still appended and
    // named, but stays unfilled, and the result reports 0 values.
    if (number > 0) {
        const DataIndex sourceColumn(number - 1);
        const auto statistic = MovingStatistic::Statistic(calculation->selectedIndex());
        // Limits a document could exceed are brought back into the editor's range.
        const qint64 length = qBound(1, interval->toInt(), 999999);
        const qint64 distance = offset->toInt();
        const bool fromAvailable = incomplete->selectedIndex() == calculateFromAvailable;
        const int rowCount = source.rowCount();

        // Every cell is read once; the windows then work on the numbers.
        QVector<double> numbers(rowCount, 0.0);
        QVector<bool> hasNumber(rowCount, false);
        CappedMessages badCells(namedBadCells);
        for (int row = 0; row < rowCount; ++row) {
            // The first pass reports the first half of the progress and the window pass the second
            // half.
            reportRowProgress(row, rowCount, 0.0, 0.5);
            const QString &cell = source.cell(row, sourceColumn);
            bool ok = false;
            const double value = textToDouble(cell, false, true, &ok);
            if (ok) {
                numbers[row] = value;
                hasNumber[row] = true;
            } else if (badCells.wantsMessage()) {
                badCells.add(QStringLiteral("'%1' is not a numerical value in row %2.")
                                 .arg(messageValue(cell), QString::number(row + 1)));
            } else {
                badCells.count();
            }
        }

        // Must come after the reading loop, because it is given both vectors in their finished
        // state.
        MovingStatistic windows(statistic, numbers, hasNumber, int(length));
        const qint64 lastRow = rowCount - 1;
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount, 0.5, 0.5);
            // The window holds length rows and ends distance rows from the current one. With
            // length 3, row 5 covers rows 3 to 5 at distance 0, and rows 2 to 4 at distance -1.
            qint64 first = row + 1 + distance - length;
            qint64 last = row + distance;
            // Has to be decided before the limits are cut below, since afterwards a shortened
            // window looks like any other. With length 3 and distance 0, row 1 starts at -1 and is
            // partial; cut, it covers rows 0 to 1.
            const bool partial = first < 0 || last > lastRow;
            first = qMax<qint64>(first, 0);
            last = qMin(last, lastRow);
            // After cutting, first > last means the window lay wholly outside the data: with
            // length 3 and distance -1, row 0 gives 0 and -1. Such a row is skipped even when
            // calculating from what is available.
            if ((partial && !fromAvailable) || first > last)
                continue;
            double value = 0;
            // A window for which compute reports failure leaves its cell as addColumn made it and
            // is not counted as calculated.
            if (!windows.compute(int(first), int(last), value))
                continue;
            output.setValue(row, target, realText(value));
            ++calculated;
        }
        // Added only after both passes, so the warnings come out together.
        for (const QString &line : badCells.lines())
            addWarning(line);
    }

    QString automaticName = QStringLiteral("Moving ") + calculation->toSelection();
    // The new column sits at the end, so the source column still has the same position in output
    // as in the input.
    if (number > 0)
        automaticName += QLatin1Char(' ') + output.columnNames().at(number - 1);
    setLastColumnName(output, newColumnName(automaticName));

    setResultText(countText(calculated, QStringLiteral("value"), QStringLiteral("values"))
                  + QStringLiteral(" calculated"));
    return output;
}
