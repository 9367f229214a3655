// The lines of a ".transform" document with the one line that changes on
// every save ("last_saved_by") made neutral, so that saves compare by bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

inline QStringList withoutStamp(const QByteArray &document)
{
    QStringList lines = QString::fromLatin1(document).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.contains(QStringLiteral("<last_saved_by ")))
            line = QStringLiteral("<last_saved_by/>");
    }
    return lines;
}
