/*
 * Normalises paths taken from documents and derives keys that tell whether two paths lead to one
 * file. Drive-letter paths are handled as text, the rest through the file system.
 */
#include "io/filepaths.h"

#include "io/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool hasDriveLetter(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
}

} // namespace

QString pathFromDocument(const QString &path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString absoluteFolderOfPath(const QString &path)
{
    const QString normal = pathFromDocument(path);
    if (hasDriveLetter(normal)) {
        // QFileInfo would take "C:/data" for a relative path on Linux.
        const int slash = normal.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return normal.left(2);
        // "C:/a.csv" keeps its slash and gives "C:/", since "C:" alone means the drive's current
        // folder.
        return slash == 2 ? normal.left(3) : normal.left(slash);
    }
    return QFileInfo(normal).absolutePath();
}

bool isRepresentableFileName(const QString &path)
{
    // A name that changes on the way to the system's encoding and back cannot be represented.
    return !path.contains(QChar(0)) && QFile::decodeName(QFile::encodeName(path)) == path;
}

QString sameFileKey(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat status;
    // stat follows links, so all names of an existing file share device and inode.
    if (::stat(QFile::encodeName(absolute).constData(), &status) == 0)
        return QStringLiteral("%1:%2").arg(quint64(status.st_dev)).arg(quint64(status.st_ino));
    return sameNameKey(absolute);
}

QString sameNameKey(const QString &path)
{
    // Its folder reached through whatever links.
    const QFileInfo target(writeTargetOf(QFileInfo(path).absoluteFilePath()));
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the cleaned path then serves.
    return folder.isEmpty() ? QDir::cleanPath(target.absoluteFilePath()) : folder + QLatin1Char('/') + target.fileName();
}
