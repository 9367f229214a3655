#include "core/cellstore.h"

#include "core/memoryceiling.h"
#include "core/parallelparts.h"
#include "core/stringpool.h"
#include "core/utf8text.h"

#include <algorithm>
#include <cstring>

namespace {

// A slot is 0 for an empty cell. Odd slots index the segment's shared
// strings; even ones give a chunk and an offset there, where the text's
// UTF-8 bytes follow their length.
constexpr int OffsetBits = 16;
constexpr int ChunkLimit = 1 << (31 - OffsetBits);
constexpr quint32 TextLimit = 0x7fffffff;
// Room of a chunk and of a block: a little under a power of two with the
// container's header, as allocators round sizes up. A chunk's first byte
// stays unused, so that no text starts at offset 0.
constexpr int ChunkRoom = (1 << OffsetBits) - 64;
constexpr int BlockCells = (1 << 14) - 8;
constexpr int TextPageBits = 12;
constexpr int TextPageSize = 1 << TextPageBits;
constexpr int RecentSize = 4096;
constexpr std::size_t CopiedTextsSize = 8192;
constexpr int LengthBytesMost = 3; // a length below 2^21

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

// Whether a row number comes twice: the rows would then name the same slots.
bool hasRepeats(const std::vector<int> &rows, int rowCount)
{
    std::vector<bool> seen(std::size_t(rowCount), false);
    for (int r : rows) {
        if (seen[std::size_t(r)])
            return true;
        seen[std::size_t(r)] = true;
    }
    return false;
}

// Seven bits a byte, the lowest first; the top bit says more follow.
char *writeLength(char *out, int length)
{
    while (length >= 0x80) {
        *out++ = char(0x80 | (length & 0x7f));
        length >>= 7;
    }
    *out++ = char(length);
    return out;
}

const char *readLength(const char *in, int *length)
{
    int value = 0;
    int shift = 0;
    for (;;) {
        const uchar byte = uchar(*in++);
        value |= (byte & 0x7f) << shift;
        if (byte < 0x80)
            break;
        shift += 7;
    }
    *length = value;
    return in;
}

int lengthBytes(int length)
{
    return length < 0x80 ? 1 : length < 0x4000 ? 2 : 3;
}

} // namespace

const QString &CellStore::sharedText(const Segment &segment, quint32 slot)
{
    const int index = int(slot >> 1);
    return segment.textPages.at(index >> TextPageBits).at(index & (TextPageSize - 1));
}

const char *CellStore::slotBytes(const Segment &segment, quint32 slot)
{
    const int chunk = int(slot >> (OffsetBits + 1));
    const int offset = int((slot >> 1) & ((1u << OffsetBits) - 1));
    return segment.chunks.at(chunk).constData() + offset;
}

quint32 CellStore::lastChunkSlot(const Segment &segment, int offset)
{
    return quint32(segment.chunks.size() - 1) << (OffsetBits + 1) | quint32(offset) << 1;
}

QString CellStore::unpackCell(const Segment &segment, quint32 slot)
{
    if (slot == 0)
        return sharedEmptyString();
    if (slot & 1)
        return sharedText(segment, slot);
    int length = 0;
    const char *bytes = readLength(slotBytes(segment, slot), &length);
    return utf8ToString(bytes, length);
}

QString CellStore::cell(int row, int column) const
{
    const RowRef &ref = m_rows.at(row);
    Q_ASSERT(column >= 0 && quint32(column) < ref.size);
    if (quint32(column) >= ref.stored)
        return sharedEmptyString();
    const CellBlock &block = m_blocks.at(int(ref.block));
    return unpackCell(m_segments.at(block.segment), block.cells.at(int(ref.offset) + column));
}

QStringList CellStore::row(int row) const
{
    const RowRef &ref = m_rows.at(row);
    QStringList values;
    values.reserve(int(ref.size));
    if (ref.stored > 0) {
        const CellBlock &block = m_blocks.at(int(ref.block));
        const Segment &segment = m_segments.at(block.segment);
        const quint32 *cells = block.cells.constData() + ref.offset;
        for (quint32 c = 0; c < ref.stored; ++c)
            values.append(unpackCell(segment, cells[c]));
    }
    for (quint32 c = ref.stored; c < ref.size; ++c)
        values.append(sharedEmptyString());
    return values;
}

