/*
 * Rebuilds a dataset with its columns in the order held by one option. The order is a list of
 * column ids, not positions; execute strips repeats, reconciles it with the ids the input has now,
 * and translates each id into a source position. Header names, ids and cells are then all copied
 * through that same list of positions, so they stay together.
 */
#include "transforms/column/transformreorder.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

const QString columnsName = QStringLiteral("Columns");

// An arrangement names each column once; a repeat can only come from an
// edited document and would make the order longer than the dataset is wide.
QList<ColumnId> withoutRepeats(const QList<ColumnId> &ids)
{
    // The first occurrence wins and the order is otherwise kept: a, b, a becomes a, b.
    QList<ColumnId> unique;
    QSet<ColumnId> seen;
    for (const ColumnId &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.append(id);
        }
    }
    return unique;
}

} // namespace

QSet<QString> TransformReorder::keywords() const
{
    return keywordsWith({"relocate", "orders", "moves", "swaps", "rearranges", "reorders"});
}

void TransformReorder::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();
    addOption(std::make_unique<Parameter>(ParameterKind::ReorderColumns, columnsName,
                                          QStringLiteral("Drag columns to reorder"), input));
}

std::unique_ptr<Transform> TransformReorder::clone() const
{
    return cloneAs<TransformReorder>();
}

QString TransformReorder::displayName() const
{
    return QStringLiteral("Reorder Cols");
}

QString TransformReorder::typeName() const
{
    return QStringLiteral("Reorder");
}

QString TransformReorder::description() const
{
    return QStringLiteral("Drag columns to reorder.");
}

Dataset TransformReorder::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *columns = optionByName(columnsName);
    if (!input || !columns)
        return Dataset();

    const Dataset &source = *input;
    const QList<ColumnId> current = source.columnIds();
    const QList<ColumnId> target =
        reconcileColumnOrder(current, withoutRepeats(columns->toColumnIds()));
    // The size test matters as much as the equality test: the loops below index both lists by one
    // column number, so they must be equally long.
    if (target == current || target.size() != source.columnCount()) {
        setResultText(QStringLiteral("No changes"));
        return source;
    }

    const int columnCount = target.size();
    int moved = 0;
    QList<int> from;
    from.reserve(columnCount);
    for (int column = 0; column < columnCount; ++column) {
        reportProgress(double(column) / columnCount);
        // from[i] is the source position of the column that goes to place i. The lower bound of 0
        // keeps a negative lookup result from being used as an index into the cells.
        from.append(qMax(0, source.columnIndex(target.at(column)).value()));
        // Counts places whose column changed, not drags: in a, b, c, moving c to the front gives
        // c, a, b and counts 3.
        if (target.at(column) != current.at(column))
            ++moved;
    }

    Dataset output;
    output.setColumnCount(columnCount);
    if (source.hasHeader()) {
        QStringList names;
        for (const int column : qAsConst(from))
            names.append(source.header().value(column));
        output.setHeader(names);
    }
    output.setColumnIds(target);
    for (int row = 0; row < source.rowCount(); ++row) {
        const QStringList &cells = source.constRow(row);
        QStringList values;
        values.reserve(columnCount);
        for (const int column : qAsConst(from))
            values.append(cells.at(column));
        output.appendRow(values, false);
    }

    setResultText(QStringLiteral("%1 cols reordered").arg(formatInt(moved, true)));
    return output;
}
