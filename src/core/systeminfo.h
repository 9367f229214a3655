#pragma once

#include <QString>

QString productName();
QString supportEmailAddress();
// The maker's web site, without a trailing "/".
QString webSiteAddress();
int versionMajor();
int versionMinor();
int versionPatch();
// "v2.9.0"
QString versionText();
// The compiler's date and time of this build, e.g. "Sep 10 2025 15:28:43".
QString buildDateTimeText();
// "Linux", followed by the distribution's name and version when it is known.
QString osNameText();
QString machineIdText();
