/*
 * Shows a parameter's text and tool tip in a label; refresh copies them with signals blocked and
 * does nothing without a parameter.
 */
#include "ui/parameters/labelparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"

LabelParameterWidget::LabelParameterWidget(QWidget *parent, Parameter *parameter)
    : QLabel(parent), ParameterWidget(parameter)
{
    refresh();
}

void LabelParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    setText(parameter()->toString());
    showToolTipOn(this);
}