// Inline: a cell returned through memory stalls the loads that follow it.
Q_ALWAYS_INLINE CellText CellStore::cellTextOf(const Segment &segment, quint32 slot)
{
    CellText cell;
    if (slot == 0)
        return cell;
    if (slot & 1)
        cell.text = &sharedText(segment, slot);
    else
        cell.utf8 = readLength(slotBytes(segment, slot), &cell.size);
    return cell;
}

void CellStore::rowTexts(int row, std::vector<CellText> &cells) const
{
    const RowRef &ref = m_rows.at(row);
    cells.resize(ref.size);
    if (ref.stored > 0) {
        const CellBlock &block = m_blocks.at(int(ref.block));
        const Segment &segment = m_segments.at(block.segment);
        const quint32 *rowSlots = block.cells.constData() + ref.offset;
        for (quint32 c = 0; c < ref.stored; ++c)
            cells[c] = cellTextOf(segment, rowSlots[c]);
    }
    std::fill(cells.begin() + ref.stored, cells.end(), CellText());
}

CellText CellStore::cellText(int row, int column) const
{
    const RowRef &ref = m_rows.at(row);
    Q_ASSERT(column >= 0 && quint32(column) < ref.size);
    if (quint32(column) >= ref.stored)
        return CellText();
    const CellBlock &block = m_blocks.at(int(ref.block));
    return cellTextOf(m_segments.at(block.segment), block.cells.at(int(ref.offset) + column));
}


CellStore::CellBlock &CellStore::blockWithRoom(int cells)
{
    if (m_segments.isEmpty())
        m_segments.append(Segment());
    const int segment = m_segments.size() - 1;
    if (m_blocks.isEmpty() || m_blocks.last().segment != segment
        || m_blocks.last().cells.capacity() - m_blocks.last().cells.size() < cells) {
        CellBlock block;
        block.cells.reserve(qMax(BlockCells, cells));
        block.segment = segment;
        m_blocks.append(block);
    }
    return m_blocks.last();
}

quint32 CellStore::keepString(Segment &segment, const QString &text)
{
    if (m_recent.isEmpty())
        m_recent.resize(RecentSize);
    quint32 &recent = m_recent[int((quintptr(text.constData()) >> 4) % RecentSize)];
    // The slot may be of another segment, and a shared one (SharedTexts)
    // has pages that are not full.
    const int index = int(recent >> 1);
    if (recent != 0 && index < segment.textCount
        && (index & (TextPageSize - 1)) < segment.textPages.at(index >> TextPageBits).size()) {
        const QString &known = sharedText(segment, recent);
        if (known.constData() == text.constData() && known.size() == text.size())
            return recent;
    }
    // Pages of fixed room: growing never copies the strings.
    if ((segment.textCount & (TextPageSize - 1)) == 0) {
        segment.textPages.append(QVector<QString>());
        segment.textPages.last().reserve(TextPageSize);
    }
    segment.textPages.last().append(text);
    recent = 1 | (quint32(segment.textCount++) << 1);
    return recent;
}

quint32 CellStore::packCell(Segment &segment, const QString &text)
{
    const int size = text.size();
    if (size == 0)
        return 0;
    // A text that other cells share stays one string, unless it holds unused
    // room (a parser's field buffer, say); the others are copied into the
    // chunks, and their strings go when the caller's row goes.
    if (!text.isDetached() && text.capacity() <= size)
        return keepString(segment, text);
    return packBytesOf(segment, text);
}

// The text as UTF-8 bytes in the segment's chunks, unless bytes cannot carry
// it: a text too long for a chunk, or one with a lone surrogate (UTF-8 has
// none; they are written as '?'), stays a string.
quint32 CellStore::packBytesOf(Segment &segment, const QString &text)
{
    const int size = text.size();
    if (size == 0)
        return 0;
    const int most = size * utf8BytesPerUnit;
    if (most + LengthBytesMost > ChunkRoom - 1)
        return keepString(segment, text);
    // The length goes first: one byte for a short text, so that the bytes
    // are written in place; else a gap as wide as the longest length, and the
    // bytes move up to its real width.
    const int gap = most < 0x80 ? 1 : LengthBytesMost;
    char *at = chunkSpace(segment, gap + most);
    char *start = at + gap;
    const int length = int(writeUtf8(start, text.constData(), size) - start);
    if ((length != size || memchr(start, '?', std::size_t(length))) && hasLoneSurrogate(text))
        return keepString(segment, text);
    char *bytes = writeLength(at, length);
    if (bytes != start)
        memmove(bytes, start, std::size_t(length));
    const int offset = segment.used;
    segment.used = offset + int(bytes - at) + length;
    return lastChunkSlot(segment, offset);
}

