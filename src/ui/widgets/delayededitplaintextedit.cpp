/*
 * Reports changed text after a pause or on losing the focus; listeners get no text with the signal
 * and must read it from the box.
 */
#include "ui/widgets/delayededitplaintextedit.h"

DelayedEditPlainTextEdit::DelayedEditPlainTextEdit(QWidget *parent, const QString &text)
    : QPlainTextEdit(parent)
{
    // Set before connecting, so that construction reports nothing.
    setPlainText(text);
    // textChanged also fires when the program sets the text, so such changes are reported too.
    connect(this, &QPlainTextEdit::textChanged, this, &DelayedEditPlainTextEdit::onTextChanged);
    connect(m_delay.timer(), &QTimer::timeout, this, &DelayedEditPlainTextEdit::onTimeOut);
}

void DelayedEditPlainTextEdit::onTextChanged()
{
    m_delay.restart();
}

void DelayedEditPlainTextEdit::onTimeOut()
{
    m_delay.takePending();
    emit delayedEditTextChanged();
}

void DelayedEditPlainTextEdit::focusOutEvent(QFocusEvent *event)
{
    // Taking the change stops the timer, so no second report follows the focus loss.
    if (m_delay.takePending())
        emit delayedEditTextChanged();
    QPlainTextEdit::focusOutEvent(event);
}
