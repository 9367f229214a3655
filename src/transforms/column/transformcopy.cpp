/*
 * Appends a chosen number of duplicates of each selected column to a copy of the input, cell by
 * cell. Both settings come from the options that createParameters adds and execute finds by name;
 * a missing one yields an empty dataset.
 */
#include "transforms/column/transformcopy.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

const QString columnsName = QStringLiteral("Columns");
const QString copiesName = QStringLiteral("Copies");

} // namespace

QSet<QString> TransformCopy::keywords() const
{
    return keywordsWith({"clones", "duplicates", "copies", "copy"});
}

void TransformCopy::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *columns = addOption(std::make_unique<Parameter>(
        ParameterKind::MultipleColumns, columnsName, QStringLiteral("Columns"), input));
    columns->selectOnlyColumn();

    Parameter *copies = addOption(
        std::make_unique<Parameter>(ParameterKind::Int, copiesName, QStringLiteral("Copies"), 1));
    copies->setHighlightZero(true);
    copies->setToolTip(QStringLiteral("The number of copies to make of each selected column."));
}

std::unique_ptr<Transform> TransformCopy::clone() const
{
    return cloneAs<TransformCopy>();
}

QString TransformCopy::displayName() const
{
    return QStringLiteral("Copy Cols");
}

QString TransformCopy::typeName() const
{
    return QStringLiteral("Copy");
}

QString TransformCopy::description() const
{
    return QStringLiteral("Copy selected columns.");
}

Dataset TransformCopy::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *columns = optionByName(columnsName);
    const Parameter *copies = optionByName(copiesName);
    if (!input || !columns || !copies)
        return Dataset();

    Dataset output = *input;
    const QList<int> selected = columns->toColumnIndexes(true);
    const int copyCount = copies->toInt();
    // A count of zero or less is treated like an empty selection: the copy of the input is
    // returned with no column added.
    if (selected.isEmpty() || copyCount <= 0) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    const int rowCount = output.rowCount();
    // Copies of one column stay together: A and B with two copies each are appended as A, A, B, B.
    // New columns go to the end, so the source index stays valid throughout.
    for (const int number : selected) {
        const DataIndex source(number - 1);
        for (int copy = 0; copy < copyCount; ++copy) {
            output.addColumn();
            // Must be asked again after each addColumn, or a later copy would overwrite the
            // previous one.
            const DataIndex target = output.lastColumn();
            for (int row = 0; row < rowCount; ++row)
                output.setValue(row, target, output.cell(row, source));
            // A copy takes the same header name as its source, so names repeat. Without a header
            // no name is set.
            if (output.hasHeader())
                output.setColumnName(target, output.header().at(source.value()));
        }
    }

    // The product is computed in 64 bits, so a large copy count cannot overflow an int; 3 columns
    // with 2 copies report 6.
    setResultText(colsText(qint64(selected.size()) * copyCount) + QStringLiteral(" added"));
    return output;
}
