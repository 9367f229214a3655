/*
 * Joins consecutive rows into wider ones in one of three modes. createParameters sets up the
 * options, and execute reads the chosen mode and hands the input to the matching concat method.
 * Fixed mode knows its output width beforehand and appends rows directly. The other two collect
 * their new rows in PendingRows first, because the width is known only after the last row has been
 * read. execute then copies the column ids and sets the result text.
 */
#include "transforms/row/transformconcatrows.h"

#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "core/unicodecharacters.h"
#include "transform/condition.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <algorithm>

namespace {

// The options are created and looked up by these names. A lookup that finds nothing makes the
// concat methods return false, so both sides share one constant.
const QString modeName = QStringLiteral("Mode");
const QString rowsName = QStringLiteral("Rows");
const QString whileOrUntilName = QStringLiteral("While_Or_Until");
const QString matchesName = QStringLiteral("Matches");
const QString valueName = QStringLiteral("Value");
const QString keyColumnName = QStringLiteral("Key_Column");
const QString repeatKeyColumnName = QStringLiteral("Repeat_Key_Column");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString concatValueName = QStringLiteral("Concat_Value");

// The values are positions in the choice lists built by createParameters and are compared with
// selectedIndex(), so a list and its enum must keep the same order.
enum Mode { Fixed = 0, Variable = 1, ByKey = 2 };
enum NewRowValue { Omit = 0, AddToRowEnd = 1, AddToRowStart = 2 };

// The new rows of the variable and key modes, kept until the widest is known
// so that the output is widened once rather than at every wider row.
class PendingRows
{
public:
    // Ends the row being built and leaves pending empty for the next one. An empty pending adds
    // nothing, so two ending cells in a row make no blank row when their values are omitted.
    void flush(QStringList &pending)
    {
        if (pending.isEmpty())
            return;
        // The width only grows: rows of 3, 5 and 2 cells leave it at 5.
        m_width = qMax(m_width, int(pending.size()));
        m_rows.append(pending);
        pending.clear();
    }
    int width() const { return m_width; }
    const QList<QStringList> &rows() const { return m_rows; }

private:
    QList<QStringList> m_rows;
    int m_width = 0;
};

// The names repeated as often as needed to cover count columns, then cut.
QStringList repeatedNames(const QStringList &names, int count)
{
    QStringList repeated;
    if (names.isEmpty())
        return repeated;
    repeated.reserve(count);
    // The current size is also the position of the next name, so its remainder wraps around: A, B,
    // C for 7 columns gives A, B, C, A, B, C, A.
    while (repeated.size() < count)
        repeated.append(names.at(repeated.size() % names.size()));
    return repeated;
}

} // namespace

QSet<QString> TransformConcatRows::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("consecutive") << QStringLiteral("joins") << QStringLiteral("merges")
          << QStringLiteral("concatenates");
    return words;
}

