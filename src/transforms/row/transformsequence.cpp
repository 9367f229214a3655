/*
 * Fills the gaps in a column of integers or dates by adding rows for the absent values, in three
 * steps that share one Run. TransformSequence::execute puts a copy of the input in the Run, and
 * findBounds reads the options and scans the column for the values present and the lowest and
 * highest value. addMissingRows then appends a row for each absent value, tagged in a temporary
 * last column, and sorts the dataset. fillNewRows finds the tagged rows at their sorted places,
 * fills their other cells and removes the temporary column. The steps depend on this order, as
 * each uses what the one before left in the Run.
 */
#include "transforms/row/transformsequence.h"

#include "core/appaccess.h"
#include "core/cellcomparison.h"
#include "core/itemstop.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "transform/findinglines.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/row/rowtexts.h"

#include <QSet>

#include <limits>

namespace {

// The names under which createParameters adds the options and the other methods look them up. A
// name used in only one of the two places would make optionByName find nothing, and execute would
// then leave the data unchanged.
const QString howName = QStringLiteral("How_Name");
const QString columnName = QStringLiteral("Col_Name");
const QString minimumTypeName = QStringLiteral("Minimum_Missing_type");
const QString minimumIntName = QStringLiteral("User_Define_Minimum_Missing_Int");
const QString minimumDateName = QStringLiteral("User_Define_Minimum_Missing_Date");
const QString maximumTypeName = QStringLiteral("Maximum_Missing_type");
const QString maximumIntName = QStringLiteral("User_Define_Maximum_Missing_Int");
const QString maximumDateName = QStringLiteral("User_Define_Maximum_Missing_Date");
const QString orderName = QStringLiteral("Order");
const QString asName = QStringLiteral("As_Name");
const QString userDefinedValueName = QStringLiteral("User_Defined_Row_Value");

// The values of these three enums are positions in the choice lists of createParameters and must
// follow their order.
enum Mode { Integers = 0, Dates = 1 };
enum BoundType { FromData = 0, UserDefined = 1 };
enum NewValues { Blank = 0, CopyFromAbove = 1, CopyFromBelow = 2, UserDefinedValue = 3 };

// Written to the temporary last column of each added row. It is what tells new rows from original
// ones once the sort has mixed them.
const QString newRowMarker = QStringLiteral("NR");
// Only the first five invalid cells get a line of their own in the warnings; further ones are just
// counted, so a column of plain text does not flood the messages.
constexpr int listedInvalidValues = 5;

} // namespace

struct TransformSequence::Run
{
    Dataset output;
    int mode = Integers;
    int column = -1; // counted from 0
    QString dateFormat;
    DateReading dates;
    bool ascending = true;
    bool minimumFromData = true;
    bool maximumFromData = true;
    // The integer bounds start at the opposite ends of the int range, so that the scan can pull
    // them inwards: a column holding only 7 ends with both at 7. The date bounds below start
    // invalid instead, which the scan takes to mean not yet set.
    qint64 minimum = std::numeric_limits<int>::max();
    qint64 maximum = std::numeric_limits<int>::min();
    QDate minimumDate;
    QDate maximumDate;
    // Holding dates as day numbers lets addMissingRows step through both kinds with the same
    // integer loop.
    QSet<qint64> present; // integers, or dates as day numbers
    // Counts how often the scan moved a bound, not how many cells were valid. findBounds only
    // compares it with 0.
    int found = 0;
};

QSet<QString> TransformSequence::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("fill") << QStringLiteral("infill") << QStringLiteral("range")
          << QStringLiteral("completion") << QStringLiteral("complete") << QStringLiteral("sequence")
          << QStringLiteral("missing");
    return words;
}

