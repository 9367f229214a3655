#include "io/documenthold.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>

namespace {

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

// The lock stays when its holder died but it could not be taken over.
bool holderHasEnded(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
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
    if (!lock->tryLock(0)) {
        switch (lock->error()) {
        case QLockFile::LockFailedError:
            if (!holderHasEnded(*lock))
                return Result::HeldElsewhere;
            // Taking over a dead holder's lock writes a file too.
            return takesNewFiles(QFileInfo(file).absolutePath()) ? Result::LockNotWritten : Result::NotWritable;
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
