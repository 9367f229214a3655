#include "core/lockfiles.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LockFiles {

namespace {

// A lock younger than this may still be being written.
constexpr qint64 lockWriteSeconds = 5;
// The toolkit's own time after which a lock held for a moment is stale.
constexpr int guardStaleSeconds = 30;

bool isRegularOrMissing(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

struct LockText
{
    bool readable = false;
    bool regular = true;
    qint64 pid = 0;
    QString host;
};

// Read without following a link and without waiting on a pipe put there
// since it was looked at.
LockText readLock(const QByteArray &path)
{
    LockText lock;
    const int handle = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        lock.regular = errno != ELOOP;
        return lock;
    }
    struct stat status;
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        lock.regular = false;
        return lock;
    }
    char buffer[1024];
    const ssize_t count = ::read(handle, buffer, sizeof buffer);
    ::close(handle);
    if (count < 0)
        return lock;
    lock.readable = true;
    const QList<QByteArray> lines = QByteArray(buffer, int(count)).split('\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).toLongLong(&isNumber);
    lock.pid = isNumber ? pid : 0;
    lock.host = QString::fromUtf8(lines.value(2));
    return lock;
}

} // namespace

State state(const QString &lockPath, int staleSeconds)
{
    const QByteArray path = QFile::encodeName(lockPath);
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT ? State::Absent : State::Held;
    // The toolkit opens its guard file to judge a lock it finds left behind.
    if (!S_ISREG(status.st_mode) || !isRegularOrMissing(path + ".rmlock"))
        return State::NotAFile;
    const qint64 age = QDateTime::currentSecsSinceEpoch() - qint64(status.st_mtim.tv_sec);
    const bool old = staleSeconds > 0 && age > staleSeconds;
    const LockText lock = readLock(path);
    if (!lock.regular)
        return State::NotAFile;
    if (!lock.readable)
        return old ? State::LeftBehind : State::Held;
    if (lock.pid <= 0)
        return age >= lockWriteSeconds ? State::LeftBehind : State::Held;
    if (!lock.host.isEmpty() && lock.host != QSysInfo::machineHostName())
        return old ? State::LeftBehind : State::Held;
    return ::kill(pid_t(lock.pid), 0) != 0 && errno == ESRCH ? State::LeftBehind : State::Held;
}

Removal removeLeftBehind(const QString &lockPath, int staleSeconds, QString *reason)
{
    if (state(lockPath, staleSeconds) != State::LeftBehind)
        return Removal::NotTried;
    // The guard is held for a moment only: one left behind by a program that
    // ended goes first, or the lock could never be taken over.
    const QString guardPath = lockPath + QStringLiteral(".rmlock");
    if (state(guardPath, guardStaleSeconds) == State::LeftBehind)
        ::unlink(QFile::encodeName(guardPath).constData());
    QLockFile judging(guardPath);
    if (!judging.tryLock(0))
        return Removal::NotTried;
    // Judged again under the guard: another process may have taken it over.
    if (state(lockPath, staleSeconds) != State::LeftBehind)
        return Removal::NotTried;
    if (::unlink(QFile::encodeName(lockPath).constData()) == 0 || errno == ENOENT)
        return Removal::Removed;
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return Removal::Kept;
}

bool isRegularFileOrAbsent(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

void makeReadableByAll(const QString &lockPath)
{
    ::chmod(QFile::encodeName(lockPath).constData(), 0644);
}

} // namespace LockFiles
