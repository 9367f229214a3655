/*
 * Writes log bytes straight to a descriptor and undoes the run's effect on a regular file when a
 * write fails. Opening takes one of two paths: a replacement file that is placed at close, or the
 * target itself for appending and for anything that is not a regular file. Both leave their
 * descriptor in the same member, so writing is the same for either. A failed write restores the
 * file and drops the descriptor, after which further writes return false.
 */
#include "core/logfile.h"

#include "core/replacementfile.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

LogFile::LogFile(const QString &path) : m_path(path) {}

LogFile::~LogFile()
{
    close();
}

bool LogFile::open(Mode mode)
{
    m_error.clear();
    m_refusal.clear();
    struct stat status;
    const bool exists = ::stat(QFile::encodeName(m_path).constData(), &status) == 0;
    // A device or pipe is written in place even when overwriting, as a replacement would put a
    // regular file where it stood.
    if (mode == Mode::Append || (exists && !S_ISREG(status.st_mode)))
        return openDirect(mode);
    m_replacement = std::make_unique<ReplacementFile>(m_path);
    if (!m_replacement->open()) {
        m_error = m_replacement->errorString();
        m_replacement.reset();
        return false;
    }
    m_descriptor = m_replacement->file().handle();
    m_regular = true;
    return true;
}

bool LogFile::openDirect(Mode mode)
{
    const QByteArray name = QFile::encodeName(m_path);
    // Without O_NONBLOCK, opening a pipe waits until a program reads it.
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    if (mode == Mode::Append)
        flags |= O_APPEND;
    // Tried first without O_CREAT, so that m_created is set only for a file this call made. With
    // O_EXCL, a file that another process makes between the two opens fails the open instead of
    // being taken for this log's own, which restore would delete.
    int descriptor = ::open(name.constData(), flags);
    if (descriptor < 0 && errno == ENOENT) {
        descriptor = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0666);
        m_created = descriptor >= 0;
    }
    if (descriptor < 0) {
        const int error = errno;
        struct stat status;
        // ENXIO has other causes than a pipe without a reader, so the path is looked at before the
        // refusal is given.
        if (error == ENXIO && ::stat(name.constData(), &status) == 0 && S_ISFIFO(status.st_mode))
            m_refusal = QStringLiteral("it is a pipe that no program reads.");
        m_error = qt_error_string(error);
        return false;
    }
    // Once open, a write waits for a slow reader instead of failing.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    struct stat status;
    m_regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    // The length restore cuts back to: with 500 bytes here and 120 appended before a failure, the
    // file returns to 500.
    m_originalSize = m_regular ? status.st_size : 0;
    m_descriptor = descriptor;
    return true;
}

bool LogFile::write(const QByteArray &bytes)
{
    if (m_descriptor < 0)
        return false;
    // A pipe whose reader has gone fails the write instead of ending the program.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    int error = 0;
    // A write may take only part: of 10 bytes, 4 taken leave 6 for the next turn. Empty input
    // makes no call and succeeds.
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of nothing counts as an I/O error, so the loop cannot spin.
            error = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        left -= written;
    }
    // The failed write left SIGPIPE pending; it is consumed here, since restoring the mask would
    // otherwise deliver it. When the caller already had it blocked, it is left pending.
    if (error == EPIPE && !sigismember(&previous, SIGPIPE)) {
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (error == 0)
        return true;
    fail(error);
    return false;
}

bool LogFile::close()
{
    // Closing again, or after a failed write, only reports whether an error is on record.
    if (m_descriptor < 0)
        return m_error.isEmpty();
    if (m_replacement) {
        // The descriptor belongs to the replacement's file, so it is forgotten here and not
        // closed.
        m_descriptor = -1;
        const bool stored = m_replacement->place(WriteMode::Overwrite);
        if (!stored)
            m_error = m_replacement->errorString();
        m_replacement.reset();
        return stored;
    }
    // The last check that the lines reached the disk.
    if (m_regular && ::fsync(m_descriptor) != 0) {
        fail(errno);
        return false;
    }
    // Forgotten before closing, so that a failed close is not repeated on a number the system may
    // have reused.
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0) {
        m_error = qt_error_string(errno);
        return false;
    }
    return true;
}

void LogFile::discard()
{
    restore();
}

void LogFile::fail(int error)
{
    m_error = qt_error_string(error);
    restore();
}

void LogFile::restore()
{
    if (m_replacement) {
        // Destroyed unplaced, it removes its new file and the old one stays.
        m_replacement.reset();
        m_descriptor = -1;
        return;
    }
    if (m_descriptor < 0)
        return;
    if (m_regular && m_created) {
        // Only the file this log made, not one put in its place since.
        const QByteArray name = QFile::encodeName(m_path);
        struct stat opened;
        struct stat named;
        // Device and inode together identify a file, so a different file now under this name is
        // kept.
        if (::fstat(m_descriptor, &opened) == 0 && ::stat(name.constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            ::unlink(name.constData());
    } else if (m_regular && ::ftruncate(m_descriptor, m_originalSize) != 0) {
        // Nothing more to do: the old content is whole, this run's lines follow it.
    }
    ::close(m_descriptor);
    m_descriptor = -1;
}
