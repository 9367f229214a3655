#include "io/documenthold.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>

namespace {

// A lock younger than this may still be being written.
constexpr qint64 lockWriteSeconds = 5;

// One name for a file however it is reached, so that a link to a held
// document finds the same lock.
QString heldFileName(const QString &path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

bool isWritableFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        return true;
    QFile opened(file);
    return opened.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

// A full disk still takes an empty file; a folder that cannot be written does not.
bool takesNewFiles(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.dartfold-XXXXXX"));
    return probe.open();
}

// A lock that no process of this host holds: its process has ended, or it
// names none (left empty by a full disk, or any other file put there) and
// is older than a lock takes to be written.
bool isLeftBehind(const QLockFile &lock, const QString &lockPath)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0) {
        const QFileInfo info(lockPath);
        return info.exists() && info.lastModified().secsTo(QDateTime::currentDateTime()) >= lockWriteSeconds;
    }
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Whoever made a lock that was left behind, it is taken over when the folder
// lets this user delete it; the toolkit takes over only a lock file it may
// write. One process at a time judges and deletes, so that a lock just
// taken by another is never deleted.
enum class TakeOver { Taken, Kept, NotTried };
TakeOver takeOverLeftLock(QLockFile &lock, const QString &lockPath)
{
    QLockFile judging(lockPath + QStringLiteral(".rmlock"));
    if (!isLeftBehind(lock, lockPath) || !judging.tryLock(0))
        return TakeOver::NotTried;
    if (!isLeftBehind(lock, lockPath))
        return TakeOver::NotTried;
    if (!QFile::remove(lockPath) && QFileInfo::exists(lockPath))
        return TakeOver::Kept;
    return lock.tryLock(0) ? TakeOver::Taken : TakeOver::NotTried;
}

} // namespace

DocumentHold::DocumentHold() = default;
DocumentHold::DocumentHold(DocumentHold &&other) noexcept = default;
DocumentHold &DocumentHold::operator=(DocumentHold &&other) noexcept = default;
DocumentHold::~DocumentHold() = default;

DocumentHold::Result DocumentHold::hold(const QString &path)
{
    const QString file = heldFileName(path);
    if (m_lock && file == m_file)
        return Result::Held;
    auto lock = std::make_unique<QLockFile>(lockFilePath(file));
    // A document stays open for days: only a lock whose process has ended is
    // stale, never one that is merely old.
    lock->setStaleLockTime(0);
    const QString lockPath = lockFilePath(file);
    if (!lock->tryLock(0)) {
        switch (lock->error()) {
        case QLockFile::LockFailedError:
            if (!isLeftBehind(*lock, lockPath))
                return Result::HeldElsewhere;
            switch (takeOverLeftLock(*lock, lockPath)) {
            case TakeOver::Taken:
                break;
            case TakeOver::Kept:
                return Result::LeftBehind;
            case TakeOver::NotTried:
                // Taking over a left lock writes a file too.
                if (lock->error() == QLockFile::LockFailedError && !isLeftBehind(*lock, lockPath))
                    return Result::HeldElsewhere;
                return takesNewFiles(QFileInfo(file).absolutePath()) ? Result::LockNotWritten
                                                                        : Result::NotWritable;
            }
            break;
        case QLockFile::PermissionError:
            return Result::NotWritable;
        default:
            // Some systems refuse a folder that cannot be written with an
            // error the lock does not tell apart from a failed write.
            return takesNewFiles(QFileInfo(file).absolutePath()) ? Result::LockNotWritten : Result::NotWritable;
        }
    }
    if (!isWritableFile(file))
        return Result::NotWritable;
    m_lock = std::move(lock);
    m_file = file;
    return Result::Held;
}

void DocumentHold::release()
{
    m_lock.reset();
    m_file.clear();
}

bool DocumentHold::isHeld() const
{
    return bool(m_lock);
}

bool DocumentHold::holds(const QString &path) const
{
    return m_lock && heldFileName(path) == m_file;
}

bool DocumentHold::canHold(const QString &path)
{
    const Result result = DocumentHold().hold(path);
    return result == Result::Held || result == Result::LockNotWritten;
}

QString DocumentHold::lockFilePath(const QString &path)
{
    const QFileInfo file(heldFileName(path));
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".lock");
}

QByteArray fileFingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}
