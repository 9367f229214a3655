#pragma once

#include <QByteArray>
#include <QString>

// The snapshot of the open flow that survives a crash: one per user, in the
// user's own application data folder.
QString autoRecoveryFilePath();
// Whole seconds since the snapshot was last written; -1 when there is none.
qint64 autoRecoveryFileAgeSeconds();
bool isAutoRecoveryFile(const QString &path);
void removeAutoRecoveryFile();
// The windows that use this user's snapshot (the same user and data folder),
// this one included: each live window holds an AutoRecoveryClaim. Runs
// without a window never write a snapshot and do not count.
int countRunningInstances();
// "45 second(s)", "2 minute(s)", "2 hour(s)", "2 day(s)".
QString durationText(qint64 seconds);

// A window's claim on the snapshot path while it lives: a lock of its own on
// a file beside the snapshot, which the system drops when the window's
// process ends however it ends. The snapshot belongs to the window that
// wrote it last, or that took it up at start-up; only that window deletes it,
// so a window never deletes the work of another window, live or crashed.
class AutoRecoveryClaim
{
public:
    AutoRecoveryClaim();
    ~AutoRecoveryClaim();
    AutoRecoveryClaim(const AutoRecoveryClaim &) = delete;
    AutoRecoveryClaim &operator=(const AutoRecoveryClaim &) = delete;

    // The snapshot at the path now is this window's.
    void takeSnapshot();
    // Deletes the snapshot when it is this window's.
    void removeSnapshot();

private:
    int m_handle = -1;
    QByteArray m_snapshot; // what identifies the file this window owns; empty: none
};
