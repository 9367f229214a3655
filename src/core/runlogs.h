#pragma once

#include <QString>
#include <QStringList>

// The logs the runs under way write: the "-log" file of a command-line run,
// the log of a batch. No output of a run writes into one, as none writes
// into the document (ProtectedFiles::addLog).
class RunLogs
{
public:
    static void add(const QString &path);
    static void remove(const QString &path);
    static QStringList paths();
};
