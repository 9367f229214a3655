#include "ui/widgets/delayedfilteredit.h"

#include <QKeyEvent>

DelayedFilterEdit::DelayedFilterEdit(QWidget *parent, const QString &hint) : QLineEdit(parent)
{
    setPlaceholderText(hint);
    setClearButtonEnabled(true);
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &DelayedFilterEdit::delayedEditTextChanged);
    connect(this, &QLineEdit::textChanged, this, [this] { m_timer.start(); });
}

void DelayedFilterEdit::flushPendingChange()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    emit delayedEditTextChanged();
}

void DelayedFilterEdit::updateIcons()
{
    // The clear button's icon comes from the style, which follows the theme.
    setClearButtonEnabled(false);
    setClearButtonEnabled(true);
}

void DelayedFilterEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DelayedFilterEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    flushPendingChange();
}
