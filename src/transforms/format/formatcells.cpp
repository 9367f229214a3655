/*
 * Supplies the pieces that column-formatting transforms share outside the rewriting loop: creating
 * the column option, turning its selection into positions for that loop, and wording the counts
 * that come out of it. The usual path is addColumnsParameter at set-up, then selectedColumns and
 * changedUnchangedText during a run.
 */
#include "transforms/format/formatcells.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transform/transform.h"

QString changedUnchangedText(const CellCounts &counts)
{
    if (counts.changed == 0)
        return QStringLiteral("No changes");
    return QStringLiteral("%1 changed, %2 unchanged")
        .arg(formatInt(counts.changed, true), formatInt(counts.unchanged, true));
}

Parameter *addColumnsParameter(Transform &transform, const QList<SourceItem *> &inputs)
{
    SourceItem *first = inputs.isEmpty() ? nullptr : inputs.first();
    auto columns = std::make_unique<Parameter>(ParameterKind::MultipleColumns,
                                               QStringLiteral("Columns"),
                                               QStringLiteral("Columns"), first);
    columns->selectOnlyColumn();
    return transform.addOption(std::move(columns));
}

QStringList invalidNumberChoices()
{
    QStringList choices;
    for (const int action : enumValues4())
        choices.append(invalidNumberActionText(action));
    return choices;
}

QList<DataIndex> selectedColumns(const Parameter &columns)
{
    // The loop compares a number with the last stored position only, so dropping duplicates
    // depends on ascending order: 2, 2, 5 gives the positions 1 and 4.
    const QList<int> numbers = columns.toColumnIndexes(true);
    QList<DataIndex> positions;
    positions.reserve(numbers.size());
    for (const int number : numbers) {
        // A column named twice (only a damaged document can) is still
        // rewritten once.
        if (positions.isEmpty() || positions.last().value() != number - 1)
            positions.append(DataIndex(number - 1));
    }
    return positions;
}
