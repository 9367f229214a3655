/*
 * Puts a finished file in the place of another, so that readers meet the old bytes or the whole
 * new ones wherever a rename can do it. open() makes a locked temporary file beside the target,
 * the caller fills it, and sync() and then put(), or place() for both, bring it to its name. A
 * target with further hard links is written over in place instead, and if that breaks off halfway
 * the finished result is kept under another name. Failures leave their reason in m_error. The free
 * functions below do the renaming without overwriting, the naming of temporary files and the
 * clearing of abandoned ones.
 */
#include "core/replacementfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by the template that makes temporary names and the two patterns that recognise them; they
// must agree, or abandoned files are no longer found.
const QString temporaryMark = QStringLiteral("dartfold-");

// One hold for the whole process, shared by every ReplacementFile.
std::function<void()> &putHold()
{
    static std::function<void()> hold;
    return hold;
}

// The target's name is escaped so that the dot in "out.csv" matches only a dot. The six characters
// are those QTemporaryFile puts in place of XXXXXX.
QRegularExpression temporaryNames(const QString &targetName)
{
    return QRegularExpression(QStringLiteral("^\\.%1\\.%2[A-Za-z0-9]{6}$")
                                  .arg(QRegularExpression::escape(targetName), temporaryMark));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The mode a newly created file gets: what the umask leaves of rw-rw-rw-.
QFile::Permissions newFilePermissions()
{
    // Stands when /proc cannot be read or has no Umask line. The umask() call can only tell the
    // mask by changing it, for all threads at once.
    uint mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray key("Umask:");
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith(key)) {
                bool ok = false;
                const uint value = line.mid(key.size()).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = value;
                break;
            }
        }
    }
    // A mask of 022 gives 0666 & ~022 = 0644: the owner reads and writes, the others read.
    const uint mode = 0666 & ~mask;
    QFile::Permissions permissions;
    if (mode & 0400)
        permissions |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & 0200)
        permissions |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & 0040)
        permissions |= QFile::ReadGroup;
    if (mode & 0020)
        permissions |= QFile::WriteGroup;
    if (mode & 0004)
        permissions |= QFile::ReadOther;
    if (mode & 0002)
        permissions |= QFile::WriteOther;
    return permissions;
}

// Writes all of bytes; 0, or the system's reason. *written tells whether any
// byte reached the file.
int writeAll(int handle, const char *bytes, qint64 size, bool *written)
{
    while (size > 0) {
        const ssize_t done = ::write(handle, bytes, size_t(size));
        if (done < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno; EIO ends the loop, which would otherwise spin.
        if (done <= 0)
            return done < 0 ? errno : EIO;
        *written = true;
        bytes += done;
        size -= done;
    }
    return 0;
}

// Copies the file at from over the start of the file open as to; 0, or the
// system's reason.
int copyFile(int from, int to, bool *written)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t read = ::read(from, buffer.data(), size_t(buffer.size()));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return read < 0 ? errno : 0;
        if (const int failure = writeAll(to, buffer.constData(), read, written))
            return failure;
    }
}

} // namespace

int syncError(int handle)
{
    if (handle < 0 || ::fdatasync(handle) == 0)
        return 0;
    const int error = errno;
    // A file system that cannot sync has nothing to wait for.
    return error == EINVAL || error == EROFS ? 0 : error;
}

// Links are resolved here, once: the file a link leads to is replaced and the link itself stays.
ReplacementFile::ReplacementFile(const QString &path) : m_path(path), m_target(writeTargetOf(path))
{
}

// Destroying m_file deletes the temporary file, unless its automatic removal was turned off
// because it was placed or kept.
ReplacementFile::~ReplacementFile() = default;

bool ReplacementFile::open()
{
    // Asked first because a rename needs rights on the folder only and would replace a read-only
    // file without complaint.
    m_error = replaceRefusal(m_path, m_target);
    if (!m_error.isEmpty())
        return false;
    removeStaleTemporaryFiles(m_target);
    // In the target's own folder, hence normally on the same file system, which rename requires.
    m_file = std::make_unique<QTemporaryFile>(ownTemporaryFileTemplate(m_target));
    if (!m_file->open()) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    markBeingWritten(int(m_file->handle()));
    return true;
}

