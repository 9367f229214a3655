#include "scriptworker/scriptwatchdog.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// How often the watchdog looks at the running call.
constexpr int pollMilliseconds = 25;

qint64 nowMilliseconds()
{
    return QDeadlineTimer::current().deadline();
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
    QMutexLocker locker(&m_mutex);
    m_deadline = nowMilliseconds() + m_limit;
}

void ScriptWatchdog::callFinished()
{
    QMutexLocker locker(&m_mutex);
    m_deadline = 0;
}

void ScriptWatchdog::watch()
{
    QMutexLocker locker(&m_mutex);
    while (!m_quit) {
        m_wake.wait(&m_mutex, pollMilliseconds);
        // Under the lock, so a call that has just finished is never hit.
        if (!m_quit && m_deadline != 0 && nowMilliseconds() >= m_deadline) {
            m_deadline = 0;
            m_onExpired();
        }
    }
}
