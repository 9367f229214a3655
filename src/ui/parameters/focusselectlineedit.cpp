/*
 * Selects all the text once focus has arrived and drops the selection when focus leaves.
 */
#include "ui/parameters/focusselectlineedit.h"

#include <QTimer>

FocusSelectLineEdit::FocusSelectLineEdit(const QString &text, QWidget *parent) : QLineEdit(text, parent)
{
}

void FocusSelectLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The zero timer waits for the next event loop pass.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void FocusSelectLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    deselect();
}
