/*
 * Splits a text into lines, block by block, counting in each line the bytes that do not decode and
 * reporting such a line when it ends. The reading loop finds the breaks and feeds LineWalk the
 * pieces between them, so a line that spans blocks arrives in several pieces. What must outlast a
 * block is kept outside it: an unfinished sequence, whether the last break was a CR, and the
 * counters of the walk.
 */
#include "io/undecodablelines.h"

#include "core/codepoints.h"
#include "core/utf8text.h"
#include "io/textfilereader.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>

namespace {

// The line being read, and what it holds so far.
class LineWalk
{
public:
    explicit LineWalk(const std::function<void(const UndecodableLine &)> &found) : m_found(found) {}

    // A piece of the line, ending on a whole sequence.
    void take(const char *bytes, qsizetype size)
    {
        if (size == 0)
            return;
        m_empty = false;
        const qsizetype ascii = asciiPrefixLength(bytes, size);
        if (ascii == size) {
            m_column += size;
            return;
        }
        qsizetype invalid = 0;
        const QString text = utf8ToString(bytes, size, &invalid);
        if (invalid > 0) {
            // Only the first bad piece of a line sets the column. With 10 characters taken before
            // and 3 more ahead of the bad byte it is 13; a surrogate pair counts as one character.
            if (m_line.count == 0) {
                const int first = firstUndecodedIndex(text, bytes, size);
                m_line.firstColumn = m_column + codePointCount(text.left(qMax(first, 0)));
            }
            m_line.count += invalid;
        }
        m_column += codePointCount(text);
    }

    void end()
    {
        if (m_line.count > 0) {
            m_line.index = m_index;
            m_line.emptyBefore = m_emptyBefore;
            m_found(m_line);
        }
        if (m_empty)
            ++m_emptyBefore;
        ++m_index;
        m_line = UndecodableLine();
        m_column = 0;
        m_empty = true;
    }

    bool isEmpty() const { return m_empty; }

private:
    // Held by reference, so the function must outlive the walk.
    const std::function<void(const UndecodableLine &)> &m_found;
    UndecodableLine m_line;
    qint64 m_index = 0;
    qint64 m_emptyBefore = 0;
    qint64 m_column = 0;
    bool m_empty = true;
};

} // namespace

void forEachUndecodableLine(QIODevice &device, const std::function<void(const UndecodableLine &)> &found)
{
    constexpr qint64 block = 1 << 20;
    LineWalk line(found);
    QByteArray carried; // a sequence the block before left unfinished
    bool fileStart = device.pos() == 0;
    bool afterCr = false;
    for (;;) {
        const QByteArray read = device.read(block);
        const bool last = read.isEmpty() || device.atEnd();
        QByteArray bytes = carried + read;
        qsizetype at = 0;
        if (fileStart && bytes.startsWith("\xEF\xBB\xBF"))
            at = 3;
        fileStart = false;
        // A sequence cut by the block's end waits for the rest of it.
        const qsizetype size = last ? bytes.size() : bytes.size() - unfinishedUtf8Tail(bytes.constData(), bytes.size());
        const char *data = bytes.constData();
        while (at < size) {
            // An LF after a CR belongs to the same break, even when a block ends between them:
            // "a\r" then "\nb" gives two lines, not three.
            if (afterCr) {
                afterCr = false;
                if (data[at] == '\n') {
                    ++at;
                    continue;
                }
            }
            qsizetype end = at;
            while (end < size && data[end] != '\n' && data[end] != '\r')
                ++end;
            line.take(data + at, end - at);
            if (end == size) {
                at = end;
                break;
            }
            afterCr = data[end] == '\r';
            line.end();
            at = end + 1;
        }
        carried = bytes.mid(int(size));
        if (last)
            break;
    }
    // Ends a last line that has no break; after a final break nothing is open, and no extra line
    // is counted.
    if (!line.isEmpty())
        line.end();
}
