#pragma once

#include "core/enums.h"

#include <QString>

#include <functional>
#include <memory>

class QTemporaryFile;

// The one way a file the program writes whole takes its target's place: the
// content is written to a hidden temporary file beside the target (same
// folder, same disk) and put in place only once it is whole and synced.
// Through symbolic links the file they lead to is the target, and the links
// stay. A target of one name gets the new file by rename: whole, or left as
// it was. A target of more names (hard links) keeps its identity, so that
// every name sees what was written: the finished bytes are copied into it,
// after room for them is taken, so that a full disk leaves it as it was. A
// copy that fails partway keeps the finished file under a name of its own,
// which the error names.
class ReplacementFile
{
public:
    // path as it was given, link or not.
    explicit ReplacementFile(const QString &path);
    // Removes the temporary file unless it was put in place or kept.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // The file the write replaces (or, for New, makes).
    QString target() const { return m_target; }
    // Makes the temporary file, open for writing, with the target's
    // permissions (a new file's when there is none). Refuses a target its
    // owner made read-only, as the toolkit's whole-file writer does.
    bool open();
    // Valid after a successful open. A writer that writes by name (a
    // library) may use its fileName(); the file keeps that name.
    QTemporaryFile &file() const { return *m_file; }
    // Makes the finished bytes durable; false leaves the target as it was.
    bool sync();
    // Puts the finished file in place: Overwrite over the target (see
    // above), New only while no file has the target's name. The temporary
    // file is closed first.
    bool put(WriteMode mode);
    // sync, then put.
    bool place(WriteMode mode);

    // Why the last step failed (the system's reason), and where a finished
    // file is kept when it could not reach the target whole.
    QString errorString() const { return m_error; }
    // New found the name taken by a file made meanwhile.
    bool nameTaken() const { return m_nameTaken; }

    // Tests hold every put until hold returns; it runs on the put's thread,
    // before its work.
    static void setPutHold(const std::function<void()> &hold);

private:
    bool copyIntoTarget();
    void keepFinishedFile(const QString &reason);

    QString m_path;
    QString m_target;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_error;
    bool m_nameTaken = false;
};

// The file a write to path replaces: the end of a chain of symbolic links,
// so that a link stays and its target gets the new content; else path.
QString writeTargetOf(const QString &path);
// Why the file at target (reached through path) may not be replaced, as the
// toolkit's whole-file writer says it: "Existing file %1 is not writable";
// empty when it may.
QString replaceRefusal(const QString &path, const QString &target);
// The file at path (links followed) is a regular file with more than one
// name: replacing one name would leave the others the old file.
bool hasOtherNames(const QString &path);
// Gives the file at from the name to unless a file has that name (EEXIST);
// errno tells why not.
bool renameWithoutReplacing(const QString &from, const QString &to);

// The pattern for QTemporaryFile of a file written beside path and put in
// its place once whole.
QString ownTemporaryFileTemplate(const QString &path);
// The file name is that of such a temporary file.
bool isOwnTemporaryFileName(const QString &fileName);
// Marks the open temporary file as being written, until it is closed: a
// file left by a write that never ended has no mark.
void markBeingWritten(int handle);
// Removes the temporary files of path's name that a write left behind (the
// process ended mid-write); those being written stay.
void removeStaleTemporaryFiles(const QString &path);
// 0, or the system's reason why the bytes written through handle could not
// be made durable (a full disk often shows only here).
int syncError(int handle);
