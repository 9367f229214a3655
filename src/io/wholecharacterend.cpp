/*
 * Presents a file's leading bytes and a short substitute for its broken end as one seekable
 * device. The function at the end works out from the file's size, its last or first bytes and the
 * codec how much to cut and what to put there, and returns an opened device, or null if nothing is
 * cut. Each read is then placed by pos() alone, taking from the file, the substitute or both.
 */
#include "io/wholecharacterend.h"

#include "core/utf8text.h"

#include <QtCore/QTextCodec>

#include <cstring>

WholeCharacterEnd::WholeCharacterEnd(const QString &path, qint64 cut, const QByteArray &replacement)
    : m_file(path), m_replacement(replacement)
{
    // A cut longer than the file keeps nothing, rather than giving a negative length.
    m_kept = qMax<qint64>(0, m_file.size() - cut);
}

bool WholeCharacterEnd::open(OpenMode mode)
{
    // Unbuffered, so that pos() is where the next read starts.
    if ((mode & WriteOnly) || !m_file.open(QIODevice::ReadOnly))
        return false;
    return QIODevice::open(mode | Unbuffered);
}

void WholeCharacterEnd::close()
{
    m_file.close();
    QIODevice::close();
}

qint64 WholeCharacterEnd::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    qint64 done = 0;
    if (at < m_kept) {
        const qint64 wanted = qMin(maxSize, m_kept - at);
        if (!m_file.seek(at))
            return -1;
        done = m_file.read(data, wanted);
        // A short or failed read is passed on as it is; adding the substitute now would put it at
        // the wrong offset.
        if (done < wanted)
            return done;
    }
    // With 10 bytes kept and 2 substituted, a read of 8 at offset 8 takes 2 from the file, then
    // from is 0 and 2 more are copied: 4 in all. Past the end nothing is copied and 0 is returned.
    const qint64 from = at + done - m_kept;
    if (done < maxSize && from >= 0 && from < m_replacement.size()) {
        const qint64 copied = qMin(maxSize - done, m_replacement.size() - from);
        std::memcpy(data + done, m_replacement.constData() + from, size_t(copied));
        done += copied;
    }
    return done;
}

namespace {

// Whether the file's first bytes are the mark of that byte order.
bool startsWith(QFile &file, const char *mark, int size)
{
    // peek leaves the position alone, and a file shorter than the mark compares unequal.
    return file.peek(size) == QByteArray::fromRawData(mark, size);
}

} // namespace

std::unique_ptr<QIODevice> wholeCharacterEnd(QFile &file, const QTextCodec *codec)
{
    if (!codec)
        return nullptr;
    const qint64 size = file.size();
    const int mib = codec->mibEnum();
    qint64 cut = 0;
    QByteArray replacement;
    if (mib == 106) {
        // Each byte of the unfinished sequence as one that begins none,
        // which UTF-8 reads anywhere else as U+FFFD.
        const qint64 tail = qMin<qint64>(size, 4);
        // Restored after the look at the tail, since the caller reads this same file when null is
        // returned.
        const qint64 start = file.pos();
        if (!file.seek(size - tail))
            return nullptr;
        const QByteArray last = file.read(tail);
        file.seek(start);
        cut = unfinishedUtf8Tail(last.constData(), last.size());
        replacement = QByteArray(int(cut), '\xFF');
    } else if (mib >= 1013 && mib <= 1015) {
        // A high surrogate that nothing follows.
        cut = size % 2;
        const bool little = mib == 1014 || (mib == 1015 && startsWith(file, "\xFF\xFE", 2));
        // The length is given because the bytes include a zero, which would end a plain literal. A
        // file of 7 bytes keeps 6 and gets these 2.
        replacement = little ? QByteArray("\x00\xD8", 2) : QByteArray("\xD8\x00", 2);
    } else if (mib >= 1017 && mib <= 1019) {
        cut = size % 4;
        const bool little = mib == 1019 || (mib == 1017 && startsWith(file, "\xFF\xFE\x00\x00", 4));
        replacement = little ? QByteArray("\x00\xD8\x00\x00", 4) : QByteArray("\x00\x00\xD8\x00", 4);
    }
    if (cut == 0)
        return nullptr;
    // Opens the file a second time by its name; the caller's QFile is not used by the device.
    std::unique_ptr<QIODevice> device(new WholeCharacterEnd(file.fileName(), cut, replacement));
    if (!device->open(QIODevice::ReadOnly))
        return nullptr;
    return device;
}
