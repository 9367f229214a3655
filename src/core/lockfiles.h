#pragma once

#include <QString>

// Lock files of the toolkit's kind (QLockFile: a process id, an application
// and a host name, one a line), judged without ever opening anything but a
// regular file: the toolkit's own lock reads whatever stands at the path and
// waits without end on a pipe, and retries for ever a lock of another user
// that it cannot delete.
namespace LockFiles {

enum class State {
    Absent,
    // A process holds it, or it cannot be told that none does (it cannot
    // be read, it names no process and is younger than a lock takes to be
    // written, or it names a process of another host).
    Held,
    // No process holds it: its process has ended on this host, it names none
    // and is older than a lock takes to be written, or it is older than
    // staleSeconds whatever it says.
    LeftBehind,
    // A pipe, a folder, a device or a symbolic link, or the toolkit's guard
    // file beside it is one: nothing there is opened or deleted.
    NotAFile,
};

// staleSeconds: a lock older than this is left behind whatever it says
// (locks held only for the time of one write); 0 for locks held for as
// long as a document is open, and then a lock that cannot be read is held.
State state(const QString &lockPath, int staleSeconds = 0);

// Deletes a lock that is left behind, whoever made it, when the folder lets
// this user delete it; one process at a time judges and deletes (under the
// toolkit's own guard file), so that a lock just taken by another is never
// deleted. Kept: the lock stays, as the folder does not let this user delete
// it (reason says why); NotTried: it is not left behind, or another process
// is judging it.
enum class Removal { Removed, Kept, NotTried };
Removal removeLeftBehind(const QString &lockPath, int staleSeconds = 0, QString *reason = nullptr);

// True when nothing stands at path, or a regular file does (symbolic links
// followed).
bool isRegularFileOrAbsent(const QString &path);

// Makes a lock just taken readable by every user, whatever the umask: a lock
// that another user cannot read is one they must take for held.
void makeReadableByAll(const QString &lockPath);

} // namespace LockFiles