void TransformSequence::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Without an input the column parameter is still created, with a null source.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();
    // Adds a choice whose initial value is the first entry of its list, so the order of the
    // entries also decides the default.
    const auto selection = [this, applyDefaults](const QString &name, const QString &label,
                                                 const QStringList &choices, const QString &toolTip) {
        Parameter *parameter = addOption(
            std::make_unique<Parameter>(ParameterKind::Selection, name, label, choices.first(), choices));
        parameter->setToolTip(toolTip);
        applyDefault(applyDefaults, parameter);
    };
    const auto value = [this, applyDefaults](ParameterKind kind, const QString &name, const QString &label,
                                             const QVariant &initial, const QString &toolTip) {
        Parameter *parameter = addOption(std::make_unique<Parameter>(kind, name, label, initial));
        parameter->setToolTip(toolTip);
        applyDefault(applyDefaults, parameter);
    };
    const QStringList boundTypes{QStringLiteral("From data"), QStringLiteral("User defined")};
    const QDate today = QDate::currentDate();

    selection(howName, QStringLiteral("Rows added"), {QStringLiteral("Missing integers"), QStringLiteral("Missing dates")},
              QStringLiteral("Whether to add missing rows to an integer or date sequence."));

    // Built without the two helpers because it needs the input itself to choose a column from, and
    // it takes no part in applyDefault.
    Parameter *column = addOption(std::make_unique<Parameter>(ParameterKind::SingleColumn, columnName,
                                                              QStringLiteral("From column"), input));
    column->selectOnlyColumn();
    column->setToolTip(QStringLiteral("Select the column to create the sequence from."));

    selection(minimumTypeName, QStringLiteral("Minimum"), boundTypes,
              QStringLiteral("How to set the minimum value for missing rows to add."));
    // Each bound has an integer and a date parameter with the same label. parameterStates enables
    // at most one of the two, depending on the mode.
    value(ParameterKind::Int, minimumIntName, QStringLiteral("Minimum value"), 0,
          QStringLiteral("The user defined minimum value for missing rows to add."));
    value(ParameterKind::Date, minimumDateName, QStringLiteral("Minimum value"), today,
          QStringLiteral("The user defined minimum value for missing rows to add."));
    selection(maximumTypeName, QStringLiteral("Maximum"), boundTypes,
              QStringLiteral("How to set the maximum value for missing rows to add."));
    value(ParameterKind::Int, maximumIntName, QStringLiteral("Maximum value"), 100,
          QStringLiteral("The user defined maximum value for missing rows to add."));
    value(ParameterKind::Date, maximumDateName, QStringLiteral("Maximum value"), today,
          QStringLiteral("The user defined maximum value for missing rows to add."));
    selection(orderName, QStringLiteral("Order"), {QStringLiteral("Ascending"), QStringLiteral("Descending")},
              QStringLiteral("The order to sort results using the selected column."));
    selection(asName, QStringLiteral("New values"),
              {QStringLiteral("Blank"), QStringLiteral("Copy from above"), QStringLiteral("Copy from below"),
               QStringLiteral("User defined")},
              QStringLiteral("Whether to add new values as blank, copied from the original row above, copied from "
                             "the original row below or user defined."));
    value(ParameterKind::Text, userDefinedValueName, QStringLiteral("With value"), QStringLiteral("0"),
          QStringLiteral("The user defined value for new values."));
}

std::unique_ptr<Transform> TransformSequence::clone() const
{
    return cloneAs<TransformSequence>();
}

QString TransformSequence::displayName() const
{
    return QStringLiteral("Sequence");
}

QString TransformSequence::typeName() const
{
    return QStringLiteral("Sequence");
}

QString TransformSequence::description() const
{
    return QStringLiteral("Add missing rows from a sequence.");
}

