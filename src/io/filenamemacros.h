#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Tokens in braces that output locations, sheet names and batch tables may
// hold; they are replaced when a file is written.
QString datetimeMacro();
QString dateMacro();
QString timeMacro();
QString versionMacro();
QString aliasMacro(const QString &alias);
QString aliasFnameMacro(const QString &alias);
QString aliasFolderMacro(const QString &alias);
QString aliasExtMacro(const QString &alias);
QString aliasSheetMacro(const QString &alias);

// Input alias and its location: the file path, for a spreadsheet input with a
// sheet followed by "[sheet]". Kept in the order the caller gives.
using AliasLocations = QList<QPair<QString, QString>>;

// Replaces the date, time, version, computer, user and document tokens.
void expandFileNameMacros(const QString &documentPath, QString &text);
// The file names that text gives at any time: a pattern in which the tokens
// of the clock match any digits and underscores and the other tokens are
// replaced as expandFileNameMacros does.
QRegularExpression fileNameMacrosPattern(const QString &documentPath, const QString &text);
// Replaces each input's tokens and then the general ones, in the path and the sheet.
void expandAliasMacros(const QString &documentPath, const AliasLocations &inputs,
                       QString &path, QString &sheet);

// Lists the tokens for the user.
QString fileNameMacrosHelpText(const QStringList &aliases, const QHash<QString, bool> &isSpreadsheet);
