/*
 * Moves the values of the selected columns by a number of rows within a copy of the input, leaving
 * other columns as they are. execute turns amount and direction into one signed shift, and for
 * each target cell works out which input row it takes its value from. Rows that would come from
 * beyond either end wrap around or get the fill text, depending on the wraparound option. Cells
 * whose text really differs are counted for the result text.
 */
#include "transforms/column/transformoffset.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

const QString columnsName = QStringLiteral("Columns");
const QString amountName = QStringLiteral("Offset_Amount");
const QString directionName = QStringLiteral("Offset_Direction");
const QString wraparoundName = QStringLiteral("Wraparound");
const QString newValueName = QStringLiteral("New_Value");

// Position of "Down" among the direction options.
constexpr int down = 1;

} // namespace

QSet<QString> TransformOffset::keywords() const
{
    return keywordsWith({"shuffle", "stagger", "offset"});
}

void TransformOffset::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *columns = addOption(std::make_unique<Parameter>(
        ParameterKind::MultipleColumns, columnsName, QStringLiteral("Columns"), input));
    columns->selectOnlyColumn();

    Parameter *amount = addOption(
        std::make_unique<Parameter>(ParameterKind::Int, amountName, QStringLiteral("Offset"), 0));
    amount->setHighlightZero(true);
    amount->setToolTip(QStringLiteral("How many rows up or down to offset the selected column(s)."));

    // execute compares the selected position with the constant down, so the order of Up and Down
    // here must not change without it.
    Parameter *direction = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, directionName, QStringLiteral("Direction"),
        QStringLiteral("Down"), QStringList{QStringLiteral("Up"), QStringLiteral("Down")}));
    applyDefault(applyDefaults, direction);
    direction->setToolTip(QStringLiteral("The offset direction."));

    Parameter *wraparound = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, wraparoundName, QStringLiteral("wraparound"), false));
    applyDefault(applyDefaults, wraparound);
    wraparound->setToolTip(QStringLiteral("Check to wraparound values pushed off the top or bottom."));

    // An empty fill value is a valid choice.
    Parameter *newValue = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, newValueName, QStringLiteral("New value"), QString()));
    newValue->setHighlightText(false);
    applyDefault(applyDefaults, newValue);
    newValue->setToolTip(QStringLiteral("The value to be set for any newly empty cells."));
}

std::unique_ptr<Transform> TransformOffset::clone() const
{
    return cloneAs<TransformOffset>();
}

QString TransformOffset::displayName() const
{
    return QStringLiteral("Offset");
}

QString TransformOffset::typeName() const
{
    return QStringLiteral("Offset");
}

QString TransformOffset::description() const
{
    return QStringLiteral("Offset values up or down in the selected column(s).");
}

ParameterStates TransformOffset::parameterStates() const
{
    const Parameter *wraparound = optionByName(wraparoundName);
    if (!wraparound)
        return ParameterStates();
    // The flag paired with the fill value is true only while wraparound is off: with wrapping,
    // each target row finds an input row, so execute has no use for the fill.
    return {qMakePair(newValueName, !wraparound->toBool())};
}

Dataset TransformOffset::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *columns = optionByName(columnsName);
    const Parameter *amount = optionByName(amountName);
    const Parameter *direction = optionByName(directionName);
    const Parameter *wraparound = optionByName(wraparoundName);
    const Parameter *newValue = optionByName(newValueName);
    if (!input || !columns || !amount || !direction || !wraparound || !newValue)
        return Dataset();

    // Every shifted value is read from the input, never from a cell already shifted.
    const Dataset &source = *input;
    Dataset output = source;
    const QList<int> selected = columns->toColumnIndexes(true);
    // 64 bits: a stored amount may be the most negative int, which has no opposite.
    qint64 shift = amount->toInt();
    // The shift is added to the target row to find the source row, so moving values down means
    // looking up: with Down and 2, the shift is -2 and row 5 takes its value from row 3. A
    // negative amount reverses the direction.
    if (direction->selectedIndex() == down)
        shift = -shift;
    const qint64 rowCount = source.rowCount();
    // Also protects the modulo below, which would divide by zero for a dataset without rows.
    if (selected.isEmpty() || shift == 0 || rowCount == 0) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    const bool wrap = wraparound->toBool();
    const QString fill = newValue->toString();
    // With wraparound only the shift modulo the row count matters.
    const qint64 wrappedShift = ((shift % rowCount) + rowCount) % rowCount;
    qint64 changed = 0;
    for (const int number : selected) {
        const DataIndex column(number - 1);
        for (qint64 row = 0; row < rowCount; ++row) {
            qint64 from = row + (wrap ? wrappedShift : shift);
            // One subtraction is enough, as row and wrappedShift are both below rowCount. With 5
            // rows and a wrapped shift of 3, row 4 gives 7 and reads row 2.
            if (wrap && from >= rowCount)
                from -= rowCount;
            // Without wrapping, a shift of at least rowCount in either direction puts all source
            // rows out of range, and the selected columns are filled entirely with the fill text.
            const QString &value =
                from >= 0 && from < rowCount ? source.cell(int(from), column) : fill;
            // A cell that receives the same text it already had is neither written nor counted, so
            // shifting a column of equal values can end as "No changes".
            if (value != output.cell(int(row), column)) {
                output.setValue(int(row), column, value);
                ++changed;
            }
        }
    }

    if (changed == 0) {
        setResultText(QStringLiteral("No changes"));
    } else {
        // Counts only cells of the selected columns: 10 rows and 2 columns make 20 visited, so 18
        // changed leaves 2 unchanged.
        const qint64 visited = rowCount * selected.size();
        setResultText(QStringLiteral("%1 changed, %2 unchanged")
                          .arg(formatInt(changed, true), formatInt(visited - changed, true)));
    }
    return output;
}