bool ReplacementFile::sync()
{
    // By name: a library may have put another file there.
    QFile file(m_file->fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    if (const int failure = syncError(file.handle())) {
        m_error = systemReason(failure);
        return false;
    }
    return true;
}

void ReplacementFile::setPutHold(const std::function<void()> &hold)
{
    putHold() = hold;
}

bool ReplacementFile::put(WriteMode mode)
{
    if (const std::function<void()> hold = putHold())
        hold();
    const QFileInfo existing(m_target);
    // Set before the rename, since a temporary file starts out readable by its owner alone and the
    // target would otherwise appear with that mode. An existing target passes its permissions on.
    QFile::setPermissions(m_file->fileName(), existing.exists() ? existing.permissions() : newFilePermissions());
    m_file->close();
    const QByteArray temporary = QFile::encodeName(m_file->fileName());
    const QByteArray target = QFile::encodeName(m_target);
    bool placed = false;
    if (mode == WriteMode::New) {
        placed = renameWithoutReplacing(m_file->fileName(), m_target);
        // Tells a name that someone else has taken from other failures.
        m_nameTaken = !placed && errno == EEXIST;
    } else if (hasOtherNames(m_target)) {
        // A rename would give the new bytes to this name only and leave the other hard links with
        // the old ones.
        return copyIntoTarget();
    } else {
        placed = std::rename(temporary.constData(), target.constData()) == 0;
    }
    if (!placed) {
        m_error = systemReason(errno);
        return false;
    }
    // The temporary name is no longer ours, so nothing may be deleted under it later.
    m_file->setAutoRemove(false);
    return true;
}

bool ReplacementFile::place(WriteMode mode)
{
    // The data must be on disk before it gets the name, or a power cut could leave the target with
    // its new name and incomplete bytes. When sync() fails the target is untouched.
    return sync() && put(mode);
}

// The other names lead to the target's own bytes: they are written over,
// not replaced.
bool ReplacementFile::copyIntoTarget()
{
    const QByteArray temporary = QFile::encodeName(m_file->fileName());
    const int from = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    // Opened without O_TRUNC, so the old bytes survive until the copy begins.
    const int to = from < 0 ? -1 : ::open(QFile::encodeName(m_target).constData(), O_WRONLY | O_CLOEXEC);
    struct stat finished;
    // When the first open fails the second is not tried, so errno still belongs to the call that
    // failed.
    int failure = to < 0 || ::fstat(from, &finished) != 0 ? errno : 0;
    // Room first: a disk that cannot take the result leaves the old bytes.
    if (failure == 0 && finished.st_size > 0 && ::fallocate(to, FALLOC_FL_KEEP_SIZE, 0, finished.st_size) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        failure = errno;
    // Decides what a failure means: while false the target still has its old bytes and the
    // temporary file can go; once true the finished file is the only whole copy.
    bool written = false;
    if (failure == 0)
        failure = copyFile(from, to, &written);
    if (failure == 0) {
        // Set before the cut, as an empty result writes no byte but still changes the target. With
        // 100 old bytes and 40 new ones, the copy leaves 60 old bytes at the end, which ftruncate
        // removes.
        written = true;
        if (::ftruncate(to, finished.st_size) != 0)
            failure = errno;
    }
    if (failure == 0)
        failure = syncError(to);
    // A close can report a late write error; it counts only when no earlier failure explains more.
    if (to >= 0 && ::close(to) != 0 && failure == 0)
        failure = errno;
    if (from >= 0)
        ::close(from);
    if (failure == 0) {
        ::unlink(temporary.constData());
        m_file->setAutoRemove(false);
        return true;
    }
    if (!written) {
        m_error = systemReason(failure);
        return false;
    }
    keepFinishedFile(systemReason(failure));
    return false;
}

// Under a name beside the target that says what it is, out of reach of the
// clean-up of temporary files left behind.
void ReplacementFile::keepFinishedFile(const QString &reason)
{
    const QFileInfo target(m_target);
    // "out.csv" keeps it as "out.new.csv"; "log" and ".hidden" as "log.new" and ".hidden.new".
    QString suffix = target.suffix();
    // For "out.csv" the suffix and its dot, 4 characters, are cut to leave "out". For ".hidden"
    // nothing would remain, so the whole name becomes the stem.
    QString stem = target.fileName().chopped(suffix.isEmpty() ? 0 : suffix.size() + 1);
    if (stem.isEmpty()) {
        stem = target.fileName();
        suffix.clear();
    }
    // If no better name can be had, the message gives the temporary one.
    QString kept = m_file->fileName();
    // Tries "out.new.csv", then "out.new2.csv" up to "out.new99.csv". Only a taken name is worth
    // another try; other errors end the search.
    for (int number = 1; number < 100; ++number) {
        const QString name = stem + QStringLiteral(".new") + (number > 1 ? QString::number(number) : QString())
                             + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        const QString candidate = target.dir().filePath(name);
        if (renameWithoutReplacing(m_file->fileName(), candidate)) {
            kept = candidate;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    // Needed whichever name was kept, or the destructor would delete the whole result.
    m_file->setAutoRemove(false);
    m_error = QStringLiteral("%1. Only part of the result reached the file; the whole result is kept in '%2'.")
                  .arg(reason, kept);
}

QString writeTargetOf(const QString &path)
{
    // As the toolkit's save file resolves it: a missing target is still the target.
    QFileInfo file(path);
    // At most 127 links are followed. When the count runs out, as with links in a circle, the path
    // is returned as given.
    int depth = 128;
    while (--depth > 0 && file.isSymLink())
        file.setFile(file.symLinkTarget());
    return depth > 0 ? file.filePath() : path;
}

QString replaceRefusal(const QString &path, const QString &target)
{
    const QFileInfo file(target);
    // The target is tested, but the message names the path the user gave. A missing target is no
    // reason to refuse.
    if (file.exists() && !file.isWritable())
        return QStringLiteral("Existing file %1 is not writable").arg(path);
    return QString();
}

// Only regular files count, since a folder often has several links through its subfolders. A
// missing file has no other names.
bool hasOtherNames(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
           && status.st_nlink > 1;
}

// Tries three ways, each refusing a name that exists. On false, errno holds the reason, EEXIST for
// a taken name, and both put() and keepFinishedFile() rely on it.
bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two mean that the file system or the kernel lacks the call; anything else is the real
    // answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second link is refused just the same.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS)
        return false;
    // Nor links: the name is claimed first, then the file replaces the claim.
    const int claim = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0)
        return false;
    ::close(claim);
    if (std::rename(source.constData(), target.constData()) == 0)
        return true;
    // Saved because unlink may change errno. The empty claim is removed so that a failed rename
    // leaves no file behind.
    const int error = errno;
    ::unlink(target.constData());
    errno = error;
    return false;
}

// "/data/out.csv" gets a hidden name in "/data" that starts with ".out.csv.", which is how
// removeStaleTemporaryFiles later ties it to its target.
QString ownTemporaryFileTemplate(const QString &path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2XXXXXX").arg(info.fileName(), temporaryMark));
}

// Recognises the temporary file of whatever target, and also one whose name has no target part.
bool isOwnTemporaryFileName(const QString &fileName)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+\\.)?%1[A-Za-z0-9]{6}$").arg(temporaryMark));
    return temporary.match(fileName).hasMatch();
}

// The lock belongs to the open file, so the handle must stay open while the file is being filled.
// A lock held elsewhere is not waited for.
void markBeingWritten(int handle)
{
    // The lock ends with the process, however it ends.
    if (handle >= 0)
        ::flock(handle, LOCK_EX | LOCK_NB);
}

void removeStaleTemporaryFiles(const QString &path)
{
    const QFileInfo info(path);
    const QRegularExpression names = temporaryNames(info.fileName());
    const QDir folder = info.absoluteDir();
    // Hidden is needed because the temporary names start with a dot.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : entries) {
        if (!names.match(name).hasMatch())
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        // O_NOFOLLOW refuses a link of that name, and O_NONBLOCK keeps a pipe from stalling the
        // open.
        const int handle = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0)
            continue;
        // One describes the file behind the handle, the other whatever bears the name now. If the
        // name has passed to another file since the open, device or inode differ and it is left
        // alone.
        struct stat opened;
        struct stat named;
        // Unlocked: no write is filling it. Only the file inspected goes.
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && ::fstat(handle, &opened) == 0
            && ::lstat(file.constData(), &named) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino)
            ::unlink(file.constData());
        ::close(handle);
    }
}
