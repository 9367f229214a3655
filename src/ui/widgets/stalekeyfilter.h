#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// A key acts only in the window that took its press. Held down on a window
// that then closes, its repeats and its release would otherwise reach the
// next window to open, and could answer a question no one has read; they
// are dropped there. Installed on the application.
class StaleKeyFilter : public QObject
{
    Q_OBJECT

public:
    explicit StaleKeyFilter(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct KeyState
    {
        QPointer<QWidget> window; // where the key was last pressed
        bool down = false;
        ulong lastTime = 0; // of its last event
    };

    static bool isRepeat(const QKeyEvent &key, const KeyState &state);

    QHash<quint32, KeyState> m_keys;
};
