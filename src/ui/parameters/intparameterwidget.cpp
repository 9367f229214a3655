/*
 * Edits a whole-number parameter in a spin box. Limits and texts are read once in the constructor,
 * refresh copies in the value, and a change by the user runs onChanged, which commits it.
 */
#include "ui/parameters/intparameterwidget.h"

#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "transform/parameter.h"
#include "ui/widgets/attentioncolor.h"

IntParameterWidget::IntParameterWidget(QWidget *parent, Parameter *parameter)
    : QSpinBox(parent), ParameterWidget(parameter)
{
    installMouseWheelFilter(this);
    if (parameter) {
        // The limits come before refresh because setValue clamps to the current range.
        setMinimum(parameter->minimum());
        if (!parameter->specialValueText().isEmpty())
            setSpecialValueText(parameter->specialValueText());
        setMaximum(parameter->maximum());
        // Large counts move in tens; the step is chosen once, from the value at hand.
        setSingleStep(parameter->toInt() >= 50 ? 10 : 1);
        setSuffix(parameter->suffix());
    }
    refresh();
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &IntParameterWidget::onChanged);
}

void IntParameterWidget::refresh()
{
    if (!parameter())
        return;
    // Blocked, so that a value coming from the parameter is not committed back to it.
    SignalBlockerList blockers;
    blockers.add(this);
    setValue(parameter()->toInt());
    showToolTipOn(this);
}

bool IntParameterWidget::isHighlighted() const
{
    return parameter() && parameter()->highlightZero() && isEnabled() && QSpinBox::value() == 0;
}

void IntParameterWidget::paintEvent(QPaintEvent *event)
{
    // The base class paints first; otherwise it would cover the frame.
    QSpinBox::paintEvent(event);
    if (isHighlighted())
        drawAttentionFrame(this, rect().adjusted(2, 2, -2, -2));
}
