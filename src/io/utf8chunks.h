#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class Utf8Output;

// The UTF-8 text of a run of lines, made apart from the output so that
// several runs can be made at once. Its buffer is kept from one run to the
// next.
class Utf8Chunk
{
public:
    void append(const QChar *text, qsizetype size);
    void append(const QString &text) { append(text.constData(), text.size()); }
    void appendBytes(const char *bytes, qsizetype size);
    void appendByte(char byte) { appendBytes(&byte, 1); }
    const char *data() const { return m_bytes.constData(); }
    qsizetype size() const { return m_size; }
    void clear()
    {
        m_size = 0;
        changedValues = 0;
    }

    // Values that the lines had to change (see appendDelimitedLine).
    int changedValues = 0;

private:
    QByteArray m_bytes;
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
