#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Long work on the GUI thread that keeps its window alive and can be stopped.
// The work calls keepGoing() often (every row is fine): at most every
// pauseInterval() it lets pending events run, and from the first such pause
// a small panel with a Stop button shows at the foot of the window. While
// the work runs the user's input reaches only that button; Escape and
// closing the window stop the work too. The window must not be frozen for
// the work (UpdateBlocker): freeze only the widgets being refilled.
class WorkStopper : public QObject
{
    Q_OBJECT

public:
    explicit WorkStopper(QWidget *window);
    ~WorkStopper() override;

    // progress: the share done, from 0 to 1. False once the user stopped.
    bool keepGoing(double progress = -1.0)
    {
        if (++m_calls < callsPerCheck)
            return !m_stopped;
        m_calls = 0;
        return pauseIfDue(progress);
    }
    // The same, for work that calls it only every few thousand steps.
    bool keepGoingNow(double progress = -1.0) { return pauseIfDue(progress); }
    bool wasStopped() const { return m_stopped; }
    QPushButton *stopButton() const { return m_stopButton; }

    // Runs pending events and shows what they painted at once, as work
    // that pauses for events must.
    static void letEventsRun();

    // How long the work may keep the events waiting, in milliseconds.
    static int pauseInterval();
    static void setPauseInterval(int milliseconds);

public slots:
    void requestStop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static const int callsPerCheck = 256;

    bool pauseIfDue(double progress);
    void showPanel();
    bool isInPanel(QObject *object) const;

    QPointer<QWidget> m_window;
    QElapsedTimer m_sinceLastPause;
    QFrame *m_panel = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_stopButton = nullptr;
    int m_calls = 0;
    bool m_stopped = false;
};
