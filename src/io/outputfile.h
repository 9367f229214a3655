#pragma once

#include "core/enums.h"
#include "core/replacementfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QFile;
class QFileDevice;
class QIODevice;
class QTextStream;
QT_END_NAMESPACE

// The file one write goes to, opened the way the write mode asks, so that a
// write that fails (or is cut short by an exception, or by the end of the
// process) never leaves a half-written file behind:
// - Overwrite writes a temporary file beside the target and puts it in the
//   target's place only at commit (ReplacementFile: a target with other
//   names keeps them); the old file stays until then.
// - New refuses a target that exists, writes a temporary file beside it and
//   gives it the target's name at commit only while no other file has that
//   name; a file made there meanwhile is left alone. Through a symbolic link
//   that leads nowhere yet, the file the link names is made.
// - Append writes at the end of the file (creating it when missing) and cuts
//   it back to its old length, or removes it when it was new, unless committed.
// A target that is there but is not a regular file (a pipe, a device, a
// folder) is refused. Every byte written counts: a commit whose buffered
// bytes or sync fail (a full disk often shows only there) fails and leaves
// the old file, or, past the point where a target of several names was
// written in part, the whole new one beside it.
// No text-mode translation: the file gets exactly the bytes written.
class OutputFile
{
public:
    enum class OpenResult { Opened, Failed, AlreadyExists };

    OutputFile(const QString &path, WriteMode mode);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Append only, before open: writing starts at offset instead of the end,
    // over the file's bytes from there on, which a rollback puts back. The
    // open fails unless the file is still expectedSize bytes long.
    void setAppendOffset(qint64 offset, qint64 expectedSize);
    OpenResult open();
    // Valid after a successful open.
    QIODevice *device() const;
    // Puts what was written in place; false when any of it failed, and then
    // nameTaken tells whether New found its name taken meanwhile.
    // The file goes to disk in two stages, each on another thread while the
    // callback of its stage, when given, is called about every 50 ms: first
    // the new bytes are synced, and whileSyncing may throw (once the sync has
    // ended), which leaves the old file as it was; then the new file takes
    // its name (or the appended file is closed), which is not given up, and
    // whileReplacing must not throw.
    bool commit(const std::function<void()> &whileSyncing = {}, const std::function<void()> &whileReplacing = {});

    enum class Stage { Syncing, Replacing };
    // Tests hold each stage of a commit until hold returns;
    // it runs on the stage's thread, before the stage's work.
    static void setCommitHold(const std::function<void(Stage)> &hold);
    // The system's reason for the last failure of the file ("No space left
    // on device"), or nothing.
    QString errorString() const;
    bool nameTaken() const { return m_nameTaken; }
    // The reason for a write that failed: Qt keeps no system's reason after
    // a short write, so one more byte is tried (the file is abandoned
    // anyway). Nothing when writing still works.
    QString writeFailureReason();

private:
    QFileDevice *file() const;
    void rollBack();
    void takeError();

    QString m_path;
    WriteMode m_mode;
    std::unique_ptr<ReplacementFile> m_replacement; // Overwrite, New
    std::unique_ptr<QFile> m_file;                  // Append
    qint64 m_originalSize = -1; // -1: the file did not exist before
    qint64 m_appendOffset = -1; // -1: Append writes at the end
    qint64 m_expectedSize = -1;
    QByteArray m_replacedBytes; // what was at m_appendOffset and after
    QString m_error;
    bool m_done = false;
    bool m_nameTaken = false;
};

// The system's reason why a file cannot be written in folder now (a full
// disk), found by trying; empty when writing works.
QString writeFailureIn(const QString &folder);

// Writes the file at path whole or not at all, as Overwrite does: write puts
// the content through the stream and says whether it could make it. False
// with the system's reason, when there is one, when the file could not be
// opened or any of it failed; the old file then stays as it was.
bool writeWholeTextFile(const QString &path, const std::function<bool(QTextStream &)> &write, QString *reason);