ParameterStates TransformSequence::parameterStates() const
{
    ParameterStates states;
    const Parameter *how = optionByName(howName);
    const Parameter *minimumType = optionByName(minimumTypeName);
    const Parameter *maximumType = optionByName(maximumTypeName);
    if (how && minimumType && maximumType) {
        // A bound's value can be edited only when that bound is user defined, and then only in the
        // kind that fits the mode. With missing dates, a user defined minimum and a maximum from
        // the data, only the minimum date is enabled.
        const bool integers = how->selectedIndex() == Integers;
        const bool minimumSet = minimumType->selectedIndex() == UserDefined;
        const bool maximumSet = maximumType->selectedIndex() == UserDefined;
        states.append(qMakePair(minimumIntName, integers && minimumSet));
        states.append(qMakePair(maximumIntName, integers && maximumSet));
        states.append(qMakePair(minimumDateName, !integers && minimumSet));
        states.append(qMakePair(maximumDateName, !integers && maximumSet));
    }
    if (const Parameter *newValues = optionByName(asName))
        states.append(qMakePair(userDefinedValueName, newValues->selectedIndex() == UserDefinedValue));
    return states;
}

Dataset TransformSequence::execute(const QList<SourceItem *> &inputs, bool &error)
{
    if (inputs.size() != 1)
        return Dataset();
    const Dataset &input = inputs.first()->dataset();
    Run run;
    // The steps work on this copy. If a parameter is absent or findBounds refuses, the copy is
    // returned as it was, and the result text reads "No changes".
    run.output = input;

    bool complete = true;
    for (const QString &name : {howName, columnName, minimumTypeName, minimumIntName, minimumDateName,
                                maximumTypeName, maximumIntName, maximumDateName, orderName, asName,
                                userDefinedValueName})
        complete = complete && optionByName(name);

    if (complete && findBounds(run)) {
        // Failure here is an error and gives an empty dataset, unlike a refusal by findBounds,
        // which warns and passes the input through.
        if (!addMissingRows(run)) {
            error = true;
            return Dataset();
        }
        fillNewRows(run);
    }

    // Rows are only ever added, so the difference in row count is the number of new rows.
    const int added = run.output.rowCount() - input.rowCount();
    setResultText(added == 0 ? QStringLiteral("No changes") : newRowsAddedText(added));
    return run.output;
}

