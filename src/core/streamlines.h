#pragma once

#include <QString>

#include <functional>

class QTextStream;

// The lines of a text stream as QTextStream::readLineInto gives them: each
// ends at LF or CR LF (a lone CR stays in the line), and a CR at the very
// end of the text ends the last one. The text is read a block at a time, so
// that a long line is gathered once, in the caller's string, rather than in
// the stream's buffer and then again; and the caller hears of each block
// before it is added to the line, to keep to the memory ceiling as a long
// line grows.
class StreamLines
{
public:
    // beforeAppending(line, units): called before a block of `units` more
    // is appended to the line.
    using Growth = std::function<void(const QString &line, qsizetype units)>;

    explicit StreamLines(QTextStream &stream, Growth beforeAppending = {});

    // The next line; false, with the line empty, at the end of the text.
    bool readLineInto(QString *line);

private:
    bool readBlock();
    void append(QString *line, int from, int to);

    QTextStream &m_stream;
    Growth m_beforeAppending;
    QString m_block;
    int m_at = 0;
};
