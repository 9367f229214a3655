/*
 * Restarts a delay at each change of the filter text and signals once it runs out, or at once when
 * a change is still waiting as the focus leaves.
 */
#include "ui/widgets/delayedfilteredit.h"

DelayedFilterEdit::DelayedFilterEdit(QWidget *parent, const QString &hintText, bool small)
    : FilterEdit(parent, hintText, small)
{
    // Text set by the program counts as well, since textChanged does not tell it from typing.
    connect(this, &QLineEdit::textChanged, this, &DelayedFilterEdit::onTextChanged);
    connect(m_delay.timer(), &QTimer::timeout, this, &DelayedFilterEdit::onTimeOut);
}

void DelayedFilterEdit::onTextChanged()
{
    m_delay.restart();
}

void DelayedFilterEdit::onTimeOut()
{
    m_delay.takePending();
    emit delayedEditTextChanged();
}

void DelayedFilterEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_delay.takePending())
        emit delayedEditTextChanged();
    FilterEdit::focusOutEvent(event);
}
