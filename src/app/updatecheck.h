#pragma once

#include <QMap>
#include <QString>

// What the update service's answer says, read from its XML: the "latest"
// element under "windows" below the root, with its "version" and "url".
struct UpdateAnswer
{
    enum Kind { NoReply, NotXml, BadVersion, Newer, Older, Same };

    Kind kind = NoReply;
    QString version;
    QString url;
    QString xmlError;
    int xmlLine = 0;
    int xmlColumn = 0;

    // major, minor, patch: the version of this program.
    static UpdateAnswer read(const QString &reply, int major, int minor, int patch);
};

// The question sent: how often the check runs ("m" when asked by the user),
// the platform, the number of sessions and the version. Nothing names the
// machine or the user.
QMap<QString, QString> updateQuery(bool automatic, int intervalIndex, int sessions);
