#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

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
    // The window each key was last pressed in.
    QHash<quint32, QPointer<QWidget>> m_pressedIn;
};
