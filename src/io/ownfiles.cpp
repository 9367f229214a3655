#include "io/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString temporaryMark = QStringLiteral("dartfold-");

bool isLockFileName(const QString &fileName)
{
    static const QRegularExpression lock(QStringLiteral("^\\..+\\.transform\\.lock(\\.rmlock)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return lock.match(fileName).hasMatch();
}

QRegularExpression temporaryNames(const QString &targetName)
{
    return QRegularExpression(QStringLiteral("^\\.%1\\.%2[A-Za-z0-9]{6}$")
                                  .arg(QRegularExpression::escape(targetName), temporaryMark));
}

} // namespace

bool isOwnFileName(const QString &fileName)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+\\.)?%1[A-Za-z0-9]{6}$").arg(temporaryMark));
    return isLockFileName(fileName) || temporary.match(fileName).hasMatch();
}

bool isDocumentLockFile(const QString &path)
{
    if (isLockFileName(QFileInfo(path).fileName()))
        return true;
    const QString target = QFileInfo(path).canonicalFilePath();
    return !target.isEmpty() && isLockFileName(QFileInfo(target).fileName());
}

bool holdsDartfoldDocument(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The document type comes before the first element.
    QXmlStreamReader reader(file.read(64 * 1024));
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return reader.dtdName() == QLatin1String("Dartfold");
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

QString ownTemporaryFileTemplate(const QString &path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2XXXXXX").arg(info.fileName(), temporaryMark));
}

void markBeingWritten(int handle)
{
    // The lock ends with the process, however it ends.
    if (handle >= 0)
        ::flock(handle, LOCK_EX | LOCK_NB);
}

void removeStaleTemporaryFiles(const QString &path)
{
    const QFileInfo info(path);
    const QRegularExpression names = temporaryNames(info.fileName());
    const QDir folder = info.absoluteDir();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : entries) {
        if (!names.match(name).hasMatch())
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        const int handle = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0)
            continue;
        struct stat opened;
        struct stat named;
        // Unlocked: no write is filling it. Only the file inspected goes.
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && ::fstat(handle, &opened) == 0
            && ::lstat(file.constData(), &named) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino)
            ::unlink(file.constData());
        ::close(handle);
    }
}
