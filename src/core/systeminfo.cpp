/*
 * Supplies the program's fixed names, addresses and version numbers, and describes the build and
 * the machine it runs on. versionText is put together from the three version functions, so the
 * numbers are kept in one place.
 */
#include "core/systeminfo.h"

#include <QSysInfo>

QString productName()
{
    return QStringLiteral("Dartfold");
}

QString supportEmailAddress()
{
    return QStringLiteral("support@dartfold.com");
}

QString webSiteAddress()
{
    return QStringLiteral("https://www.dartfold.com");
}

int versionMajor()
{
    return 2;
}

int versionMinor()
{
    return 9;
}

int versionPatch()
{
    return 0;
}

QString versionText()
{
    return QStringLiteral("v%1.%2.%3").arg(versionMajor()).arg(versionMinor()).arg(versionPatch());
}

QString buildDateTimeText()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(__DATE__), QLatin1String(__TIME__));
}

QString osNameText()
{
    const QString system = QStringLiteral("Linux");
    const QString version = QSysInfo::prettyProductName().trimmed();
    // These cases give plain "Linux", where the line below would give "Linux unknown" or "Linux
    // Linux".
    if (version.isEmpty() || version.toLower() == QLatin1String("unknown") || version == system)
        return system;
    return QStringLiteral("%1 %2").arg(system, version);
}

QString machineIdText()
{
    return QString::fromLatin1(QSysInfo::machineUniqueId());
}
