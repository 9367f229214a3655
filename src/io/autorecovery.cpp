#include "io/autorecovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString autoRecoveryFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/DFXAutoRecovery.transform");
}

qint64 autoRecoveryFileAgeSeconds(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    return info.lastModified().secsTo(QDateTime::currentDateTime());
}

namespace {

// A window's own snapshot: "DFXAutoRecovery-<process>-<start>.transform".
const QRegularExpression &ownSnapshotName()
{
    static const QRegularExpression name(QStringLiteral("^DFXAutoRecovery-[0-9]+-[0-9]+\\.transform$"));
    return name;
}

} // namespace

bool isAutoRecoveryFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(QDir::fromNativeSeparators(path));
    const QFileInfo snapshot(autoRecoveryFilePath());
    if (file.absoluteFilePath() == snapshot.absoluteFilePath())
        return true;
    return file.absolutePath() == snapshot.absolutePath() && ownSnapshotName().match(file.fileName()).hasMatch();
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
    if (handle < 0 && errno == EACCES) {
        // One this user cannot open (another user's, or made unreadable)
        // counts nobody: it is made anew when the folder allows.
        ::unlink(path.constData());
        handle = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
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
        return -1;
    int count = 0;
    for (int slot = 0; slot < claimSlots; ++slot) {
        if (slotTakenElsewhere(handle, slot))
            ++count;
    }
    ::close(handle);
    return count;
}

QString autoRecoveryFileToOffer()
{
    const QString snapshot = autoRecoveryFilePath();
    const int windows = countRunningInstances();
    if (windows > 1)
        return QString();
    if (QFileInfo::exists(snapshot))
        return snapshot;
    // Those of live windows, when the windows cannot be counted, stay theirs.
    if (windows < 0)
        return QString();
    const QDir folder = QFileInfo(snapshot).absoluteDir();
    QString latest;
    QDateTime latestTime;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo &entry : entries) {
        if (ownSnapshotName().match(entry.fileName()).hasMatch()) {
            latest = entry.absoluteFilePath();
            break;
        }
    }
    if (latest.isEmpty())
        return QString();
    // Never over a snapshot that another window has just written.
    if (::renameat2(AT_FDCWD, QFile::encodeName(latest).constData(), AT_FDCWD, QFile::encodeName(snapshot).constData(),
                    RENAME_NOREPLACE)
        != 0)
        return QFileInfo::exists(snapshot) ? snapshot : latest;
    return snapshot;
}

AutoRecoveryClaim::AutoRecoveryClaim()
    : m_handle(openClaimFile()),
      m_ownPath(QFileInfo(autoRecoveryFilePath()).absolutePath()
                + QStringLiteral("/DFXAutoRecovery-%1-%2.transform")
                      .arg(QCoreApplication::applicationPid())
                      .arg(QDateTime::currentMSecsSinceEpoch()))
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

QString AutoRecoveryClaim::snapshotPath() const
{
    const QString snapshot = autoRecoveryFilePath();
    const bool own = !m_snapshot.isEmpty() && m_snapshotPath == snapshot && fileIdentity(snapshot) == m_snapshot;
    if (own || !QFileInfo::exists(snapshot))
        return snapshot;
    // Another window's work, live or left by a crash: it stays, and is offered at the next start.
    return m_ownPath;
}

void AutoRecoveryClaim::takeSnapshot(const QString &path)
{
    if (!m_snapshot.isEmpty() && m_snapshotPath != path)
        removeSnapshot();
    m_snapshotPath = path;
    m_snapshot = fileIdentity(path);
}

void AutoRecoveryClaim::removeSnapshot()
{
    if (!m_snapshot.isEmpty() && fileIdentity(m_snapshotPath) == m_snapshot)
        QFile::remove(m_snapshotPath);
    m_snapshot.clear();
    m_snapshotPath.clear();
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
