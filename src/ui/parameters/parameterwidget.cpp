/*
 * Holds the part of an editor that does not depend on its widget class. An edit passes through
 * commitAndNotify(), which stores the virtual value() in the parameter and then signals the
 * change; without a parameter nothing is stored, but the signal is still emitted.
 */
#include "ui/parameters/parameterwidget.h"

#include "graph/undocheckpoint.h"
#include "transform/parameter.h"

#include <QEvent>
#include <QWidget>

bool isUserInteractionEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
        return true;
    default:
        return false;
    }
}

ParameterWidget::ParameterWidget(Parameter *parameter) : m_parameter(parameter)
{
}

ParameterWidget::~ParameterWidget() = default;

QString ParameterWidget::parameterName() const
{
    return m_parameter ? m_parameter->name() : QString();
}

QString ParameterWidget::toolTip() const
{
    return m_parameter ? m_parameter->toolTip() : QString();
}

void ParameterWidget::commitValue()
{
    if (!m_parameter)
        return;
    const QString label = m_parameter->label();
    const QString stepName = label.isEmpty() ? QString() : QStringLiteral("'%1' change").arg(label);
    // Must be created before setValue() and stay in scope across it, so that the change falls
    // within the step, for example "'Width' change" for the label "Width".
    UndoCheckpoint checkpoint(stepName);
    m_parameter->setValue(value());
}

void ParameterWidget::commitAndNotify()
{
    commitValue();
    parameterValueChanged(true);
}

void ParameterWidget::showToolTipOn(QWidget *widget) const
{
    if (m_parameter && !m_parameter->toolTip().isEmpty())
        widget->setToolTip(m_parameter->toolTip());
}
