#include "io/autorecovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

QString autoRecoveryFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/DFXAutoRecovery.transform");
}

qint64 autoRecoveryFileAgeSeconds()
{
    const QFileInfo info(autoRecoveryFilePath());
    if (!info.exists())
        return -1;
    return info.lastModified().secsTo(QDateTime::currentDateTime());
}

bool isAutoRecoveryFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath()
           == QFileInfo(autoRecoveryFilePath()).absoluteFilePath();
}

void removeAutoRecoveryFile()
{
    QFile::remove(autoRecoveryFilePath());
}

int countRunningInstances()
{
    const QString ownExecutable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (ownExecutable.isEmpty())
        return 0;
    int count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        entry.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        const QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath();
        if (!executable.isEmpty() && QFileInfo(executable).fileName() == QFileInfo(ownExecutable).fileName())
            ++count;
    }
    return count;
}

QString durationText(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 second(s)").arg(seconds);
    const double minutes = seconds / 60.0;
    if (minutes < 60)
        return QStringLiteral("%1 minute(s)").arg(std::llround(minutes));
    const double hours = minutes / 60.0;
    if (hours < 24)
        return QStringLiteral("%1 hour(s)").arg(std::llround(hours));
    return QStringLiteral("%1 day(s)").arg(std::llround(hours / 24.0));
}
