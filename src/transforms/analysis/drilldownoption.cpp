/*
 * Adds one Bool option to a given transform under the key that name() returns, so a kind that adds
 * it here can later find it by that same key.
 */
#include "transforms/analysis/drilldownoption.h"

#include "transform/parameter.h"
#include "transform/transform.h"

QString DrilldownOption::name()
{
    return QStringLiteral("Drilldown");
}

Parameter *DrilldownOption::add(Transform &transform, bool applyDefaults)
{
    Parameter *drilldown = transform.addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, name(), QStringLiteral("allow drilldown"), false));
    drilldown->setToolTip(QStringLiteral("Allow double click to drilldown in the data table."));
    transform.applyDefault(applyDefaults, drilldown);
    return drilldown;
}
