/*
 * Joins the cells of the selected columns into one text per row and stores it in a column appended
 * to a copy of the input. The options made by createParameters are looked up by name in execute,
 * which reads the delimiter and the treatment of empty cells once before the loop. Each row is
 * first measured against the memory ceiling, then collected and joined. The new column's automatic
 * name is built from the names of the selected columns.
 */
#include "transforms/column/transformconcat.h"

#include "core/memoryceiling.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

const QString columnsName = QStringLiteral("Columns");
const QString delimiterName = QStringLiteral("Delimiter");
const QString keepEmptyName = QStringLiteral("Keep_Empty");

} // namespace

QSet<QString> TransformConcat::keywords() const
{
    return keywordsWith({"combine", "delimiters", "unite", "joins", "merges", "concatenates"});
}

void TransformConcat::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addNewNameParameters(applyDefaults);

    Parameter *columns = addOption(std::make_unique<Parameter>(
        ParameterKind::MultipleColumns, columnsName, QStringLiteral("Columns"), input));
    columns->selectOnlyColumn();

    // Joining without a delimiter is a valid choice.
    Parameter *delimiter = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, delimiterName, QStringLiteral("Delimiter"), QStringLiteral(",")));
    delimiter->setHighlightText(false);
    applyDefault(applyDefaults, delimiter);
    delimiter->setToolTip(QStringLiteral("Choose the text to place between values concatenated in "
                                         "the new column (optional), e.g. a Comma."));

    Parameter *keepEmpty = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, keepEmptyName, QStringLiteral("keep empty values"), false));
    applyDefault(applyDefaults, keepEmpty);
    keepEmpty->setToolTip(QStringLiteral(
        "Check to concatenate empty values. NB/ Values containing whitespace are not empty."));
}

std::unique_ptr<Transform> TransformConcat::clone() const
{
    return cloneAs<TransformConcat>();
}

QString TransformConcat::displayName() const
{
    return QStringLiteral("Concat Cols");
}

QString TransformConcat::typeName() const
{
    return QStringLiteral("Concat");
}

QString TransformConcat::description() const
{
    return QStringLiteral("Concatenate selected columns into a single new column.");
}

// The choice about empty values only matters with a delimiter: "a", "" and "b" joined without one
// give "ab" either way. Its state is therefore true only while the delimiter text is not empty.
ParameterStates TransformConcat::parameterStates() const
{
    ParameterStates states = newNameStates();
    const Parameter *delimiter = optionByName(delimiterName);
    if (states.isEmpty() || !delimiter || !optionByName(keepEmptyName))
        return ParameterStates();
    states.append(qMakePair(keepEmptyName, !delimiter->toString().isEmpty()));
    return states;
}

Dataset TransformConcat::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *columns = optionByName(columnsName);
    const Parameter *delimiter = optionByName(delimiterName);
    const Parameter *keepEmpty = optionByName(keepEmptyName);
    if (!input || !columns || !hasNewNameParameters()
        || !delimiter || !keepEmpty)
        return Dataset();

    Dataset output = *input;
    output.addColumn();
    const DataIndex target = output.lastColumn();
    // The numbers count from 1, so each access to a cell or a name below subtracts 1.
    const QList<int> selected = columns->toColumnIndexes(true);
    if (selected.isEmpty()) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    const QString separator = delimiter->toString();
    const bool keep = keepEmpty->toBool();
    const int rowCount = output.rowCount();
    // One list serves all rows, reserved for the most a row can need: one value per selected
    // column.
    QStringList values;
    values.reserve(selected.size());
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        // The row read, and the joined text of its cells stored beside it.
        double joinedBytes = 0.0;
        for (const int number : selected)
            joinedBytes += output.cellStringBytes(row, number - 1);
        // Stands before the row is read and the text is joined, so the request precedes the memory
        // use. A row of 100 bytes whose selected cells hold 40 asks for 180. The sum is a double,
        // which cannot wrap around as an integer could.
        MemoryCeiling::requireCopy(output.rowReadBytes(row) + 2.0 * joinedBytes);
        values.clear();
        // The reference is used only until the values are collected, before setValue changes the
        // row.
        const QStringList &cells = output.constRow(row);
        for (const int number : selected) {
            const QString &cell = cells.at(number - 1);
            // For "a", "" and "b" with a comma, keeping gives "a,,b" and dropping gives "a,b". A
            // cell holding only a space is not empty and is joined in both cases.
            if (keep || !cell.isEmpty())
                values.append(cell);
        }
        output.setValue(row, target, values.join(separator));
    }

    const QStringList names = output.columnNames();
    QStringList joinedNames;
    for (const int number : selected)
        joinedNames.append(names.at(number - 1));
    // Columns First and Last give "First + Last". The new column sits at the end, so the selected
    // numbers still point at their original names.
    setLastColumnName(output, newColumnName(joinedNames.join(QStringLiteral(" + "))));

    setResultText(QStringLiteral("Concatenated ") + colsText(selected.size()));
    return output;
}
