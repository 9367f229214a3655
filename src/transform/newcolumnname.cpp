/*
 * Creates the switch and the text option that decide a new column's name, and reads them back. No
 * state is kept here: the readers look the options up by name in the transform on each call, so
 * addParameters has to run before they give anything but their fallbacks.
 */
#include "transform/newcolumnname.h"

#include "transform/parameter.h"

namespace {

const QString automaticName = QStringLiteral("Auto_New_Name");
const QString newName = QStringLiteral("New_Name");

} // namespace

void NewColumnName::addParameters(Transform &transform, bool applyDefaults)
{
    Parameter *automatic = transform.addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, automaticName, QStringLiteral("automatic new column name"), true));
    automatic->setToolTip(QStringLiteral("Uncheck to manually set the new column name."));
    // The default is applied to the switch alone; the name below starts from the transform's
    // display name whatever applyDefaults says.
    transform.applyDefault(applyDefaults, automatic);

    Parameter *name = transform.addOption(std::make_unique<Parameter>(
        ParameterKind::Text, newName, QStringLiteral("New column name"), transform.displayName()));
    // An empty name is the user's choice: the column is left without one.
    name->setHighlightText(false);
    name->setToolTip(QStringLiteral("The name for the new column."));
}

ParameterStates NewColumnName::states(const Transform &transform)
{
    const Parameter *automatic = transform.optionByName(automaticName);
    // Both options are checked, so that no state is returned for a name the transform lacks.
    if (!automatic || !transform.optionByName(newName))
        return ParameterStates();
    return {qMakePair(newName, !automatic->toBool())};
}

bool NewColumnName::isAutomatic(const Transform &transform)
{
    const Parameter *automatic = transform.optionByName(automaticName);
    // The pointer is tested first, which turns a missing option into false instead of a null
    // access.
    return automatic && automatic->toBool();
}

QString NewColumnName::userName(const Transform &transform)
{
    const Parameter *name = transform.optionByName(newName);
    return name ? name->toString() : QString();
}