// Room for `bytes` more at the end of the segment's last chunk, in a new one
// when it has too little. A chunk takes its full size at once, so that
// writing never resizes it; its first byte stays unused.
char *CellStore::chunkSpace(Segment &segment, int bytes)
{
    if (segment.chunks.isEmpty() || segment.used > ChunkRoom - bytes) {
        segment.chunks.append(QByteArray(ChunkRoom, Qt::Uninitialized));
        segment.used = 1;
    }
    return segment.chunks.last().data() + segment.used;
}

void CellStore::appendRow(const QStringList &values, int stored, int size)
{
    stored = qMin(stored, int(values.size()));
    for (int c = 0; c < stored; ++c)
        addText(values.at(c));
    endRow(size);
}

// The segment that the row being built goes to. A row's slots all name one
// segment: when the last one is full, a new one takes the row's cells so far.
CellStore::Segment &CellStore::segmentWithRoom()
{
    if (m_segments.isEmpty())
        m_segments.append(Segment());
    if (m_segments.last().chunks.size() < ChunkLimit - 1
        && quint32(m_segments.last().textCount) < TextLimit - 1)
        return m_segments.last();
    m_segments.append(Segment());
    const int from = m_segments.size() - 2;
    const int to = m_segments.size() - 1;
    for (quint32 &slot : m_pending)
        slot = copySlot(from, slot, to);
    return m_segments.last();
}

quint32 CellStore::addText(const QString &text)
{
    const quint32 slot = text.isEmpty() ? 0 : packCell(segmentWithRoom(), text);
    m_pending.push_back(slot);
    return slot;
}

quint32 CellStore::addSharedText(const QString &text)
{
    const quint32 slot = text.isEmpty() ? 0 : keepString(segmentWithRoom(), text);
    m_pending.push_back(slot);
    return slot;
}

quint32 CellStore::addBytes(const char *utf8, int size)
{
    if (size == 0) {
        m_pending.push_back(0);
        return 0;
    }
    const int length = lengthBytes(size);
    if (length + size > ChunkRoom - 1)
        return addText(utf8ToString(utf8, size));
    Segment &segment = segmentWithRoom();
    char *at = chunkSpace(segment, length + size);
    memcpy(writeLength(at, size), utf8, std::size_t(size));
    const int offset = segment.used;
    segment.used = offset + length + size;
    const quint32 slot = lastChunkSlot(segment, offset);
    m_pending.push_back(slot);
    return slot;
}

bool CellStore::pendingRowIsEmpty() const
{
    for (quint32 slot : m_pending) {
        if (slot != 0)
            return false;
    }
    return true;
}

void CellStore::endRow(int size)
{
    const int stored = int(m_pending.size());
    CellBlock &block = blockWithRoom(stored);
    const int offset = block.cells.size();
    m_rows.append(RowRef{quint32(m_blocks.size() - 1), quint32(offset), quint32(stored),
                         quint32(qMax(size, stored))});
    // Within the block's room: no reallocation, one copy rather than an
    // append a cell.
    block.cells.resize(offset + stored);
    std::copy(m_pending.cbegin(), m_pending.cend(), block.cells.data() + offset);
    m_pending.clear();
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
    const int firstSegment = m_segments.size();
    const quint32 firstBlock = quint32(m_blocks.size());
    m_segments += later.m_segments;
    for (CellBlock block : qAsConst(later.m_blocks)) {
        block.segment += firstSegment;
        m_blocks.append(block);
    }
    // Room for the pieces still to come, so that the list is not copied for
    // each.
    const int rows = m_rows.size() + later.m_rows.size();
    if (m_rows.capacity() < rows)
        m_rows.reserve(qMax(rows, 2 * m_rows.capacity()));
    const int first = m_rows.size();
    m_rows.resize(rows);
    RowRef *to = m_rows.data() + first;
    const RowRef *from = later.m_rows.constData();
    const int count = later.m_rows.size();
    const int threads = parallelPartCount(count, 1 << 18);
    runParts(
        threads,
        [&](int part) {
            for (int i = partStart(count, threads, part), end = partStart(count, threads, part + 1); i < end; ++i) {
                to[i] = from[i];
                to[i].block += firstBlock;
            }
        },
        [] {});
    later = CellStore();
}

