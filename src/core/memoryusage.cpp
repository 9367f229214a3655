#include "core/memoryusage.h"

#include <QByteArray>
#include <QFile>

double processMemoryUsageGB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0.0;
    // Read whole: files in /proc report size 0, so QFile::atEnd holds from the start.
    const QList<QByteArray> lines = status.readAll().split('\n');
    const QByteArray field("VmRSS:");
    for (const QByteArray &line : lines) {
        if (!line.startsWith(field))
            continue;
        // "VmRSS:     123456 kB"
        const QList<QByteArray> parts = line.mid(field.size()).simplified().split(' ');
        bool ok = false;
        const quint64 kilobytes = parts.value(0).toULongLong(&ok);
        if (!ok)
            return 0.0;
        return double(kilobytes) * 1024.0 / double(1ull << 30);
    }
    return 0.0;
}
