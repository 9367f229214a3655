#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

// The one form of a path inside the program: trimmed, with '/' separators. A path
// written on Windows ("C:\data\in.csv", "..\in.csv") has its backslashes turned
// into '/' and is otherwise kept as it stands; no drive letter is ever added.
QString normalizedPath(const QString &path);
// A path with a drive letter ("C:/...") counts as absolute: it cannot be resolved here.
bool isAbsolutePath(const QString &path);
QString absolutePathFrom(const QString &path, const QString &baseFolder);
QString relativePathFrom(const QString &path, const QString &baseFolder);
// The path at the same place relative to newFolder as it was relative to oldFolder.
QString rebasePath(const QString &path, const QString &oldFolder, const QString &newFolder);
void ensureTrailingSeparator(QString &path);
QString folderOfPath(const QString &path);
QString fileSuffixLower(const QString &path);
bool isSameFile(const QString &a, const QString &b);
// Both paths name one existing file, through links and other spellings.
bool isSameExistingFile(const QString &a, const QString &b);
// The path names something that exists and is not a regular file (a
// folder, a device, a pipe): the readers and writers refuse those.
bool isNonRegularFile(const QString &path);
// The toolkit's temporary folder, or the system's when TMPDIR names no folder.
QString temporaryFolder();
// "Unable to read '%1': it is not a regular file."
QString nonRegularFileText(const QString &path);
// The path lies in the home folder below a name starting with "." (such
// as "~/.bashrc" or "~/.config/autostart/x"), where files run programs or
// grant access; links are followed.
bool isHiddenHomePlace(const QString &path);
// "<folder>/<baseName><n>.<suffix>" for the first n (none, 1, 2, ...) whose file neither
// exists nor is reserved; it never names an existing file.
QString uniqueFilePath(const QString &folder, const QString &baseName, const QString &suffix,
                       const QStringList &reservedPaths);
// The first entry of the ";;"-separated filters that lists exactly "(*.<suffix>)".
QString fileFilterForPath(const QString &path, const QString &filters);
// Save dialog whose answer gets the chosen filter's suffix when the name has none.
QString getSaveFileNameWithSuffix(QWidget *parent, const QString &caption, const QString &folder,
                                  const QString &filters, QString *selectedFilter);
// The file name with the suffix of a filter such as "CSV files (*.csv)" when it has none.
QString withFilterSuffix(const QString &fileName, const QString &filter);
QFileDialog::Options fileDialogOptions(QFileDialog::Options options = {});
bool containsWildcard(const QString &text);
// For the "{username}" and "{computername}" file-name macros.
QString userName();
QString hostNameForFileName();
QString currentDocumentPath();
