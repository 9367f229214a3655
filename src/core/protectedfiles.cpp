#include "core/protectedfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Device and inode: the same for every name of one file.
bool fileIdentity(const QString &path, QPair<quint64, quint64> *identity)
{
    struct stat status;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    *identity = {quint64(status.st_dev), quint64(status.st_ino)};
    return true;
}

// The name a file is written under: its folder's own name, whatever the
// links on the way, and its file name.
QString nameOf(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

void ProtectedFiles::addDocument(const QString &path)
{
    add(path, Role::Document);
}

void ProtectedFiles::addDocumentLock(const QString &path)
{
    add(path, Role::DocumentLock);
}

void ProtectedFiles::addInputs(const QStringList &paths)
{
    for (const QString &path : paths)
        add(path, Role::Input);
}

void ProtectedFiles::addOutputs(const QStringList &paths)
{
    for (const QString &path : paths)
        add(path, Role::Output);
}

void ProtectedFiles::addLog(const QString &path)
{
    add(path, Role::Log);
    if (!path.isEmpty())
        m_logNames.append(nameOf(path));
}

void ProtectedFiles::add(const QString &path, Role role)
{
    Identity identity;
    // The first role named stays: the document before the files of its flow.
    if (fileIdentity(path, &identity) && !m_files.contains(identity))
        m_files.insert(identity, role);
}

QString ProtectedFiles::reason(const QString &path) const
{
    Identity identity;
    Role role = Role::Log;
    if (fileIdentity(path, &identity) && m_files.contains(identity))
        role = m_files.value(identity);
    else if (path.isEmpty() || !m_logNames.contains(nameOf(path)))
        return QString();
    switch (role) {
    case Role::Document:
        return QStringLiteral("it is this .transform document.");
    case Role::DocumentLock:
        return QStringLiteral("it is the lock file of a .transform document.");
    case Role::Input:
        return QStringLiteral("it is an input file of this flow.");
    case Role::Output:
        return QStringLiteral("it is an output file of this flow.");
    case Role::Log:
        return QStringLiteral("it is the log file of this run.");
    }
    return QString();
}
