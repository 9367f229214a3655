/*
 * Indexes one sheet of a binary workbook stream in a single pass, noting where things lie instead
 * of decoding cell values. The constructor walks the records from start to end, reads column
 * formats, row height and merged ranges on the way, and passes cell records to addCell(), which
 * files them under their row if the filter wants them. Records that follow a cell and belong to it
 * extend that cell's byte range. The result rests on offsets into m_stream, so it holds only for
 * that same stream.
 */
#include "io/spreadsheet/xlsloadedsheet.h"

#include <QtEndian>

namespace {

constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 IndexRecord = 0x020B;
constexpr quint16 DefaultRowHeightRecord = 0x0225;
constexpr quint16 ColumnInfoRecord = 0x007D;
constexpr quint16 MergedCellsRecord = 0x00E5;
constexpr quint16 RowRecord = 0x0208;
constexpr quint16 BlankRecord = 0x0201;
constexpr quint16 MulBlankRecord = 0x00BE;
constexpr quint16 NumberRecord = 0x0203;
constexpr quint16 RkRecord = 0x027E;
constexpr quint16 MulRkRecord = 0x00BD;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 LabelRecord = 0x0204;
constexpr quint16 RichStringRecord = 0x00D6;
constexpr quint16 BoolErrRecord = 0x0205;
constexpr quint16 FormulaRecord = 0x0006;
constexpr quint16 StringRecord = 0x0207;
constexpr quint16 ArrayRecord = 0x0221;
constexpr quint16 SharedFormulaRecord = 0x04BC;
constexpr quint16 DataTableRecord = 0x0236;
constexpr quint16 DbCellRecord = 0x00D7;

quint16 u16(const uchar *data, int at)
{
    return qFromLittleEndian<quint16>(data + at);
}

} // namespace

bool XlsLoadedSheet::Cell::isMultiple() const
{
    return type == MulRkRecord || type == MulBlankRecord;
}

// Where the cell's format index lies, counted from the record's data. Row and column take the
// first 4 bytes; after them MULRK spends 6 bytes on each cell and MULBLANK 2, so the third cell is
// at 4 + 6 * 2 = 16 or at 4 + 2 * 2 = 8. The column must lie within the cell's range.
int XlsLoadedSheet::Cell::xfOffset(int column) const
{
    if (type == MulRkRecord)
        return 4 + 6 * (column - firstColumn);
    if (type == MulBlankRecord)
        return 4 + 2 * (column - firstColumn);
    return 4;
}

bool XlsLoadedSheet::isCellTableRecord(quint16 type)
{
    switch (type) {
    case RowRecord:
    case BlankRecord:
    case MulBlankRecord:
    case NumberRecord:
    case RkRecord:
    case MulRkRecord:
    case LabelSstRecord:
    case LabelRecord:
    case RichStringRecord:
    case BoolErrRecord:
    case FormulaRecord:
    case StringRecord:
    case ArrayRecord:
    case SharedFormulaRecord:
    case DataTableRecord:
    case DbCellRecord:
        return true;
    default:
        return false;
    }
}

// Left out are the records that go with a cell before them, and DBCELL. The constructor extends
// the last cell by the former instead of adding a new one.
bool XlsLoadedSheet::hasRowFirst(quint16 type)
{
    return isCellTableRecord(type) && type != StringRecord && type != DbCellRecord && type != ArrayRecord
           && type != SharedFormulaRecord && type != DataTableRecord;
}

