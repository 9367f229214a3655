#include "core/cellstore.h"

#include "core/stringpool.h"
#include "core/utf8text.h"

#include <algorithm>
#include <cstring>

namespace {

// A slot is 0 for an empty cell, or tagged in its low two bits: an index
// into the segment's shared strings, or a place in its UTF-8 chunks.
constexpr quint64 TextTag = 1;
constexpr quint64 BytesTag = 2;
constexpr int ChunkBits = 22;
constexpr int OffsetBits = 20;
constexpr int LengthBits = 20;
constexpr int ChunkSize = 1 << OffsetBits;
constexpr quint64 LengthLimit = (quint64(1) << LengthBits) - 1;
constexpr int SegmentCells = 1 << 30;
constexpr int RecentSize = 4096;

quint64 bytesSlot(int chunk, int offset, int length)
{
    return BytesTag | (quint64(chunk) << 2) | (quint64(offset) << (2 + ChunkBits))
           | (quint64(length) << (2 + ChunkBits + OffsetBits));
}

bool hasLoneSurrogate(const QString &text)
{
    const QChar *chars = text.constData();
    for (int i = 0, size = text.size(); i < size; ++i) {
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate())
            ++i;
        else if (chars[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QString CellStore::unpackCell(const Segment &segment, quint64 slot)
{
    switch (slot & 3) {
    case TextTag:
        return segment.texts.at(int(slot >> 2));
    case BytesTag: {
        const int chunk = int((slot >> 2) & ((1u << ChunkBits) - 1));
        const int offset = int((slot >> (2 + ChunkBits)) & ((1u << OffsetBits) - 1));
        const int length = int(slot >> (2 + ChunkBits + OffsetBits));
        return utf8ToString(segment.chunks.at(chunk).constData() + offset, length);
    }
    default:
        return sharedEmptyString();
    }
}

QString CellStore::cell(int row, int column) const
{
    const RowRef &ref = m_rows.at(row);
    Q_ASSERT(column >= 0 && quint32(column) < ref.size);
    if (quint32(column) >= ref.stored)
        return sharedEmptyString();
    const Segment &segment = m_segments.at(int(ref.segment));
    return unpackCell(segment, segment.cells.at(int(ref.start) + column));
}

QStringList CellStore::row(int row) const
{
    const RowRef &ref = m_rows.at(row);
    QStringList values;
    values.reserve(int(ref.size));
    if (ref.stored > 0) {
        const Segment &segment = m_segments.at(int(ref.segment));
        const quint64 *cells = segment.cells.constData() + ref.start;
        for (quint32 c = 0; c < ref.stored; ++c)
            values.append(unpackCell(segment, cells[c]));
    }
    for (quint32 c = ref.stored; c < ref.size; ++c)
        values.append(sharedEmptyString());
    return values;
}

CellStore::Segment &CellStore::lastSegment(int cellsToAdd)
{
    if (m_segments.isEmpty() || m_segments.last().cells.size() > SegmentCells - cellsToAdd)
        m_segments.append(Segment());
    return m_segments.last();
}

quint64 CellStore::keepString(Segment &segment, const QString &text)
{
    if (m_recent.isEmpty())
        m_recent.resize(RecentSize);
    quint64 &recent = m_recent[int((quintptr(text.constData()) >> 4) % RecentSize)];
    const int index = int(recent >> 2);
    if (recent != 0 && index < segment.texts.size()) {
        const QString &known = segment.texts.at(index);
        if (known.constData() == text.constData() && known.size() == text.size())
            return recent;
    }
    recent = TextTag | (quint64(segment.texts.size()) << 2);
    segment.texts.append(text);
    return recent;
}

quint64 CellStore::packCell(Segment &segment, const QString &text)
{
    const int size = text.size();
    if (size == 0)
        return 0;
    // A text that other cells share stays one string, unless it holds unused
    // room (a parser's field buffer, say); the others are copied into the
    // chunks, and their strings go when the caller's row goes.
    if ((!text.isDetached() && text.capacity() <= size) || size * utf8BytesPerUnit >= ChunkSize)
        return keepString(segment, text);
    const int most = size * utf8BytesPerUnit;
    if (segment.chunks.isEmpty() || segment.chunks.last().size() > ChunkSize - most) {
        segment.chunks.append(QByteArray());
        segment.chunks.last().reserve(ChunkSize);
    }
    QByteArray &chunk = segment.chunks.last();
    const int offset = chunk.size();
    chunk.resize(offset + most);
    char *start = chunk.data() + offset;
    const int length = int(writeUtf8(start, text.constData(), size) - start);
    chunk.resize(offset + length);
    // UTF-8 has no lone surrogates (they are written as '?'): such a text
    // stays a string.
    if ((length != size || memchr(start, '?', std::size_t(length))) && hasLoneSurrogate(text)) {
        chunk.resize(offset);
        return keepString(segment, text);
    }
    Q_ASSERT(quint64(length) <= LengthLimit);
    return bytesSlot(segment.chunks.size() - 1, offset, length);
}

void CellStore::appendRow(const QStringList &values, int stored, int size)
{
    stored = qMin(stored, int(values.size()));
    Segment &segment = lastSegment(stored);
    const RowRef ref{quint32(m_segments.size() - 1), quint32(segment.cells.size()),
                     quint32(stored), quint32(qMax(size, stored))};
    for (int c = 0; c < stored; ++c)
        segment.cells.append(packCell(segment, values.at(c)));
    m_rows.append(ref);
}

void CellStore::prependRow(const QStringList &values, int size)
{
    appendRow(values, qMin(int(values.size()), size), size);
    const RowRef ref = m_rows.takeLast();
    m_rows.prepend(ref);
}

void CellStore::appendEmptyRows(int count, int size)
{
    const RowRef blank{0, 0, 0, quint32(qMax(size, 0))};
    m_rows.reserve(m_rows.size() + count);
    for (int i = 0; i < count; ++i)
        m_rows.append(blank);
}

void CellStore::append(CellStore &&later)
{
    if (later.m_rows.isEmpty())
        return;
    const quint32 first = quint32(m_segments.size());
    m_segments += later.m_segments;
    m_rows.reserve(m_rows.size() + later.m_rows.size());
    for (RowRef ref : qAsConst(later.m_rows)) {
        ref.segment += first;
        m_rows.append(ref);
    }
    later = CellStore();
}

void CellStore::removeRow(int row)
{
    m_rows.remove(row);
}

void CellStore::truncate(int rowCount)
{
    if (rowCount < m_rows.size())
        m_rows.resize(qMax(rowCount, 0));
}

void CellStore::reorder(const std::vector<int> &order)
{
    QVector<RowRef> rows;
    rows.reserve(int(order.size()));
    for (int r : order)
        rows.append(m_rows.at(r));
    m_rows.swap(rows);
}

void CellStore::setRowSizes(int size)
{
    const quint32 width = quint32(qMax(size, 0));
    for (RowRef &ref : m_rows) {
        ref.size = width;
        ref.stored = qMin(ref.stored, width);
    }
}
