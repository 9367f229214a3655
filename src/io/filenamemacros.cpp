/*
 * Expands tokens in braces within output paths and sheet names. Tokens of an input are replaced
 * first, from its alias and location, and the general ones after that, from a table of functions
 * that are called only when their token occurs. The same table serves the pattern that recognises
 * names written at other times, where the clock tokens become character classes instead of values.
 * The help text builds its tokens with the same small functions as the replacement, so the two
 * agree.
 */
#include "io/filenamemacros.h"

#include "core/textutilities.h"
#include "io/filepaths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>
#include <QVersionNumber>

namespace {

QString brace(const QString &name)
{
    return QLatin1Char('{') + name + QLatin1Char('}');
}

QString versionForFileName()
{
    // Underscores keep dots out of the file name, where they could be taken for the start of an
    // extension. A missing part reads as 0: "1.4" gives "v1_4_0".
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(DARTFOLD_VERSION));
    return QStringLiteral("v%1_%2_%3")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion());
}

QString userNameForFileName()
{
    // Unix systems usually set USER and Windows USERNAME; with neither set the token is replaced
    // by nothing.
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

QString hostNameForFileName()
{
    QString host = QSysInfo::machineHostName();
    host.replace(QLatin1Char('.'), QLatin1Char('_'));
    return host;
}

// Reads the clock anew at each call, so separate tokens in one text may show slightly different
// moments; "{datetime}" takes all its parts from one.
QString currentTimeText(const char *format)
{
    return QDateTime::currentDateTime().toString(QLatin1String(format));
}

// Token and a function that computes its value when the token occurs.
struct GeneralMacro
{
    const char *token;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    QString (*value)(const QString &documentPath);
};

// Case matters in the formats: "MM" is the month and "mm" the minute. The closing brace belongs to
// the token, so "{date}" does not match inside "{datetime}". The document's name comes last, so
// tokens within it are left as they are.
const GeneralMacro generalMacros[] = {
    {"{date}", [](const QString &) { return currentTimeText("yyyy_MM_dd"); }},
    {"{time}", [](const QString &) { return currentTimeText("HH_mm_ss_zzz"); }},
    {"{datetime}", [](const QString &) { return currentTimeText("yyyy_MM_dd_HH_mm_ss_zzz"); }},
    {"{day}", [](const QString &) { return currentTimeText("dd"); }},
    {"{month}", [](const QString &) { return currentTimeText("MM"); }},
    {"{year}", [](const QString &) { return currentTimeText("yyyy"); }},
    {"{hour}", [](const QString &) { return currentTimeText("HH"); }},
    {"{minute}", [](const QString &) { return currentTimeText("mm"); }},
    {"{second}", [](const QString &) { return currentTimeText("ss"); }},
    {"{version}", [](const QString &) { return versionForFileName(); }},
    {"{computername}", [](const QString &) { return hostNameForFileName(); }},
    {"{username}", [](const QString &) { return userNameForFileName(); }},
    {"{transformfname}",
     [](const QString &documentPath) {
         // baseName stops at the first dot: "report.v2.txt" gives "report".
         return documentPath.isEmpty() ? QString()
                                       : QFileInfo(pathFromDocument(documentPath)).baseName();
     }},
};

} // namespace

QString datetimeMacro() { return QStringLiteral("{datetime}"); }
QString dateMacro() { return QStringLiteral("{date}"); }
QString timeMacro() { return QStringLiteral("{time}"); }
QString versionMacro() { return QStringLiteral("{version}"); }
QString aliasMacro(const QString &alias) { return brace(alias); }
QString aliasFnameMacro(const QString &alias) { return brace(alias + QLatin1String(".fname")); }
QString aliasFolderMacro(const QString &alias) { return brace(alias + QLatin1String(".folder")); }
QString aliasExtMacro(const QString &alias) { return brace(alias + QLatin1String(".ext")); }
QString aliasSheetMacro(const QString &alias) { return brace(alias + QLatin1String(".sheet")); }

void expandFileNameMacros(const QString &documentPath, QString &text)
{
    for (const GeneralMacro &macro : generalMacros) {
        const QLatin1String token(macro.token);
        // The test keeps a value from being computed for nothing. Tokens in braces that the table
        // does not know stay in the text.
        if (text.contains(token))
            text.replace(token, macro.value(documentPath));
    }
}

