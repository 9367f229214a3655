#pragma once

#include "core/enums.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QFile;
class QIODevice;
class QSaveFile;
QT_END_NAMESPACE

// The file one text write goes to, opened the way the write mode asks, so
// that a write that fails (or is cut short by an exception) never leaves a
// half-written file behind:
// - Overwrite writes a temporary file beside the target and renames it over
//   the target only at commit; the old file stays until then.
// - New creates the file exclusively (an existing file makes the opening
//   fail) and removes it again unless committed.
// - Append writes at the end of the file (creating it when missing) and cuts
//   it back to its old length, or removes it when it was new, unless committed.
// No text-mode translation: the file gets exactly the bytes written.
class OutputFile
{
public:
    enum class OpenResult { Opened, Failed, AlreadyExists };

    OutputFile(const QString &path, WriteMode mode);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    OpenResult open();
    // Valid after a successful open.
    QIODevice *device() const;
    // Puts what was written in place; false when any of it failed.
    // waiting, when given, is called about every 50 ms while a replaced file
    // goes to disk; it may throw, after the commit has ended.
    bool commit(const std::function<void()> &waiting = {});
    // The system's reason for the last failure of the file ("No space left
    // on device"), or nothing.
    QString errorString() const;
    // The reason for a write that failed without one: Qt drops the system's
    // reason after a short write, so one more byte is tried (the file is
    // abandoned anyway). Nothing when writing still works.
    QString writeFailureReason();

private:
    void rollBack();
    void takeError();

    QString m_path;
    WriteMode m_mode;
    std::unique_ptr<QSaveFile> m_saveFile;
    std::unique_ptr<QFile> m_file;
    qint64 m_originalSize = -1; // -1: the file did not exist before
    QString m_error;
    bool m_done = false;
};
