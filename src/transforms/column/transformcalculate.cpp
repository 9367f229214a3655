/*
 * Appends one calculated column to a copy of the input dataset, one row at a time.
 * createParameters sets up the operation and, for each of two values, a type, a column and a
 * constant; execute and parameterStates find these options again by name, so they yield nothing
 * useful until it has run. The chosen label is turned back into an operation id, and that id
 * decides whether the second value counts at all. execute settles column numbers, date formats and
 * column names once, then hands them to a CalculateRow that evaluates each row. Failures gather in
 * a CappedMessages object and become warnings after the loop.
 */
#include "transforms/column/transformcalculate.h"

#include "core/appaccess.h"
#include "core/cellcomparison.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/column/calculaterow.h"
#include "transforms/column/cappedmessages.h"

#include <array>

namespace {

const QString operationName = QStringLiteral("Operation");
const QString type1Name = QStringLiteral("Type1");
const QString column1Name = QStringLiteral("Column1");
const QString constant1Name = QStringLiteral("Constant1");
const QString type2Name = QStringLiteral("Type2");
const QString column2Name = QStringLiteral("Column2");
const QString constant2Name = QStringLiteral("Constant2");

// Position of "Constant" among the options of Type1 and Type2.
constexpr int constantType = 1;
// Limit given to the CappedMessages object of one run, so a column full of bad cells does not
// produce a warning for every row.
constexpr int messagedFailures = 5;
// Sample size for guessing a column's date format in decideDate; a column's format is decided from
// this sample, not from a full scan.
constexpr int sampledCells = 50;

// The labels by operation id.
const std::array<const char *, TransformCalculate::OperationCount> labels = {
    "+ Add", "- Subtract", "* Multiply", "/ Divide", "^ Power", "Abs", "Ceiling", "Floor",
    "Round", "Sign", "Increment", "Decrement", "DayOfWeek", "DayOfMonth", "DayOfYear", "Month",
    "Year", "MSecsToDateTime", "DateTimeToMSecs", "Length", "Log10", "Ln", "% Modulus",
    "WeekOfYear", "DateToJulianDay", "LevDistance", "Maximum", "Minimum", "Or", "And", "Xor",
    "Log2", "IndexOf", "LastIndexOf", "JulianDayToDate", "Quarter", "WordCount", "DaysInMonth",
    "DaysInYear", "Occurrences", "MSecsToTime", "TimeToMSecs", "AndBitwise", "OrBitwise",
    "XorBitwise"};

// Labels in the order they are offered, which is not the order of the ids: position 5 holds "%
// Modulus", whose id is 22. A selected index must therefore not be used as an operation id; the
// way back is operationFromLabel.
QStringList operationLabels()
{
    QStringList texts;
    const QList<int> order = TransformCalculate::operationOrder();
    for (const int operation : order)
        texts.append(TransformCalculate::operationLabel(operation));
    return texts;
}

// The order matters, because the callers compare the selected index with constantType: "Constant"
// has to stay at position 1.
QStringList typeOptions()
{
    return {QStringLiteral("Column"), QStringLiteral("Constant")};
}

// Without a settings store the list is empty, so no format is offered to the date decisions.
QStringList dateFormatsOfSettings()
{
    const Settings *store = settings();
    return store ? store->dateFormatList() : QStringList();
}

// Whether the values of an operand read as dates, and in which format: a
// column when its leading cells all read in one format (the format every
// cell holds to best), a constant when it reads in one of the formats.
void decideDate(CalculateOperand &operand, const Dataset &dataset, int column,
                const QString &constant, const QStringList &dateFormats)
{
    // The operand's fromColumn must be set before this call. The column index is zero-based and is
    // read only in this branch, so a constant operand may come with -1.
    if (operand.fromColumn) {
        const ColumnDateGuess guess = dataset.guessColumnDateFormat(column, dateFormats, sampledCells);
        operand.isDate = guess.isDateColumn;
        operand.dateFormat = guess.format;
        // Only a guess flagged as revisited hands the whole format list on to the operand; a
        // constant operand does not get it.
        if (guess.revisited)
            operand.otherDateFormats = dateFormats;
    } else {
        // The date itself is thrown away here; only its validity and the format written into the
        // operand are kept.
        operand.isDate = textToDateWithFormats(constant, dateFormats, &operand.dateFormat).isValid();
    }
    // Keeps the rule that a format is present only on a date operand, whatever the guess or the
    // parse left behind.
    if (!operand.isDate)
        operand.dateFormat.clear();
}

} // namespace

