#include "io/outputfile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <chrono>
#include <future>
#include <system_error>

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

bool OutputFile::commit(const std::function<void()> &waiting)
{
    if (m_done)
        return false;
    if (m_saveFile) {
        m_done = true;
        // Committing syncs the new file to disk and drops the old one, which
        // for a large file takes a second or more: that waits on another
        // thread, so the window keeps answering. Leaving this function, by
        // return or throw, waits for the commit to end.
        bool ok = false;
        if (waiting) {
            std::future<bool> committed;
            try {
                committed = std::async(std::launch::async, [this] { return m_saveFile->commit(); });
            } catch (const std::system_error &) {
                // No thread to be had: this one commits.
            }
            if (committed.valid()) {
                while (committed.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                    waiting();
                ok = committed.get();
            } else {
                ok = m_saveFile->commit();
            }
        } else {
            ok = m_saveFile->commit();
        }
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
