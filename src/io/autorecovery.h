#pragma once

#include <QByteArray>
#include <QString>

// The snapshot of the open flow that survives a crash: one per user, in the
// user's own application data folder.
QString autoRecoveryFilePath();
// Whole seconds since the snapshot at path was last written; -1 when there is none.
qint64 autoRecoveryFileAgeSeconds(const QString &path = autoRecoveryFilePath());
// The snapshot's path, or the path of a window's own snapshot beside it.
bool isAutoRecoveryFile(const QString &path);
void removeAutoRecoveryFile();
// The windows that use this user's snapshot (the same user and data folder),
// this one included: each live window holds an AutoRecoveryClaim. Runs
// without a window never write a snapshot and do not count. -1 when they
// cannot be counted (the file they are counted by cannot be opened).
int countRunningInstances();
// The snapshot to offer a window that starts (after its claim): when it is
// the one window that runs, the snapshot a window left at the snapshot's
// path, else the latest of those that windows left under paths of their own
// (moved to the snapshot's path); when the windows cannot be counted, the
// snapshot at its path all the same. Empty when there is none to offer.
QString autoRecoveryFileToOffer();
// "45 second(s)", "2 minute(s)", "2 hour(s)", "2 day(s)".
QString durationText(qint64 seconds);

// A window's claim on the snapshot path while it lives: a lock of its own on
// a file beside the snapshot, which the system drops when the window's
// process ends however it ends. The snapshot belongs to the window that
// wrote it last, or that took it up at start-up; only that window replaces
// or deletes it, so a window never loses the work of another window, live
// or crashed: while the snapshot's path holds another window's, a window
// keeps its own under a path of its own beside it.
class AutoRecoveryClaim
{
public:
    AutoRecoveryClaim();
    ~AutoRecoveryClaim();
    AutoRecoveryClaim(const AutoRecoveryClaim &) = delete;
    AutoRecoveryClaim &operator=(const AutoRecoveryClaim &) = delete;

    // Where this window's next snapshot goes.
    QString snapshotPath() const;
    // The snapshot at path now is this window's (a snapshot of its own that
    // it held elsewhere goes).
    void takeSnapshot(const QString &path = autoRecoveryFilePath());
    // Deletes the snapshot when it is this window's.
    void removeSnapshot();

private:
    int m_handle = -1;
    QString m_ownPath; // this window's own path, for when the snapshot's path is another's
    QString m_snapshotPath;
    QByteArray m_snapshot; // what identifies the file this window owns; empty: none
};
