#include "io/outputfile.h"

#include "io/ownfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QTextStream>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <system_error>

#include <unistd.h>

namespace {

std::function<void(OutputFile::Stage)> &commitHold()
{
    static std::function<void(OutputFile::Stage)> hold;
    return hold;
}

// Runs the work on another thread (on this one when no thread is to be had),
// calling waiting about every 50 ms until it ends. Leaving, by return or
// throw, waits for the work to end.
bool runWaiting(OutputFile::Stage stage, const std::function<bool()> &work, const std::function<void()> &waiting)
{
    const std::function<void(OutputFile::Stage)> hold = commitHold();
    auto held = [&] {
        if (hold)
            hold(stage);
        return work();
    };
    if (!waiting)
        return held();
    std::future<bool> done;
    try {
        done = std::async(std::launch::async, held);
    } catch (const std::system_error &) {
        return held();
    }
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        waiting();
    return done.get();
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString writeFailureIn(const QString &folder)
{
    QTemporaryFile probe(ownTemporaryFileTemplate(QDir(folder).filePath(QStringLiteral("probe"))));
    if (!probe.open())
        return probe.errorString();
    // More than a nearly full disk still takes; a short write is tried on
    // until the system says why.
    const QByteArray block(1 << 20, '\0');
    qint64 left = block.size();
    while (left > 0) {
        const ssize_t written = ::write(probe.handle(), block.constData(), size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return systemReason(written < 0 ? errno : EIO);
        left -= written;
    }
    return QString();
}

bool writeWholeTextFile(const QString &path, const std::function<bool(QTextStream &)> &write, QString *reason)
{
    OutputFile file(path, WriteMode::Overwrite);
    if (file.open() != OutputFile::OpenResult::Opened) {
        *reason = file.errorString();
        return false;
    }
    QTextStream stream(file.device());
    const bool written = write(stream);
    stream.flush();
    if (!written || stream.status() != QTextStream::Ok) {
        *reason = file.writeFailureReason();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

void OutputFile::setCommitHold(const std::function<void(Stage)> &hold)
{
    commitHold() = hold;
}

OutputFile::OutputFile(const QString &path, WriteMode mode) : m_path(path), m_mode(mode)
{
}

OutputFile::~OutputFile()
{
    if (!m_done)
        rollBack();
}

void OutputFile::setAppendOffset(qint64 offset, qint64 expectedSize)
{
    m_appendOffset = offset;
    m_expectedSize = expectedSize;
}

OutputFile::OpenResult OutputFile::open()
{
    // A whole-file write would put a regular file in place of a pipe or a
    // device, and an append would wait on a pipe: neither is a file.
    const QFileInfo target(writeTargetOf(m_path));
    if (target.exists() && !target.isFile()) {
        m_error = QStringLiteral("It is not a regular file.");
        m_done = true;
        return OpenResult::Failed;
    }
    switch (m_mode) {
    case WriteMode::Overwrite:
        m_replacement = std::make_unique<ReplacementFile>(m_path);
        if (m_replacement->open())
            return OpenResult::Opened;
        m_error = m_replacement->errorString();
        m_replacement.reset();
        break;
    case WriteMode::Append: {
        QFileInfo info(m_path);
        m_originalSize = info.exists() ? info.size() : -1;
        m_file = std::make_unique<QFile>(m_path);
        if (m_appendOffset < 0) {
            if (m_file->open(QIODevice::WriteOnly | QIODevice::Append))
                return OpenResult::Opened;
            break;
        }
        // Unbuffered: a rollback must be able to seek back whatever failed.
        if (!m_file->open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            break;
        if (m_file->size() != m_expectedSize) {
            m_error = QStringLiteral("It changed while the rows were made ready.");
            m_file.reset();
            m_done = true;
            return OpenResult::Failed;
        }
        m_originalSize = m_file->size();
        if (m_file->seek(m_appendOffset)) {
            m_replacedBytes = m_file->read(m_originalSize - m_appendOffset);
            if (m_replacedBytes.size() == m_originalSize - m_appendOffset && m_file->seek(m_appendOffset))
                return OpenResult::Opened;
        }
        // Nothing was written yet: there is nothing to put back.
        m_appendOffset = -1;
        m_originalSize = -1;
        takeError();
        m_file->close();
        m_file.reset();
        m_done = true;
        return OpenResult::Failed;
    }
    case WriteMode::New:
        // Through a link that leads nowhere yet the file it names is made,
        // as every format makes it; a loop of links names none.
        if (target.exists() || target.isSymLink()) {
            m_error = QStringLiteral("It already exists.");
            m_done = true;
            return OpenResult::AlreadyExists;
        }
        // Until it is whole the file has a name of its own, so that a write
        // cut short leaves nothing under the target's name.
        m_replacement = std::make_unique<ReplacementFile>(m_path);
        if (m_replacement->open())
            return OpenResult::Opened;
        m_error = m_replacement->errorString();
        m_replacement.reset();
        break;
    case WriteMode::Disabled:
        break;
    }
    if (m_error.isEmpty())
        takeError();
    m_file.reset();
    m_done = true;
    return OpenResult::Failed;
}

QFileDevice *OutputFile::file() const
{
    if (m_replacement)
        return &m_replacement->file();
    return m_file.get();
}

QString OutputFile::errorString() const
{
    if (!m_error.isEmpty())
        return m_error;
    const QFileDevice *device = file();
    return device && device->error() != QFileDevice::NoError ? device->errorString() : QString();
}

QString OutputFile::writeFailureReason()
{
    QFileDevice *device = file();
    if (m_error.isEmpty() && device && device->isOpen() && !m_done) {
        device->write("\n", 1);
        device->flush();
    }
    return errorString();
}

// Kept before the file goes: its reason goes with it.
void OutputFile::takeError()
{
    m_error = errorString();
}

QIODevice *OutputFile::device() const
{
    return file();
}

bool OutputFile::commit(const std::function<void()> &whileSyncing, const std::function<void()> &whileReplacing)
{
    QFileDevice *device = file();
    if (m_done || !device)
        return false;
    // Bytes still in the buffer may fail to go out (a full disk): then the
    // write failed like any other.
    if (!device->flush()) {
        m_error = writeFailureReason();
        rollBack();
        return false;
    }
    // Written over the file's end: nothing of the old end may stay after the new one.
    if (m_appendOffset >= 0 && !m_file->resize(m_file->pos())) {
        takeError();
        rollBack();
        return false;
    }
    // Syncing a large file takes a second or more, and so may dropping the
    // old one: both wait on another thread, so the window keeps answering.
    // Until the new bytes are synced the write may still be given up, and
    // the old file stays (rolled back on leaving by throw).
    const int handle = device->handle();
    int failure = 0;
    runWaiting(Stage::Syncing, [handle, &failure] { return (failure = syncError(handle)) == 0; }, whileSyncing);
    if (failure != 0) {
        m_error = systemReason(failure);
        rollBack();
        return false;
    }
    m_done = true;
    bool ok = false;
    // Runs on the commit's thread: only this object's own state is touched.
    if (m_replacement) {
        ok = runWaiting(Stage::Replacing, [this] { return m_replacement->put(m_mode); }, whileReplacing);
        m_nameTaken = m_replacement->nameTaken();
        m_error = ok ? QString() : m_replacement->errorString();
    } else {
        ok = runWaiting(Stage::Replacing, [this] { m_file->close(); return m_file->error() == QFileDevice::NoError; },
                        whileReplacing);
    }
    if (!ok && m_error.isEmpty())
        takeError();
    return ok;
}

void OutputFile::rollBack()
{
    takeError();
    m_done = true;
    if (m_replacement) {
        // Its temporary file goes with it; the target was never touched.
        m_replacement.reset();
        return;
    }
    if (!m_file)
        return;
    if (m_appendOffset >= 0 && m_file->isOpen()) {
        // The bytes written over go back first, inside the file's old length.
        m_file->unsetError();
        if (m_file->seek(m_appendOffset))
            m_file->write(m_replacedBytes);
        m_file->flush();
    }
    m_file->close();
    if (m_mode == WriteMode::Append && m_originalSize >= 0)
        m_file->resize(m_originalSize);
    else
        m_file->remove();
}