// Besides setting the order of the list, this is what operationFromLabel and keywords walk
// through. An id left out here could not be selected, and its label would be read back as Add. The
// operations with symbols come first, the others follow roughly by alphabet.
QList<int> TransformCalculate::operationOrder()
{
    return {Add,        Subtract,      Multiply,        Divide,       Power,       Modulus,
            Abs,        And,           AndBitwise,      Ceiling,      DateTimeToMSecs,
            DateToJulianDay,           DaysInMonth,     DaysInYear,   DayOfWeek,   DayOfMonth,
            DayOfYear,  Decrement,     Floor,           Increment,    IndexOf,
            JulianDayToDate,           LastIndexOf,     Length,       LevDistance, Log10,
            Log2,       Ln,            Maximum,         Minimum,      Month,
            MSecsToDateTime,           MSecsToTime,     Occurrences,  Or,          OrBitwise,
            Quarter,    Round,         Sign,            TimeToMSecs,  WeekOfYear,  WordCount,
            Xor,        XorBitwise,    Year};
}

QString TransformCalculate::operationLabel(int operation)
{
    // OperationCount is the size of the label table, so it is itself out of range. The check has
    // to precede the cast to size_t, which would turn a negative id into a huge index.
    if (operation < 0 || operation >= OperationCount)
        return QString();
    return QString::fromLatin1(labels[size_t(operation)]);
}

int TransformCalculate::operationFromLabel(const QString &label)
{
    const QList<int> order = operationOrder();
    for (const int operation : order) {
        // The match is exact, including case and the symbol: "+ Add" is found, "Add" is not and
        // only reaches the same id through the fallback below.
        if (operationLabel(operation) == label)
            return operation;
    }
    return Add;
}

// Decides in three places what happens to the second value: whether its editors are active,
// whether execute reads it, and which form the automatic name takes. A new operation on two values
// must be listed here, or it gets an empty second value.
bool TransformCalculate::isTwoValueOperation(int operation)
{
    switch (operation) {
    case Add:
    case Subtract:
    case Multiply:
    case Divide:
    case Power:
    case Modulus:
    case LevDistance:
    case Maximum:
    case Minimum:
    case Or:
    case And:
    case Xor:
    case IndexOf:
    case LastIndexOf:
    case Occurrences:
    case AndBitwise:
    case OrBitwise:
    case XorBitwise:
        return true;
    default:
        return false;
    }
}

QString TransformCalculate::operationSymbol(int operation)
{
    // Only the labels that begin with a symbol hold a space: "+ Add".
    const QString label = operationLabel(operation);
    // "+ Add" has its space at 1 and gives "+"; "Maximum" has none, so indexOf returns -1 and the
    // whole label is returned.
    const int space = label.indexOf(QLatin1Char(' '));
    return space > 0 ? label.left(space) : label;
}

QSet<QString> TransformCalculate::keywords() const
{
    QSet<QString> words = keywordsWith(
        {"1970",        "absolute",     "add",         "and",         "arithmetic", "binary",
         "bitwise",     "boolean",      "calculate",   "calendar",    "ceiling",    "columns",
         "compute",     "conversions",  "convert",     "dates",       "datetime",   "days",
         "decrement",   "difference",   "divide",      "epoch",       "exponent",   "find",
         "floor",       "formula",      "hours",       "increment",   "indexof",    "julian",
         "lastindexof", "leap",         "length",      "levenshtein", "logarithm",  "maximum",
         "milli",       "milliseconds", "minimum",     "minus",       "minutes",    "modulus",
         "months",      "msecs",        "multiply",    "or",          "plus",       "power",
         "product",     "put",          "quarter",     "rounding",    "seconds",    "sign",
         "substring",   "subtract",     "sum",         "times",       "timestamp",  "unary",
         "unix",        "variables",    "weeks",       "words",       "xor",        "years"});
    // And the last word of each label: "+ Add" gives add.
    const QList<int> order = operationOrder();
    // A label without a space splits into a single part, so last() has an element in either case:
    // "DayOfWeek" gives "dayofweek". Words already in the set, such as "minimum", are simply
    // merged.
    for (const int operation : order)
        words.insert(operationLabel(operation).split(QLatin1Char(' ')).last().toLower());
    return words;
}

