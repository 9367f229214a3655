#include "scriptworker/replywriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int bufferBytes = 32 * 1024;
// The program shows progress and enforces the time limit from the replies.
constexpr int flushMilliseconds = 50;

char buffer[bufferBytes];
// What the buffer holds; only whole replies.
std::atomic<int> bufferedBytes{0};
std::atomic<bool> ending{false};

// Async-signal-safe. The program has gone when the output cannot be written.
void writeAll(const char *bytes, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            _exit(1);
        bytes += written;
        size -= written;
    }
}

} // namespace

ReplyWriter::ReplyWriter() : m_frames(&m_reply)
{
    m_sinceFlush.start();
}

QDataStream &ReplyWriter::begin(ScriptProtocol::Reply kind)
{
    m_reply.resize(0);
    return m_frames.begin(quint8(kind));
}

void ReplyWriter::end()
{
    m_frames.end();
    if (bufferedBytes + m_reply.size() > bufferBytes)
        flush();
    if (m_reply.size() > bufferBytes) {
        writeAll(m_reply.constData(), m_reply.size());
        // The memory of a very large reply is not kept.
        m_reply = QByteArray();
    } else {
        std::memcpy(buffer + bufferedBytes, m_reply.constData(), size_t(m_reply.size()));
        bufferedBytes += m_reply.size();
    }
    if (m_sinceFlush.elapsed() >= flushMilliseconds)
        flush();
}

void ReplyWriter::flush()
{
    writeAll(buffer, bufferedBytes);
    bufferedBytes = 0;
    m_sinceFlush.restart();
}

void ReplyWriter::endWithLastWords(ScriptProtocol::Reply kind, ScriptProtocol::EndReason reason)
{
    if (ending.exchange(true)) {
        for (;;)
            pause();
    }
    writeAll(buffer, bufferedBytes);
    const ScriptProtocol::LastWords words = ScriptProtocol::lastWords(kind, reason);
    writeAll(words.bytes, words.size);
    _exit(0);
}
