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
// takes no more requests; deleting it ends a worker that still runs. While it
// runs, what it holds counts as the program's memory (WorkerMemory).
class ScriptProcess
{
public:
    struct Limits
    {
        qint64 memoryBytes = 0;
        int callMilliseconds = 0;
    };

    explicit ScriptProcess(const Limits &limits);
    ~ScriptProcess();

    ScriptProcess(const ScriptProcess &) = delete;
    ScriptProcess &operator=(const ScriptProcess &) = delete;

    // False, with the reason, when the worker cannot be started.
    bool start(QString *error);
    const Limits &limits() const { return m_limits; }
    // Moves the memory cap of the running worker: it keeps what it holds, and
    // takes no more than the new cap allows.
    void setMemoryLimit(qint64 bytes);
    // What the worker holds now, in bytes.
    qint64 heldBytes() const;

    void send(const QByteArray &frames);
    // Takes the next reply, waiting at most waitMilliseconds for one; false
    // when none came in that time. A worker that ended without saying why
    // gives an Ended reply for a failure.
    bool nextReply(ScriptReply &reply, int waitMilliseconds);
    // Since the last request was sent or the last reply came: on the clock,
    // and in the processor time the worker used meanwhile.
    qint64 quietMilliseconds() const { return m_quiet.elapsed(); }
    qint64 busyQuietMilliseconds() const;

    // The worker's file: dartfold-script beside the running program.
    static QString workerPath();

private:
    void readReplies();
    void addEndReply();
    void restartQuiet();

    Limits m_limits;
    QProcess m_process;
    qint64 m_processId = 0;
    QByteArray m_received;
    int m_receivedStart = 0;
    QVector<ScriptReply> m_replies;
    int m_nextReply = 0;
    bool m_ended = false;
    QElapsedTimer m_quiet;
    qint64 m_busyAtQuiet = 0;
};
