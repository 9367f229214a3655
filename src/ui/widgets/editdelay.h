#pragma once

#include <QTimer>

// The pause after the last change before a delayed edit reports it: each
// change starts the delay again, and losing the focus reports a pending
// change at once.
class EditDelay
{
public:
    explicit EditDelay(int milliseconds) : m_milliseconds(milliseconds) { m_timer.setSingleShot(true); }

    QTimer *timer() { return &m_timer; }
    void restart()
    {
        m_timer.stop();
        m_timer.setSingleShot(true);
        m_timer.start(m_milliseconds);
    }
    // True when a change was waiting; the delay is then over.
    bool takePending()
    {
        if (!m_timer.isActive())
            return false;
        m_timer.stop();
        return true;
    }
    bool isPending() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    int m_milliseconds;
};
