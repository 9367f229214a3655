#include "core/tempfilelist.h"

#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

TempFileList::~TempFileList()
{
    removeFiles();
}

QString TempFileList::uniqueTempFilePath(const QString &extension)
{
    // Created here, atomically and private to the user, so that no other caller
    // or process can be handed the same name before the file is written.
    QString pattern = temporaryFolder() + QStringLiteral("/dartfold_XXXXXX");
    if (!extension.isEmpty())
        pattern += QLatin1Char('.') + extension;
    QTemporaryFile file(pattern);
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString path = QDir::toNativeSeparators(file.fileName());
    file.close();
    m_paths.append(path);
    return path;
}

void TempFileList::removeFiles()
{
    for (const QString &path : qAsConst(m_paths))
        QFile::remove(path);
    m_paths.clear();
}