void TransformCalculate::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // With no inputs the column options are still created, with a null source item.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addNewNameParameters(applyDefaults);

    const QStringList operations = operationLabels();
    Parameter *operation = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, operationName, QStringLiteral("Operation"), operations.first(),
        operations));
    applyDefault(applyDefaults, operation);
    operation->setToolTip(QStringLiteral("The operation to perform.\nClick the ? button for details."));

    // Adds the three options of one value. The column and the constant share the label "Value 1"
    // or "Value 2", which works because parameterStates activates at most one of the two.
    const auto addValue = [this, input, applyDefaults](const QString &typeName,
                                                       const QString &columnName,
                                                       const QString &constantName, int number) {
        Parameter *type = addOption(std::make_unique<Parameter>(
            ParameterKind::Selection, typeName, QStringLiteral("Value %1 type").arg(number),
            QStringLiteral("Column"), typeOptions()));
        applyDefault(applyDefaults, type);
        addOption(std::make_unique<Parameter>(ParameterKind::SingleColumn, columnName,
                                              QStringLiteral("Value %1").arg(number), input));
        addOption(std::make_unique<Parameter>(ParameterKind::Text, constantName,
                                              QStringLiteral("Value %1").arg(number), QString()));
    };
    addValue(type1Name, column1Name, constant1Name, 1);
    addValue(type2Name, column2Name, constant2Name, 2);
}

std::unique_ptr<Transform> TransformCalculate::clone() const
{
    return cloneAs<TransformCalculate>();
}

QString TransformCalculate::displayName() const
{
    return QStringLiteral("Calculate");
}

QString TransformCalculate::typeName() const
{
    return QStringLiteral("Calculate");
}

QString TransformCalculate::description() const
{
    return QStringLiteral("Perform calculations on 1 or 2 columns to create a new column.");
}

// Works out which options apply to the current choices. Although const, it also rewrites the tool
// tips through the option pointers, so the wording follows the operation each time the states are
// asked for.
ParameterStates TransformCalculate::parameterStates() const
{
    Parameter *operation = optionByName(operationName);
    Parameter *type1 = optionByName(type1Name);
    Parameter *column1 = optionByName(column1Name);
    Parameter *constant1 = optionByName(constant1Name);
    Parameter *type2 = optionByName(type2Name);
    Parameter *column2 = optionByName(column2Name);
    Parameter *constant2 = optionByName(constant2Name);
    ParameterStates states = newNameStates();
    if (states.isEmpty() || !operation || !type1 || !column1 || !constant1 || !type2
        || !column2 || !constant2)
        return ParameterStates();

    // Column and constant get opposite states. For "Abs" on a constant, Constant1 is true, Column1
    // is false, and the three options of the second value are all false.
    const bool firstIsConstant = type1->selectedIndex() == constantType;
    states << qMakePair(column1Name, !firstIsConstant) << qMakePair(constant1Name, firstIsConstant);
    if (isTwoValueOperation(operationFromLabel(operation->toSelection()))) {
        const bool secondIsConstant = type2->selectedIndex() == constantType;
        states << qMakePair(type2Name, true) << qMakePair(column2Name, !secondIsConstant)
               << qMakePair(constant2Name, secondIsConstant);
        type1->setToolTip(QStringLiteral("Select whether the first value is a column or a constant."));
        column1->setToolTip(QStringLiteral("Set the first value as a column."));
        constant1->setToolTip(QStringLiteral("Set the first value as a constant."));
        type2->setToolTip(QStringLiteral("Select whether the second value is a column or a constant."));
        column2->setToolTip(QStringLiteral("Set the second value as a column."));
        constant2->setToolTip(QStringLiteral("Set the second value as a constant."));
    } else {
        states << qMakePair(type2Name, false) << qMakePair(column2Name, false)
               << qMakePair(constant2Name, false);
        type1->setToolTip(QStringLiteral("Select whether the value is a column or a constant."));
        column1->setToolTip(QStringLiteral("Set the value as a column."));
        constant1->setToolTip(QStringLiteral("Set the value as a constant."));
    }
    return states;
}

