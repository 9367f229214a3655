/*
 * Decodes the record stream of an .xls workbook into plain cells, ranges and settings. The globals
 * are read first, on construction, and the sheets rely on them: the XF list gives a cell its
 * number format, and the version decides how texts are laid out. A sheet is then walked record by
 * record from its BOF to the matching EOF. Shared and plain label texts are read only when a
 * workbook stream is passed along for its strings. The cells end up sorted by place with one for
 * each place, or, when they are to be left out, reduced to the blocks they cover.
 */
#include "io/spreadsheet/xlscellrecords.h"

#include "io/spreadsheet/excelpalette.h"
#include "io/spreadsheet/numberformats.h"
#include "io/spreadsheet/spreadsheetcell.h"
#include "io/spreadsheet/xlsloadedsheet.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 DateModeRecord = 0x0022;
constexpr quint16 FormatRecord = 0x041E;
constexpr quint16 XfRecord = 0x00E0;
constexpr quint16 FontRecord = 0x0031;
constexpr quint16 PaletteRecord = 0x0092;
constexpr quint16 BlankRecord = 0x0201;
constexpr quint16 MulBlankRecord = 0x00BE;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 NumberRecord = 0x0203;
constexpr quint16 RkRecord = 0x027E;
constexpr quint16 MulRkRecord = 0x00BD;
constexpr quint16 BoolErrRecord = 0x0205;
constexpr quint16 FormulaRecord = 0x0006;
constexpr quint16 StringRecord = 0x0207;
constexpr quint16 SharedFormulaRecord = 0x04BC;
constexpr quint16 ArrayRecord = 0x0221;
constexpr quint16 TableRecord = 0x0236;
constexpr quint16 RowRecord = 0x0208;
constexpr quint16 ColumnInfoRecord = 0x007D;
constexpr quint16 MergedCellsRecord = 0x00E5;
constexpr quint16 HyperlinkRecord = 0x01B8;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 LabelRecord = 0x0204;
constexpr quint16 RichStringRecord = 0x00D6;
constexpr int RecordsPerProgress = 65536;
// A FORMULA record's flag: calculate the formula as the file opens.
constexpr quint16 CalculateOnOpen = 0x0002;

// Both ids contain zero bytes, so they are compared over their full 16 bytes with memcmp; a string
// comparison would stop early.
const char UrlMonikerId[] = "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B";
const char FileMonikerId[] = "\x03\x03\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46";

// A view of one record, valid as long as the stream's bytes stay in place. Reads outside the data
// give zero, so a short record yields zeros; where a zero would pass for a real value, callers ask
// has() first.
struct Record
{
    quint16 type = 0;
    const uchar *data = nullptr;
    int size = 0;

