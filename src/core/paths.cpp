/*
 * Turns paths as users and documents write them into one form, and answers questions about them:
 * what they are relative to, which file they name, whether a name is free. Most of the path
 * functions work on text alone, while the identity, existence and home-folder checks ask the file
 * system. rebasePath chains relativePathFrom and absolutePathFrom, and both of those normalize
 * what they are given before testing it. The save dialog helper passes its answer through
 * withFilterSuffix. The last functions read the environment, the host name and the main window,
 * and need no path.
 */
#include "core/paths.h"

#include "core/appaccess.h"
#include "core/filedialogs.h"
#include "core/mainwindowinterface.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

namespace {

// Expects '/' separators, so normalize first: "C:" and "C:/in.csv" match, while "C:\in.csv" and
// "C:in.csv" do not.
bool hasDriveLetter(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && (path.size() == 2 || path.at(2) == QLatin1Char('/'));
}

QString absoluteNativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString normalizedPath(const QString &path)
{
    QString result = path.trimmed();
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

bool isAbsolutePath(const QString &path)
{
    return !QDir::isRelativePath(path) || hasDriveLetter(path);
}

// With base "/data/flow", "../in.csv" becomes "/data/in.csv". An empty path stays empty, and a
// base that is itself relative leaves the path relative.
QString absolutePathFrom(const QString &path, const QString &baseFolder)
{
    QString result = normalizedPath(path);
    if (isAbsolutePath(result))
        return result;
    const QString base = normalizedPath(baseFolder);
    if (!result.isEmpty() && !QDir::isRelativePath(base))
        result = QDir::cleanPath(QDir(base).absoluteFilePath(result));
    return result;
}

// The reverse of absolutePathFrom: "/data/in.csv" seen from "/data/flow" is "../in.csv".
// Drive-letter paths come back only normalized, as they have no place below a folder here.
QString relativePathFrom(const QString &path, const QString &baseFolder)
{
    const QString result = normalizedPath(path);
    if (!isAbsolutePath(result) || hasDriveLetter(result))
        return result;
    const QString base = normalizedPath(baseFolder);
    if (QDir::isRelativePath(base))
        return result;
    return QDir(base).relativeFilePath(result);
}

QString rebasePath(const QString &path, const QString &oldFolder, const QString &newFolder)
{
    if (path.isEmpty())
        return QString();
    // A network path such as "//server/share" does not move with the document, so it is returned
    // untouched, in either spelling.
    if (oldFolder.isEmpty() || newFolder.isEmpty() || path.startsWith(QLatin1String("//"))
        || path.startsWith(QLatin1String("\\\\")))
        return path;
    // With "/a" moved to "/b", "/a/in.csv" becomes "in.csv" and then "/b/in.csv". A path that was
    // already relative is simply resolved against newFolder.
    return absolutePathFrom(relativePathFrom(path, oldFolder), newFolder);
}

void ensureTrailingSeparator(QString &path)
{
    // An empty path must stay empty: a separator added to it would name the root folder.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QDir::separator();
}

// Keeps the separator: "/data/in.csv" gives "/data/". A path without a separator, or ending in
// one, comes back whole. A backslash counts only when there is no '/'.
QString folderOfPath(const QString &path)
{
    int separator = path.lastIndexOf(QLatin1Char('/'));
    if (separator < 0)
        separator = path.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0 || separator == path.size() - 1)
        return path;
    return path.left(separator + 1);
}

// Only the last dot counts: "a.tar.GZ" gives "gz", and ".bashrc" gives "bashrc". The folder is cut
// off first, so a dot in its name is not taken for a suffix.
QString fileSuffixLower(const QString &path)
{
    const QString fileName = QFileInfo(normalizedPath(path)).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).trimmed().toLower();
}

// Compares names, not files: neither needs to exist, and two links to one file count as different.
// isSameExistingFile sees through links.
bool isSameFile(const QString &a, const QString &b)
{
    return absoluteNativePath(a) == absoluteNativePath(b);
}

