/*
 * Handles the events of combo boxes and spin boxes with the widget's own focus policy as the flag:
 * focus events switch it, and the wheel case reads it.
 */
#include "core/mousewheeleventfilter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

MouseWheelEventFilter::MouseWheelEventFilter(QObject *parent)
    : QObject(parent)
{
}

bool MouseWheelEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!qobject_cast<QComboBox *>(watched) && !qobject_cast<QAbstractSpinBox *>(watched))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel:
        if (widget->focusPolicy() != Qt::WheelFocus) {
            // Ignored as well as filtered, the wheel event goes on to the parent, so a surrounding
            // scroll area can still scroll.
            event->ignore();
            return true;
        }
        break;
    case QEvent::FocusIn:
        widget->setFocusPolicy(Qt::WheelFocus);
        break;
    case QEvent::FocusOut:
        widget->setFocusPolicy(Qt::StrongFocus);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