void CellStore::appendRowsOf(const CellStore &other, const std::vector<int> &rows)
{
    if (rows.empty())
        return;
    const CellStore source = other; // a shared copy, in case it is this store
    const int firstSegment = m_segments.size();
    const quint32 firstBlock = quint32(m_blocks.size());
    m_segments += source.m_segments;
    // Rows added later go to a segment of their own, not into the source's.
    m_segments.append(Segment());
    for (CellBlock block : source.m_blocks) {
        block.segment += firstSegment;
        m_blocks.append(block);
    }
    m_rowsShareSlots = m_rowsShareSlots || source.m_rowsShareSlots
                       || hasRepeats(rows, source.m_rows.size());
    m_rows.reserve(m_rows.size() + int(rows.size()));
    for (int r : rows) {
        RowRef ref = source.m_rows.at(r);
        ref.block += firstBlock;
        m_rows.append(ref);
    }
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
    m_rowsShareSlots = m_rowsShareSlots || hasRepeats(order, m_rows.size());
    QVector<RowRef> rows;
    rows.reserve(int(order.size()));
    for (int r : order)
        rows.append(m_rows.at(r));
    m_rows.swap(rows);
}

double CellStore::slotBytesPerRow(qint64 cells)
{
    if (cells <= 0)
        return 0.0;
    // A block with its vector's header takes 64 KB: the rows that fit share
    // it, and a wider row has a block of its own.
    constexpr double blockBytes = double(BlockCells + 8) * sizeof(quint32);
    if (cells > BlockCells)
        return double(cells + 8) * sizeof(quint32);
    return blockBytes / double(BlockCells / cells);
}

void CellStore::widenRows()
{
    // A row list shared with another store is copied whole as it is
    // written: its room is asked for first.
    if (!m_rows.isEmpty() && !m_rows.isDetached())
        MemoryCeiling::requireBytes(double(m_rows.size()) * sizeof(RowRef));
    for (RowRef &ref : m_rows)
        ++ref.size;
}

void CellStore::setCell(int row, int column, const QString &text)
{
    const RowRef ref = m_rows.at(row);
    Q_ASSERT(column >= 0 && quint32(column) < ref.size);
    if (quint32(column) < ref.stored && !m_rowsShareSlots) {
        CellBlock &block = m_blocks[int(ref.block)];
        block.cells[int(ref.offset) + column] = packCell(m_segments[block.segment], text);
        return;
    }
    // A cell past the stored ones, or a row whose slots another row may
    // name: the row is stored again, all its width, so that the next cells
    // written to it go in place.
    const int width = int(ref.size);
    if (!m_segments.isEmpty()
        && (m_segments.last().chunks.size() >= ChunkLimit - width
            || quint32(m_segments.last().textCount) >= TextLimit - quint32(width)))
        m_segments.append(Segment());
    blockWithRoom(width);
    const int to = m_segments.size() - 1;
    const int blockIndex = m_blocks.size() - 1;
    for (quint32 c = 0; c < ref.size; ++c) {
        quint32 slot = 0;
        if (c < ref.stored) {
            const CellBlock &from = m_blocks.at(int(ref.block));
            slot = copySlot(from.segment, from.cells.at(int(ref.offset + c)), to);
        }
        m_blocks[blockIndex].cells.append(slot);
    }
    CellBlock &block = m_blocks[blockIndex];
    const quint32 offset = quint32(block.cells.size() - width);
    block.cells[int(offset) + column] = packCell(m_segments[to], text);
    m_rows[row] = RowRef{quint32(blockIndex), offset, ref.size, ref.size};
}

// The slot of segment `from` as a slot of segment `to`: strings stay
// shared, bytes are copied as they are.
quint32 CellStore::copySlot(int from, quint32 slot, int to)
{
    if (slot == 0 || from == to)
        return slot;
    if (slot & 1)
        return keepString(m_segments[to], unpackCell(m_segments.at(from), slot));
    // Another segment's chunk: growing this one never moves its bytes.
    return copyBytes(m_segments.at(from), slot, m_segments[to]);
}

