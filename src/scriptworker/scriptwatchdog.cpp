#include "scriptworker/scriptwatchdog.h"

#include <QThread>

#include <pthread.h>

namespace {

// How often the watchdog looks at the running call.
constexpr int pollMilliseconds = 25;

qint64 milliseconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

ScriptWatchdog::ScriptWatchdog(int limitMilliseconds, const std::function<void()> &onExpired)
    : m_limit(limitMilliseconds), m_onExpired(onExpired)
{
    m_thread.reset(QThread::create([this] { watch(); }));
    m_thread->start();
}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        QMutexLocker locker(&m_mutex);
        m_quit = true;
        m_wake.wakeAll();
    }
    m_thread->wait();
}

void ScriptWatchdog::callStarted()
{
    clockid_t clock = CLOCK_MONOTONIC;
    // Without a clock of its own, the thread's call is timed on the wall clock.
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
        clock = CLOCK_MONOTONIC;
    QMutexLocker locker(&m_mutex);
    m_callClock = clock;
    m_deadline = milliseconds(clock) + m_limit;
    m_callRunning = true;
}

void ScriptWatchdog::callFinished()
{
    QMutexLocker locker(&m_mutex);
    m_callRunning = false;
}

void ScriptWatchdog::watch()
{
    QMutexLocker locker(&m_mutex);
    while (!m_quit) {
        m_wake.wait(&m_mutex, pollMilliseconds);
        // Under the lock, so a call that has just finished is never hit.
        if (!m_quit && m_callRunning && milliseconds(m_callClock) >= m_deadline) {
            m_callRunning = false;
            m_onExpired();
        }
    }
}
