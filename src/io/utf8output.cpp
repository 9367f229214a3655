#include "io/utf8output.h"

#include "core/utf8text.h"

#include <QFileDevice>

#include <algorithm>

#include <fcntl.h>

namespace {

constexpr int bufferSize = 1 << 20;
constexpr qint64 writeBackStep = qint64(32) << 20;

// A large file's written pages go to the disk while the rest is still being
// written, so that the sync that ends the write finds little left to wait for.
void startWriteBack(QIODevice &device)
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (file && file->handle() >= 0)
        ::sync_file_range(file->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

} // namespace

Utf8Output::Utf8Output(QIODevice &device, bool byteOrderMark)
    : m_device(device), m_buffer(bufferSize, Qt::Uninitialized), m_byteOrderMark(byteOrderMark)
{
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
    m_unsent += size;
    if (m_unsent >= writeBackStep) {
        m_unsent = 0;
        startWriteBack(m_device);
    }
    return true;
}
