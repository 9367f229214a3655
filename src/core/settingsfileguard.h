#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

// Keeps a settings file as it was through one write of it by the toolkit.
// The toolkit does not notice when the last bytes of its write fail (a full
// disk shows only there) and puts the cut file in place of the old one: the
// guard checks what was put there and puts the old file back when it is not
// whole. The old file is kept by a second name for it (no bytes to write on
// a full disk), else by its bytes. Through a symbolic link, the file it
// leads to is the one the toolkit replaces, and the one kept.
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
    // The same, for a write whose keys are not known here: isWhole judges the
    // new file's bytes.
    bool finish(bool writeReported, const std::function<bool(const QByteArray &)> &isWhole, QString *reason);
    // The bytes of the file before the write (read only when asked for).
    QByteArray bytesBefore() const;

    // Whether an ini file of the toolkit's own writing holds keyCount keys whole:
    // one line per key, every line ended.
    static bool isWholeIniFile(const QByteArray &bytes, int keyCount);
    // The keys ("section/key") of an ini file of the toolkit's writing.
    static QSet<QByteArray> iniFileKeys(const QByteArray &bytes);

    // Readies the toolkit's write of the settings file at path, which takes
    // a lock file beside it and waits on it without end: a lock that no
    // process holds is taken away where the folder allows, one that a
    // program holds is waited for a few seconds at most, and nothing that is
    // not a regular file is ever opened (the file itself included). False,
    // with the reason, when the file must not be written now.
    static bool readyToWrite(const QString &path, QString *reason);
    // Whether the file at path may be read: nothing is there, or a regular
    // file (the toolkit's read of a pipe waits without end); else the reason.
    static bool readable(const QString &path, QString *reason);
    // The file a write to path replaces: the end of its symbolic links.
    static QString targetOf(const QString &path);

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

    QString m_path; // the file replaced, at the end of the links
    QString m_keptPath;
    FileState m_before;
    bool m_linked = false;
    QByteArray m_bytes;
};
