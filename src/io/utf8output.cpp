#include "io/utf8output.h"

#include "core/utf8text.h"

#include <QFileDevice>

#include <algorithm>

#include <fcntl.h>

namespace {

constexpr int bufferSize = 1 << 20;
constexpr qint64 writeBackStep = qint64(8) << 20;
// What the device may still hold in a buffer of its own lies within this
// much of the end: it is asked for again with the next step.
constexpr qint64 deviceBuffer = qint64(1) << 20;

} // namespace

Utf8Output::Utf8Output(QIODevice &device, bool byteOrderMark)
    : m_device(device), m_buffer(bufferSize, Qt::Uninitialized), m_byteOrderMark(byteOrderMark)
{
    if (auto *file = qobject_cast<QFileDevice *>(&device)) {
        m_handle = file->handle();
        m_written = file->pos();
        m_sentFrom = m_written;
    }
    m_end = m_buffer.data();
    m_limit = m_end + m_buffer.size();
}

Utf8Output::~Utf8Output()
{
    flush();
}

void Utf8Output::reserve(qsizetype bytes)
{
    if (m_limit - m_end >= bytes)
        return;
    flush();
    if (m_buffer.size() < bytes) {
        m_buffer.resize(int(bytes));
        m_end = m_buffer.data();
        m_limit = m_end + m_buffer.size();
    }
}

void Utf8Output::writeByteOrderMark()
{
    if (!m_byteOrderMark)
        return;
    m_byteOrderMark = false;
    static const char mark[] = "\xEF\xBB\xBF";
    reserve(3);
    m_end = std::copy(mark, mark + 3, m_end);
}

void Utf8Output::append(const QChar *text, qsizetype size)
{
    if (size <= 0)
        return;
    writeByteOrderMark();
    // A long text goes through the buffer a piece at a time: room for all of
    // it would be a copy three times its size.
    constexpr qsizetype pieceUnits = 1 << 16;
    while (size > pieceUnits) {
        qsizetype piece = pieceUnits;
        // A character in two units goes whole into one piece.
        if (text[piece - 1].isHighSurrogate())
            --piece;
        reserve(piece * utf8BytesPerUnit);
        m_end = writeUtf8(m_end, text, piece);
        text += piece;
        size -= piece;
    }
    reserve(size * utf8BytesPerUnit);
    m_end = writeUtf8(m_end, text, size);
}

void Utf8Output::appendBytes(const char *bytes, qsizetype size)
{
    if (size <= 0)
        return;
    writeByteOrderMark();
    if (size <= m_limit - m_end) {
        m_end = std::copy(bytes, bytes + size, m_end);
        return;
    }
    // Too big for the room left: straight to the device, after what waits.
    flush();
    write(bytes, size);
}

bool Utf8Output::flush()
{
    char *start = m_buffer.data();
    const qint64 size = m_end - start;
    m_end = start;
    if (size > 0)
        write(start, size);
    return !m_failed;
}

bool Utf8Output::write(const char *bytes, qint64 size)
{
    if (m_failed || m_device.write(bytes, size) != size) {
        m_failed = true;
        return false;
    }
    m_written += size;
    // A large file's written pages go to the disk while the rest is still
    // being written, so that the sync that ends the write finds little left
    // to wait for. Only the pages since the last step are looked at.
    if (m_handle >= 0 && m_written - m_sentFrom >= writeBackStep) {
        ::sync_file_range(m_handle, m_sentFrom, 0, SYNC_FILE_RANGE_WRITE);
        m_sentFrom = qMax(m_sentFrom, m_written - deviceBuffer);
    }
    return true;
}
