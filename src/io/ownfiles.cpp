/*
 * Tells the program's own files by name, looking behind links for lock files, and a Dartfold
 * document by the document type in its content.
 */
#include "io/ownfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <sys/stat.h>

namespace {

bool isLockFileName(const QString &fileName)
{
    static const QRegularExpression lock(QStringLiteral("^\\..+\\.transform\\.lock(\\.rmlock)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return lock.match(fileName).hasMatch();
}

} // namespace

bool isOwnFileName(const QString &fileName)
{
    return isLockFileName(fileName) || isOwnTemporaryFileName(fileName);
}

bool isDocumentLockFile(const QString &path)
{
    if (isLockFileName(QFileInfo(path).fileName()))
        return true;
    // canonicalFilePath() is empty when nothing exists at the path or a link dangles, so then the
    // name test above alone decides.
    const QString target = QFileInfo(path).canonicalFilePath();
    return !target.isEmpty() && isLockFileName(QFileInfo(target).fileName());
}

bool holdsDartfoldDocument(const QString &path)
{
    // stat() follows links, and anything but a regular file is turned away before open(), which
    // could wait on a pipe with no writer.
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
