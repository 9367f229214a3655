#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <ctime>
#include <functional>
#include <memory>

class QThread;

// Acts when the current call has run longer than a time limit. A script can
// hold the thread that runs it for good, inside one long built-in call as
// well as in a loop, so the watchdog watches from a thread of its own. Arm it
// around each call; the action runs on the watchdog's thread while the call
// is still running, never after callFinished has returned.
//
// A call's time is the processor time of the thread that runs it: on a busy
// machine a call waits its turn for the processor, and that wait is not the
// script's doing.
class ScriptWatchdog
{
public:
    ScriptWatchdog(int limitMilliseconds, const std::function<void()> &onExpired);
    ~ScriptWatchdog();

    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // On the thread that runs the call.
    void callStarted();
    void callFinished();

private:
    void watch();

    const int m_limit;
    const std::function<void()> m_onExpired;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_callRunning = false;
    clockid_t m_callClock = CLOCK_MONOTONIC; // of the thread that runs the call
    qint64 m_deadline = 0;                   // on that clock
    bool m_quit = false;
    std::unique_ptr<QThread> m_thread;
};
