#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QLockFile;

// The open document's file, held by a lock file beside it that every Dartfold
// window and command-line run honours: while one holds a document, the others
// open it read-only. A lock left by a process that ended without releasing it
// is taken over, whoever made it, and so is a lock file that names no process
// once it is a few seconds old; one that cannot be read is held. Other programs do not look at the lock; fileFingerprint tells
// when they changed the file.
class DocumentHold
{
public:
    // LockNotWritten: the lock file could not be written, as on a full disk;
    // the file itself may still be. LeftBehind: a lock that no process holds
    // stays, as the folder does not let this user delete it; the file is not
    // to be written while it stays. NotAFile: a pipe, a folder or a link
    // stands where the lock goes; it is never opened, and the file is not to
    // be written while it stays.
    enum class Result { Held, HeldElsewhere, NotWritable, LockNotWritten, LeftBehind, NotAFile };

    DocumentHold();
    DocumentHold(DocumentHold &&other) noexcept;
    DocumentHold &operator=(DocumentHold &&other) noexcept;
    ~DocumentHold();

    // Holds the file at path, which need not exist yet, in place of the one
    // held so far; when it cannot, the one held so far stays held. A file is
    // not held when it or its folder cannot be written: a save replaces it
    // from beside it.
    Result hold(const QString &path);
    void release();
    bool isHeld() const;
    // True when path names the file held, through whatever links.
    bool holds(const QString &path) const;
    // True when nothing keeps the file at path from being held now: no other
    // process holds it and it can be written. A lock file that cannot be
    // written does not count: the save that follows says why. Nothing stays
    // held.
    static bool canHold(const QString &path);

    // The lock file that holds the document at path.
    static QString lockFilePath(const QString &path);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_file;
};

// A digest of the bytes of the file at path; empty when it cannot be read.
QByteArray fileFingerprint(const QString &path);
