#include "transforms/format/transformunfill.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/directionoptions.h"
#include "transforms/format/formatcells.h"

QSet<QString> TransformUnfill::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"unfills", "empty", "blank", "repeat", "up", "down", "left", "right",
                             "adjacent", "across"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformUnfill::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    DirectionOptions::declare(
        *this, inputs, applyDefaults,
        {QStringLiteral("Direction to unfill to. E.g. '%1' means set identical values below each "
                        "cell to empty."),
         QStringLiteral("Use '%1' to unfill a cell only when it has the same value in the 'Key "
                        "column' column as adjacent cell."),
         QStringLiteral("Only unfill if the 2 adjacent rows have the same value in this column.")});
}

std::unique_ptr<Transform> TransformUnfill::clone() const
{
    return cloneAs<TransformUnfill>();
}

QString TransformUnfill::displayName() const
{
    return QStringLiteral("Unfill");
}

QString TransformUnfill::typeName() const
{
    return QStringLiteral("Unfill");
}

QString TransformUnfill::description() const
{
    return QStringLiteral("Set adjacent cells with identical values to empty in selected columns.");
}

ParameterStates TransformUnfill::parameterStates() const
{
    return DirectionOptions::states(*this);
}

Dataset TransformUnfill::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    DirectionOptions options;
    if (!DirectionOptions::read(*this, options))
        return Dataset();

    const Dataset &input = inputs.first()->dataset();
    Dataset output = input;
    // Cells are visited before their neighbours, so every comparison sees an
    // input value.
    qint64 emptied = 0;
    options.visitNeighbours(
        input, false, [this](double fraction) { reportProgress(fraction); },
        [&](int row, DataIndex column, int neighbourRow, DataIndex neighbourColumn) {
            const QString &text = output.cell(row, column);
            if (text.isEmpty() || text != output.cell(neighbourRow, neighbourColumn))
                return;
            output.setValue(row, column, QString());
            ++emptied;
        });

    CellCounts counts;
    counts.changed = emptied;
    counts.unchanged = qint64(output.rowCount()) * options.columns.size() - emptied;
    setResultText(changedUnchangedText(counts));
    return output;
}
