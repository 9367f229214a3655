/*
 * Starts a worker process, passes it request frames and turns its output into replies. Bytes read
 * from the worker collect in m_received, readReplies decodes the complete frames into m_replies,
 * and nextReply hands these out in order. m_ended closes both directions: after it is set nothing
 * more is sent or read, though replies already queued can still be taken. start must succeed
 * before requests are sent.
 */
#include "transforms/other/scriptprocess.h"

#include "core/memoryusage.h"
#include "core/workermemory.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace ScriptProtocol;

namespace {

// The processor time the process has used so far, in milliseconds; 0 when
// it cannot be read.
qint64 processorMilliseconds(qint64 processId)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(processId));
    std::FILE *file = std::fopen(path, "r");
    if (!file)
        return 0;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The fields after the name, which is in parentheses and may hold any
    // character: the state, then eleven more up to the user and system times.
    const char *afterName = read ? std::strrchr(line, ')') : nullptr;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // The starred fields are skipped and not counted, so a full match returns 2.
    if (!afterName
        || std::sscanf(afterName + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return 0;
    // Multiplying before dividing keeps the fractions of a second: at 100 ticks per second, 257
    // ticks are 2570 ms.
    const long ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 ? qint64((user + system) * 1000 / qulonglong(ticks)) : 0;
}

} // namespace

ScriptProcess::ScriptProcess(const Limits &limits) : m_limits(limits)
{
    m_quiet.start();
}

ScriptProcess::~ScriptProcess()
{
    // The worker is ended and waited for before its id is withdrawn from WorkerMemory.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    if (m_processId != 0)
        WorkerMemory::remove(m_processId);
}

QString ScriptProcess::workerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dartfold-script");
}

bool ScriptProcess::start(QString *error)
{
    // The worker reads nothing but the requests, and says nothing but the replies.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(workerPath(),
                    {QStringLiteral("--memory-limit"), QString::number(m_limits.memoryBytes),
                     QStringLiteral("--time-limit"), QString::number(m_limits.callMilliseconds),
                     QStringLiteral("--parent"), QString::number(QCoreApplication::applicationPid())});
    if (!m_process.waitForStarted()) {
        *error = m_process.errorString();
        return false;
    }
    // A copy is kept because QProcess reports 0 once the process has ended, while the destructor
    // still needs the id.
    m_processId = m_process.processId();
    WorkerMemory::add(m_processId);
    restartQuiet();
    return true;
}

void ScriptProcess::setMemoryLimit(qint64 bytes)
{
    if (bytes == m_limits.memoryBytes)
        return;
    // Stored even when no worker runs yet, so that a later start passes on the new cap.
    m_limits.memoryBytes = bytes;
    // The worker runs without a cap under AddressSanitizer (see its main).
#ifndef __SANITIZE_ADDRESS__
    rlimit data = {};
    if (m_processId == 0 || prlimit(pid_t(m_processId), RLIMIT_DATA, nullptr, &data) != 0)
        return;
    // Only the soft limit moves, and it may not exceed the hard one: with a hard limit of 512 MiB,
    // a request for 1 GiB sets 512 MiB.
    data.rlim_cur = qMin(rlim_t(bytes), data.rlim_max);
    prlimit(pid_t(m_processId), RLIMIT_DATA, &data, nullptr);
#endif
}

qint64 ScriptProcess::heldBytes() const
{
    return m_processId != 0 ? privateResidentBytes(m_processId) : 0;
}

void ScriptProcess::send(const QByteArray &frames)
{
    if (m_ended)
        return;
    m_process.write(frames);
    restartQuiet();
}

bool ScriptProcess::nextReply(ScriptReply &reply, int waitMilliseconds)
{
    // The queue is refilled only when it is used up; until then replies are handed out without
    // touching the process.
    if (m_nextReply == m_replies.size()) {
        m_replies.clear();
        m_nextReply = 0;
        // What has already arrived is taken first, since waitForReadyRead waits for new data and
        // could sit out its time beside buffered bytes.
        readReplies();
        if (m_replies.isEmpty() && !m_ended) {
            // Also writes out what was sent.
            m_process.waitForReadyRead(waitMilliseconds);
            readReplies();
        }
        // Tested only after reading, so that replies sent just before the worker exited are not
        // lost.
        if (m_replies.isEmpty() && !m_ended && m_process.state() == QProcess::NotRunning)
            addEndReply();
        if (m_replies.isEmpty())
            return false;
    }
    reply = std::move(m_replies[m_nextReply++]);
    return true;
}

void ScriptProcess::readReplies()
{
    if (m_ended)
        return;
    const QByteArray bytes = m_process.readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    // Any bytes count as a sign of life, even part of a frame.
    restartQuiet();
    m_received.append(bytes);
    const char *start = m_received.constData() + m_receivedStart;
    const qint64 available = m_received.size() - m_receivedStart;
    qint64 complete = 0;
    for (;;) {
        const qint64 size = completeFrameSize(start + complete, available - complete);
        if (size < 0) {
            // Not our worker's words: it is not to be trusted any more.
            m_process.kill();
            addEndReply();
            return;
        }
        if (size == 0)
            break;
        complete += size;
    }
    // The stream reads the received bytes in place, without a copy, so m_received must not change
    // until decoding is done.
    QDataStream stream(QByteArray::fromRawData(start, int(complete)));
    stream.setVersion(QDataStream::Qt_5_15);
    stream.setByteOrder(QDataStream::LittleEndian);
    while (!m_ended && stream.device()->pos() < complete) {
        const qint64 frameStart = stream.device()->pos();
        quint32 length = 0;
        quint8 kind = 0;
        stream >> length >> kind;
        ScriptReply reply;
        reply.kind = Reply(kind);
        switch (reply.kind) {
        case Reply::Made:
            stream >> reply.callable >> reply.isError >> reply.text >> reply.line;
            break;
        case Reply::Result:
            stream >> reply.isError >> reply.text >> reply.line;
            break;
        case Reply::Collected:
            break;
        // Setting m_ended stops the loop, so frames after the last words are not decoded.
        case Reply::Stopped:
        case Reply::Ended: {
            quint8 reason = 0;
            stream >> reason;
            reply.reason = EndReason(reason);
            m_ended = true;
            break;
        }
        default:
            m_process.kill();
            addEndReply();
            return;
        }
        m_replies.append(std::move(reply));
        // The next frame is found from the length, not from the fields read: a frame at 0 with
        // length 6 puts the next at 10.
        stream.device()->seek(frameStart + frameHeaderSize + length);
    }
    // Advancing an offset avoids moving the remaining bytes after every read; they are moved once
    // all are used or the offset passes 1 MiB.
    m_receivedStart += int(complete);
    // Keep only the start of a frame still to come.
    if (m_receivedStart == m_received.size() || m_receivedStart > (1 << 20)) {
        m_received.remove(0, m_receivedStart);
        m_receivedStart = 0;
    }
}

// Both measures restart together, so that elapsed and processor time cover the same span.
void ScriptProcess::restartQuiet()
{
    m_quiet.restart();
    m_busyAtQuiet = m_processId != 0 ? processorMilliseconds(m_processId) : 0;
}

qint64 ScriptProcess::busyQuietMilliseconds() const
{
    return m_processId != 0 ? processorMilliseconds(m_processId) - m_busyAtQuiet : 0;
}

// A default ScriptReply is already Ended with the reason Failure, so no field needs setting.
void ScriptProcess::addEndReply()
{
    m_replies.append(ScriptReply());
    m_ended = true;
}
