/*
 * Rebuilds a dataset row by row and puts blank, copied or fixed-value rows next to those that
 * qualify. For each row, execute first decides whether it qualifies, then how many rows it gets,
 * from a constant or from one of its cells, and then writes the row and its additions in the order
 * the location asks for. Cells that give no usable number are gathered on the way and reported as
 * warnings after the loop. Selections are compared by index with the enums below, so these must
 * follow the order of the choice lists in createParameters.
 */
#include "transforms/row/transformnewrows.h"

#include "core/columnvariables.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/itemstop.h"
#include "core/numbertext.h"
#include "transform/filterterms.h"
#include "transform/findinglines.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/row/rowtexts.h"

namespace {

const QString numberHowName = QStringLiteral("Number_How_Name");
const QString numberColumnName = QStringLiteral("Number_Col_Name");
const QString numberConstName = QStringLiteral("Number_Const_Name");
const QString asName = QStringLiteral("As_Name");
const QString userDefinedValueName = QStringLiteral("User_Defined_Row_Value");
const QString locationName = QStringLiteral("Location_Name");
const QString forName = QStringLiteral("For_Name");
const QString matchColumnName = QStringLiteral("Match_Column_Name");
const QString matchTypeName = QStringLiteral("Match_Type_Name");
const QString matchValueName = QStringLiteral("Match_Value_Name");
const QString matchCaseSensitiveName = QStringLiteral("Match_Case_Sensitive");

enum NumberHow { SameForEveryRow = 0, FromColumn = 1 };
enum NewRowKind { Blank = 0, Copied = 1, UserDefined = 2 };
enum Location { Above = 0, Below = 1 };
enum RowChoice { EveryRow = 0, RowsWhere = 1, FirstRow = 2, LastRow = 3 };

constexpr int listedFindings = 5;
// Serves twice: as the count from which a row's additions are checked before any is made, and as
// the interval between checks while they are being appended.
constexpr int rowsPerMemoryCheck = 100000;

// Cells of the number column that give no rows, listed up to five.
struct NumberFindings
{
    int count = 0;
    QStringList listed;

    void add(const QString &text, const QString &columnName, int row)
    {
        // Counting goes on after the list is full, so the report knows the true total: 8 bad cells
        // give a count of 8 and five texts. Rows are counted from 0 here and shown from 1.
        if (++count <= listedFindings)
            listed.append(QStringLiteral("'%1' at column '%2' row %3").arg(text, columnName).arg(row + 1));
    }
};

// The first choice becomes the default, so its place in the list matters beyond its index. The
// transform owns the new option; the returned pointer lets the caller pass it on to applyDefault.
Parameter *addSelection(Transform &transform, const QString &name, const QString &label,
                        const QStringList &choices, const QString &toolTip)
{
    Parameter *parameter = transform.addOption(
        std::make_unique<Parameter>(ParameterKind::Selection, name, label, choices.first(), choices));
    parameter->setToolTip(toolTip);
    return parameter;
}

} // namespace

QSet<QString> TransformNewRows::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("copy") << QStringLiteral("separators") << QStringLiteral("below")
          << QStringLiteral("above") << QStringLiteral("blank") << QStringLiteral("duplicate")
          << QStringLiteral("inserts") << QStringLiteral("new");
    return words;
}