// For "log_{hour}.txt" the pattern accepts "log_07.txt" but not "log_x.txt".
QRegularExpression fileNameMacrosPattern(const QString &documentPath, const QString &text)
{
    // Must name every clock token of generalMacros: one left out would be expanded to the present
    // time and match only that.
    static const QRegularExpression clock(
        QStringLiteral("\\{(date|time|datetime|day|month|year|hour|minute|second)\\}"));
    QString pattern;
    int from = 0;
    // Expands before escaping, because escape puts backslashes before the braces and the tokens
    // would no longer be found.
    const auto addFixed = [&](int to) {
        QString part = text.mid(from, to - from);
        expandFileNameMacros(documentPath, part);
        pattern += QRegularExpression::escape(part);
    };
    for (auto tokens = clock.globalMatch(text); tokens.hasNext();) {
        const QRegularExpressionMatch token = tokens.next();
        addFixed(token.capturedStart());
        pattern += QStringLiteral("[0-9_]+");
        from = token.capturedEnd();
    }
    // The text after the last clock token, or all of it when there is none.
    addFixed(text.size());
    // Without the anchors a longer name that merely contains a fitting part would match.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

void expandAliasMacros(const QString &documentPath, const AliasLocations &inputs, QString &path,
                       QString &sheet)
{
    for (const auto &input : inputs) {
        const QString &alias = input.first;
        // The sheet in brackets has to go first, or it would end up in the file's suffix.
        const QString filePath = pathFromDocument(withoutBracketedPart(input.second));
        const QString inputSheet = textInBrackets(input.second);
        const QFileInfo info(filePath);
        const QString stem = info.completeBaseName();
        // With alias "in" at "C:\data\sales.xlsx[Q1]", "{in}" becomes "sales_Q1", "{in.fname}"
        // "sales", "{in.folder}" "C:/data", "{in.ext}" "xlsx" and "{in.sheet}" "Q1". The stem
        // keeps inner dots, unlike that of the document token.
        const QList<QPair<QString, QString>> replacements = {
            {aliasMacro(alias), inputSheet.isEmpty() ? stem : stem + QLatin1Char('_') + inputSheet},
            {aliasFnameMacro(alias), stem},
            {aliasFolderMacro(alias), absoluteFolderOfPath(filePath)},
            {aliasExtMacro(alias), info.suffix()},
            {aliasSheetMacro(alias), inputSheet},
        };
        for (QString *text : {&path, &sheet}) {
            for (const auto &replacement : replacements)
                text->replace(replacement.first, replacement.second);
        }
    }
    // Runs after the aliases, so an input with alias "date" takes "{date}" for itself, and general
    // tokens in values just put in are expanded too.
    expandFileNameMacros(documentPath, path);
    expandFileNameMacros(documentPath, sheet);
}

QString fileNameMacrosHelpText(const QStringList &aliases, const QHash<QString, bool> &isSpreadsheet)
{
    QStringList lines;
    for (const QString &alias : aliases) {
        // Each alias adds four lines, or five for a spreadsheet, so the limit is passed after the
        // second and a third is only hinted at.
        if (lines.size() >= 6) {
            lines.append(QStringLiteral("\n  etc..."));
            break;
        }
        lines.append(QStringLiteral("\n  %1 is replaced with the file stem (and Excel sheet, if Excel) "
                                    "of the input with alias '%2'")
                         .arg(aliasMacro(alias), alias));
        lines.append(QStringLiteral("\n  %1 is replaced with the file stem of the input with alias '%2'")
                         .arg(aliasFnameMacro(alias), alias));
        lines.append(QStringLiteral("\n  %1 is replaced with the folder of the input with alias '%2'")
                         .arg(aliasFolderMacro(alias), alias));
        lines.append(QStringLiteral("\n  %1 is replaced with the file extension of the input with alias '%2'")
                         .arg(aliasExtMacro(alias), alias));
        // An alias missing from the hash counts as no spreadsheet.
        if (isSpreadsheet.value(alias))
            lines.append(QStringLiteral("\n  %1 is replaced with the Excel sheet of the input with alias '%2'")
                             .arg(aliasSheetMacro(alias), alias));
    }
    lines.append(QStringLiteral("\n  %1, %2 and %3 are replaced by the processing date, time and datetime.")
                     .arg(dateMacro(), timeMacro(), datetimeMacro()));
    // Each line brings its own line break.
    return lines.join(QString());
}
