#pragma once

#include "transforms/other/scriptprotocol.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QVector>

// A reply of the script worker, as the program reads it.
struct ScriptReply
{
    ScriptProtocol::Reply kind = ScriptProtocol::Reply::Ended;
    bool callable = false;
    bool isError = false;
    QString text;
    qint32 line = 0;
    ScriptProtocol::EndReason reason = ScriptProtocol::EndReason::Failure;
};

// The program's end of a script worker: the dartfold-script program beside
// the running one, started with a memory cap and a time limit for each call
// (see ScriptProtocol). Requests are sent without waiting; replies are taken
// one at a time. Once a worker has ended (a Stopped or an Ended reply), it
// takes no more requests; deleting it ends a worker that still runs.
class ScriptProcess
{
public:
    struct Limits
    {
        qint64 memoryBytes = 0;
        int callMilliseconds = 0;

        bool operator==(const Limits &other) const
        {
            return memoryBytes == other.memoryBytes && callMilliseconds == other.callMilliseconds;
        }
    };

    explicit ScriptProcess(const Limits &limits);
    ~ScriptProcess();

    ScriptProcess(const ScriptProcess &) = delete;
    ScriptProcess &operator=(const ScriptProcess &) = delete;

    // False, with the reason, when the worker cannot be started.
    bool start(QString *error);
    const Limits &limits() const { return m_limits; }

    void send(const QByteArray &frames);
    // Takes the next reply, waiting at most waitMilliseconds for one; false
    // when none came in that time. A worker that ended without saying why
    // gives an Ended reply for a failure.
    bool nextReply(ScriptReply &reply, int waitMilliseconds);
    // Since the last request was sent or the last reply came.
    qint64 quietMilliseconds() const { return m_quiet.elapsed(); }

    // The worker's file: dartfold-script beside the running program.
    static QString workerPath();

private:
    void readReplies();
    void addEndReply();

    Limits m_limits;
    QProcess m_process;
    QByteArray m_received;
    int m_receivedStart = 0;
    QVector<ScriptReply> m_replies;
    int m_nextReply = 0;
    bool m_ended = false;
    QElapsedTimer m_quiet;
};