void TransformNewRows::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    applyDefault(applyDefaults,
                 addSelection(*this, numberHowName, QStringLiteral("Number added"),
                              {QStringLiteral("Same for every row"), QStringLiteral("Set from a column")},
                              QStringLiteral("How to set the number of new rows to add per original row.")));

    Parameter *numberColumn = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, numberColumnName, QStringLiteral("Number column"), input));
    numberColumn->selectOnlyColumn();
    numberColumn->setToolTip(
        QStringLiteral("Select the column to get the number of new rows to add per original row."));

    Parameter *numberValue = addOption(std::make_unique<Parameter>(ParameterKind::Int, numberConstName,
                                                                   QStringLiteral("Number value"), 0));
    // The default of 0 adds no rows at all, hence the highlight until another number is entered.
    numberValue->setHighlightZero(true);
    numberValue->setToolTip(QStringLiteral("The number of new rows to add for each original row."));
    applyDefault(applyDefaults, numberValue);

    applyDefault(applyDefaults,
                 addSelection(*this, asName, QStringLiteral("As"),
                              {QStringLiteral("Blank row(s)"), QStringLiteral("Copied row(s)"),
                               QStringLiteral("User defined row(s)")},
                              QStringLiteral("Whether to add as blank rows, copied or user defined rows.")));

    Parameter *userValue = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, userDefinedValueName, QStringLiteral("With value"), QStringLiteral("---")));
    userValue->setToolTip(QStringLiteral("The user defined value for each column of the new row."));
    applyDefault(applyDefaults, userValue);

    applyDefault(applyDefaults,
                 addSelection(*this, locationName, QStringLiteral("Location"),
                              {QStringLiteral("Above each row"), QStringLiteral("Below each row")},
                              QStringLiteral("Whether to add new rows above or below existing rows.")));

    applyDefault(applyDefaults,
                 addSelection(*this, forName, QStringLiteral("For"),
                              {QStringLiteral("Every row"), QStringLiteral("Rows where"), QStringLiteral("First row"),
                               QStringLiteral("Last row")},
                              QStringLiteral("Which rows to create new rows from.")));

    Parameter *matchColumn = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, matchColumnName, QStringLiteral("Column"), input));
    matchColumn->selectOnlyColumn();
    // No column means any column, a choice rather than a missing one.
    matchColumn->setPlaceholderText(QStringLiteral("<Any>"));
    matchColumn->setHighlightNoColumn(false);
    matchColumn->setToolTip(QStringLiteral("Select the column to match."));

    // Choice i is operator i, the emptiness tests included.
    QStringList operators;
    for (const int op : conditionOperators(true))
        operators.append(comparisonOperatorText(op));
    Parameter *matchType = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, matchTypeName, QStringLiteral("Matches"),
        comparisonOperatorText(int(ComparisonOperator::EqualTo)), operators));
    matchType->setToolTip(QStringLiteral("The match type."));
    applyDefault(applyDefaults, matchType);

    Parameter *matchValue = addOption(std::make_unique<Parameter>(ParameterKind::Text, matchValueName,
                                                                  QStringLiteral("Value"), QString()));
    matchValue->setHighlightText(false);
    matchValue->setToolTip(QStringLiteral("The match value."));
    applyDefault(applyDefaults, matchValue);

    Parameter *matchCase = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, matchCaseSensitiveName, QStringLiteral("case sensitive"), true));
    matchCase->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    applyDefault(applyDefaults, matchCase);
}

std::unique_ptr<Transform> TransformNewRows::clone() const
{
    return cloneAs<TransformNewRows>();
}

QString TransformNewRows::displayName() const
{
    return QStringLiteral("New Rows");
}

QString TransformNewRows::typeName() const
{
    return QStringLiteral("New_Rows");
}

QString TransformNewRows::description() const
{
    return QStringLiteral("Add new rows.");
}

// Each group is listed only if the options that govern it are found; a failed lookup leaves out
// that group and not the others.
ParameterStates TransformNewRows::parameterStates() const
{
    ParameterStates states;
    if (const Parameter *numberHow = optionByName(numberHowName)) {
        states.append(qMakePair(numberConstName, numberHow->selectedIndex() == SameForEveryRow));
        states.append(qMakePair(numberColumnName, numberHow->selectedIndex() == FromColumn));
    }
    const Parameter *rowChoice = optionByName(forName);
    const Parameter *matchType = optionByName(matchTypeName);
    if (rowChoice && matchType) {
        const bool rowsWhere = rowChoice->selectedIndex() == RowsWhere;
        states.append(qMakePair(matchColumnName, rowsWhere));
        states.append(qMakePair(matchTypeName, rowsWhere));
        // The emptiness operators have nothing to compare with, so the value is disabled for them
        // even while the other match options are enabled.
        states.append(qMakePair(matchValueName,
                                rowsWhere && !isEmptinessOperator(toComparisonOperator(matchType->selectedIndex()))));
        states.append(qMakePair(matchCaseSensitiveName, rowsWhere));
    }
    if (const Parameter *kind = optionByName(asName)) {
        // A copy equals its original, so placing it above or below gives the same table and the
        // location has no effect.
        states.append(qMakePair(locationName, kind->selectedIndex() != Copied));
        states.append(qMakePair(userDefinedValueName, kind->selectedIndex() == UserDefined));
    }
    return states;
}

