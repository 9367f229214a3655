#include "io/filepaths.h"

#include <QDir>
#include <QFileInfo>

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
        return slash == 2 ? normal.left(3) : normal.left(slash);
    }
    return QFileInfo(normal).absolutePath();
}
