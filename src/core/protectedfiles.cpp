#include "core/protectedfiles.h"

#include <QFile>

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
    if (!fileIdentity(path, &identity) || !m_files.contains(identity))
        return QString();
    switch (m_files.value(identity)) {
    case Role::Document:
        return QStringLiteral("it is this .transform document.");
    case Role::DocumentLock:
        return QStringLiteral("it is the lock file of a .transform document.");
    case Role::Input:
        return QStringLiteral("it is an input file of this flow.");
    case Role::Output:
        return QStringLiteral("it is an output file of this flow.");
    }
    return QString();
}
