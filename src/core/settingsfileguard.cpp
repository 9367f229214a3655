#include "core/settingsfileguard.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reasons a write of a file fails for; anything else left in errno says
// nothing about the write.
bool isWriteFailure(int error)
{
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EIO:
    case EROFS:
    case EACCES:
    case EPERM:
        return true;
    default:
        return false;
    }
}

} // namespace

bool SettingsFileGuard::FileState::operator==(const FileState &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
           && modified == other.modified;
}

SettingsFileGuard::SettingsFileGuard(const QString &path)
    : m_path(path), m_keptPath(path + QStringLiteral(".kept")), m_before(stateOf(path))
{
    if (!m_before.exists)
        return;
    const QByteArray kept = QFile::encodeName(m_keptPath);
    // Left by a program that ended during a write.
    ::unlink(kept.constData());
    m_linked = ::link(QFile::encodeName(m_path).constData(), kept.constData()) == 0;
    if (!m_linked) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
    }
    errno = 0;
}

SettingsFileGuard::~SettingsFileGuard()
{
    if (m_linked)
        ::unlink(QFile::encodeName(m_keptPath).constData());
}

bool SettingsFileGuard::finish(bool writeReported, int keyCount, QString *reason)
{
    const int error = errno;
    const FileState after = stateOf(m_path);
    if (after == m_before)
        return writeReported;
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly) && isWholeIniFile(file.readAll(), keyCount))
        return true;
    file.close();
    if (isWriteFailure(error))
        *reason = QString::fromLocal8Bit(std::strerror(error));
    putBack();
    return false;
}

bool SettingsFileGuard::isWholeIniFile(const QByteArray &bytes, int keyCount)
{
    if (bytes.isEmpty())
        return keyCount == 0;
    if (!bytes.endsWith('\n'))
        return false;
    int keyLines = 0;
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('['))
            ++keyLines;
    }
    return keyLines == keyCount;
}

SettingsFileGuard::FileState SettingsFileGuard::stateOf(const QString &path)
{
    FileState state;
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return state;
    state.exists = true;
    state.device = quint64(status.st_dev);
    state.inode = quint64(status.st_ino);
    state.size = qint64(status.st_size);
    state.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return state;
}

bool SettingsFileGuard::putBack()
{
    const QByteArray path = QFile::encodeName(m_path);
    if (!m_before.exists)
        return ::unlink(path.constData()) == 0 || errno == ENOENT;
    if (m_linked) {
        m_linked = ::rename(QFile::encodeName(m_keptPath).constData(), path.constData()) != 0;
        return !m_linked;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.flush())
        return false;
    return file.commit();
}
