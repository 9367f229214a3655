/*
 * Takes a log file through open, append, settle and close. Lines appended after open gather in
 * memory; settle then checks the log's path against the files it is given and either discards the
 * log or registers it with RunLogs and writes the gathered lines, after which append writes
 * directly. Held lines reach the file through settle alone, so it has to be called before close
 * for them to be kept. The registration is taken back on close, on reopening and on destruction.
 */
#include "app/commandlinelog.h"

#include "core/logfile.h"
#include "core/paths.h"
#include "core/protectedfiles.h"
#include "core/runlogs.h"
#include "io/documenthold.h"
#include "io/ownfiles.h"

#include <QFileInfo>

namespace {

QString openFailure(const QString &path, const QString &reason)
{
    const QString text = QStringLiteral("Could not open log file at '%1'").arg(path);
    // Without a reason the message ends after the path, not with a dangling colon.
    return reason.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, reason);
}

// The name or, for a link, the file it leads to ends in ".transform", or
// the file holds a document under another name (a hard link).
bool isTransformDocument(const QString &path)
{
    const QString suffix = QStringLiteral("transform");
    // canonicalFilePath is empty when nothing exists at the path, as with a new log, so the
    // target's suffix is tested only when there is a target.
    const QString target = QFileInfo(path).canonicalFilePath();
    return fileSuffixLower(path) == suffix || (!target.isEmpty() && fileSuffixLower(target) == suffix)
           || holdsDartfoldDocument(path);
}

} // namespace

// Constructor and destructor are defined here, where LogFile is a complete type, which the
// unique_ptr member needs to delete it.
CommandLineLog::CommandLineLog() = default;

CommandLineLog::~CommandLineLog()
{
    leaveRunLogs();
}

void CommandLineLog::leaveRunLogs()
{
    // The flag is set only by settle, so a log that was never registered is not removed, and a
    // second call does nothing.
    if (m_file && m_runLog)
        RunLogs::remove(m_file->path());
    m_runLog = false;
}

QString CommandLineLog::open(const QString &path, const QString &documentPath)
{
    // Must come before the reset, because the path to unregister is read from m_file.
    leaveRunLogs();
    m_file.reset();
    m_held.clear();
    m_settled = false;
    ProtectedFiles document;
    document.addDocument(documentPath);
    // A link to the live lock under another name is the lock all the same.
    if (!documentPath.isEmpty())
        document.addDocumentLock(DocumentHold::lockFilePath(documentPath));
    // The path checks all come before the LogFile is opened, so a refused path is not created or
    // changed by opening it.
    const QString reason = document.reason(path);
    if (!reason.isEmpty())
        return openFailure(path, reason);
    if (isTransformDocument(path))
        return openFailure(path, QStringLiteral("it is a .transform document."));
    // A lock that names no process would keep its document read-only.
    if (isDocumentLockFile(path))
        return openFailure(path, QStringLiteral("it is the lock file of a .transform document."));
    auto file = std::make_unique<LogFile>(path);
    if (!file->open(LogFile::Mode::Append))
        return openFailure(path, file->refusal().isEmpty() ? file->errorString() : file->refusal());
    // Kept only after a successful open. After a failure m_file is null, and append, settle and
    // close return quietly without a second warning.
    m_file = std::move(file);
    return QString();
}

bool CommandLineLog::isOpen() const
{
    return m_file && m_file->isOpen();
}

int CommandLineLog::handle() const
{
    return m_file ? m_file->handle() : -1;
}

QString CommandLineLog::append(const QString &line)
{
    if (!isOpen())
        return QString();
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (!m_settled) {
        m_held += bytes;
        return QString();
    }
    return m_file->write(bytes) ? QString() : writeFailure();
}

QString CommandLineLog::settle(const ProtectedFiles &files)
{
    if (!isOpen() || m_settled)
        return QString();
    // Set before the check, so settle does its work once per open, whichever way it turns out.
    m_settled = true;
    const QByteArray held = m_held;
    m_held.clear();
    const QString reason = files.reason(m_file->path());
    if (!reason.isEmpty()) {
        // Opening may have made the file: that is taken back too.
        m_file->discard();
        // The path is copied first, since the message is made after m_file is gone.
        const QString path = m_file->path();
        m_file.reset();
        return openFailure(path, reason);
    }
    RunLogs::add(m_file->path());
    m_runLog = true;
    // Reads as (nothing held, or the write succeeded): both give the empty string that means
    // success.
    return held.isEmpty() || m_file->write(held) ? QString() : writeFailure();
}

QString CommandLineLog::close()
{
    leaveRunLogs();
    if (!isOpen())
        return QString();
    // m_file stays set after closing, because writeFailure reads the path and the error from it.
    const bool closed = m_file->close();
    return closed ? QString() : writeFailure();
}

QString CommandLineLog::writeFailure() const
{
    return QStringLiteral("Could not write to log file at '%1': %2").arg(m_file->path(), m_file->errorString());
}
