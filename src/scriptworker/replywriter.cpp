#include "scriptworker/replywriter.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr int flushBytes = 32 * 1024;
// The program shows progress and enforces the time limit from the replies.
constexpr int flushMilliseconds = 50;

// What endWithLastWords may write: whole replies only.
std::atomic<const char *> committedBytes{nullptr};
std::atomic<int> committedSize{0};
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

ReplyWriter::ReplyWriter() : m_frames(&m_pending)
{
    // Reserved, so that emptying the buffer keeps its memory.
    m_pending.reserve(2 * flushBytes);
    m_sinceFlush.start();
}

QDataStream &ReplyWriter::begin(ScriptProtocol::Reply kind)
{
    return m_frames.begin(quint8(kind));
}

void ReplyWriter::end()
{
    m_frames.end();
    committedBytes = m_pending.constData();
    committedSize = m_pending.size();
    if (m_pending.size() >= flushBytes || m_sinceFlush.elapsed() >= flushMilliseconds)
        flush();
}

void ReplyWriter::flush()
{
    writeAll(m_pending.constData(), m_pending.size());
    committedSize = 0;
    m_pending.resize(0);
    // The memory of a very large reply is not kept.
    if (m_pending.capacity() > 4 * flushBytes) {
        m_pending = QByteArray();
        m_pending.reserve(2 * flushBytes);
    }
    m_sinceFlush.restart();
}

void ReplyWriter::endWithLastWords(ScriptProtocol::Reply kind, qint32 row, ScriptProtocol::EndReason reason)
{
    if (ending.exchange(true)) {
        for (;;)
            pause();
    }
    writeAll(committedBytes, committedSize);
    const ScriptProtocol::LastWords words = ScriptProtocol::lastWords(kind, row, quint8(reason));
    writeAll(words.bytes, words.size);
    _exit(0);
}
