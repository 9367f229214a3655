/*
 * Shows a parameter's summary text in a selectable, word-wrapped label and returns its stored
 * value; nothing here writes to the parameter.
 */
#include "ui/panels/parametersummarywidget.h"

#include "transform/parameter.h"

ParameterSummaryWidget::ParameterSummaryWidget(QWidget *parent, Parameter *parameter)
    : QLabel(parent), ParameterWidget(parameter)
{
    // Plain text keeps markup characters in a summary from being rendered as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    refresh();
}

void ParameterSummaryWidget::refresh()
{
    const Parameter *edited = parameter();
    setText(edited ? edited->summaryText() : QString());
    showToolTipOn(this);
}

QVariant ParameterSummaryWidget::value() const
{
    return parameter() ? parameter()->value() : QVariant();
}
