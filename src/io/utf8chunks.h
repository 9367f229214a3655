#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>
#include <functional>
#include <memory>

class Utf8Output;

// The UTF-8 text of a run of lines, made apart from the output so that
// several runs can be made at once. Its buffer is kept from one run to the
// next.
class Utf8Chunk
{
public:
    void append(const QChar *text, qsizetype size);
    void append(const QString &text) { append(text.constData(), text.size()); }
    void appendBytes(const char *bytes, qsizetype size)
    {
        if (size <= 0)
            return;
        memcpy(room(size), bytes, std::size_t(size));
        m_size += size;
    }
    void appendByte(char byte)
    {
        *room(1) = byte;
        ++m_size;
    }
    // Room for `bytes` more at the end, for the caller to write and then
    // take with setEnd.
    char *room(qsizetype bytes)
    {
        if (m_capacity - m_size < bytes)
            grow(m_size + bytes);
        return m_bytes.get() + m_size;
    }
    void setEnd(const char *end) { m_size = end - m_bytes.get(); }
    const char *data() const { return m_bytes.get(); }
    qsizetype size() const { return m_size; }
    void clear()
    {
        m_size = 0;
        changedValues = 0;
    }

    // Values that the lines had to change (see appendDelimitedLine).
    int changedValues = 0;

private:
    void grow(qsizetype needed);

    std::unique_ptr<char[]> m_bytes;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
};

// Writes the lines of rows 0 to rows - 1, each made by formatLine, to the
// output in order. With enough rows, runs of lines are made on several
// threads, so formatLine must only read shared data. progress is called on
// this thread with a row number, a multiple of 1000, now and then, also while
// waiting; whatever it throws ends the writing once the threads have stopped.
// Returns the sum of the chunks' changedValues.
int writeLinesInChunks(Utf8Output &output, int rows, const std::function<void(Utf8Chunk &, int)> &formatLine,
                       const std::function<void(int)> &progress);

// The fewest rows worth more threads than this one (65,536), and the most
// threads (0: one per processor, at most 8). Tests lower them.
void setLineChunking(int fewestRows, int mostThreads);
