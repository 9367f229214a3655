/*
 * Compares two columns of the input row by row and appends the outcome as a text column.
 * createParameters offers the operators by their texts, and execute turns the chosen text back
 * into an operator number before the loop. The date formats of both columns are also settled once
 * up front, so each row is judged under the same reading. evaluateCondition makes the comparison
 * itself; the code here prepares its arguments, counts the rows that hold and names the new
 * column.
 */
#include "transforms/column/transformcompare.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "transform/condition.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

const QString column1Name = QStringLiteral("Column1");
const QString comparisonName = QStringLiteral("Comparison");
const QString column2Name = QStringLiteral("Column2");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");

// comparisonOperatorFromText's answer for a text that names no operator.
constexpr int noOperator = 21;

// The texts are both what the user picks from and what execute converts back, so they must come
// from comparisonOperatorText, the counterpart of comparisonOperatorFromText.
QStringList operatorTexts()
{
    QStringList texts;
    const QList<int> operators = conditionOperators(false);
    for (const int op : operators)
        texts.append(comparisonOperatorText(op));
    return texts;
}

} // namespace

QSet<QString> TransformCompare::keywords() const
{
    return keywordsWith({"not", "than", "greater", "less", "equals", "comparisons", "2", "two",
                         "compares"});
}

void TransformCompare::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addNewNameParameters(applyDefaults);

    Parameter *first = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, column1Name, QStringLiteral("Column 1"), input));
    first->setToolTip(QStringLiteral("Select the first column to compare."));

    // The default is given as a text made by the same function as the list entries, so the two
    // cannot drift apart in wording.
    Parameter *comparison = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, comparisonName, QStringLiteral("Comparison"),
        comparisonOperatorText(ComparisonOperator::EqualTo), operatorTexts()));
    comparison->setToolTip(QStringLiteral("The comparison operator."));
    applyDefault(applyDefaults, comparison);

    Parameter *second = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, column2Name, QStringLiteral("Column 2"), input));
    second->setToolTip(QStringLiteral("Select the second column to compare."));

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    applyDefault(applyDefaults, caseSensitive);
}

std::unique_ptr<Transform> TransformCompare::clone() const
{
    return cloneAs<TransformCompare>();
}

QString TransformCompare::displayName() const
{
    return QStringLiteral("Compare Cols");
}

QString TransformCompare::typeName() const
{
    return QStringLiteral("Compare_Cols");
}

QString TransformCompare::description() const
{
    return QStringLiteral("Compare the values of two columns.");
}

// None of the four options added here depends on another, so only the states of the new-name
// options are returned.
ParameterStates TransformCompare::parameterStates() const
{
    return newNameStates();
}

Dataset TransformCompare::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    if (!input)
        return Dataset();
    const Parameter *first = optionByName(column1Name);
    const Parameter *comparison = optionByName(comparisonName);
    const Parameter *second = optionByName(column2Name);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    // A missing option gives an empty dataset with zero counts, whereas a missing input above
    // returns before any result text is set.
    if (!hasNewNameParameters() || !first || !comparison
        || !second || !caseSensitive) {
        setResultText(QStringLiteral("%1 true, %2 false").arg(formatInt(0, true), formatInt(0, true)));
        return Dataset();
    }

    const Dataset &source = *input;
    Dataset output = source;
    output.addColumn();
    const DataIndex target = output.lastColumn();
    const QString operatorText = comparison->toSelection();
    // The operator is resolved once, since it is the same for all rows; the text itself is kept
    // for the column name.
    const int op = comparisonOperatorFromText(operatorText);
    const bool matchCase = caseSensitive->toBool();
    const int firstNumber = first->toColumnIndex();
    const int secondNumber = second->toColumnIndex();
    const int rowCount = output.rowCount();
    int trueRows = 0;

    // Guards the loop against an unknown operator and against columns that are not chosen, whose
    // number is below 1. When it fails no cell is written and the automatic name is not applied,
    // and the counts below treat all rows as not true.
    if (op >= 0 && op < noOperator && firstNumber > 0 && secondNumber > 0) {
        const DataIndex firstColumn(firstNumber - 1);
        const DataIndex secondColumn(secondNumber - 1);
        // Asked for both columns together and keyed by zero-based column number, which is why the
        // lookups use the DataIndex values and not the option numbers.
        const ColumnDateFormats dateFormats =
            warnedConditionDateFormats(source, {firstColumn.value(), secondColumn.value()});
        const DateReading firstDates = dateFormats.value(firstColumn.value());
        const DateReading secondDates = dateFormats.value(secondColumn.value());
        // The second cells are the patterns of the regular-expression operators.
        RegexCache patterns;
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount);
            // Cells are read from the unchanged input, while results go to the copy. The pattern
            // cache is declared outside the loop so that it is shared by all rows.
            const bool holds = evaluateCondition(op, source.cell(row, firstColumn),
                                                 source.cell(row, secondColumn), firstDates,
                                                 secondDates, matchCase, &patterns);
            output.setValue(row, target, boolToString(holds));
            if (holds)
                ++trueRows;
        }

        // Takes the first word of the operator text for the name. Skipping empty parts ignores
        // leading spaces, and value(0) yields an empty string instead of failing when there is no
        // word at all.
        const QString symbol = operatorText.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
        const QStringList names = output.columnNames();
        // With columns Price and Cost and the symbol "=", the name offered is "Price = Cost". The
        // single arg call fills all markers at once, so a "%2" inside a column name stays as it
        // is.
        setLastColumnName(output, newColumnName(QStringLiteral("%1 %2 %3").arg(
                                      names.at(firstColumn.value()), symbol,
                                      names.at(secondColumn.value()))));
    }

    // The second figure is whatever is not true: 10 rows with 4 matches give "4 true, 6 false".
    setResultText(QStringLiteral("%1 true, %2 false")
                      .arg(formatInt(trueRows, true), formatInt(rowCount - trueRows, true)));
    return output;
}
