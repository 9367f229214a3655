#include "io/documenthold.h"

#include "core/lockfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>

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
    const QString lockPath = lockFilePath(file);
    // The toolkit's lock opens what it finds there to judge it.
    switch (LockFiles::state(lockPath)) {
    case LockFiles::State::NotAFile:
        return Result::NotAFile;
    case LockFiles::State::Held:
        return Result::HeldElsewhere;
    case LockFiles::State::LeftBehind:
        // Whoever made it; the toolkit takes over only a lock file it may write.
        switch (LockFiles::removeLeftBehind(lockPath)) {
        case LockFiles::Removal::Kept:
            return Result::LeftBehind;
        case LockFiles::Removal::NotTried:
            if (LockFiles::state(lockPath) != LockFiles::State::LeftBehind)
                return Result::HeldElsewhere; // taken over by another process meanwhile
            // Taking over a left lock writes a file too.
            return takesNewFiles(QFileInfo(file).absolutePath()) ? Result::LockNotWritten : Result::NotWritable;
        case LockFiles::Removal::Removed:
            break;
        }
        break;
    case LockFiles::State::Absent:
        break;
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A document stays open for days: only a lock whose process has ended is
    // stale, never one that is merely old.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        switch (lock->error()) {
        case QLockFile::LockFailedError:
            // Another process took it between the look and the lock.
            return Result::HeldElsewhere;
        case QLockFile::PermissionError:
            return Result::NotWritable;
        default:
            // Some systems refuse a folder that cannot be written with an
            // error the lock does not tell apart from a failed write; a full
            // disk takes no lock file.
            return takesNewFiles(QFileInfo(file).absolutePath()) ? Result::LockNotWritten : Result::NotWritable;
        }
    }
    LockFiles::makeReadableByAll(lockPath);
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