    bool has(int at, int bytes) const { return at >= 0 && at + bytes <= size; }
    quint8 u8(int at) const { return has(at, 1) ? data[at] : 0; }
    quint16 u16(int at) const { return has(at, 2) ? qFromLittleEndian<quint16>(data + at) : 0; }
    quint32 u32(int at) const { return has(at, 4) ? qFromLittleEndian<quint32>(data + at) : 0; }
    double f64(int at) const
    {
        if (!has(at, 8))
            return 0.0;
        const quint64 bits = qFromLittleEndian<quint64>(data + at);
        double value;
        // The bits are copied rather than the pointer cast, as the data may lie at any address.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// Walks the records of the stream from a place.
class Records
{
public:
    // The stream is held by reference and has to outlive the walker.
    Records(const QByteArray &stream, qint64 at) : m_stream(stream), m_at(at) {}

    // The start of the next record, not of the one last read.
    qint64 position() const { return m_at; }

    bool next(Record *record)
    {
        // The walk ends at a header or data cut off by the end of the stream, and at a header of
        // four zero bytes, which is taken for padding. After false the record's fields are not to
        // be used.
        if (m_at < 0 || m_at + 4 > m_stream.size())
            return false;
        const auto *bytes = reinterpret_cast<const uchar *>(m_stream.constData()) + m_at;
        record->type = qFromLittleEndian<quint16>(bytes);
        record->size = qFromLittleEndian<quint16>(bytes + 2);
        record->data = bytes + 4;
        if ((record->type == 0 && record->size == 0) || m_at + 4 + record->size > m_stream.size())
            return false;
        m_at += 4 + record->size;
        return true;
    }

private:
    const QByteArray &m_stream;
    qint64 m_at;
};

// Bit 1 marks an integer in the upper 30 bits; without it they are the top bits of a double. Bit 0
// asks for a division by 100. So 4939 is 1234 * 4 + 3 and gives 1234 / 100 = 12.34.
double rkNumber(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        // Shifted as a signed number to keep the sign: 0xFFFFFFFE gives -1.
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100.0 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    // Codes not listed read as #N/A too, so an error cell has a text in any case.
    default:
        return QStringLiteral("#N/A");
    }
}

// Characters after a flags byte (or without one in the older version):
// one byte each, or UTF-16 when the flags say so. Moves at past them.
QString characters(const Record &record, int &at, int count, bool withFlags)
{
    bool wide = false;
    if (withFlags) {
        const quint8 flags = record.u8(at++);
        wide = flags & 0x01;
        // Two optional fields stand between the flags and the characters, of two and of four
        // bytes. Flags of 0x0D mean wide characters that start six bytes further on.
        if (flags & 0x08)
            at += 2;
        if (flags & 0x04)
            at += 4;
    }
    QString text;
    if (wide) {
        // The count is cut to what the record still holds: 10 wide characters asked for with 12
        // bytes left give 6. Callers see from the length of the text how much is missing.
        count = qMax(0, qMin(count, (record.size - at) / 2));
        text.resize(count);
        for (int i = 0; i < count; ++i)
            text[i] = QChar(record.u16(at + 2 * i));
        at += 2 * count;
    } else {
        count = qMax(0, qMin(count, record.size - at));
        text = QString::fromLatin1(reinterpret_cast<const char *>(record.data + at), count);
        at += count;
    }
    return text;
}

// A count of UTF-16 characters, then the characters; the ending zero dropped.
QString linkString(const Record &record, int &at)
{
    const quint32 count = record.u32(at);
    at += 4;
    // A count larger than the record cannot be right; it gives an empty text, with at moved past
    // the count alone.
    if (count > quint32(record.size))
        return QString();
    QString text;
    for (quint32 i = 0; i < count && record.has(at, 2); ++i, at += 2)
        text.append(QChar(record.u16(at)));
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QString hyperlinkTarget(const Record &record)
{
    // The first eight bytes are the range of cells, read by the caller; the next 20 are passed
    // over. The parts that follow have no fixed places: each is there only if its flag is set, so
    // they have to be read in this order even when the text is not used.
    int at = 8 + 16 + 4;
    const quint32 flags = record.u32(at);
    at += 4;
    if ((flags & 0x14) == 0x14)
        linkString(record, at); // the text shown
    if (flags & 0x80)
        linkString(record, at); // the target frame
    QString target;
    // With this flag the target is a plain string; otherwise a 16-byte id tells how it is stored.
    if (flags & 0x100) {
        target = linkString(record, at);
    } else if (flags & 0x01) {
        if (!record.has(at, 16))
            return QString();
        const auto *id = reinterpret_cast<const char *>(record.data + at);
        at += 16;
        if (std::memcmp(id, UrlMonikerId, 16) == 0) {
            const quint32 bytes = record.u32(at);
            at += 4;
            // The byte count is limited to the record's size before it is added, so the sum stays
            // a valid int.
            const int end = at + int(qMin<quint32>(bytes, quint32(record.size)));
            for (; at + 2 <= end && record.has(at, 2); at += 2) {
                if (record.u16(at) == 0) {
                    // Whatever follows the ending zero belongs to the target's bytes and is jumped
                    // over, so that the mark is read from its right place.
                    at = end;
                    break;
                }
                target.append(QChar(record.u16(at)));
            }
            at = end;
        } else if (std::memcmp(id, FileMonikerId, 16) == 0) {
            // A file target gives the folders to go up, then a path in one-byte characters, then
            // perhaps the same path in UTF-16.
            const int upLevels = record.u16(at);
            at += 2;
            const int length = int(qMin<quint32>(record.u32(at), quint32(record.size)));
            at += 4;
            QString path = characters(record, at, length, false);
            while (path.endsWith(QChar(0)))
                path.chop(1);
            at += 24;
            const quint32 rest = record.u32(at);
            at += 4;
            // The wide path takes the place of the narrow one, which cannot hold all characters.
            // Its length takes four bytes, and two more are passed over.
            if (rest > 0) {
                const int bytes = int(qMin<quint32>(record.u32(at), quint32(record.size)));
                at += 6;
                path.clear();
                for (int i = 0; i + 2 <= bytes && record.has(at, 2); i += 2, at += 2)
                    path.append(QChar(record.u16(at)));
            }
            target = QStringLiteral("../").repeated(upLevels) + path;
        } else {
            // The length of an unknown kind is not known either, so a mark behind it could not be
            // found; the link is given up.
            return QString();
        }
    }
    // The mark is a place inside the target. A link within the workbook has nothing else and reads
    // like "#Sheet2!A1".
    if (flags & 0x08) {
        const QString mark = linkString(record, at);
        if (!mark.isEmpty())
            target += QLatin1Char('#') + mark;
    }
    return target;
}

// The cells that the records of the substream at the offset give, charts
// inside it left out; a formula's text result is no cell of its own.
std::size_t cellRecordCount(const QByteArray &stream, qint64 offset)
{
    // The count only serves to reserve room, so it may differ from the cells read: a shared text
    // that proves empty is counted here but gives no cell.
    Records records(stream, offset);
    Record record;
    if (!records.next(&record) || record.type != BofRecord)
        return 0;
    std::size_t count = 0;
    for (int depth = 1; depth > 0 && records.next(&record);) {
        if (record.type == BofRecord)
            ++depth;
        else if (record.type == EofRecord)
            --depth;
        else if (depth > 1)
            continue;
        switch (record.type) {
        case NumberRecord:
        case RkRecord:
        case BoolErrRecord:
        case FormulaRecord:
        case LabelSstRecord:
        case LabelRecord:
        case RichStringRecord:
            ++count;
            break;
        case MulRkRecord:
            // Six bytes go to the row and the first and last column, and six to each cell: a
            // record of 24 bytes holds (24 - 6) / 6 = 3.
            count += std::size_t(qMax(0, (record.size - 6) / 6));
            break;
        default:
            break;
        }
    }
    return count;
}

} // namespace

// Without readSheets only the globals are kept, and sheets are read one at a time through
// readSheetAt.
XlsCellRecords::XlsCellRecords(const QByteArray &stream, bool readSheets)
{
    readGlobals(stream, readSheets);
}

XlsCellRecords::Sheet XlsCellRecords::readSheetAt(const XlsWorkbookStream &workbook, int index,
                                                  const Progress &progress) const
{
    // The index has to be one of the workbook's sheets. The entry's end is used only to report
    // progress; the EOF record is what ends the reading.
    Sheet sheet;
    const XlsWorkbookStream::Sheet &entry = workbook.sheets().at(index);
    readSheet(workbook.stream(), entry.start, sheet, &workbook, progress, entry.end);
    return sheet;
}

bool XlsCellRecords::isDateFormat(int numberFormat) const
{
    // A code given in the file goes before the built-in meaning of its id, also for ids below
    // FirstCustom.
    if (numberFormat >= NumberFormats::FirstCustom || m_formatCodes.contains(numberFormat))
        return NumberFormats::isDateCode(m_formatCodes.value(numberFormat));
    return NumberFormats::isBuiltInDate(numberFormat);
}

QColor XlsCellRecords::color(int index) const
{
    // The file's palette starts at index 8, so 8 is its first color. Indexes outside it fall back
    // to the standard colors.
    if (index >= 8 && index - 8 < m_palette.size())
        return QColor(m_palette.at(index - 8));
    return ExcelPalette::color(index);
}

const XlsCellRecords::Sheet &XlsCellRecords::sheet(const QString &name) const
{
    // An unknown name gives the shared empty sheet, so the reference is valid either way.
    const auto it = m_sheets.constFind(name);
    return it == m_sheets.constEnd() ? m_none : *it;
}

// Folds the cells at hand into the sheet's blocks and drops them. Called after each record that
// gave cells, so the list stays as short as one record. Cells at row 2, column 1 and at row 5,
// column 0 make the block of rows 2 to 5 and columns 0 to 1.
void XlsCellRecords::noteCellsLeftOut(Sheet &sheet)
{
    const auto widen = [](SpreadsheetRange &block, bool &any, const Cell &cell) {
        if (!any) {
            block = {cell.row, cell.row, cell.column, cell.column};
            any = true;
            return;
        }
        block.firstRow = qMin<int>(block.firstRow, cell.row);
        block.lastRow = qMax<int>(block.lastRow, cell.row);
        block.firstColumn = qMin<int>(block.firstColumn, cell.column);
        block.lastColumn = qMax<int>(block.lastColumn, cell.column);
    };
    for (const Cell &cell : sheet.cells) {
        // A formula without a result reads as no cell at all.
        if (cell.kind == quint8(SpreadsheetCellKind::Empty))
            continue;
        // Blank cells widen the used block alone; the block of values leaves them out.
        widen(sheet.usedCells, sheet.hasUsedCells, cell);
        if (cell.kind != quint8(SpreadsheetCellKind::Blank))
            widen(sheet.valueCells, sheet.hasValueCells, cell);
    }
    sheet.cells.clear();
}

void XlsCellRecords::readGlobals(const QByteArray &stream, bool readSheets)
{
    Records records(stream, 0);
    Record record;
    // Sheets are only listed during the walk and read after it, when the XF list that their cells
    // need is complete.
    QVector<QPair<QString, qint64>> sheets;
    bool first = true;
    while (records.next(&record)) {
        // A stream that does not begin with BOF is left unread, with the members at their
        // defaults.
        if (first) {
            first = false;
            if (record.type != BofRecord)
                return;
            // Settled before any text is read, since the layout of format codes and sheet names
            // depends on it.
            m_version = record.u16(0) == 0x0500 ? 5 : 8;
            continue;
        }
        if (record.type == EofRecord)
            break;
        switch (record.type) {
        case DateModeRecord:
            m_date1904 = record.u16(0) == 1;
            break;
        case XfRecord:
            // Both lists are indexed by the XF's number, its position in the file, so an entry
            // goes into both or neither.
            m_xfFormats.append(record.u16(2));
            m_xfData.append(QByteArray(reinterpret_cast<const char *>(record.data), record.size));
            break;
        case FontRecord:
            m_fontData.append(QByteArray(reinterpret_cast<const char *>(record.data), record.size));
            break;
        case PaletteRecord:
            m_palette.clear();
            for (int i = 0, count = record.u16(0); i < count && record.has(2 + 4 * i, 4); ++i)
                m_palette.append(qRgb(record.u8(2 + 4 * i), record.u8(3 + 4 * i), record.u8(4 + 4 * i)));
            break;
        case FormatRecord: {
            // Version 8 has a two-byte count and a flags byte before the characters; the older one
            // has a one-byte count and no flags.
            int at = 2;
            const int count = m_version == 8 ? record.u16(at) : record.u8(at);
            at += m_version == 8 ? 2 : 1;
            m_formatCodes.insert(record.u16(0), characters(record, at, count, m_version == 8));
            break;
        }
        case BoundSheetRecord: {
            // Worksheets only; charts and macros hold no cells.
            if (record.u8(5) != 0)
                break;
            // The name's length is the single byte at 6 in both versions; in version 8 a flags
            // byte follows at 7, which characters() reads.
            int at = 7;
            sheets.append({characters(record, at, record.u8(6), m_version == 8), qint64(record.u32(0))});
            break;
        }
        default:
            break;
        }
    }
    // Of two entries with the same name, the first one is read.
    for (const auto &entry : qAsConst(sheets)) {
        if (readSheets && !m_sheets.contains(entry.first))
            readSheet(stream, entry.second, m_sheets[entry.first]);
    }
}

void XlsCellRecords::readSheet(const QByteArray &stream, qint64 offset, Sheet &sheet,
                               const XlsWorkbookStream *strings, const Progress &progress,
                               qint64 end) const
{
    // An offset that does not lead to a BOF record leaves the sheet empty.
    Records records(stream, offset);
    Record record;
    if (!records.next(&record) || record.type != BofRecord)
        return;
    int depth = 1;
    // Kept as indexes, not pointers, because adding a cell may move the list.
    int pendingText = -1; // the formula whose text result follows
    int stringCell = -1;  // the formula whose text result goes on in CONTINUE records
    int stringLeft = 0;   // its characters still to come
    // The row, column and XF are taken as given. The reference returned is good only until the
    // next cell is added.
    auto add = [&](const Record &cellRecord, int column, int xf) -> Cell & {
        Cell cell;
        cell.row = cellRecord.u16(0);
        cell.column = quint16(column);
        cell.xf = quint16(xf);
        cell.numberFormat = formatOfXf(xf);
        sheet.cells.push_back(cell);
        return sheet.cells.back();
    };
    // The cells take their room at once: grown by doubling, the list would
    // hold its old and its new copy together, between two progress reports.
    if (!m_cellsLeftOut)
        sheet.cells.reserve(cellRecordCount(stream, offset));
    // Blank cells are needed for the used block even when the load does not ask for them as cells.
    const bool formatOnlyCells = m_formatOnlyCells || m_cellsLeftOut;
    int counted = 0;
    while (depth > 0 && records.next(&record)) {
        // Reported once in 65536 records, as bytes done out of the sheet's bytes.
        if (progress && ++counted % RecordsPerProgress == 0)
            progress(records.position() - offset, end - offset);
        if (record.type == BofRecord) {
            ++depth; // a chart inside the sheet
            continue;
        }
        if (record.type == EofRecord) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        // Shared and array formulas come between a formula and its text.
        if (record.type != StringRecord && record.type != ContinueRecord && record.type != SharedFormulaRecord
            && record.type != ArrayRecord && record.type != TableRecord)
            pendingText = -1;
        // A CONTINUE record belongs to the record right before it, so any other record ends the
        // text.
        if (record.type != ContinueRecord)
            stringCell = -1;
        // One past the last row named, so a record for row 9 gives 10. This stands before the
        // switch, so a row counts even if its record yields no cell.
        if (XlsLoadedSheet::hasRowFirst(record.type) && record.has(0, 2))
            sheet.endRow = qMax(sheet.endRow, record.u16(0) + 1);
        switch (record.type) {
        case NumberRecord:
            if (record.has(6, 8)) {
                Cell &cell = add(record, record.u16(2), record.u16(4));
                cell.kind = quint8(SpreadsheetCellKind::Number);
                cell.number = record.f64(6);
            }
            break;
        case RkRecord:
            if (record.has(6, 4)) {
                Cell &cell = add(record, record.u16(2), record.u16(4));
                cell.kind = quint8(SpreadsheetCellKind::Number);
                cell.number = rkNumber(record.u32(6));
            }
            break;
        case MulRkRecord:
            // The last two bytes are the last column, not a cell, hence the bound of size - 2. In
            // a record of 24 bytes the cells lie at 4, 10 and 16.
            for (int at = 4, column = record.u16(2); record.has(at, 6) && at + 6 <= record.size - 2; at += 6, ++column) {
                Cell &cell = add(record, column, record.u16(at));
                cell.kind = quint8(SpreadsheetCellKind::Number);
                cell.number = rkNumber(record.u32(at + 2));
            }
            break;
        case BlankRecord:
            if (formatOnlyCells && record.has(4, 2))
                add(record, record.u16(2), record.u16(4)).kind = quint8(SpreadsheetCellKind::Blank);
            break;
        case MulBlankRecord:
            // Here a cell is just a two-byte XF: a record of 12 bytes has them at 4, 6 and 8, with
            // the last column at 10.
            for (int at = 4, column = record.u16(2); formatOnlyCells && record.has(at, 2) && at + 2 <= record.size - 2;
                 at += 2, ++column)
                add(record, column, record.u16(at)).kind = quint8(SpreadsheetCellKind::Blank);
            break;
        case BoolErrRecord:
            if (record.has(6, 2)) {
                Cell &cell = add(record, record.u16(2), record.u16(4));
                // Byte 7 tells an error from a boolean, and byte 6 is the error code or the truth
                // value.
                const bool error = record.u8(7) != 0;
                cell.kind = quint8(error ? SpreadsheetCellKind::Error : SpreadsheetCellKind::Boolean);
                cell.number = error ? 0.0 : (record.u8(6) ? 1.0 : 0.0);
                if (error)
                    cell.text = errorText(record.u8(6));
            }
            break;
        case FormulaRecord: {
            if (!record.has(6, 8))
                break;
            Cell &cell = add(record, record.u16(2), record.u16(4));
            cell.formula = true;
            // The result takes bytes 6 to 13. With 0xFFFF in its last two it is no number: byte 6
            // then tells the kind and byte 8 the value. As a double those bits would be no valid
            // number, so the two cannot be confused.
            if (record.u16(12) != 0xFFFF) {
                cell.kind = quint8(SpreadsheetCellKind::FormulaNumber);
                cell.number = record.f64(6);
                break;
            }
            switch (record.u8(6)) {
            case 0:
                cell.kind = quint8(SpreadsheetCellKind::Text);
                // The text itself comes in a later STRING record; until then the cell is an empty
                // text.
                pendingText = int(sheet.cells.size()) - 1;
                break;
            case 1:
                cell.kind = quint8(SpreadsheetCellKind::Boolean);
                cell.number = record.u8(8) ? 1.0 : 0.0;
                break;
            case 2:
                cell.kind = quint8(SpreadsheetCellKind::Error);
                cell.text = errorText(record.u8(8));
                break;
            case 3:
                // An empty result that the writer asks to be calculated as
                // the file opens is a placeholder: the formula was never
                // calculated, and has no result yet.
                cell.kind = quint8(record.u16(14) & CalculateOnOpen ? SpreadsheetCellKind::Blank
                                                                    : SpreadsheetCellKind::Text);
                break;
            default:
                cell.kind = quint8(SpreadsheetCellKind::Empty);
                break;
            }
            break;
        }
        case LabelSstRecord:
            // An empty text reads as a blank cell, as other readers show it.
            if (strings && record.has(6, 4) && record.u32(6) < quint32(strings->stringCount())
                && m_cellsLeftOut) {
                // When cells are left out, the length is enough to tell an empty text, and the
                // text need not be built.
                if (strings->textLength(int(record.u32(6))) > 0)
                    add(record, record.u16(2), record.u16(4)).kind = quint8(SpreadsheetCellKind::Text);
            } else if (strings && record.has(6, 4) && record.u32(6) < quint32(strings->stringCount())) {
                const QString text = strings->text(int(record.u32(6)));
                if (!text.isEmpty()) {
                    Cell &cell = add(record, record.u16(2), record.u16(4));
                    cell.kind = quint8(SpreadsheetCellKind::Text);
                    cell.text = text;
                }
            }
            break;
        case LabelRecord:
        case RichStringRecord:
            // The text lies in the record itself. An empty one gives no cell, as with shared
            // texts.
            if (strings && record.has(6, 3) && record.u16(6) > 0) {
                int at = 8;
                const QString text = characters(record, at, record.u16(6), true);
                Cell &cell = add(record, record.u16(2), record.u16(4));
                cell.kind = quint8(SpreadsheetCellKind::Text);
                cell.text = text;
            }
            break;
        case StringRecord:
            // A STRING record that no formula is waiting for is passed over.
            if (pendingText >= 0) {
                int at = 2;
                const int count = record.u16(0);
                QString &text = sheet.cells[size_t(pendingText)].text;
                text = characters(record, at, count, m_version == 8);
                // A long text goes on in CONTINUE records, each starting
                // with the width of its characters anew.
                stringLeft = m_version == 8 ? count - text.size() : 0;
                stringCell = stringLeft > 0 ? pendingText : -1;
                pendingText = -1;
            }
            break;
        case ContinueRecord:
            // If a text of 9000 characters has 8000 in its STRING record, the other 1000 are taken
            // from here, over several records if need be. What was taken is measured by how much
            // the text grew, as characters() stops at the record's end.
            if (stringCell >= 0 && stringLeft > 0 && record.size > 0) {
                int at = 0;
                QString &text = sheet.cells[size_t(stringCell)].text;
                const int before = text.size();
                text += characters(record, at, stringLeft, true);
                stringLeft -= text.size() - before;
            }
            break;
        case RowRecord: {
            // The flags tell which settings are the row's own: 0x20 hidden, 0x40 a height, 0x80 a
            // format. The height is 15 bits in twentieths of a point, so 300 gives 15 points; the
            // format is the lower 12 bits.
            const quint16 flags = record.u16(12);
            if (flags & 0x20)
                sheet.hiddenRows.append(record.u16(0));
            if (flags & 0x40)
                sheet.rowHeights.insert(record.u16(0), (record.u16(6) & 0x7FFF) / 20.0);
            if (flags & 0x80)
                sheet.rowXfs.insert(record.u16(0), record.u16(14) & 0x0FFF);
            break;
        }
        case ColumnInfoRecord:
            // One record covers a run of columns, and its end is cut to 255, the last column of
            // the format. A stored width of 2340 gives 2340 / 256 - 0.71 = 8.43 characters.
            for (int c = record.u16(0), last = qMin<int>(record.u16(2), 255); c <= last; ++c) {
                if (record.u16(8) & 0x01)
                    sheet.hiddenColumns.append(c);
                // Widths count characters plus the cell margins, in 256ths;
                // a column of no width hides its cells.
                sheet.columnWidths.insert(c, qMax(0.0, record.u16(4) / 256.0 - 0.71));
                sheet.columnXfs.insert(c, record.u16(6));
            }
            break;
        case MergedCellsRecord:
            // The count is checked against the record's size, so ranges cut off at its end are
            // left out.
            for (int i = 0, count = record.u16(0); i < count && record.has(2 + 8 * i, 8); ++i) {
                const int at = 2 + 8 * i;
                sheet.merges.append({record.u16(at), record.u16(at + 2), record.u16(at + 4), record.u16(at + 6)});
            }
            break;
        case HyperlinkRecord: {
            // A link without a target that can be read is dropped; its cell stays.
            const QString target = hyperlinkTarget(record);
            if (!target.isEmpty())
                sheet.hyperlinks.append({target, {record.u16(0), record.u16(2), record.u16(4), record.u16(6)}});
            break;
        }
        default:
            break;
        }
        // The waiting indexes point into the list just emptied, so they are reset with it, and the
        // texts of formula results are not collected in this mode.
        if (m_cellsLeftOut && !sheet.cells.empty()) {
            noteCellsLeftOut(sheet);
            pendingText = -1;
            stringCell = -1;
        }
    }
    // A cell given twice keeps its last record. Sheets are written in order,
    // and sorting anew would take a second list of the cells.
    const auto byPlace = [](const Cell &a, const Cell &b) { return a.key() < b.key(); };
    // The sort has to be stable: records for the same place must stay in file order for the last
    // one to win below.
    if (!std::is_sorted(sheet.cells.begin(), sheet.cells.end(), byPlace))
        std::stable_sort(sheet.cells.begin(), sheet.cells.end(), byPlace);
    // Run from the back, unique keeps the last record of each place and gathers the kept cells at
    // the end of the list, so the leftovers to erase are at the front. Of the places A, B, B, C
    // the second B stays and one cell at the front goes.
    auto last = std::unique(sheet.cells.rbegin(), sheet.cells.rend(),
                            [](const Cell &a, const Cell &b) { return a.key() == b.key(); });
    sheet.cells.erase(sheet.cells.begin(), last.base());
}