bool isSameExistingFile(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

bool isNonRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

QString temporaryFolder()
{
    const QString folder = QDir::tempPath();
    return folder.isEmpty() ? QStringLiteral(P_tmpdir) : folder;
}

QString nonRegularFileText(const QString &path)
{
    return QStringLiteral("Unable to read '%1': it is not a regular file.").arg(QDir::toNativeSeparators(path));
}

bool isHiddenHomePlace(const QString &path)
{
    // The '/' added to folder keeps "/home/al" from matching "/home/alice". Only names after
    // folder are looked at, so a dot higher up does not count, and a home of "/" is passed over
    // because everything lies below it.
    auto below = [](const QString &folder, const QString &place) {
        if (folder.isEmpty() || folder == QLatin1String("/") || !place.startsWith(folder + QLatin1Char('/')))
            return false;
        const QStringList names = place.mid(folder.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return std::any_of(names.begin(), names.end(),
                           [](const QString &name) { return name.startsWith(QLatin1Char('.')); });
    };
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString realHome = QFileInfo(home).canonicalFilePath();
    const QString place = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The part that exists, with its links resolved, and the rest as named.
    QString existing = place;
    QString rest;
    // Canonical paths exist only for existing files, so missing names move from the end of
    // existing to the front of rest. If "/home/al/link" leads to ".config", "/home/al/link/new/x"
    // splits into "/home/al/link" and "/new/x". The minimum of 1 keeps the "/" when the last name
    // goes.
    while (!existing.isEmpty() && existing != QLatin1String("/") && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        rest.prepend(existing.mid(slash));
        existing = existing.left(qMax(slash, 1));
    }
    QString realPlace = QFileInfo(existing).canonicalFilePath();
    // A root of "/" is dropped because rest already starts with a slash.
    realPlace = (realPlace == QLatin1String("/") ? QString() : realPlace) + rest;
    // The home folder may itself be reached through a link, so both of its names are tried against
    // both forms of the place.
    for (const QString &folder : {home, realHome}) {
        if (below(folder, place) || below(folder, realPlace))
            return true;
    }
    return false;
}

QString uniqueFilePath(const QString &folder, const QString &baseName, const QString &suffix,
                       const QStringList &reservedPaths)
{
    // Reserved paths and candidates go through the same absoluteNativePath, otherwise a relative
    // reserved path would not match.
    QSet<QString> reserved;
    reserved.reserve(reservedPaths.size());
    for (const QString &path : reservedPaths)
        reserved.insert(absoluteNativePath(path));
    QString prefix = QDir(folder).absolutePath();
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    const QString ending = suffix.isEmpty() ? QString() : QString(QLatin1Char('.') + suffix);
    // No upper limit: giving up with a taken name would overwrite someone's file.
    for (qint64 number = 0;; ++number) {
        // For "out" and "csv" the names tried are "out.csv", "out1.csv", "out2.csv" and so on.
        const QString name = number == 0 ? baseName : baseName + QString::number(number);
        const QString candidate = prefix + name + ending;
        if (!reserved.contains(absoluteNativePath(candidate)) && !QFileInfo::exists(candidate))
            return candidate;
    }
}

QString fileFilterForPath(const QString &path, const QString &filters)
{
    // The closing bracket is part of the pattern, so "csv" does not find "(*.csvx)" or "(*.csv
    // *.txt)".
    const QString pattern = QStringLiteral("(*.%1)").arg(fileSuffixLower(path));
    const QStringList entries = filters.split(QStringLiteral(";;"));
    for (const QString &entry : entries) {
        if (entry.contains(pattern, Qt::CaseInsensitive))
            return entry;
    }
    return QString();
}

QString withFilterSuffix(const QString &fileName, const QString &filter)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    // "CSV files (*.csv)" yields "csv", while "All files (*)" has no "(*." to match and leaves the
    // name alone. "out" and "out." both become "out.csv".
    static const QRegularExpression suffixPattern(QStringLiteral("\\(\\*\\.(.*)\\)"));
    const QRegularExpressionMatch match = suffixPattern.match(filter);
    const QString suffix = match.hasMatch() ? match.captured(1) : QString();
    if (suffix.isEmpty())
        return fileName;
    QString result = fileName;
    if (!result.endsWith(QLatin1Char('.')))
        result += QLatin1Char('.');
    return result + suffix;
}

QString getSaveFileNameWithSuffix(QWidget *parent, const QString &caption, const QString &folder,
                                  const QString &filters, QString *selectedFilter)
{
    Q_ASSERT(selectedFilter);
    const QString answer = QDir::toNativeSeparators(
        chooseSaveFileName(parent, caption, folder, filters, selectedFilter, fileDialogOptions()));
    // Let the dialog disappear before the caller starts working.
    QCoreApplication::processEvents();
    return withFilterSuffix(answer, *selectedFilter);
}

// Only adds the flag against native dialogs; what the caller passed in is kept.
QFileDialog::Options fileDialogOptions(QFileDialog::Options options)
{
    if (!settings()->useNativeFileDialogs())
        options |= QFileDialog::DontUseNativeDialog;
    return options;
}

bool containsWildcard(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

QString hostNameForFileName()
{
    return QSysInfo::machineHostName().replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString currentDocumentPath()
{
    const MainWindowInterface *window = mainWindowInterface();
    return window ? window->documentPath() : QString();
}