void TransformConcatRows::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Without inputs the key column option is created with a null source.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    const QStringList modes{QStringLiteral("Fixed"), QStringLiteral("Variable"), QStringLiteral("By key")};
    Parameter *mode = addOption(std::make_unique<Parameter>(ParameterKind::Selection, modeName,
                                                            QStringLiteral("Mode"), modes.first(), modes));
    mode->setToolTip(QStringLiteral(
        "Choose how to concatenate rows:\n"
        "Fixed: Concatenate a fixed number of rows itno each new row.\n"
        "Variable: Concatenate rows according to the values in each cell.\n"
        "By key: Concatenate all consecutive rows with the same key value.\n"
        "Click the ? button for details."));
    applyDefault(applyDefaults, mode);

    Parameter *rows = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, rowsName, QStringLiteral("Create 1 row from every"), 2));
    // One row per group would join nothing, so 2 is the smallest useful number.
    rows->setMinimum(2);
    rows->setToolTip(QStringLiteral("How many rows to concatenate into 1 new row."));
    applyDefault(applyDefaults, rows);

    // "Until" must stay first, as concatVariable takes index 0 to mean it.
    const QStringList whileOrUntil{QStringLiteral("Until"), QStringLiteral("While")};
    Parameter *concatenate = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, whileOrUntilName, QStringLiteral("Concatenate"), whileOrUntil.first(),
        whileOrUntil));
    concatenate->setToolTip(
        QStringLiteral("Whether to keep concatenating values until or while a condition is met."));
    applyDefault(applyDefaults, concatenate);

    // Choice i is operator i, so the selected index is the operator.
    QStringList operators;
    for (const int op : conditionOperators(false))
        operators.append(comparisonOperatorText(op));
    Parameter *matches = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, matchesName, QStringLiteral("Matches"),
        comparisonOperatorText(int(ComparisonOperator::EqualTo)), operators));
    matches->setToolTip(QStringLiteral("The comparison operator."));
    applyDefault(applyDefaults, matches);

    Parameter *value = addOption(std::make_unique<Parameter>(ParameterKind::Text, valueName,
                                                             QStringLiteral("Value"), QString()));
    value->setToolTip(QStringLiteral("The value to match."));
    applyDefault(applyDefaults, value);

    Parameter *keyColumn = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, keyColumnName, QStringLiteral("Key column"), input));
    keyColumn->setToolTip(QStringLiteral("Select the column to use as a key. Consecutive rows with the "
                                         "same key value will be concatenated."));

    Parameter *repeatKey = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, repeatKeyColumnName, QStringLiteral("repeat key column"), true));
    repeatKey->setToolTip(QStringLiteral("Uncheck to keep only the first key column."));
    applyDefault(applyDefaults, repeatKey);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    applyDefault(applyDefaults, caseSensitive);

    // The order follows NewRowValue: Omit, AddToRowEnd, AddToRowStart.
    const QStringList newRowValues{QStringLiteral("Omit"), QStringLiteral("Add to row end"),
                                   QStringLiteral("Add to row start")};
    Parameter *concatValue = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, concatValueName, QStringLiteral("New row value"), newRowValues.first(),
        newRowValues));
    concatValue->setToolTip(QStringLiteral("What to do with the value that denotes a new row."));
    applyDefault(applyDefaults, concatValue);
}

std::unique_ptr<Transform> TransformConcatRows::clone() const
{
    return cloneAs<TransformConcatRows>();
}

QString TransformConcatRows::displayName() const
{
    return QStringLiteral("Concat Rows");
}

QString TransformConcatRows::typeName() const
{
    return QStringLiteral("Concat_Rows");
}

QString TransformConcatRows::description() const
{
    return QStringLiteral("Concatenate multiple consecutive rows into a single row.");
}

ParameterStates TransformConcatRows::parameterStates() const
{
    const Parameter *mode = optionByName(modeName);
    if (!mode)
        return ParameterStates();
    const int m = mode->selectedIndex();
    // Each option is paired with whether the chosen mode reads it. Case sensitivity is shared by
    // the condition of Variable and the key comparison of ByKey; the others belong to one mode.
    return {qMakePair(rowsName, m == Fixed),
            qMakePair(whileOrUntilName, m == Variable),
            qMakePair(matchesName, m == Variable),
            qMakePair(valueName, m == Variable),
            qMakePair(caseSensitiveName, m == Variable || m == ByKey),
            qMakePair(concatValueName, m == Variable),
            qMakePair(keyColumnName, m == ByKey),
            qMakePair(repeatKeyColumnName, m == ByKey)};
}

Dataset TransformConcatRows::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Dataset output;
    // Anything but a single input gives an empty dataset and leaves error as it was.
    if (inputs.size() != 1)
        return output;
    const Dataset &input = inputs.first()->dataset();

    // Without rows (or cells) there is nothing to join.
    if (!input.hasRows() || input.hasNoColumns()) {
        output = input;
    } else if (const Parameter *mode = optionByName(modeName)) {
        // The results of the concat methods are not needed here: a missing option leaves output
        // empty, and a lack of memory is reported through error.
        switch (mode->selectedIndex()) {
        case Variable:
            concatVariable(input, output);
            break;
        case ByKey:
            concatByKey(input, output);
            break;
        default:
            concatFixed(input, output, error);
            break;
        }
        // In each mode the first cells of a new row come from the input's columns in their order,
        // so the leading output columns take over their ids. The minimum makes this copy nothing
        // when output was left without columns.
        const int identified = qMin(input.columnCount(), output.columnCount());
        for (int column = 0; column < identified; ++column)
            output.setColumnId(column, input.columnId(column));
    }

    // After a failure the result text is not set.
    if (error)
        return output;
    setResultText(output == input ? QStringLiteral("No changes")
                                  : QStringLiteral("%1 rows concatenated into %2")
                                        .arg(formatInt(input.rowCount(), true),
                                             formatInt(output.rowCount(), true)));
    return output;
}