// The bytes of a slot of one segment copied as they are into another.
quint32 CellStore::copyBytes(const Segment &from, quint32 slot, Segment &to)
{
    const char *start = slotBytes(from, slot);
    int length = 0;
    const int size = int(readLength(start, &length) - start) + length;
    memcpy(chunkSpace(to, size), start, std::size_t(size));
    const int at = to.used;
    to.used += size;
    return lastChunkSlot(to, at);
}

// The text's bytes in the last segment, copied there unless `copied` knows
// where they already lie. The text is known by where it lies in its store,
// which is cheaper to learn than where its characters lie.
quint32 CellStore::copyText(const QString &text, CopiedTexts &copied)
{
    Segment &segment = segmentWithRoom();
    const int last = m_segments.size() - 1;
    if (copied.m_entries.empty())
        copied.m_entries.resize(CopiedTextsSize);
    const quintptr at = quintptr(&text);
    CopiedTexts::Entry &entry = copied.m_entries[((at >> 3) ^ (at >> 16)) & (CopiedTextsSize - 1)];
    if (entry.text == &text && entry.segment == last)
        return entry.slot;
    const quint32 slot = packBytesOf(segment, text);
    entry = CopiedTexts::Entry{&text, last, slot};
    return slot;
}

void CellStore::appendRowOfRuns(const CellRun *runs, int runCount, CopiedTexts &copied)
{
    for (int r = 0; r < runCount; ++r) {
        const CellRun &run = runs[r];
        const bool held = run.store && run.row >= 0 && run.row < run.store->rowCount();
        const RowRef from = held ? run.store->m_rows.at(run.row) : RowRef{0, 0, 0, 0};
        const CellBlock *fromBlock = from.stored > 0 ? &run.store->m_blocks.at(int(from.block)) : nullptr;
        const Segment *fromSegment = fromBlock ? &run.store->m_segments.at(fromBlock->segment) : nullptr;
        for (int c = run.column, end = run.column + run.count; c < end; ++c) {
            if (c < 0 || quint32(c) >= from.stored) {
                addSlot(0);
                continue;
            }
            const quint32 slot = fromBlock->cells.at(int(from.offset) + c);
            if (slot == 0)
                addSlot(0);
            else if (slot & 1)
                addSlot(copyText(sharedText(*fromSegment, slot), copied));
            else
                addSlot(copyBytes(*fromSegment, slot, segmentWithRoom()));
        }
    }
    endRow();
}

CellStore::SharedTexts::SharedTexts(const std::vector<const CellStore *> &stores) : m_stores(stores)
{
    qint64 chunks = 0;
    qint64 texts = 0;
    for (const CellStore *store : stores) {
        std::vector<Start> starts;
        for (const Segment &segment : store->m_segments) {
            starts.push_back(Start{quint32(chunks), quint32(texts)});
            chunks += segment.chunks.size();
            texts += qint64(segment.textPages.size()) * TextPageSize;
        }
        m_starts.push_back(std::move(starts));
    }
    m_valid = chunks < ChunkLimit - 1 && texts < qint64(TextLimit) - 1;
    if (!m_valid)
        return;
    m_segment.chunks.reserve(int(chunks));
    m_segment.textPages.reserve(int(texts / TextPageSize));
    for (const CellStore *store : stores) {
        for (const Segment &segment : store->m_segments) {
            m_segment.chunks += segment.chunks;
            m_segment.textPages += segment.textPages;
        }
    }
    // Texts added later go to chunks and pages of their own.
    m_segment.textCount = int(texts);
    m_segment.used = ChunkRoom;
}

const CellStore::SharedTexts::Start &CellStore::SharedTexts::startOf(const CellStore *store, int segment) const
{
    const std::size_t index = std::size_t(std::find(m_stores.cbegin(), m_stores.cend(), store) - m_stores.cbegin());
    return m_starts.at(index).at(std::size_t(segment));
}

