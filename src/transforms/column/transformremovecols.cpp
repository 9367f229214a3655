/*
 * Narrows a dataset to the columns left checked in one option, whose list is filled from the input
 * when the option is built and again on each new connection. execute copies the input, gives it a
 * header if it has none, turns the checked column numbers into flags, and builds a narrower
 * dataset only when at least one column goes. Names and column ids are carried over with the
 * cells.
 */
#include "transforms/column/transformremovecols.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QVector>

namespace {

const QString columnsName = QStringLiteral("Columns");

} // namespace

QSet<QString> TransformRemoveCols::keywords() const
{
    return keywordsWith({"cut", "drop", "choosecols", "deletes", "select", "pull", "remove"});
}

void TransformRemoveCols::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    // The value lists the columns to keep; all of them start checked.
    Parameter *columns = addOption(std::make_unique<Parameter>(
        ParameterKind::RemoveColumns, columnsName, QStringLiteral("Columns"), input));
    columns->fillColumnsFromSource();
}

// The checks are refilled only on a connection; when an input goes away this method leaves the
// option as it was. The option can be absent, hence the null test.
void TransformRemoveCols::inputsChanged(const QList<SourceItem *> &inputs, bool connected)
{
    Transform::inputsChanged(inputs, connected);
    Parameter *columns = optionByName(columnsName);
    if (connected && columns)
        columns->fillColumnsFromSource();
}

std::unique_ptr<Transform> TransformRemoveCols::clone() const
{
    return cloneAs<TransformRemoveCols>();
}

QString TransformRemoveCols::displayName() const
{
    return QStringLiteral("Remove Cols");
}

QString TransformRemoveCols::typeName() const
{
    return QStringLiteral("Remove");
}

QString TransformRemoveCols::description() const
{
    return QStringLiteral("Uncheck the column(s) you wish to remove.");
}

Dataset TransformRemoveCols::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *columns = optionByName(columnsName);
    if (!input || !columns)
        return Dataset();

    Dataset output = *input;
    // Named before anything goes, so kept columns keep the numbers of their old places.
    if (!output.hasHeader())
        output.setHeader(output.columnNames());

    const int columnCount = input->columnCount();
    // One flag per input column, counted from 0, while the option's numbers count from 1: with
    // four columns and 1 and 3 checked, flags 0 and 2 are set.
    QVector<bool> kept(columnCount, false);
    const QList<int> keptNumbers = columns->toColumnIndexes(true);
    for (const int number : keptNumbers)
        kept[number - 1] = true;

    // One pass over the rows builds the result rather than one pass per removed column.
    QList<int> keptColumns;
    // Walks from the last column to the first and prepends, so the list still ends up in ascending
    // order: flags 0 and 2 of four give {0, 2}, and two columns count as removed.
    for (int walked = 0; walked < columnCount; ++walked) {
        reportProgress(double(walked) / columnCount);
        const int column = columnCount - 1 - walked;
        if (kept.at(column))
            keptColumns.prepend(column);
    }

    const int removed = columnCount - keptColumns.size();
    if (removed > 0) {
        // With no column kept this stays a default Dataset, so the rows go along with the columns.
        Dataset narrowed;
        if (!keptColumns.isEmpty()) {
            narrowed.setColumnCount(keptColumns.size());
            QStringList names;
            QList<ColumnId> ids;
            for (const int column : qAsConst(keptColumns)) {
                names.append(output.header().value(column));
                ids.append(output.columnId(column));
            }
            narrowed.setHeader(names);
            narrowed.setColumnIds(ids);
            for (int row = 0; row < output.rowCount(); ++row) {
                const QStringList &cells = output.constRow(row);
                QStringList values;
                values.reserve(keptColumns.size());
                for (const int column : qAsConst(keptColumns))
                    values.append(cells.at(column));
                narrowed.appendRow(values, false);
            }
        }
        output = narrowed;
    }

    setResultText(removed == 0 ? QStringLiteral("No changes")
                               : colsText(removed) + QStringLiteral(" removed"));
    return output;
}
