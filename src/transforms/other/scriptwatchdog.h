#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <memory>

class QJSEngine;
class QThread;

// Interrupts a script engine whose current call has run longer than a time
// limit. The calls run on the GUI thread, which a script caught in a loop
// would block for good; the watchdog watches from a thread of its own and
// uses the engine's thread-safe interruption. Arm it around each call.
class ScriptWatchdog
{
public:
    ScriptWatchdog(QJSEngine *engine, int limitMilliseconds);
    ~ScriptWatchdog();

    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    void callStarted();
    void callFinished();
    // Whether a call was interrupted; the engine then stays interrupted
    // until its owner re-enables it.
    bool fired() const;

private:
    void watch();

    QJSEngine *m_engine;
    const int m_limit;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    qint64 m_deadline = 0; // 0 while no call runs
    bool m_fired = false;
    bool m_quit = false;
    std::unique_ptr<QThread> m_thread;
};
