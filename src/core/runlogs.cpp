/*
 * Keeps one process-wide list of non-empty paths, in the order added.
 */
#include "core/runlogs.h"

namespace {

QStringList &logs()
{
    static QStringList instance;
    return instance;
}

} // namespace

void RunLogs::add(const QString &path)
{
    if (!path.isEmpty())
        logs().append(path);
}

void RunLogs::remove(const QString &path)
{
    // Drops the first match only: a path added twice stays listed once.
    logs().removeOne(path);
}

QStringList RunLogs::paths()
{
    return logs();
}
