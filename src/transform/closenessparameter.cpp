/*
 * Builds an integer parameter with a fixed label, range and start value; callers choose its name
 * and tool tip and own the result.
 */
#include "transform/closenessparameter.h"

#include "transform/parameter.h"

std::unique_ptr<Parameter> closenessParameter(const QString &name, const QString &toolTip)
{
    auto closeness = std::make_unique<Parameter>(ParameterKind::Int, name, QStringLiteral("Closeness"), 80);
    closeness->setMinimum(40);
    closeness->setMaximum(99);
    closeness->setSuffix(QStringLiteral("%"));
    closeness->setToolTip(toolTip);
    return closeness;
}
