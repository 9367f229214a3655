#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <functional>
#include <vector>

// The rows of a dataset packed for memory. A cell whose text is shared with
// other cells (a pooled text) is kept as that shared string; any other text
// is kept as its UTF-8 bytes and becomes a string again when read. Each cell
// takes a 4-byte slot, and a row is a span of slots plus a width: cells past
// the span are empty. Copies are cheap and share everything until written.
//
// Rows added at the end go to the last segment; a store taken over from
// another reader becomes further segments, so that joining the pieces of a
// file never copies their cells.
// A cell as it lies in memory, for readers that want bytes: either its UTF-8
// bytes (none for an empty cell) or, when `text` is set, that string.
struct CellText
{
    const char *utf8 = nullptr;
    int size = 0;
    const QString *text = nullptr;

    bool isEmpty() const { return text ? text->isEmpty() : size == 0; }
};

// Whether two cells hold the same text, however each is stored.
bool cellTextsEqual(const CellText &one, const CellText &other);

// The characters (UTF-16 units) of the cell made a string, without making
// it: a long cell's are counted, a short one's taken at its bytes, which are
// never fewer.
qint64 cellTextLength(const CellText &cell);

class CellStore
{
public:
    int rowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int rowSize(int row) const { return int(m_rows.at(row).size); }

    QString cell(int row, int column) const;
    QStringList row(int row) const;
    // The row's cells without making strings of them; the pointers stay
    // valid while the store is not changed.
    void rowTexts(int row, std::vector<CellText> &cells) const;
    // One cell the same way; empty past the stored cells. The column must be
    // within the row.
    CellText cellText(int row, int column) const;

    // Adds the first `stored` values as a row `size` cells wide.
    void appendRow(const QStringList &values, int stored, int size);

    // A row built cell by cell, for readers. Each add packs one cell of the
    // row being built and returns its slot; addSlot repeats a slot got from
    // an add of this store while segmentCount() has not changed since.
    quint32 addBytes(const char *utf8, int size); // well-formed UTF-8
    quint32 addText(const QString &text);
    quint32 addSharedText(const QString &text); // kept as one shared string
    void addSlot(quint32 slot) { m_pending.push_back(slot); }
    int pendingCellCount() const { return int(m_pending.size()); }
    bool pendingRowIsEmpty() const;
    // Ends the row being built, at least `size` cells wide, or drops it.
    void endRow(int size = 0);
    void dropRow() { m_pending.clear(); }
    int segmentCount() const { return m_segments.size(); }

    void appendRow(const QStringList &values) { appendRow(values, values.size(), values.size()); }
    void appendEmptyRows(int count, int size);
    // Moves the other store's rows after these.
    void append(CellStore &&later);
    // Adds the given rows of another store, sharing their cells.
    void appendRowsOf(const CellStore &source, const std::vector<int> &rows);
    // `count` cells of one row of a store from `column` on. A null store, a
    // row of -1 and cells the row does not hold give empty cells.
    struct CellRun
    {
        const CellStore *store = nullptr;
        int row = -1;
        int column = 0;
        int count = 0;
    };
    // Where the bytes of shared strings that appendRowOfRuns copied lately
    // lie, so that a text repeated row after row is copied once. One for
    // each store filled, kept while the runs' stores stay unchanged.
    class CopiedTexts
    {
        friend class CellStore;
        struct Entry
        {
            const QString *text = nullptr;
            int segment = -1;
            quint32 slot = 0;
        };
        std::vector<Entry> m_entries;
    };
    // Appends a row made of the runs' cells one after the other, without
    // making strings: bytes are copied as they are, shared strings become
    // bytes, so that threads filling stores of their own from the same
    // others never touch the strings' counts.
    void appendRowOfRuns(const CellRun *runs, int runCount, CopiedTexts &copied);
    class SharedTexts;
    // Appends a row made of the runs' cells, naming their bytes and strings
    // where they lie: only the slots are written. The runs' stores must be
    // among those that `texts` was made of.
    void appendRowOfRuns(const CellRun *runs, int runCount, const SharedTexts &texts);
    // Names the runs' texts where `texts` can, else copies them.
    void appendRowOfRuns(const CellRun *runs, int runCount, const SharedTexts &texts, CopiedTexts &copied);