bool TransformSequence::findBounds(Run &run)
{
    // At this point run.output is still the untouched copy of the input, so the row numbers in the
    // warnings below are those of the input.
    const Dataset &input = run.output;
    const Parameter *column = optionByName(columnName);
    run.mode = optionByName(howName)->selectedIndex() == Dates ? Dates : Integers;
    run.column = input.columnIndex(column->columnId()).value();
    if (run.column < 0) {
        addWarning(QStringLiteral("Set '%1' to the column containing missing %2 values.")
                       .arg(column->label(), run.mode == Dates ? QStringLiteral("date") : QStringLiteral("integer")));
        return false;
    }
    if (run.mode == Dates) {
        const Settings *store = settings();
        const QStringList formats = store ? store->dateFormatList() : QStringList();
        const ColumnDateGuess dates = input.guessColumnDateFormat(run.column, formats);
        run.dateFormat = dates.format;
        // A cell in another format of the list is still the day it names.
        run.dates = DateReading(dates.format, formats);
        if (!dates.isDateColumn) {
            addWarning(QStringLiteral("Can't establish date format for values in the '%1' column.")
                           .arg(input.columnName(run.column)));
            return false;
        }
    }

    run.ascending = optionByName(orderName)->selectedIndex() == 0;
    run.minimumFromData = optionByName(minimumTypeName)->selectedIndex() != UserDefined;
    run.maximumFromData = optionByName(maximumTypeName)->selectedIndex() != UserDefined;
    // Both the integer and the date value are read whatever the mode; only the one that fits the
    // mode is used later.
    if (!run.minimumFromData) {
        run.minimum = optionByName(minimumIntName)->toInt();
        run.minimumDate = optionByName(minimumDateName)->value().toDate();
    }
    if (!run.maximumFromData) {
        run.maximum = optionByName(maximumIntName)->toInt();
        run.maximumDate = optionByName(maximumDateName)->value().toDate();
    }

    // The scan: present values, bounds from the data, invalid cells.
    const QString kindText = run.mode == Dates ? QStringLiteral("date") : QStringLiteral("integer");
    int invalid = 0;
    QStringList listed;
    const int rowCount = input.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount, 0.0, 0.3);
        const QString &text = input.cell(row, run.column);
        qint64 value = 0;
        bool valid = false;
        if (run.mode == Dates) {
            const QDate date = run.dates.read(text);
            valid = date.isValid();
            if (valid) {
                value = date.toJulianDay();
                // The first valid date always becomes the bound, since an invalid one has nothing
                // to compare with. A user defined bound is left alone by the scan.
                if (run.minimumFromData && (!run.minimumDate.isValid() || date < run.minimumDate)) {
                    run.minimumDate = date;
                    ++run.found;
                }
                if (run.maximumFromData && (!run.maximumDate.isValid() || date > run.maximumDate)) {
                    run.maximumDate = date;
                    ++run.found;
                }
            }
        } else {
            value = textToInt(text, false, true, &valid);
            if (valid) {
                if (run.minimumFromData && value < run.minimum) {
                    run.minimum = value;
                    ++run.found;
                }
                if (run.maximumFromData && value > run.maximum) {
                    run.maximum = value;
                    ++run.found;
                }
            }
        }
        if (valid) {
            // Duplicates collapse in the set, so a value held by several rows merely counts as
            // present. A row with an invalid cell stays in the output but marks no value as
            // present.
            run.present.insert(value);
        } else if (++invalid <= listedInvalidValues) {
            listed.append(QStringLiteral("'%1' at row %2 in the input dataset is not a valid %3 value.")
                              .arg(messageValue(text))
                              .arg(row + 1)
                              .arg(kindText));
        }
    }

    bool generate = true;
    // This must be tested first: with no valid cell a bound from the data was never set, and the
    // checks below would report it as a bad date or a reversed range. When both bounds are user
    // defined, found stays 0 and the sequence is still made, even if the column holds no valid
    // value.
    if (run.found == 0 && (run.minimumFromData || run.maximumFromData)) {
        generate = false;
    } else if (run.mode == Dates && (!run.minimumDate.isValid() || !run.maximumDate.isValid())) {
        // Only a damaged document holds a user-defined bound that is no date.
        addWarning(QStringLiteral("'%1' is not a valid date.")
                       .arg(optionByName(run.minimumDate.isValid() ? maximumDateName : minimumDateName)->label()));
        generate = false;
    } else if (run.mode == Dates && run.maximumDate < run.minimumDate) {
        // Reached when a user defined bound lies on the wrong side of the other, such as a minimum
        // set after the latest date in the column. Equal bounds pass and describe a sequence of
        // one value.
        addWarning(QStringLiteral("Maximum value must not be before minimum value."));
        generate = false;
    } else if (run.mode == Integers && run.maximum < run.minimum) {
        addWarning(QStringLiteral("Maximum value must not be less than minimum value."));
        generate = false;
    }

    if (invalid > 0) {
        const QStringList lines = findingLines(QStringLiteral("%1 invalid row values").arg(invalid), listed, invalid,
                                               QStringLiteral("other"), QStringLiteral("other"));
        for (const QString &line : lines)
            addWarning(line);
    }
    // Added after any more specific warning above, so each refusal at this stage ends with the
    // same closing message.
    if (!generate)
        addWarning(QStringLiteral("Can't establish minimum and/or maximum for sequence."));
    return generate;
}