Dataset TransformNewRows::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *numberHow = optionByName(numberHowName);
    const Parameter *numberColumn = optionByName(numberColumnName);
    const Parameter *numberConst = optionByName(numberConstName);
    const Parameter *kind = optionByName(asName);
    const Parameter *userValue = optionByName(userDefinedValueName);
    const Parameter *location = optionByName(locationName);
    const Parameter *rowChoice = optionByName(forName);
    const Parameter *matchColumn = optionByName(matchColumnName);
    const Parameter *matchType = optionByName(matchTypeName);
    const Parameter *matchValue = optionByName(matchValueName);
    const Parameter *matchCase = optionByName(matchCaseSensitiveName);
    // An option that cannot be found ends the run with an empty dataset, without setting the error
    // flag.
    if (!numberHow || !numberColumn || !numberConst || !kind || !userValue || !location || !rowChoice
        || !matchColumn || !matchType || !matchValue || !matchCase) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    const Dataset &input = inputs.first()->dataset();
    const bool numberFromColumn = numberHow->selectedIndex() != SameForEveryRow;
    const int constantNumber = numberConst->toInt();
    // Nothing could be added, so the input is returned before any row is matched or any date
    // format looked up. With a column as the source this cannot be known before its cells are
    // read.
    if (!numberFromColumn && constantNumber == 0) {
        setResultText(QStringLiteral("No changes"));
        return input;
    }

    const int width = input.columnCount();
    output.setColumnCount(width);
    output.setColumnIds(input.columnIds());

    // Wider than int, because the additions are summed over all rows and each row may bring a
    // large number.
    qint64 added = 0;
    NumberFindings nonNumeric;
    NumberFindings negative;
    const int rowCount = input.rowCount();
    if (rowCount > 0) {
        const int newRowKind = kind->selectedIndex();
        // Left empty, this list serves as the blank row. User-defined rows fill it with the same
        // text once per column, and copied rows do not use it.
        QStringList newRow;
        if (newRowKind == UserDefined) {
            for (int column = 0; column < width; ++column)
                newRow.append(userValue->toString());
        }
        const bool above = location->selectedIndex() == Above;
        const int choice = rowChoice->selectedIndex();

        FilterTerms terms;
        // Emptied first, so that the condition appended below is the only term.
        terms.clear();
        // Collects the columns the condition may read, for the lookup of date formats below. It
        // stays empty unless rows are chosen by a condition.
        QSet<int> dateColumns;
        if (choice == RowsWhere) {
            terms.terms.append(Condition(matchColumn->columnId(), int(toComparisonOperator(matchType->selectedIndex())),
                                         matchValue->toString()));
            // An id that names no column of this input stands for any column, so the dates of each
            // one may matter: with a width of 3 the set becomes 0, 1 and 2.
            const DataIndex column = input.columnIndex(matchColumn->columnId());
            if (column.isValid()) {
                dateColumns.insert(column.value());
            } else {
                for (int c = 0; c < width; ++c)
                    dateColumns.insert(c);
            }
        }
        const bool caseSensitive = matchCase->toBool();
        const ColumnVariables variables(input.columnVariableHash());
        const ColumnDateFormats dateFormats = warnedConditionDateFormats(input, dateColumns);
        // Looked up in the dataset itself, so a stale source cannot point at another dataset's column.
        const DataIndex countColumn = input.columnIndex(numberColumn->columnId());

        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount);
            // True is already the answer for every row; the other choices narrow it. In an input
            // of one row, that row is both the first and the last.
            bool qualifies = true;
            if (choice == RowsWhere)
                qualifies = terms.matchRow(input, variables, row, dateFormats, caseSensitive);
            else if (choice == FirstRow)
                qualifies = row == 0;
            else if (choice == LastRow)
                qualifies = row == rowCount - 1;
            // Refers into the input, which the loop leaves unchanged, so the reference stays valid
            // while the output grows.
            const QStringList &cells = input.constRow(row);
            if (!qualifies) {
                // A row that does not qualify is kept without additions. Its number cell is not
                // read either, so a bad number there causes no warning.
                output.appendRow(cells, true);
                continue;
            }

            int count = constantNumber;
            if (numberFromColumn) {
                // The constant is dropped when a column is the source. The count then stays 0 if
                // the column is not found or its cell is unusable, and the row passes through
                // alone.
                count = 0;
                if (countColumn.isValid()) {
                    const QString &text = input.cell(row, countColumn);
                    bool ok = false;
                    const int number = textToInt(text, false, false, &ok);
                    // The flag tells the two failures apart: a cell read as -2 is filed as
                    // negative, one that cannot be read as an integer as non-numeric. Zero is
                    // valid and adds nothing without a warning.
                    if (ok && number >= 0)
                        count = number;
                    else
                        (ok ? negative : nonNumeric).add(text, input.columnName(countColumn), row);
                }
            }

            // One huge number would outgrow memory before its first check below.
            if (count >= rowsPerMemoryCheck && !resultFitsInMemory(qint64(output.rowCount()) + count + 1, width)) {
                // The 1 added in the check stands for the original row: a count of 250000 on an
                // empty output asks about 250001 rows. On failure the rows built so far are
                // discarded, so no partial table passes for a result.
                error = true;
                return Dataset();
            }
            // Blank and user-defined rows share one list made before the loop; only copies differ
            // from row to row. Being a reference, it copies no cells itself.
            const QStringList &made = newRowKind == Copied ? cells : newRow;
            // The original is written exactly once, either here or after its additions. With two
            // new rows, below gives original, new, new, and above gives new, new, original.
            if (!above)
                output.appendRow(cells, true);
            for (int i = 0; i < count; ++i) {
                // Lets the memory ceiling stop a run that one huge number would make endless.
                if (i > 0 && i % rowsPerMemoryCheck == 0) {
                    // The outer loop reports nothing while this one runs, so progress is sent from
                    // here as well. A count of 250000 gets here at i = 100000 and i = 200000; the
                    // test for i > 0 skips the first pass, where the remainder is 0 too.
                    emit processed(double(row) / rowCount);
                    ItemStop::throwIfRecorded();
                }
                output.appendRow(made, true);
            }
            // A negative constant gets past the early return, which looks for 0 alone. The loop
            // above then makes no rows, and the qMax keeps the total from sinking.
            added += qMax(count, 0);
            if (above)
                output.appendRow(cells, true);
        }
    }

    const QString label = numberColumn->label();
    const auto report = [this, &label](const NumberFindings &findings, const QString &what) {
        // Without findings there is neither a heading nor a closing blank line. That is the case
        // for both kinds whenever the constant is used, since only cells of the number column are
        // recorded.
        if (findings.count == 0)
            return;
        const QString heading = QStringLiteral("'%1' has %2 %3 %4:")
                                    .arg(label)
                                    .arg(findings.count)
                                    .arg(what, findings.count == 1 ? QStringLiteral("value") : QStringLiteral("values"));
        // The full count goes along with the listed texts, so the lines can account for the rest:
        // 8 found and 5 listed leave 3 others.
        const QStringList lines =
            findingLines(heading, findings.listed, findings.count, QStringLiteral("other"), QStringLiteral("others"));
        for (const QString &line : lines)
            addWarning(line);
        // The empty warning closes the block and keeps the two kinds of findings apart.
        addWarning(QString());
    };
    report(nonNumeric, QStringLiteral("non-numeric"));
    report(negative, QStringLiteral("negative"));

    // Stands outside the row check, so an input with a header but no rows keeps its header.
    if (input.hasHeader())
        output.setHeader(input.header());
    // Judged by the rows really made: if no row qualified or every number was 0, the text says
    // that nothing changed.
    setResultText(added > 0 ? newRowsAddedText(added) : QStringLiteral("No changes"));
    return output;
}
