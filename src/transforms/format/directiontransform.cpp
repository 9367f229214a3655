/*
 * Carries out a run in two stages: execute checks for a single input and reads the options, then
 * the subclass computes the cells in transformCells. The texts come from the Kind given at
 * construction, and declaring or enabling the options is passed on to DirectionOptions.
 */
#include "transforms/format/directiontransform.h"

#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

QSet<QString> DirectionTransform::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const QString &word : m_kind.keywords)
        words.insert(word);
    return words;
}

void DirectionTransform::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    DirectionOptions::declare(*this, inputs, applyDefaults, m_kind.toolTips);
}

Dataset DirectionTransform::execute(const QList<SourceItem *> &inputs, bool &)
{
    if (inputs.size() != 1)
        return Dataset();
    DirectionOptions options;
    if (!DirectionOptions::read(*this, options))
        return Dataset();
    return transformCells(inputs.first()->dataset(), options);
}

ParameterStates DirectionTransform::parameterStates() const
{
    return DirectionOptions::states(*this);
}

void DirectionTransform::setCellCountsText(qint64 changed, const Dataset &output, const DirectionOptions &options)
{
    CellCounts counts;
    counts.changed = changed;
    // With 10 rows, 2 columns and 3 changes, 17 cells are unchanged. The row count is widened
    // first so that the product is not computed in int.
    counts.unchanged = qint64(output.rowCount()) * options.columns.size() - changed;
    setResultText(changedUnchangedText(counts));
}
