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
    // A replaced file goes to disk in two stages, each on another thread
    // while the callback of its stage, when given, is called about every
    // 50 ms: first the new file is synced, and whileSyncing may throw (once
    // the sync has ended), which leaves the old file as it was; then the new
    // file replaces the old one for certain, and whileReplacing must not throw.
    bool commit(const std::function<void()> &whileSyncing = {}, const std::function<void()> &whileReplacing = {});

    enum class Stage { Syncing, Replacing };
    // Tests hold each stage of a replaced file's commit until hold returns;
    // it runs on the stage's thread, before the stage's work.
    static void setCommitHold(const std::function<void(Stage)> &hold);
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
