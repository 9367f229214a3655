#include "io/autorecovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString autoRecoveryFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/DFXAutoRecovery.transform");
}

qint64 autoRecoveryFileAgeSeconds()
{
    const QFileInfo info(autoRecoveryFilePath());
    if (!info.exists())
        return -1;
    return info.lastModified().secsTo(QDateTime::currentDateTime());
}

bool isAutoRecoveryFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath()
           == QFileInfo(autoRecoveryFilePath()).absoluteFilePath();
}

void removeAutoRecoveryFile()
{
    QFile::remove(autoRecoveryFilePath());
}

namespace {

// Each window locks one byte of the claim file; more windows than this share
// the last count.
constexpr int claimSlots = 256;

QString claimFilePath()
{
    return autoRecoveryFilePath() + QStringLiteral(".windows");
}

int openClaimFile()
{
    const QByteArray path = QFile::encodeName(claimFilePath());
    int handle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0)
        handle = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return handle;
}

struct flock slotLock(short type, int slot)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = slot;
    lock.l_len = 1;
    return lock;
}

// Locks of another open file than handle's: every window's but the one that
// handle belongs to.
bool slotTakenElsewhere(int handle, int slot)
{
    struct flock lock = slotLock(F_WRLCK, slot);
    return ::fcntl(handle, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// The device, inode, size and time of the file: a snapshot written again is
// another file.
QByteArray fileIdentity(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QByteArray();
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino)) + ':'
           + QByteArray::number(qint64(status.st_size)) + ':' + QByteArray::number(qint64(status.st_mtim.tv_sec))
           + '.' + QByteArray::number(qint64(status.st_mtim.tv_nsec));
}

} // namespace

int countRunningInstances()
{
    const int handle = openClaimFile();
    if (handle < 0)
        return 0;
    int count = 0;
    for (int slot = 0; slot < claimSlots; ++slot) {
        if (slotTakenElsewhere(handle, slot))
            ++count;
    }
    ::close(handle);
    return count;
}

AutoRecoveryClaim::AutoRecoveryClaim() : m_handle(openClaimFile())
{
    if (m_handle < 0)
        return;
    for (int slot = 0; slot < claimSlots; ++slot) {
        struct flock lock = slotLock(F_WRLCK, slot);
        if (::fcntl(m_handle, F_OFD_SETLK, &lock) == 0)
            return;
    }
    // Past the last slot: counted by a shared lock on it.
    struct flock lock = slotLock(F_RDLCK, claimSlots - 1);
    ::fcntl(m_handle, F_OFD_SETLK, &lock);
}

AutoRecoveryClaim::~AutoRecoveryClaim()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

void AutoRecoveryClaim::takeSnapshot()
{
    m_snapshot = fileIdentity(autoRecoveryFilePath());
}

void AutoRecoveryClaim::removeSnapshot()
{
    if (!m_snapshot.isEmpty() && fileIdentity(autoRecoveryFilePath()) == m_snapshot)
        removeAutoRecoveryFile();
    m_snapshot.clear();
}

QString durationText(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 second(s)").arg(seconds);
    const double minutes = seconds / 60.0;
    if (minutes < 60)
        return QStringLiteral("%1 minute(s)").arg(std::llround(minutes));
    const double hours = minutes / 60.0;
    if (hours < 24)
        return QStringLiteral("%1 hour(s)").arg(std::llround(hours));
    return QStringLiteral("%1 day(s)").arg(std::llround(hours / 24.0));
}