void CellStore::appendRowOfRuns(const CellRun *runs, int runCount, const SharedTexts &texts)
{
    Q_ASSERT(texts.isValid());
    // The row's slots name the shared segment, which stays the last one
    // while nothing else is added.
    if (m_segments.isEmpty() || !m_segments.last().chunks.isSharedWith(texts.m_segment.chunks)
        || !m_segments.last().textPages.isSharedWith(texts.m_segment.textPages))
        m_segments.append(texts.m_segment);
    for (int r = 0; r < runCount; ++r) {
        const CellRun &run = runs[r];
        const bool held = run.store && run.row >= 0 && run.row < run.store->rowCount();
        const RowRef from = held ? run.store->m_rows.at(run.row) : RowRef{0, 0, 0, 0};
        const CellBlock *fromBlock = from.stored > 0 ? &run.store->m_blocks.at(int(from.block)) : nullptr;
        const SharedTexts::Start start = fromBlock ? texts.startOf(run.store, fromBlock->segment)
                                                   : SharedTexts::Start();
        for (int c = run.column, end = run.column + run.count; c < end; ++c) {
            const bool stored = c >= 0 && quint32(c) < from.stored;
            const quint32 slot = stored ? fromBlock->cells.at(int(from.offset) + c) : 0;
            if (slot == 0)
                addSlot(0);
            else if (slot & 1)
                addSlot(slot + (start.text << 1));
            else
                addSlot(slot + (start.chunk << (OffsetBits + 1)));
        }
    }
    endRow();
}

void CellStore::appendRowOfRuns(const CellRun *runs, int runCount, const SharedTexts &texts, CopiedTexts &copied)
{
    if (texts.isValid())
        appendRowOfRuns(runs, runCount, texts);
    else
        appendRowOfRuns(runs, runCount, copied);
}

void CellStore::setRowSizes(int size)
{
    const quint32 width = quint32(qMax(size, 0));
    for (RowRef &ref : m_rows) {
        ref.size = width;
        ref.stored = qMin(ref.stored, width);
    }
}

void CellStore::permuteRows(const int *order, const std::function<void()> &waiting)
{
    const int count = m_rows.size();
    // Left unset: the threads below write it first.
    QVector<RowRef> rows(count);
    const RowRef *from = m_rows.constData();
    RowRef *to = rows.data();
    const int threads = parallelPartCount(count, 65536);
    const int parts = threads == 1 ? 1 : threads * 4;
    runParts(
        parts,
        [&](int part) {
            for (int i = partStart(count, parts, part), end = partStart(count, parts, part + 1); i < end; ++i)
                to[i] = from[order[i]];
        },
        waiting);
    m_rows.swap(rows);
}

void CellStore::prefetchRow(int row, bool cells) const
{
    if (row < 0 || row >= m_rows.size())
        return;
    const RowRef &ref = m_rows.at(row);
    if (ref.stored == 0)
        return;
    const CellBlock &block = m_blocks.at(int(ref.block));
    const quint32 *rowSlots = block.cells.constData() + ref.offset;
    if (!cells) {
        __builtin_prefetch(rowSlots);
        __builtin_prefetch(rowSlots + ref.stored - 1);
        return;
    }
    const Segment &segment = m_segments.at(block.segment);
    quintptr lastLine = 0;
    for (quint32 c = 0; c < ref.stored; ++c) {
        const quint32 slot = rowSlots[c];
        if (slot == 0)
            continue;
        if (slot & 1) {
            // The string's header and first characters, reached without
            // reading them.
            __builtin_prefetch(const_cast<QString &>(sharedText(segment, slot)).data_ptr());
            continue;
        }
        const char *bytes = slotBytes(segment, slot);
        // A row's bytes lie together as a rule: one request a line.
        if (quintptr(bytes) / 64 != lastLine) {
            lastLine = quintptr(bytes) / 64;
            __builtin_prefetch(bytes);
        }
    }
}

qint64 cellTextLength(const CellText &cell)
{
    if (cell.text)
        return cell.text->size();
    constexpr int countedBytes = 1 << 16;
    if (cell.size < countedBytes)
        return cell.size;
    // One unit a sequence of well-formed UTF-8, two for one of four bytes.
    qint64 units = 0;
    for (int i = 0; i < cell.size; ++i) {
        const uchar byte = uchar(cell.utf8[i]);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

bool cellTextsEqual(const CellText &one, const CellText &other)
{
    if (one.isEmpty() || other.isEmpty())
        return one.isEmpty() && other.isEmpty();
    if (one.text && other.text)
        return one.text == other.text || *one.text == *other.text;
    if (one.utf8 && other.utf8)
        return one.size == other.size
               && (one.utf8 == other.utf8 || memcmp(one.utf8, other.utf8, std::size_t(one.size)) == 0);
    const CellText &bytes = one.utf8 ? one : other;
    return *(one.text ? one.text : other.text) == utf8ToString(bytes.utf8, bytes.size);
}
