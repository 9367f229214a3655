/*
 * Cuts a text stream into lines out of blocks of at most 65536 characters. readLineInto searches
 * the current block from m_at; when no LF is left there, it adds the rest to the caller's line and
 * has readBlock fetch the next block, until an LF or the end of the stream finishes the line.
 */
#include "core/streamlines.h"

#include <QTextStream>

namespace {

constexpr int blockSize = 1 << 16;
// A line's string keeps its room for the next line only when it is short.
constexpr int largestKeptRoom = 1 << 16;

} // namespace

StreamLines::StreamLines(QTextStream &stream, Growth beforeAppending)
    : m_stream(stream), m_beforeAppending(std::move(beforeAppending))
{
}

bool StreamLines::readBlock()
{
    m_block = m_stream.read(blockSize);
    m_at = 0;
    return !m_block.isEmpty();
}

void StreamLines::append(QString *line, int from, int to)
{
    if (to <= from)
        return;
    if (m_beforeAppending)
        m_beforeAppending(*line, to - from);
    line->append(m_block.constData() + from, to - from);
}

bool StreamLines::readLineInto(QString *line)
{
    if (line->capacity() > largestKeptRoom)
        line->clear();
    else
        line->resize(0);
    if (m_at >= m_block.size() && !readBlock())
        return false;
    for (;;) {
        const int end = m_block.indexOf(QLatin1Char('\n'), m_at);
        if (end >= 0) {
            append(line, m_at, end);
            m_at = end + 1;
            // Tested on the gathered line, not on the block, so a CR LF split between two blocks
            // still loses its CR.
            if (line->endsWith(QLatin1Char('\r')))
                line->chop(1);
            return true;
        }
        append(line, m_at, m_block.size());
        if (!readBlock()) {
            if (line->endsWith(QLatin1Char('\r')))
                line->chop(1);
            return true;
        }
    }
}
