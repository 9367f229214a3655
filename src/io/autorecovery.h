#pragma once

#include <QString>

// The snapshot of the open flow that survives a crash: one per user, in the
// user's own application data folder.
QString autoRecoveryFilePath();
// Whole seconds since the snapshot was last written; -1 when there is none.
qint64 autoRecoveryFileAgeSeconds();
bool isAutoRecoveryFile(const QString &path);
void removeAutoRecoveryFile();
// Running processes of this program's executable, this one included; 0 when
// they cannot be counted.
int countRunningInstances();
// "45 second(s)", "2 minute(s)", "2 hour(s)", "2 day(s)".
QString durationText(qint64 seconds);
