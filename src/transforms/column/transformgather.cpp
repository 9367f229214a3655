/*
 * Reshapes the selected columns into rows: for each input row and each selected column it writes
 * the row's other cells, then the column's name, then the column's cell. createParameters
 * registers the column choice and the two new names under the keys that execute looks up again, so
 * both must use the same constants. The kept columns come first in their input order, and the key
 * and value columns are the last two. With no selection the input is copied and only gains those
 * two columns.
 */
#include "transforms/column/transformgather.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QVector>

namespace {

const QString columnsName = QStringLiteral("Columns");
const QString keyColumnName = QStringLiteral("Key_Column");
const QString valueColumnName = QStringLiteral("Value_Column");

} // namespace

QSet<QString> TransformGather::keywords() const
{
    return keywordsWith({"pivot_longer", "melts", "molten", "normalise", "normalize", "values",
                         "keys", "groups", "pivots", "tall", "longer", "unpivots", "gathers"});
}

void TransformGather::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addOption(std::make_unique<Parameter>(ParameterKind::MultipleColumns, columnsName,
                                          QStringLiteral("Columns"), input));

    // Names of columns to be made, which describe one dataset: never remembered.
    Parameter *key = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, keyColumnName, QStringLiteral("Key column name"), QString()));
    key->setToolTip(QStringLiteral("The name for the new key column."));

    Parameter *value = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, valueColumnName, QStringLiteral("Value column name"), QString()));
    value->setToolTip(QStringLiteral("The name for the new value column."));
}

std::unique_ptr<Transform> TransformGather::clone() const
{
    return cloneAs<TransformGather>();
}

QString TransformGather::displayName() const
{
    return QStringLiteral("Gather");
}

QString TransformGather::typeName() const
{
    return QStringLiteral("Gather");
}

QString TransformGather::description() const
{
    return QStringLiteral("Gather selected columns into key and value columns.");
}

Dataset TransformGather::execute(const QList<SourceItem *> &inputs, bool &)
{
    // An absent input or option ends the run with an empty dataset, before any result text is set.
    const Dataset *input = singleInput(inputs);
    const Parameter *columns = optionByName(columnsName);
    const Parameter *key = optionByName(keyColumnName);
    const Parameter *value = optionByName(valueColumnName);
    if (!input || !columns || !key || !value)
        return Dataset();

    const Dataset &source = *input;
    Dataset output;
    // An input without rows skips the whole build, so output stays a default Dataset and only the
    // result text is still worked out.
    if (source.hasRows()) {
        const QStringList sourceNames = source.columnNames();
        const QList<int> selected = columns->toColumnIndexes(true);
        if (selected.isEmpty()) {
            // There is nothing to unfold here, so the row count stays the same and the two added
            // columns get a header but no values.
            output = source;
            output.addColumn();
            output.addColumn();
            output.setHeader(sourceNames + QStringList{key->toString(), value->toString()});
        } else {
            // The rows are built without the gathered columns rather than
            // removing those afterwards from a result many times as long.
            const int columnCount = source.columnCount();
            // toColumnIndexes counts columns from 1, hence the number - 1 here and below. One flag
            // per column lets the next loop test membership without searching the selection each
            // time.
            QVector<bool> gathered(columnCount, false);
            for (const int number : selected)
                gathered[number - 1] = true;
            // These three lists grow in step: position i in each describes the same output column.
            // The two new columns must therefore be added to names and ids alike, in the same
            // order.
            QList<int> keptColumns;
            QStringList names;
            QList<ColumnId> ids;
            for (int column = 0; column < columnCount; ++column) {
                if (gathered.at(column))
                    continue;
                keptColumns.append(column);
                names.append(sourceNames.at(column));
                ids.append(source.columnId(column));
            }
            names << key->toString() << value->toString();
            // Kept columns carry over the ids they have in the input, while the key and value
            // columns, which have no counterpart there, get default-constructed ones.
            ids << ColumnId() << ColumnId();
            output.setColumnCount(names.size());
            output.setColumnIds(ids);

            const int rowCount = source.rowCount();
            for (int row = 0; row < rowCount; ++row) {
                reportRowProgress(row, rowCount);
                const QStringList &cells = source.constRow(row);
                QStringList values;
                values.reserve(names.size());
                for (const int column : qAsConst(keptColumns))
                    values.append(cells.at(column));
                // The kept cells are collected once per row and copied for each selected column.
                // With columns A, B, C and B, C selected, the row 1, 2, 3 becomes 1, B, 2 and 1,
                // C, 3, so the output has rowCount times selected.size() rows.
                for (const int number : selected) {
                    QStringList gatheredRow = values;
                    gatheredRow << sourceNames.at(number - 1) << cells.at(number - 1);
                    output.appendRow(gatheredRow, false);
                }
            }
            output.setHeader(names);
        }
    }

    const QString change = shapeChangeText(source, output);
    setResultText(change.isEmpty() ? QStringLiteral("No changes") : change);
    return output;
}