XlsLoadedSheet::XlsLoadedSheet(const QByteArray &stream, qint64 start, qint64 end, const CellFilter &cellsWanted)
    : m_stream(stream), m_columns(MaximumColumns)
{
    int depth = 0;
    int lastRow = -1; // the row of the cell whose records may go on
    bool inTable = false;
    for (qint64 at = start; at + 4 <= end;) {
        const auto *bytes = reinterpret_cast<const uchar *>(m_stream.constData()) + at;
        Record record;
        record.at = at;
        record.type = u16(bytes, 0);
        record.size = u16(bytes, 2);
        // A record that claims more bytes than the sheet has ends the walk; what was read before
        // it is kept.
        if (record.end() > end)
            break;
        if (record.type == BofRecord)
            ++depth;
        // Taken after a BOF has raised the depth and before an EOF lowers it, so both ends of an
        // embedded part, such as a chart, count as depth 2 and not as the sheet's own.
        record.own = depth == 1;
        const bool sheetEnd = record.type == EofRecord && --depth == 0;
        if (record.own && !sheetEnd) {
            // CONTINUE belongs to whatever it continues, so it keeps the state of the record
            // before it.
            if (record.type != ContinueRecord)
                inTable = isCellTableRecord(record.type);
            record.inCellTable = inTable;
            const uchar *data = bytes + 4;
            const int size = record.size;
            if (!inTable) {
                lastRow = -1;
                if (record.type == IndexRecord && size >= 16) {
                    m_hasIndex = true;
                } else if (record.type == DefaultRowHeightRecord && size >= 4) {
                    m_defaultRowHeight = u16(data, 2);
                } else if (record.type == ColumnInfoRecord && size >= 10) {
                    // The last column is capped because files may name one past the end of
                    // m_columns; a first column beyond the cap leaves the loop empty.
                    for (int c = u16(data, 0), last = qMin<int>(u16(data, 2), MaximumColumns - 1); c <= last; ++c)
                        m_columns[c] = {true, u16(data, 4), u16(data, 6), u16(data, 8)};
                } else if (record.type == MergedCellsRecord && size >= 2) {
                    // The size is checked along with the count, so a count larger than the record
                    // holds reads nothing beyond it: 18 bytes give at most two ranges.
                    for (int i = 0, count = u16(data, 0); i < count && 2 + 8 * i + 8 <= size; ++i) {
                        const int place = 2 + 8 * i;
                        m_merges.append({u16(data, place), u16(data, place + 2), u16(data, place + 4),
                                         u16(data, place + 6)});
                    }
                }
            } else if (record.type == RowRecord) {
                if (size >= 16)
                    m_rows[u16(data, 0)].record = at;
                lastRow = -1;
            } else if (hasRowFirst(record.type)) {
                lastRow = -1;
                // A cell that is refused leaves lastRow at -1, so the records that go with it are
                // not added to an earlier cell. The 6 bytes are row, column and format.
                if (size >= 6 && addCell(record, cellsWanted))
                    lastRow = u16(data, 0);
            } else if (record.type == DbCellRecord) {
                m_dbCells.append(at);
                lastRow = -1;
            } else if (lastRow >= 0) {
                // A text result, shared or array formula, or CONTINUE.
                m_rows[lastRow].cells.last().end = quint32(record.end());
            }
        }
        // A sheet may hold millions of cells: their records are kept as one run.
        if (record.inCellTable && !m_records.isEmpty() && m_records.last().inCellTable)
            m_records.last().size = int(record.end() - m_records.last().at - 4);
        else
            m_records.append(record);
        // The sheet's own EOF has been added to the list by now; whatever follows it is not looked
        // at.
        if (sheetEnd)
            break;
        at = record.end();
    }
}

// Skips the 4 bytes of type and size that start a record.
const uchar *XlsLoadedSheet::data(const Record &record) const
{
    return reinterpret_cast<const uchar *>(m_stream.constData()) + record.at + 4;
}

bool XlsLoadedSheet::addCell(const Record &record, const CellFilter &cellsWanted)
{
    const uchar *data = XlsLoadedSheet::data(record);
    Cell cell;
    cell.at = quint32(record.at);
    cell.end = quint32(record.end());
    cell.type = record.type;
    cell.firstColumn = u16(data, 2);
    cell.lastColumn = cell.firstColumn;
    if (cell.isMultiple()) {
        // The cells lie between the first column and the last column's number.
        const int width = record.type == MulRkRecord ? 6 : 2;
        // Row, first column and last column take 6 bytes, the rest is cells: a MULRK record of 24
        // bytes has (24 - 6) / 6 = 3, so from column 2 it reaches column 4. The width comes from
        // the size, not from the last column stored in the record.
        const int count = (record.size - 6) / width;
        if (count <= 0 || cell.firstColumn + count - 1 > 0xFFFF)
            return false;
        cell.lastColumn = quint16(cell.firstColumn + count - 1);
    }
    const int row = u16(data, 0);
    // A record of several cells is asked about once, with its whole span, and is kept or refused
    // as one. Without a filter each cell is kept.
    if (cellsWanted && !cellsWanted(row, cell.firstColumn, cell.lastColumn))
        return false;
    m_rows[row].cells.append(cell);
    return true;
}
