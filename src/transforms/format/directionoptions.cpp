/*
 * Offers the settings of a transform that works from a cell to its neighbour, and turns the user's
 * selections into a plain struct. declare adds the options to the transform, states works out from
 * the current selections which of them can be used, and read looks them up again for a run. The
 * three are tied together by the option names alone, so a name changed in one place makes the
 * lookups elsewhere come back null, and read then returns false.
 */
#include "transforms/format/directionoptions.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

namespace {

// Position of the key choice in the list of rows that declare builds; states and read compare the
// selection with it, so the two must be changed together.
const int sameKeyChoice = 1;

bool isVerticalDirection(int direction)
{
    return direction == int(Direction::Down) || direction == int(Direction::Up);
}

} // namespace

bool DirectionOptions::isVertical() const
{
    return isVerticalDirection(direction);
}

bool DirectionOptions::sameKey(const Dataset &input, int a, int b) const
{
    // The key column is not touched without the key test, because read leaves it at -1 when the
    // column number is 0.
    return !keyTest || input.cell(a, keyColumn) == input.cell(b, keyColumn);
}

void DirectionOptions::declare(Transform &transform, const QList<SourceItem *> &inputs,
                               bool applyDefaults, const ToolTips &toolTips)
{
    addColumnsParameter(transform, inputs);

    QStringList directions;
    // read stores the position of the selected text as the direction, so the values must come in
    // the numeric order of Direction, starting at 0.
    for (const int value : enumValues4())
        directions.append(directionText(value));
    auto direction = std::make_unique<Parameter>(ParameterKind::Selection,
                                                 QStringLiteral("Direction"),
                                                 QStringLiteral("Direction"),
                                                 directions.first(), directions);
    direction->setToolTip(toolTips.direction.arg(directions.first()));
    transform.applyDefault(applyDefaults, transform.addOption(std::move(direction)));

    const QStringList rows{QStringLiteral("All rows"), QStringLiteral("Rows with same key value")};
    auto forRows = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("For"),
                                               QStringLiteral("For"), rows.first(), rows);
    forRows->setToolTip(toolTips.forRows.arg(rows.at(sameKeyChoice)));
    transform.applyDefault(applyDefaults, transform.addOption(std::move(forRows)));

    SourceItem *first = inputs.isEmpty() ? nullptr : inputs.first();
    auto key = std::make_unique<Parameter>(ParameterKind::SingleColumn,
                                           QStringLiteral("Key_Column"),
                                           QStringLiteral("Key column"), first);
    key->setToolTip(toolTips.keyColumn);
    transform.addOption(std::move(key));
}

ParameterStates DirectionOptions::states(const Transform &transform)
{
    const Parameter *direction = transform.optionByName(QStringLiteral("Direction"));
    const Parameter *forRows = transform.optionByName(QStringLiteral("For"));
    if (!direction || !forRows)
        return ParameterStates();
    // A horizontal direction switches off both options, even if the key choice is still selected.
    // read does not look at this: the key test may stay set, but visitNeighbours asks for it in
    // its vertical branch only.
    const bool forEnabled = isVerticalDirection(direction->selectedIndex());
    return {qMakePair(QStringLiteral("For"), forEnabled),
            qMakePair(QStringLiteral("Key_Column"),
                      forEnabled && forRows->selectedIndex() == sameKeyChoice)};
}

bool DirectionOptions::read(const Transform &transform, DirectionOptions &options)
{
    const Parameter *columns = transform.optionByName(QStringLiteral("Columns"));
    const Parameter *direction = transform.optionByName(QStringLiteral("Direction"));
    const Parameter *forRows = transform.optionByName(QStringLiteral("For"));
    const Parameter *key = transform.optionByName(QStringLiteral("Key_Column"));
    if (!columns || !direction || !forRows || !key)
        return false;
    options.columns = selectedColumns(*columns);
    options.direction = direction->selectedIndex();
    const int keyNumber = key->toColumnIndex();
    // Column numbers count from 1 and positions from 0: number 3 becomes position 2. Number 0
    // turns the key test off, so rows are then handled as if no key had been asked for.
    options.keyTest = forRows->selectedIndex() == sameKeyChoice && keyNumber > 0;
    options.keyColumn = DataIndex(keyNumber - 1);
    return true;
}
