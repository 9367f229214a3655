/*
 * Ties a check box to a flag parameter in both directions: refresh() brings the parameter's value
 * into the box, and a toggle runs onChanged(), which commits and notifies.
 */
#include "ui/parameters/boolparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "ui/widgets/attentioncolor.h"

BoolParameterWidget::BoolParameterWidget(QWidget *parent, Parameter *parameter)
    : QCheckBox(parent), ParameterWidget(parameter)
{
    // Loaded before the connection below, so the initial value isn't committed as an edit.
    refresh();
    connect(this, &QCheckBox::toggled, this, &BoolParameterWidget::onChanged);
}

void BoolParameterWidget::refresh()
{
    if (!parameter())
        return;
    // Without the blocker, setChecked() would emit toggled() and send the value just read back as
    // an edit.
    SignalBlockerList blockers;
    blockers.add(this);
    setChecked(parameter()->toBool());
    showToolTipOn(this);
}

bool BoolParameterWidget::isHighlighted() const
{
    return parameter() && parameter()->highlightWhenChecked() && isEnabled() && isChecked();
}

void BoolParameterWidget::paintEvent(QPaintEvent *event)
{
    // Decided at each paint, so toggling or disabling the box needs no extra call to update the
    // colour.
    showAttentionText(this, QStringLiteral("BoolParameterWidget"), isHighlighted());
    QCheckBox::paintEvent(event);
}
