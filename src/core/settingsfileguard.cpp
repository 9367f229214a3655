/*
 * Compares a settings file before and after a write, and undoes the write when the result is cut.
 * The constructor resolves links, records the file's state and keeps the old content by a hard
 * link or in memory; the write follows, then finish judges the new bytes and calls putBack when
 * they fail. The constructor and finish also communicate through errno, which is per thread, so
 * the guard's creation, the write and finish belong on one thread, with little in between.
 * readyToWrite is a separate static step for the toolkit's lock file.
 */
#include "core/settingsfileguard.h"

#include "core/lockfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The toolkit's own time after which a lock of a settings file is stale
// whatever it says: it holds one only for the time of a write.
constexpr int lockStaleSeconds = 30;
// With the 50 ms pause in readyToWrite this allows about 60 looks at a held lock.
constexpr qint64 lockWaitMilliseconds = 3000;

// The reasons a write of a file fails for; anything else left in errno says
// nothing about the write.
bool isWriteFailure(int error)
{
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EIO:
    case EROFS:
    case EACCES:
    case EPERM:
        return true;
    default:
        return false;
    }
}

} // namespace

// Two absent files compare equal, since both keep the default values. A replacing write shows by
// its new inode even when size and time match.
bool SettingsFileGuard::FileState::operator==(const FileState &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
           && modified == other.modified;
}

// The initializers run in the order of declaration in the class, so m_path must stay declared
// before the two members computed from it. The kept name lies in the same folder, as neither link
// nor rename can cross file systems.
SettingsFileGuard::SettingsFileGuard(const QString &path)
    : m_path(targetOf(path)), m_keptPath(m_path + QStringLiteral(".kept")), m_before(stateOf(m_path))
{
    if (!m_before.exists)
        return;
    const QByteArray kept = QFile::encodeName(m_keptPath);
    // Left by a program that ended during a write.
    ::unlink(kept.constData());
    // link refuses a name that already exists, hence the unlink before it. The extra name changes
    // none of the fields that FileState compares.
    m_linked = ::link(QFile::encodeName(m_path).constData(), kept.constData()) == 0;
    if (!m_linked) {
        // Without a hard link the bytes are held in memory. The check comes before open, because
        // opening a pipe could block.
        QFile file(m_path);
        if (readable(m_path, nullptr) && file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
    }
    // Clears what the unlink or link attempt left, such as EPERM where hard links are not
    // supported, so that finish does not take it for the write's error.
    errno = 0;
}

SettingsFileGuard::~SettingsFileGuard()
{
    if (m_linked)
        ::unlink(QFile::encodeName(m_keptPath).constData());
}

bool SettingsFileGuard::finish(bool writeReported, int keyCount, QString *reason)
{
    // Key lines are counted in the bytes read back, so the count must cover the whole file, not
    // just the changed keys.
    return finish(writeReported, [keyCount](const QByteArray &bytes) { return isWholeIniFile(bytes, keyCount); },
                  reason);
}

bool SettingsFileGuard::finish(bool writeReported, const std::function<bool(const QByteArray &)> &isWhole,
                               QString *reason)
{
    // Saved first, as the calls below may overwrite errno.
    const int error = errno;
    const FileState after = stateOf(m_path);
    // An unchanged state means that nothing was put in place, so only the toolkit's own report can
    // decide. Once the state differs, the bytes decide and writeReported is ignored.
    if (after == m_before)
        return writeReported;
    QFile file(m_path);
    if (readable(m_path, nullptr) && file.open(QIODevice::ReadOnly) && isWhole(file.readAll()))
        return true;
    file.close();
    // Otherwise reason stays as the caller passed it.
    if (isWriteFailure(error))
        *reason = QString::fromLocal8Bit(std::strerror(error));
    putBack();
    return false;
}

bool SettingsFileGuard::isWholeIniFile(const QByteArray &bytes, int keyCount)
{
    // An empty file has no last newline to check; it is whole only when no keys were expected.
    if (bytes.isEmpty())
        return keyCount == 0;
    if (!bytes.endsWith('\n'))
        return false;
    int keyLines = 0;
    // "[a]\nx=1\ny=2\n" splits into "[a]", "x=1", "y=2" and an empty piece after the last newline,
    // which gives 2 key lines.
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('['))
            ++keyLines;
    }
    return keyLines == keyCount;
}