bool TransformSequence::addMissingRows(Run &run)
{
    Dataset &output = run.output;
    // Both kinds become 64-bit whole numbers here. With integer bounds at the two ends of the int
    // range, the count reaches 4294967296, which an int could not hold.
    const qint64 first = run.mode == Dates ? run.minimumDate.toJulianDay() : run.minimum;
    const qint64 last = run.mode == Dates ? run.maximumDate.toJulianDay() : run.maximum;
    const qint64 count = last - first + 1;
    // Beside the result at its peak: the sort's key value, its item and the
    // row order, and the row list it makes in that order.
    constexpr double sortBytesPerRow = 29.0;
    // The count includes values already present, so this is an upper limit: bounds 3 and 7 count 5
    // rows even if the data holds some of them. The extra column is the temporary one. The check
    // comes before anything is changed.
    if (!resultFitsInMemory(output.rowCount() + count, output.columnCount() + 1, false, sortBytesPerRow))
        return false;
    output.addColumn();
    // Taken once: a row list that doubles as it grows holds both lists.
    output.reserveRows(int(qMin<qint64>(output.rowCount() + count, std::numeric_limits<int>::max())));
    const int width = output.columnCount();
    QStringList newRow;
    newRow.reserve(width);
    for (int column = 0; column < width; ++column)
        newRow.append(QString());
    // One row is reused for all additions. Only its sequence cell changes from value to value; the
    // other cells stay empty until fillNewRows.
    newRow[width - 1] = newRowMarker;

    const qint64 step = run.ascending ? 1 : -1;
    // Runs from the end that comes first in the chosen order. With bounds 3 and 6, descending
    // visits 6, 5, 4, 3; if 3 and 6 are present, rows for 5 and 4 are added.
    const qint64 start = run.ascending ? first : last;
    for (qint64 i = 0; i < count; ++i) {
        // Tests the loop counter before present values are skipped, so progress and the stop check
        // keep coming even through a long stretch where no row is added.
        if (i % 1000 == 0) {
            emit processed(0.3 + 0.3 * double(i) / double(count));
            ItemStop::throwIfRecorded();
        }
        const qint64 value = start + i * step;
        if (run.present.contains(value))
            continue;
        newRow[run.column] = run.mode == Dates ? formatDateWith(QDate::fromJulianDay(value), run.dateFormat)
                                               : formatInt(value);
        output.appendRow(newRow, false);
    }

    // The sort guesses the column's format from the same list, and the new
    // rows are written in that format, so it reads the column as the scan did.
    const int key = run.column + 1;
    // The new rows were appended at the end, and this moves them between their neighbours. It must
    // run before fillNewRows, which copies from the row directly above or below.
    output.sortByColumns({run.ascending ? key : -key}, run.mode == Dates ? run.dates.formats : QStringList(),
                         false, 0, 0, false, true, true, nullptr, progressCallback(0.6, 0.3));
    return true;
}

void TransformSequence::fillNewRows(Run &run)
{
    Dataset &output = run.output;
    const int marker = output.lastColumn().value();
    const int newValues = optionByName(asName)->selectedIndex();
    const QString userValue = optionByName(userDefinedValueName)->toString();
    const int rowCount = output.rowCount();
    for (int i = 0; i < rowCount; ++i) {
        reportRowProgress(i, rowCount, 0.9, 0.1);
        // Copying from below visits the rows from last to first, the other choices from first to
        // last.
        const int row = newValues == CopyFromBelow ? rowCount - 1 - i : i;
        // With blank values each row is skipped and only the removal of the temporary column at
        // the end has an effect.
        if (newValues == Blank || output.cell(row, marker) != newRowMarker)
            continue;
        QStringList cells;
        if (newValues == UserDefinedValue) {
            cells = output.constRow(row);
            for (QString &cell : cells)
                cell = userValue;
        } else {
            // Visiting in the direction of the copy passes values down a run of new rows.
            const int neighbour = newValues == CopyFromBelow ? row + 1 : row - 1;
            // A new row at the edge has nothing to copy and stays blank. With data starting at 3,
            // a user defined minimum of 1 and copying from above, row 1 has no neighbour, and row
            // 2 then copies its empty cells.
            if (neighbour < 0 || neighbour >= rowCount)
                continue;
            cells = output.constRow(neighbour);
        }
        // The copied or user defined cells cover the whole row, including the sequence value and
        // the marker, so both are put back before writing. Otherwise a new row for 5 copied from 4
        // would read 4.
        cells[run.column] = output.cell(row, run.column);
        cells[marker] = newRowMarker;
        // Cell by cell: the rows stay packed.
        for (int column = 0, width = cells.size(); column < width; ++column)
            output.setValue(row, column, cells.at(column));
    }
    // The temporary column goes last, since the loop above reads it to recognise the new rows.
    output.removeColumn(marker);
}