Dataset TransformCalculate::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    if (!input)
        return Dataset();
    const Parameter *operationParameter = optionByName(operationName);
    const Parameter *type1 = optionByName(type1Name);
    const Parameter *column1 = optionByName(column1Name);
    const Parameter *constant1 = optionByName(constant1Name);
    const Parameter *type2 = optionByName(type2Name);
    const Parameter *column2 = optionByName(column2Name);
    const Parameter *constant2 = optionByName(constant2Name);
    // Both counts go into the result text on the early exits too, so a run that calculates nothing
    // still reports figures.
    const auto setCounts = [this](qint64 succeeded, qint64 failed) {
        setResultText(QStringLiteral("%1 calculations succeeded, %2 failed")
                          .arg(formatInt(succeeded, true), formatInt(failed, true)));
    };
    if (!hasNewNameParameters() || !operationParameter
        || !type1 || !column1 || !constant1 || !type2 || !column2 || !constant2) {
        setCounts(0, 0);
        return Dataset();
    }

    const Dataset &source = *input;
    Dataset output = source;
    // The column has to be added before lastColumn is asked for, so that target is the new column
    // and not the last one of the input.
    output.addColumn();
    const DataIndex target = output.lastColumn();
    const int rowCount = output.rowCount();

    const int operation = operationFromLabel(operationParameter->toSelection());
    const bool twoValues = isTwoValueOperation(operation);
    CalculateOperand first;
    CalculateOperand second;
    // Set for both operands even when the operation takes one value, so later uses of the second
    // operand also test twoValues.
    first.fromColumn = type1->selectedIndex() != constantType;
    second.fromColumn = type2->selectedIndex() != constantType;
    const int firstNumber = column1->toColumnIndex();
    const int secondNumber = column2->toColumnIndex();
    // Column numbers from the options count from 1, and below 1 means no column is chosen. In that
    // case no row is calculated and all rows count as failed. An unset second column does not
    // matter for an operation on one value.
    if ((first.fromColumn && firstNumber < 1) || (twoValues && second.fromColumn && secondNumber < 1)) {
        setCounts(0, rowCount);
        return output;
    }

    // The date decisions hold for the whole run; the second value is only
    // ever a date when the first is one, read first in the first's format.
    QStringList dateFormats = dateFormatsOfSettings();
    decideDate(first, source, firstNumber - 1, constant1->toString(), dateFormats);
    if (twoValues && first.isDate) {
        // Comes after the first decision because it needs that format, and must not influence it.
        // With "d/M/yyyy" in front, a second value of 3/4/2024 is tried as 3 April before a
        // month-first format gets its turn.
        dateFormats.prepend(first.dateFormat);
        decideDate(second, source, secondNumber - 1, constant2->toString(), dateFormats);
    }
    // The names are filled in before CalculateRow is built below, so it receives complete
    // operands.
    if (first.fromColumn)
        first.columnName = source.columnName(firstNumber - 1);
    if (second.fromColumn && twoValues)
        second.columnName = source.columnName(secondNumber - 1);

    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the loop starts. As a local it lives until the function is left, by return
    // or by exception.
    const ComparisonCachesGuard clearCachesAtEnd;
    CappedMessages messages(messagedFailures);
    // Receives the message collector, which is declared first and so outlives it; execute reads
    // the collected problems once the loop is done.
    CalculateRow rules(operation, first, second, messages);
    // For a constant operand the index may be -1; the loop reads a column only when fromColumn is
    // set.
    const DataIndex firstColumn(firstNumber - 1);
    const DataIndex secondColumn(secondNumber - 1);
    int succeeded = 0;
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        const QString firstValue =
            first.fromColumn ? output.cell(row, firstColumn) : constant1->toString();
        QString secondValue;
        if (twoValues)
            secondValue = second.fromColumn ? output.cell(row, secondColumn) : constant2->toString();
        // Starts at false for each row, so one row's success cannot carry over to the next. The
        // returned text is stored whether or not the row succeeded; only the counter depends on
        // the flag.
        bool success = false;
        output.setValue(row, target, rules.evaluate(firstValue, secondValue, row, success));
        if (success)
            ++succeeded;
    }

    const QStringList names = output.columnNames();
    // Gives the text standing for an operand in the automatic name. The number counts from 1,
    // hence the -1. Constants are trimmed in names with two values but kept as typed in names with
    // one.
    const auto operandName = [&names](const CalculateOperand &operand, int number,
                                      const QString &constant, bool trimmed) {
        if (operand.fromColumn)
            return names.at(number - 1);
        return trimmed ? constant.trimmed() : constant;
    };
    const QString symbol = operationSymbol(operation);
    QString automaticName;
    if (!twoValues) {
        automaticName = QStringLiteral("%1(%2)").arg(
            symbol, operandName(first, firstNumber, constant1->toString(), false));
    } else {
        const QString firstName = operandName(first, firstNumber, constant1->toString(), true);
        const QString secondName = operandName(second, secondNumber, constant2->toString(), true);
        // A one-character symbol goes between the names, as in "Price*2"; a longer one is written
        // like a function, as in "Maximum(Price,Tax)". Passing all three texts to one arg call
        // replaces the markers in a single pass, so a column name containing "%2" is not taken for
        // a marker.
        automaticName = symbol.size() == 1
            ? firstName + symbol + secondName
            : QStringLiteral("%1(%2,%3)").arg(symbol, firstName, secondName);
    }
    setLastColumnName(output, newColumnName(automaticName));

    if (messages.problemCount() > 0) {
        for (const QString &line : messages.lines())
            addWarning(line);
        // An empty warning closes the block, and only when there were problems to list.
        addWarning(QString());
    }
    // Failures are derived from the row count, so the two figures add up to it: 100 rows with 97
    // successes report 3 failed.
    setCounts(succeeded, rowCount - succeeded);
    return output;
}
