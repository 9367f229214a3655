#include "io/rowcollector.h"

#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/stringpool.h"
#include "core/textutilities.h"
#include "core/utf8text.h"
#include "io/textreadoptions.h"

RowCollector::RowCollector(Dataset &dataset, const TextReadOptions &options)
    : m_dataset(dataset),
      m_trim(options.trimWhitespace),
      m_simplify(options.simplifyWhitespace),
      m_skipEmptyRows(options.ignoreEmptyRows),
      m_pooled(Dataset::optimizeFor() == int(OptimizeFor::MinimumMemory))
{
}

namespace {

// Most cells need no cleaning, and one pass over their characters tells:
// trimming looks at the ends only, flattening at line ends, tabs and the
// other white space (none of it is printable ASCII).
bool needsCleaning(const QString &text, bool trim, bool simplify)
{
    const int size = text.size();
    if (size == 0)
        return false;
    const QChar *chars = text.constData();
    if (trim && (chars[0].isSpace() || chars[size - 1].isSpace()))
        return true;
    if (!simplify)
        return false;
    for (int i = 0; i < size; ++i) {
        const ushort code = chars[i].unicode();
        if (code < 0x20 || (code >= 0x7f && chars[i].isSpace()))
            return true;
    }
    return false;
}

bool isAsciiSpaceOrHigh(char byte)
{
    const uchar code = uchar(byte);
    return code == ' ' || (code >= 0x09 && code <= 0x0d) || code >= 0x80;
}

} // namespace

void RowCollector::clean(QString &cell) const
{
    if (!needsCleaning(cell, m_trim, m_simplify))
        return;
    if (m_trim)
        cell = cell.trimmed();
    if (m_simplify)
        flattenWhitespace(cell);
    releaseSpareCapacity(cell);
}

// A well-formed field that no cleaning would change goes into the store as
// its bytes. Trimming and flattening are only ruled out on ASCII here;
// other fields are decoded and checked as text.
bool RowCollector::isStoredAsItIs(const char *utf8, qsizetype size) const
{
    if (m_trim && (isAsciiSpaceOrHigh(utf8[0]) || isAsciiSpaceOrHigh(utf8[size - 1])))
        return false;
    if (m_simplify) {
        for (qsizetype i = 0; i < size; ++i) {
            if (uchar(utf8[i]) < 0x20 || uchar(utf8[i]) >= 0x80)
                return false;
        }
        // Printable ASCII alone: well-formed.
        return true;
    }
    return isWellFormedUtf8(utf8, size);
}

bool RowCollector::addNewField(const char *utf8, qsizetype size, bool shared, quint32 &slot)
{
    if (!shared && isStoredAsItIs(utf8, size)) {
        slot = m_cells.addBytes(utf8, int(size));
        return true;
    }
    qsizetype undecodable = 0;
    QString cell = utf8ToString(utf8, size, &undecodable);
    return addNewCell(std::move(cell), undecodable, shared, slot);
}

// A codec has already decoded this text: what it could not decode reads as
// U+FFFD, or stays a lone surrogate (UTF-16 and UTF-32), read so here.
bool RowCollector::addNewField(const QChar *text, qsizetype size, bool shared, quint32 &slot)
{
    QString cell(text, int(size));
    const QChar replacement(QChar::ReplacementCharacter);
    qsizetype undecodable = !m_replacementIsCharacter && cell.contains(replacement) ? cell.count(replacement) : 0;
    undecodable += replaceLoneSurrogates(cell);
    return addNewCell(std::move(cell), undecodable, shared, slot);
}

// Returns false for a cell with text that could not be decoded.
bool RowCollector::addNewCell(QString cell, qsizetype undecodable, bool shared, quint32 &slot)
{
    clean(cell);
    if (undecodable > 0) {
        noteUndecodable(undecodable, m_cells.pendingCellCount());
        slot = m_cells.addText(cell);
        return false;
    }
    slot = shared ? m_cells.addSharedText(cell) : m_cells.addText(cell);
    return true;
}

template <typename Char>
void RowCollector::addPooledField(const Char *text, qsizetype size)
{
    if (size == 0) {
        m_cells.addSlot(0);
        return;
    }
    const int column = m_cells.pendingCellCount();
    const qsizetype bytes = size * qsizetype(sizeof(Char));
    quint32 slot = 0;
    if (m_pooled) {
        if (int(m_pools.size()) <= column)
            m_pools.resize(std::size_t(column) + 1);
        FieldPool &pool = m_pools[std::size_t(column)];
        // A pooled text is kept once per segment of the store.
        FieldPool::Cell *pooled = pool.find(text, bytes);
        if (pooled && pooled->segment == m_cells.segmentCount()) {
            m_cells.addSlot(pooled->slot);
            return;
        }
        if (pool.isPooling()) {
            // Such a cell stays out of the pool, so that each repeat is counted.
            if (addNewField(text, size, true, slot)) {
                const FieldPool::Cell cell{slot, m_cells.segmentCount()};
                if (pooled)
                    *pooled = cell;
                else
                    pool.insert(text, bytes, cell);
            }
            return;
        }
    }
    addNewField(text, size, false, slot);
}

void RowCollector::noteUndecodable(qsizetype count, int column)
{
    if (m_rowUndecodable == 0)
        m_rowFirstUndecodableColumn = column + 1;
    m_rowUndecodable += count;
}

void RowCollector::addField(const QChar *text, qsizetype size)
{
    addPooledField(text, size);
}

void RowCollector::addField(const char *utf8, qsizetype size)
{
    addPooledField(utf8, size);
}

void RowCollector::addRow(int inputRow, bool recordWidths)
{
    if (m_rowUndecodable > 0) {
        m_undecodable.add(m_rowUndecodable, inputRow, m_rowFirstUndecodableColumn);
        m_rowUndecodable = 0;
    }
    // A row dropped as empty still counts among the rows of each width.
    const int width = m_cells.pendingCellCount();
    if (recordWidths)
        m_widths.record(width, inputRow);
    if (m_skipEmptyRows && m_cells.pendingRowIsEmpty()) {
        ++m_emptyRows;
        m_cells.dropRow();
        return;
    }
    m_widest = qMax(m_widest, width);
    m_cells.endRow();
}

void RowCollector::append(RowCollector &&later, int rowOffset)
{
    m_emptyRows += later.m_emptyRows;
    m_widest = qMax(m_widest, later.m_widest);
    m_widths.merge(later.m_widths, rowOffset);
    m_undecodable.merge(later.m_undecodable, rowOffset);
    m_cells.append(std::move(later.m_cells));
}

void RowCollector::finish()
{
    m_pools.clear();
    m_dataset.takeCells(std::move(m_cells), m_widest);
}
