/*
 * Loads the parameter's date into the editor with its signals blocked, so that a refresh isn't
 * mistaken for an edit and committed back through onChanged().
 */
#include "ui/parameters/dateparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"

DateParameterWidget::DateParameterWidget(QWidget *parent, Parameter *parameter)
    : QDateEdit(parent), ParameterWidget(parameter)
{
    refresh();
    connect(this, &QDateEdit::dateChanged, this, &DateParameterWidget::onChanged);
}

void DateParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    setDate(parameter()->toDate());
    showToolTipOn(this);
}
