#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class LogFile;
class ProtectedFiles;

// The file of "-log". It is opened while the arguments are read, so that the
// reason a run cannot start reaches it too, but its lines are held back until
// the flow is known: a log that turns out to be one of the flow's own files
// is refused before anything went into it. Each operation returns the
// warning to give, empty when all went well.
class CommandLineLog
{
public:
    CommandLineLog();
    ~CommandLineLog();

    // A ".transform" document, the document argument among them, is refused at once.
    QString open(const QString &path, const QString &documentPath);
    bool isOpen() const;
    // The descriptor lines go to, -1 when none.
    int handle() const;
    // Held until settle, then written at once. A failed write ends the log
    // and leaves its file as it was, so it is reported once.
    QString append(const QString &line);
    // Refuses the log when it is one of files, else writes what was held.
    QString settle(const ProtectedFiles &files);
    QString close();

private:
    QString writeFailure() const;
    // Once settled, the log is one of the run's own files (RunLogs) until it closes.
    void leaveRunLogs();

    std::unique_ptr<LogFile> m_file;
    bool m_settled = false;
    bool m_runLog = false;
    QByteArray m_held;
};