bool TransformConcatRows::concatFixed(const Dataset &input, Dataset &output, bool &error)
{
    const Parameter *rows = optionByName(rowsName);
    if (!rows)
        return false;
    const int rowCount = input.rowCount();
    const int perGroup = rows->toInt();
    // Passing the input through also keeps a 0 from reaching the division below.
    if (perGroup < 2) {
        output = input;
        return true;
    }
    // A group of more rows than the input has still gives its full width.
    const qint64 newRowCount = (qint64(rowCount) + perGroup - 1) / perGroup;
    // Tested before output is widened, since a large group size multiplies the column count even
    // for an input of few rows.
    if (!resultFitsInMemory(newRowCount, qint64(input.columnCount()) * perGroup)) {
        error = true;
        return false;
    }
    const int width = input.columnCount();
    output.setColumnCount(width * perGroup);
    // The counter is 64-bit because adding a large group size to it could pass the range of int
    // before the loop ends.
    for (qint64 first = 0; first < rowCount; first += perGroup) {
        reportRowProgress(int(first), rowCount);
        QStringList joined;
        joined.reserve(width * perGroup);
        // The last group stops at the end of the input, so its joined list can be shorter than the
        // output is wide.
        const int end = int(qMin<qint64>(first + perGroup, rowCount));
        for (int row = int(first); row < end; ++row)
            joined.append(input.constRow(row));
        output.appendRow(joined, true);
    }
    if (input.hasHeader())
        output.setHeader(repeatedNames(input.header(), output.columnCount()));
    return true;
}

