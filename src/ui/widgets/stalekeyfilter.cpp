#include "ui/widgets/stalekeyfilter.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// Longer than any pause between a key's repeats: a press after such a pause
// is a new one, even when the release before it went to another program.
constexpr ulong repeatPauseMs = 1000;
// A repeat may come as a release and a press at one instant, both unmarked;
// no hand lets go and presses again that fast.
constexpr ulong releaseAndPressMs = 5;

quint32 keyIdentity(const QKeyEvent *event)
{
    // The scan code names the key whatever the modifiers make of it.
    return event->nativeScanCode() != 0 ? event->nativeScanCode() : quint32(event->key());
}

} // namespace

StaleKeyFilter::StaleKeyFilter(QObject *parent) : QObject(parent) {}

// Not every platform marks a key's repeats, so the key's state tells too. An
// event without a time (made by the program itself) is judged by the state alone.
bool StaleKeyFilter::isRepeat(const QKeyEvent &key, const KeyState &state)
{
    if (key.isAutoRepeat())
        return true;
    const ulong time = key.timestamp();
    if (state.down)
        return time == 0 || time - state.lastTime < repeatPauseMs;
    return time != 0 && state.lastTime != 0 && time - state.lastTime < releaseAndPressMs;
}

bool StaleKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QWidget *window = widget->window();
    KeyState &state = m_keys[keyIdentity(key)];
    const ulong time = key->timestamp();
    // Every step of the event's way to the parents decides the same: the
    // state changes only where the key goes from up to down or back.
    bool ownKey = state.window == window;
    if (type == QEvent::KeyRelease) {
        state.down = false;
    } else if (!isRepeat(*key, state)) {
        state.window = window;
        state.down = true;
        ownKey = true;
    } else {
        state.down = true;
    }
    state.lastTime = time;
    if (ownKey)
        return false;
    // Taken, so that no shortcut acts on it either.
    event->accept();
    return true;
}
