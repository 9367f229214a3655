#pragma once

#include <QByteArray>
#include <QString>

// Keeps the settings file as it was through one write of it by the toolkit.
// The toolkit does not notice when the last bytes of its write fail (a full
// disk shows only there) and puts the cut file in place of the old one: the
// guard checks what was put there and puts the old file back when it is not
// whole. The old file is kept by a second name for it (no bytes to write on
// a full disk), else by its bytes.
class SettingsFileGuard
{
public:
    explicit SettingsFileGuard(const QString &path);
    ~SettingsFileGuard();
    SettingsFileGuard(const SettingsFileGuard &) = delete;
    SettingsFileGuard &operator=(const SettingsFileGuard &) = delete;

    // After the write: true when the file was replaced by one that holds all
    // keyCount keys whole, or was left alone by a write that the toolkit did
    // not report as failed; else the old file is back (or no file, when there
    // was none) and reason holds the system's reason when it is known.
    bool finish(bool writeReported, int keyCount, QString *reason);

    // Whether an ini file of the toolkit's own writing holds keyCount keys whole:
    // one line per key, every line ended.
    static bool isWholeIniFile(const QByteArray &bytes, int keyCount);

private:
    struct FileState
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0;
        bool operator==(const FileState &other) const;
    };
    static FileState stateOf(const QString &path);
    bool putBack();

    QString m_path;
    QString m_keptPath;
    FileState m_before;
    bool m_linked = false;
    QByteArray m_bytes;
};
