#include "ui/widgets/stalekeyfilter.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

quint32 keyIdentity(const QKeyEvent *event)
{
    // The scan code names the key whatever the modifiers make of it.
    return event->nativeScanCode() != 0 ? event->nativeScanCode() : quint32(event->key());
}

} // namespace

StaleKeyFilter::StaleKeyFilter(QObject *parent) : QObject(parent) {}

bool StaleKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QWidget *window = widget->window();
    const quint32 identity = keyIdentity(key);
    // Every step of the event's way to the parents decides the same. A
    // shortcut takes the press before the widget sees it: its override counts.
    if (type != QEvent::KeyRelease && !key->isAutoRepeat()) {
        m_pressedIn.insert(identity, const_cast<QWidget *>(window));
        return false;
    }
    if (m_pressedIn.value(identity) == window)
        return false;
    // Taken, so that no shortcut acts on it either.
    event->accept();
    return true;
}
