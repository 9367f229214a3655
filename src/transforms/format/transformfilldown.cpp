#include "transforms/format/transformfilldown.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/directionoptions.h"
#include "transforms/format/formatcells.h"

QSet<QString> TransformFillDown::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"fills", "up", "down", "left", "right", "adjacent", "empty", "across",
                             "completes", "copy", "copies"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformFillDown::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    DirectionOptions::declare(
        *this, inputs, applyDefaults,
        {QStringLiteral("Direction to fill to. E.g. '%1' means fill downward from non-empty "
                        "cells."),
         QStringLiteral("Use '%1' to fill a cell only when it has the same value in the 'Key "
                        "column' column as adjacent cell."),
         QStringLiteral("Only fill if the 2 adjacent rows have the same value in this column.")});
}

std::unique_ptr<Transform> TransformFillDown::clone() const
{
    return cloneAs<TransformFillDown>();
}

QString TransformFillDown::displayName() const
{
    return QStringLiteral("Fill");
}

QString TransformFillDown::typeName() const
{
    return QStringLiteral("Fill");
}

QString TransformFillDown::description() const
{
    return QStringLiteral("Fill empty cells in selected columns from adjacent cells.");
}

ParameterStates TransformFillDown::parameterStates() const
{
    return DirectionOptions::states(*this);
}

Dataset TransformFillDown::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    DirectionOptions options;
    if (!DirectionOptions::read(*this, options))
        return Dataset();

    const Dataset &input = inputs.first()->dataset();
    Dataset output = input;
    // Every filled cell is the source of the next, so a value runs through a
    // whole stretch of empty cells; keys are compared in the input.
    qint64 filled = 0;
    options.visitNeighbours(
        input, true, [this](double fraction) { reportProgress(fraction); },
        [&](int row, DataIndex column, int fromRow, DataIndex fromColumn) {
            if (!output.cell(row, column).isEmpty())
                return;
            const QString &source = output.cell(fromRow, fromColumn);
            if (source.isEmpty())
                return;
            output.setValue(row, column, source);
            ++filled;
        });

    CellCounts counts;
    counts.changed = filled;
    counts.unchanged = qint64(output.rowCount()) * options.columns.size() - filled;
    setResultText(changedUnchangedText(counts));
    return output;
}