    void removeRow(int row);
    void truncate(int rowCount);
    // Keeps the rows of the given old positions, in that order.
    void reorder(const std::vector<int> &order);
    // Like reorder, for an order that names each row once; the rows are
    // gathered on several threads while waiting() is called on this one
    // (see runParts).
    void permuteRows(const int *order, const std::function<void()> &waiting);
    // Starts loading what rowTexts(row) reads, for readers that go through
    // rows in an order memory does not follow (a sorted store): the row's
    // slots, or with `cells` what they name, once the slots have had time to
    // arrive. Rows past the end are ignored.
    void prefetchRow(int row, bool cells) const;
    // Starts loading where the row lies, for a prefetchRow some time later.
    void prefetchRowRef(int row) const
    {
        if (row >= 0 && row < m_rows.size())
            __builtin_prefetch(m_rows.constData() + row);
    }
    // Widens or narrows every row; narrowing drops the cells past the width.
    void setRowSizes(int size);
    // Adds an empty cell to every row.
    void widenRows();
    // Writes one cell; the row must be as wide.
    void setCell(int row, int column, const QString &text);
    void prependRow(const QStringList &values, int size);
    void reserveRows(int count) { m_rows.reserve(count); }
    // What the slots of a row of `cells` stored cells take in memory, with
    // the share of its block's room that no other row can use.
    static double slotBytesPerRow(qint64 cells);

private:
    struct RowRef
    {
        // Left unset when the list grows: millions of rows are then written
        // once, by the threads that fill them.
        RowRef() {}
        RowRef(quint32 block, quint32 offset, quint32 stored, quint32 size)
            : block(block), offset(offset), stored(stored), size(size)
        {
        }
        quint32 block;
        quint32 offset;
        quint32 stored;
        quint32 size;
    };
    // Cells lie in blocks of fixed room, so that growing never copies them;
    // a row never spans two blocks.
    struct CellBlock
    {
        QVector<quint32> cells;
        int segment = 0;
    };
    // The shared strings and UTF-8 bytes that the slots of its blocks name.
    struct Segment
    {
        QVector<QVector<QString>> textPages;
        int textCount = 0;
        QVector<QByteArray> chunks;
        int used = 0; // bytes written to the last chunk
    };

    quint32 packCell(Segment &segment, const QString &text);
    quint32 packBytesOf(Segment &segment, const QString &text);
    static quint32 copyBytes(const Segment &from, quint32 slot, Segment &to);
    quint32 copyText(const QString &text, CopiedTexts &copied);
    Segment &segmentWithRoom();
    quint32 keepString(Segment &segment, const QString &text);
    static char *chunkSpace(Segment &segment, int bytes);
    quint32 copySlot(int from, quint32 slot, int to);
    // What a slot names: its shared string (odd slots), or where the length
    // of its bytes starts (even ones); and the slot of bytes written at
    // `offset` of the segment's last chunk.
    static const QString &sharedText(const Segment &segment, quint32 slot);
    static const char *slotBytes(const Segment &segment, quint32 slot);
    static quint32 lastChunkSlot(const Segment &segment, int offset);
    static QString unpackCell(const Segment &segment, quint32 slot);
    static CellText cellTextOf(const Segment &segment, quint32 slot);
    CellBlock &blockWithRoom(int cells);

    QVector<RowRef> m_rows;
    QVector<CellBlock> m_blocks;
    QVector<Segment> m_segments;
    // The slots of shared strings added lately, by their buffer's address,
    // so that a pooled text repeated row after row is kept once.
    QVector<quint32> m_recent;
    // Set once rows are repeated (see reorder): a cell is then never written
    // in place.
    bool m_rowsShareSlots = false;
    // The slots of the row being built.
    std::vector<quint32> m_pending;
};

// The bytes and strings of several stores seen as one segment, which rows
// made of their cells share rather than copy. Made once, then only read, so
// that threads filling stores of their own use it at once.
class CellStore::SharedTexts
{
public:
    // The stores must stay unchanged while rows are made of their cells.
    explicit SharedTexts(const std::vector<const CellStore *> &stores);
    // False when the stores hold more than one segment can name.
    bool isValid() const { return m_valid; }

private:
    friend class CellStore;
    // The first chunk and the first text number of a segment of a store
    // among the shared ones.
    struct Start
    {
        quint32 chunk = 0;
        quint32 text = 0;
    };
    const Start &startOf(const CellStore *store, int segment) const;

    std::vector<const CellStore *> m_stores;
    std::vector<std::vector<Start>> m_starts;
    Segment m_segment;
    bool m_valid = false;
};
