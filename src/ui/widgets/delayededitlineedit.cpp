/*
 * Delays the report of typed text: each edit restarts the timer, and either its timeout or the
 * loss of focus sends the text, whichever comes first.
 */
#include "ui/widgets/delayededitlineedit.h"

#include <QKeyEvent>

DelayedEditLineEdit::DelayedEditLineEdit(QWidget *parent) : HighlightEmptyLineEdit(parent)
{
    // textEdited, unlike textChanged, is not emitted for setText().
    connect(this, &QLineEdit::textEdited, this, &DelayedEditLineEdit::onTextChanged);
    connect(m_delay.timer(), &QTimer::timeout, this, &DelayedEditLineEdit::onTimeOut);
}

void DelayedEditLineEdit::onTextChanged()
{
    m_delay.restart();
}

void DelayedEditLineEdit::onTimeOut()
{
    // Ends a delay still running when the slot is called directly, so that one change is not
    // reported twice.
    m_delay.takePending();
    emit delayedEditTextChanged(text());
}

void DelayedEditLineEdit::keyPressEvent(QKeyEvent *event)
{
    // The key still goes on to the base class after the signal.
    if (event->key() == Qt::Key_Escape)
        emit escapePressed();
    HighlightEmptyLineEdit::keyPressEvent(event);
}

void DelayedEditLineEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_delay.takePending())
        emit delayedEditTextChanged(text());
    HighlightEmptyLineEdit::focusOutEvent(event);
}
