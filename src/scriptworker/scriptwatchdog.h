#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <functional>
#include <memory>

class QThread;

// Acts when the current call has run longer than a time limit. A script can
// hold the thread that runs it for good, inside one long built-in call as
// well as in a loop, so the watchdog watches from a thread of its own. Arm it
// around each call; the action runs on the watchdog's thread while the call
// is still running, never after callFinished has returned.
class ScriptWatchdog
{
public:
    ScriptWatchdog(int limitMilliseconds, const std::function<void()> &onExpired);
    ~ScriptWatchdog();

    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    void callStarted();
    void callFinished();

private:
    void watch();

    const int m_limit;
    const std::function<void()> m_onExpired;
    QMutex m_mutex;
    QWaitCondition m_wake;
    qint64 m_deadline = 0; // 0 while no call runs
    bool m_quit = false;
    std::unique_ptr<QThread> m_thread;
};
