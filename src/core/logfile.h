#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class ReplacementFile;

// A file that lines go to as they come: a regular file, a device such as
// /dev/null or a terminal, or a pipe. Opening never waits for a program to
// read a pipe. Every write is checked; the first one that fails ends the log
// and puts a regular file back as it was before open: an appended file keeps
// its old length, a file it created is gone, and an overwritten one is only
// replaced when close stores the whole new log (ReplacementFile: a log with
// other names keeps them).
class LogFile
{
public:
    enum class Mode { Append, Overwrite };

    explicit LogFile(const QString &path);
    ~LogFile();
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    QString path() const { return m_path; }
    bool open(Mode mode);
    bool isOpen() const { return m_descriptor >= 0; }
    // The descriptor the lines are written to, -1 when none.
    int handle() const { return m_descriptor; }
    bool write(const QByteArray &bytes);
    // Ends the log; false when what was written could not be stored.
    bool close();
    // Ends the log and takes back all it did to the file.
    void discard();

    // Why open, write or close failed.
    QString errorString() const { return m_error; }
    // Set when open refused a pipe that no program reads; the reason to give.
    QString refusal() const { return m_refusal; }

private:
    bool openDirect(Mode mode);
    void fail(int error);
    void restore();

    QString m_path;
    int m_descriptor = -1;
    // Overwriting a regular file goes through a new file put in its place at close.
    std::unique_ptr<ReplacementFile> m_replacement;
    bool m_created = false;
    bool m_regular = false;
    long long m_originalSize = 0;
    QString m_error;
    QString m_refusal;
};