// Treats the cells as one stream, read row by row from left to right, and cuts it where the
// condition says so. Row borders play no part after the first row: with rows (a, b), (c, x), (d,
// e), "Until" equal to x and the value omitted, the new rows are (a, b, c) and (d, e).
bool TransformConcatRows::concatVariable(const Dataset &input, Dataset &output)
{
    const Parameter *whileOrUntil = optionByName(whileOrUntilName);
    const Parameter *matches = optionByName(matchesName);
    const Parameter *value = optionByName(valueName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    const Parameter *concatValue = optionByName(concatValueName);
    if (!whileOrUntil || !matches || !value || !caseSensitive || !concatValue)
        return false;

    const bool until = whileOrUntil->selectedIndex() == 0;
    const int op = matches->selectedIndex();
    const QString matchValue = value->toString();
    const int newRowValue = concatValue->selectedIndex();
    const bool matchCase = caseSensitive->toBool();

    QSet<int> allColumns;
    for (int column = 0; column < input.columnCount(); ++column)
        allColumns.insert(column);
    const ColumnDateFormats dateFormats = warnedConditionDateFormats(input, allColumns);
    QVector<DateReading> columnDates;
    // Looked up once per column, so that the loop over the cells can go by position.
    for (int column = 0; column < input.columnCount(); ++column)
        columnDates.append(dateFormats.value(column));

    const DateReading noDates;
    // Shared by all cells of the run, so it must outlive the loops.
    RegexCache regexes;
    PendingRows rows;
    const int rowCount = input.rowCount();
    // The first row starts the first new row untested.
    QStringList pending = input.constRow(0);
    for (int row = 1; row < rowCount; ++row) {
        const QStringList &cells = input.constRow(row);
        for (int column = 0; column < cells.size(); ++column) {
            reportRowProgress(row, rowCount);
            const QString &cell = cells.at(column);
            const DateReading &dates = column < columnDates.size() ? columnDates.at(column) : noDates;
            const bool test = evaluateCondition(op, cell, matchValue, dates, dates, matchCase, &regexes);
            // One comparison serves both settings. With "Until" a cell joins while the test is
            // false and a true test ends the row; with "While" a true test joins and a false one
            // ends it.
            if (test != until) {
                pending.append(cell);
                continue;
            }
            // The ending cell x between b and c gives (b, x) and (c) here, (b) and (x, c) when
            // added to the start, and (b) and (c) when omitted. The end case must come before the
            // flush and the start case after it.
            if (newRowValue == AddToRowEnd)
                pending.append(cell);
            rows.flush(pending);
            if (newRowValue == AddToRowStart)
                pending.append(cell);
        }
    }
    // The last new row has no ending cell after it, so it is stored here.
    rows.flush(pending);

    // Never narrower than the input, even when every new row is shorter than an input row.
    output.setColumnCount(qMax(input.columnCount(), rows.width()));
    for (const QStringList &row : rows.rows())
        output.appendRow(row, true);
    if (input.hasHeader()) {
        // Cells no longer stay under their original column, so the names are not repeated as in
        // the other modes: the added columns get empty ones.
        QStringList names = input.header().mid(0, output.columnCount());
        while (names.size() < output.columnCount())
            names.append(QString());
        output.setHeader(names);
    }
    return true;
}

// Only neighbouring rows are compared, so equal keys further apart stay separate: the keys A, A,
// B, A give three new rows. A key that cannot be found in the input returns it unchanged.
bool TransformConcatRows::concatByKey(const Dataset &input, Dataset &output)
{
    const Parameter *keyColumn = optionByName(keyColumnName);
    const Parameter *repeatKey = optionByName(repeatKeyColumnName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    if (!keyColumn || !repeatKey || !caseSensitive)
        return false;
    // Resolved in the dataset being joined, so a stale source cannot point
    // at another dataset's column.
    const DataIndex key = input.columnIndex(keyColumn->columnId());
    if (!key.isValid()) {
        output = input;
        return true;
    }

    const Qt::CaseSensitivity sensitivity = caseSensitive->toBool() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    PendingRows rows;
    QStringList pending;
    const int rowCount = input.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        // pending is empty only at the first row, so this check also keeps row - 1 from going
        // below 0.
        if (!pending.isEmpty()
            && !equalTexts(input.cell(row - 1, key), input.cell(row, key), sensitivity))
            rows.flush(pending);
        pending.append(input.constRow(row));
    }
    rows.flush(pending);

    const int width = input.columnCount();
    // Each joined row is a series of blocks as wide as the input, so this is the width of the
    // longest run before any key column is dropped.
    const int joinedWidth = qMax(width, rows.width());
    // The key column of every block after the first, when only the first is kept.
    QVector<bool> kept(joinedWidth, true);
    if (!repeatKey->toBool()) {
        // Starts at the key column of the last block and steps back one block at a time, stopping
        // before the first. With width 3, key column 1 and a joined width of 9, positions 7 and 4
        // are dropped and 1 is kept.
        for (int position = joinedWidth - width + key.value(); position > key.value(); position -= width)
            kept[position] = false;
    }
    // Rows and header both go through this filter, so the names stay above their cells. It expects
    // the full joined layout, as kept is indexed by position before the drop.
    const auto keptCells = [&kept](const QStringList &cells) {
        QStringList result;
        result.reserve(cells.size());
        for (int i = 0; i < cells.size(); ++i) {
            if (i >= kept.size() || kept.at(i))
                result.append(cells.at(i));
        }
        return result;
    };

    // Counts the columns left after the drop: 9 joined columns with 2 dropped give 7.
    output.setColumnCount(int(std::count(kept.cbegin(), kept.cend(), true)));
    for (const QStringList &row : rows.rows())
        output.appendRow(keptCells(row), true);
    if (input.hasHeader())
        output.setHeader(keptCells(repeatedNames(input.header(), joinedWidth)));
    return true;
}