QByteArray SettingsFileGuard::bytesBefore() const
{
    if (!m_bytes.isEmpty() || !m_before.exists)
        return m_bytes;
    // The kept name still leads to the old content after m_path is replaced. Once putBack has
    // renamed it back, m_linked is false and m_path is the old file again.
    QFile file(m_linked ? m_keptPath : m_path);
    return readable(file.fileName(), nullptr) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSet<QByteArray> SettingsFileGuard::iniFileKeys(const QByteArray &bytes)
{
    QSet<QByteArray> keys;
    QByteArray section;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith('[')) {
            // For "[view]" the bracket is at 5, so 4 bytes from position 1 give "view".
            section = line.mid(1, line.indexOf(']') - 1);
            continue;
        }
        // The first '=' ends the key, so a value may contain more of them. Lines without one, or
        // with nothing before it, are skipped.
        const int equals = line.indexOf('=');
        if (equals > 0)
            keys.insert(section + '/' + line.left(equals).trimmed());
    }
    return keys;
}

QString SettingsFileGuard::targetOf(const QString &path)
{
    // As the toolkit's save file resolves it: a missing target is still the target.
    QFileInfo file(path);
    int depth = 128;
    // The counter ends a loop of links: it reaches 0 and the path is returned as given.
    while (--depth > 0 && file.isSymLink())
        file.setFile(file.symLinkTarget());
    return depth > 0 ? file.filePath() : path;
}

bool SettingsFileGuard::readable(const QString &path, QString *reason)
{
    // An absent path passes too, so callers still check that open succeeds.
    if (LockFiles::isRegularFileOrAbsent(path))
        return true;
    if (reason)
        *reason = QStringLiteral("it is not a regular file");
    return false;
}

bool SettingsFileGuard::readyToWrite(const QString &path, QString *reason)
{
    if (!readable(path, reason))
        return false;
    const QString lock = path + QStringLiteral(".lock");
    const QString shown = QDir::toNativeSeparators(lock);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (LockFiles::state(lock, lockStaleSeconds)) {
        case LockFiles::State::Absent:
            return true;
        case LockFiles::State::NotAFile:
            *reason = QStringLiteral("its lock file '%1' is not a regular file").arg(shown);
            return false;
        case LockFiles::State::LeftBehind: {
            QString why;
            switch (LockFiles::removeLeftBehind(lock, lockStaleSeconds, &why)) {
            case LockFiles::Removal::Removed:
                // Goes on with the outer loop, so the lock is looked up again in case another
                // program has taken it meanwhile.
                continue;
            case LockFiles::Removal::Kept:
                *reason = QStringLiteral("its lock file '%1' was left by a program that has ended, and may not be "
                                         "deleted (%2)")
                              .arg(shown, why);
                return false;
            // Treated like a held lock: wait, then look again until the time is up.
            case LockFiles::Removal::NotTried:
                break;
            }
            break;
        }
        case LockFiles::State::Held:
            break;
        }
        // A program holds it for the time of one write.
        if (waited.elapsed() >= lockWaitMilliseconds) {
            *reason = QStringLiteral("its lock file '%1' is held by another program").arg(shown);
            return false;
        }
        QThread::msleep(50);
    }
}

SettingsFileGuard::FileState SettingsFileGuard::stateOf(const QString &path)
{
    FileState state;
    struct stat status;
    // A failed stat leaves the default state, with exists false.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return state;
    state.exists = true;
    state.device = quint64(status.st_dev);
    state.inode = quint64(status.st_ino);
    state.size = qint64(status.st_size);
    // Seconds and nanoseconds in one number: 5 s and 7 ns become 5000000007, so two writes within
    // one second can still differ.
    state.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return state;
}

bool SettingsFileGuard::putBack()
{
    const QByteArray path = QFile::encodeName(m_path);
    // There was no file before, so undoing means removing the new one; one that is already gone
    // counts as done.
    if (!m_before.exists)
        return ::unlink(path.constData()) == 0 || errno == ENOENT;
    if (m_linked) {
        // rename replaces the cut file in one step and needs no room for the old bytes. It also
        // uses up the kept name, so m_linked turns false and the destructor has nothing to unlink.
        m_linked = ::rename(QFile::encodeName(m_keptPath).constData(), path.constData()) != 0;
        return !m_linked;
    }
    // QSaveFile writes to a temporary file and replaces m_path only in commit, so a return before
    // that leaves m_path untouched. The flush brings out a full disk that buffered writes would
    // hide.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.flush())
        return false;
    return file.commit();
}
