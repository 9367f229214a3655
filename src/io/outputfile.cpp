#include "io/outputfile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <chrono>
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

} // namespace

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

OutputFile::OpenResult OutputFile::open()
{
    switch (m_mode) {
    case WriteMode::Overwrite:
        m_saveFile = std::make_unique<QSaveFile>(m_path);
        if (m_saveFile->open(QIODevice::WriteOnly))
            return OpenResult::Opened;
        break;
    case WriteMode::Append: {
        QFileInfo info(m_path);
        m_originalSize = info.exists() ? info.size() : -1;
        m_file = std::make_unique<QFile>(m_path);
        if (m_file->open(QIODevice::WriteOnly | QIODevice::Append))
            return OpenResult::Opened;
        break;
    }
    case WriteMode::New:
        m_file = std::make_unique<QFile>(m_path);
        // Exclusive creation: a file made by someone else meanwhile is never replaced.
        if (m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return OpenResult::Opened;
        if (QFileInfo::exists(m_path)) {
            m_done = true;
            return OpenResult::AlreadyExists;
        }
        break;
    case WriteMode::Disabled:
        break;
    }
    takeError();
    m_saveFile.reset();
    m_file.reset();
    m_done = true;
    return OpenResult::Failed;
}

QString OutputFile::errorString() const
{
    if (!m_error.isEmpty())
        return m_error;
    const QFileDevice *file = m_saveFile ? static_cast<QFileDevice *>(m_saveFile.get()) : m_file.get();
    return file && file->error() != QFileDevice::NoError ? file->errorString() : QString();
}

QString OutputFile::writeFailureReason()
{
    QString reason = errorString();
    QFileDevice *file = m_saveFile ? static_cast<QFileDevice *>(m_saveFile.get()) : m_file.get();
    if (reason.isEmpty() && file && file->isOpen() && !m_done) {
        file->write("\n", 1);
        file->flush();
        reason = errorString();
    }
    return reason;
}

// Kept before the file goes: its reason goes with it.
void OutputFile::takeError()
{
    m_error = errorString();
}

QIODevice *OutputFile::device() const
{
    if (m_saveFile)
        return m_saveFile.get();
    return m_file.get();
}

bool OutputFile::commit(const std::function<void()> &whileSyncing, const std::function<void()> &whileReplacing)
{
    if (m_done)
        return false;
    if (m_saveFile) {
        // Syncing a large file takes a second or more, and so may dropping
        // the old one: both wait on another thread, so the window keeps
        // answering. Until the new file is synced the write may still be
        // given up, and the old file stays (rolled back on leaving by throw).
        m_saveFile->flush();
        const int handle = m_saveFile->handle();
        runWaiting(Stage::Syncing, [handle] { return handle < 0 || ::fdatasync(handle) == 0; }, whileSyncing);
        m_done = true;
        const bool ok = runWaiting(Stage::Replacing, [this] { return m_saveFile->commit(); }, whileReplacing);
        if (!ok)
            takeError();
        return ok;
    }
    if (!m_file)
        return false;
    const bool ok = m_file->flush() && m_file->error() == QFileDevice::NoError;
    if (!ok) {
        takeError();
        rollBack();
        return false;
    }
    m_file->close();
    m_done = true;
    takeError();
    return m_file->error() == QFileDevice::NoError;
}

void OutputFile::rollBack()
{
    takeError();
    m_done = true;
    if (m_saveFile) {
        m_saveFile->cancelWriting();
        m_saveFile.reset();
        return;
    }
    if (!m_file)
        return;
    m_file->close();
    if (m_mode == WriteMode::Append && m_originalSize >= 0)
        m_file->resize(m_originalSize);
    else
        m_file->remove();
}
