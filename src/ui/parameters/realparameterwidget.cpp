/*
 * Edits a real parameter in a spin box: the parameter's limits and value go in, and each change
 * the user makes leaves through onChanged().
 */
#include "ui/parameters/realparameterwidget.h"

#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "transform/parameter.h"

RealParameterWidget::RealParameterWidget(QWidget *parent, Parameter *parameter)
    : QDoubleSpinBox(parent), ParameterWidget(parameter)
{
    installMouseWheelFilter(this);
    if (parameter) {
        setMinimum(parameter->minimumReal());
        setMaximum(parameter->maximumReal());
    }
    // Comes after the limits, because a spin box clamps a new value to its current range.
    refresh();
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &RealParameterWidget::onChanged);
}

void RealParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    setValue(parameter()->toReal());
    showToolTipOn(this);
}
