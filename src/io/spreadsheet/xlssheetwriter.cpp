/*
 * Turns a sheet into the BIFF records of one worksheet substream. write builds a new substream,
 * append adds rows and links behind those of an old one, and rewrite merges the old records with
 * the sheet's cells into a new cell table. They share writeRowBlocks for the layout of rows and
 * writeCell for new cells, which sends texts to the shared string table and formulas through the
 * compiler. append and rewrite return pieces that make up the substream when joined in order;
 * places held in INDEX count from the substream's start and are filled in once the sizes before
 * them are known. Formulas kept as text and links left out are counted in the writer as it goes.
 */
#include "io/spreadsheet/xlssheetwriter.h"

#include "core/memoryceiling.h"
#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/biffrecordstream.h"
#include "io/spreadsheet/spreadsheetrange.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsformulacompiler.h"
#include "io/spreadsheet/xlsloadedsheet.h"
#include "io/spreadsheet/xlssharedstringtable.h"
#include "io/spreadsheet/xlssheetfilter.h"
#include "io/spreadsheet/xlsstyletable.h"

#include <QtEndian>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>

namespace {

constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 DefaultRowHeightRecord = 0x0225;
constexpr quint16 DefaultColumnWidthRecord = 0x0055;
constexpr quint16 ColumnInfoRecord = 0x007D;
constexpr quint16 DimensionsRecord = 0x0200;
constexpr quint16 RowRecord = 0x0208;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 NumberRecord = 0x0203;
constexpr quint16 RkRecord = 0x027E;
constexpr quint16 BoolErrRecord = 0x0205;
constexpr quint16 BlankRecord = 0x0201;
constexpr quint16 FormulaRecord = 0x0006;
constexpr quint16 StringRecord = 0x0207;
constexpr quint16 Window2Record = 0x023E;
constexpr quint16 MergedCellsRecord = 0x00E5;
constexpr quint16 HyperlinkRecord = 0x01B8;
constexpr quint16 DbCellRecord = 0x00D7;
constexpr int RowRecordSize = 16;
constexpr int RowsPerBlock = 32;
// With a two-byte count and eight bytes a range, 1026 ranges take 8210 bytes, which fits the 8224
// bytes a BIFF8 record may hold.
constexpr int MergesPerRecord = 1026;
constexpr int MaximumRows = 65536;
constexpr int MaximumColumns = 256;

constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 IndexRecord = 0x020B;
constexpr quint16 HyperlinkTooltipRecord = 0x0800;
constexpr quint16 MulRkRecord = 0x00BD;
// Two rows of four bytes, two columns of two and a last field of two: 14 bytes.
constexpr quint16 DimensionsSize = 14;

// Records a sheet holds after its links, where a sheet without links gets them.
bool isAfterLinks(quint16 type)
{
    switch (type) {
    case 0x01B2: // DVAL
    case 0x01BA: // CODENAME
    case 0x0862: // SHEETEXT
    case 0x0867: // SHEETPROTECTION
    case 0x0868: // FEAT
    case 0x0871: // FEATHDR11
    case 0x0872: // FEAT11
    case 0x0801: // WEBPUB
    case 0x086C: // CELLWATCH
        return true;
    default:
        return false;
    }
}

// Records a sheet holds after its merged ranges, where a sheet without them gets them.
bool isAfterMerges(quint16 type)
{
    switch (type) {
    case 0x015F: // LRNG
    case 0x00EF: // PHONETIC
    case 0x01B0: // CONDFMT
    case 0x01B1: // CF
    case 0x0879: // CONDFMT12
    case 0x087A: // CF12
    case 0x087B: // CFEX
    case HyperlinkRecord:
    case HyperlinkTooltipRecord:
        return true;
    default:
        return isAfterLinks(type);
    }
}

// Records a sheet holds after its column settings, where a sheet without them gets them.
bool isAfterColumns(quint16 type)
{
    switch (type) {
    case 0x0090: // SORT
    case 0x009B: // FILTERMODE
    case 0x009D: // AUTOFILTERINFO
    case 0x009E: // AUTOFILTER
    case DimensionsRecord:
        return true;
    default:
        return false;
    }
}

// Both identifiers contain zero bytes, so they are appended with their length of 16 given; read as
// C strings they would end early.
const char StandardLinkId[] = "\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B";
const char UrlMonikerId[] = "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B";

// The codes are those of BOOLERR cells and of formula results. A text not in the list gets the
// code of #N/A.
quint8 errorCode(const QString &text)
{
    static const struct
    {
        const char *text;
        quint8 code;
    } errors[] = {{"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
                  {"#NAME?", 0x1D}, {"#NUM!", 0x24}};
    for (const auto &error : errors) {
        if (text == QLatin1String(error.text))
            return error.code;
    }
    return 0x2A; // #N/A
}

// What writing a sheet's rows from firstRow on takes, at most: each cell's
// record and, for a text, its entry in the string table (records), and
// each row's ROW record and its share of a DBCELL (records too).
struct RowsRoom
{
    double records = 0.0;
    double strings = 0.0;
};

RowsRoom rowsRoom(const SpreadsheetSheet &sheet, int firstRow)
{
    // A ROW record takes 20 bytes. A DBCELL adds 2 for the row and 8 for each block of 32 rows, so
    // a row needs about 22.25.
    constexpr double BytesPerRow = 24.0;
    // The size of a NUMBER record: 4 bytes of header, 6 of row, column and format, and 8 of value.
    // RK and LABELSST records take 14.
    constexpr double BytesPerCell = 18.0;
    // A hash entry and a list entry, and the text in the table.
    constexpr double BytesPerText = 48.0;
    RowsRoom room;
    const std::vector<SpreadsheetRow> &rows = sheet.rows();
    for (size_t r = size_t(qMax(0, firstRow)); r < rows.size(); ++r) {
        room.records += BytesPerRow + BytesPerCell * double(rows[r].cells.size());
        for (const SpreadsheetCell &cell : rows[r].cells) {
            if (cell.kind == quint8(SpreadsheetCellKind::Text))
                room.strings += BytesPerText + double(cell.text.size());
        }
    }
    return room;
}

// The room a sheet's new records take is taken at once, and only when it
// fits under the memory ceiling: grown by doubling, a stream of many
// megabytes would hold its old and its new copy together.
void takeRoom(BiffRecordStream &stream, double records, double more = 0.0)
{
    // Both amounts count against the ceiling, but only records is reserved in the stream; more
    // stands for memory that is taken elsewhere, such as in the string table.
    MemoryCeiling::requireBytes(records + more);
    // The sum is capped while still a double, because casting a value beyond the range of int is
    // undefined.
    stream.bytes().reserve(int(qMin(double(stream.size()) + records, double(std::numeric_limits<int>::max() / 2))));
}

// The six bytes that open a cell record. Row and column are cut to 16 bits here, so the callers
// keep to rows below 65536 and columns below 256.
void appendCellStart(QByteArray &data, int row, int column, quint16 xf)
{
    BiffBytes::appendU16(data, quint16(row));
    BiffBytes::appendU16(data, quint16(column));
    BiffBytes::appendU16(data, xf);
}

// Rows go in blocks of 32: their ROW records, then their cells, and where
// the sheet keeps a row index, a DBCELL that finds them (its place added to
// dbCells). rowRecord gives a row's ROW data, cells writes its cells.
template <typename RowData, typename Cells>
void writeRowBlocks(BiffRecordStream &stream, const QVector<int> &rows, RowData rowRecord, Cells cells,
                    QVector<qint64> *dbCells)
{
    // A hundred rows make blocks of 32, 32, 32 and 4. The rows must come in ascending order, as
    // their records are written in the order given.
    for (int start = 0; start < rows.size(); start += RowsPerBlock) {
        const int end = qMin(start + RowsPerBlock, rows.size());
        const qint64 blockStart = stream.size();
        for (int i = start; i < end; ++i)
            stream.write(RowRecord, rowRecord(rows.at(i)));
        // Each row's first cell, counted from the end of the first ROW
        // record, then from the previous row's first cell.
        QByteArray offsets;
        // With a block at 1000 and two rows, the ROW records end at 1040 and the first offset is
        // 1040 - 1020 = 20. If the first row holds one RK cell of 14 bytes, the second offset is
        // 14.
        qint64 previous = blockStart + 4 + RowRecordSize;
        for (int i = start; i < end; ++i) {
            const qint64 first = stream.size();
            cells(rows.at(i));
            // Only rows that hold cells have a place in the DBCELL.
            if (stream.size() == first)
                continue;
            // A distance too long for 16 bits is held at the largest value and does not wrap to a
            // small one.
            BiffBytes::appendU16(offsets, quint16(qMin<qint64>(first - previous, 0xFFFF)));
            previous = first;
        }
        if (dbCells) {
            QByteArray data;
            // Taken before the DBCELL is written, so the stream's size is the record's own place
            // and the difference is the way back to the block's first ROW record.
            BiffBytes::appendU32(data, quint32(stream.size() - blockStart));
            data.append(offsets);
            // Counted from the start of the stream passed in; append and rewrite add the place
            // where that stream lands in the substream.
            dbCells->append(stream.size());
            stream.write(DbCellRecord, data);
        }
    }
}

// A formula's text result; a long one goes on in CONTINUE records, each
// starting with the byte that gives the width of its characters anew.
void writeTextResult(BiffRecordStream &stream, const QString &text)
{
    const bool oneByte = BiffBytes::fitsOneByteCharacters(text);
    const int width = oneByte ? 1 : 2;
    QByteArray data;
    // The length stands only in the first record and counts UTF-16 units for the whole text. It
    // has 16 bits, which is why writeFormula cuts the text first.
    BiffBytes::appendU16(data, quint16(text.size()));
    quint16 type = StringRecord;
    int done = 0;
    for (;;) {
        BiffBytes::appendU8(data, oneByte ? 0 : 1);
        // The bytes already in data take room too. With 8224 bytes a record, two-byte characters
        // fit 4110 times after the length and width bytes, and 4111 times in a CONTINUE record
        // with its width byte alone.
        int fit = qMin(text.size() - done, (BiffRecordStream::MaximumRecordData - data.size()) / width);
        // A character of two UTF-16 units stays in one record.
        if (fit > 0 && done + fit < text.size() && text.at(done + fit - 1).isHighSurrogate())
            --fit;
        BiffBytes::appendCharacters(data, text.mid(done, fit), oneByte);
        done += fit;
        stream.write(type, data);
        if (done >= text.size())
            break;
        type = ContinueRecord;
        data.clear();
    }
}

// The count is in characters and includes the closing zero: "abc" is stored as 4, then 8 bytes.
void appendLinkString(QByteArray &data, const QString &text)
{
    BiffBytes::appendU32(data, quint32(text.size() + 1));
    BiffBytes::appendCharacters(data, text, false);
    BiffBytes::appendU16(data, 0);
}

} // namespace

XlsSheetWriter::XlsSheetWriter(const XlsStyleTable &styles, XlsSharedStringTable &strings,
                               XlsFormulaCompiler &compiler)
    : m_styles(styles), m_strings(strings), m_compiler(compiler)
{
}

// Records go out in the order a worksheet substream has them: sizes and columns, DIMENSIONS, the
// cell table, WINDOW2, merges and links. No INDEX is written, so writeRows gets no list of DBCELL
// places and writes no DBCELL either.
QByteArray XlsSheetWriter::write(const SpreadsheetSheet &sheet, bool active)
{
    BiffRecordStream stream;
    QByteArray bof;
    BiffBytes::appendU16(bof, 0x0600);
    BiffBytes::appendU16(bof, 0x0010); // worksheet
    BiffBytes::appendU16(bof, 0x0DBB);
    BiffBytes::appendU16(bof, 0x07CC);
    BiffBytes::appendU32(bof, 0);
    BiffBytes::appendU32(bof, 0x00000006);
    stream.write(BofRecord, bof);

    QByteArray rowHeight;
    BiffBytes::appendU16(rowHeight, 0);
    // Heights are stored in twentieths of a point: 12.75 becomes 255.
    BiffBytes::appendU16(rowHeight, quint16(std::lround(sheet.defaultRowHeight() * 20.0)));
    stream.write(DefaultRowHeightRecord, rowHeight);
    QByteArray columnWidth;
    BiffBytes::appendU16(columnWidth, 8);
    stream.write(DefaultColumnWidthRecord, columnWidth);
    writeColumns(stream, sheet);

    QByteArray dimensions;
    // The end of the rows may be 65536 itself, which 16 bits could not hold, so both row fields
    // take four bytes.
    BiffBytes::appendU32(dimensions, quint32(qMin(sheet.firstRow(), MaximumRows)));
    BiffBytes::appendU32(dimensions, quint32(qMin(sheet.lastRow(), MaximumRows)));
    BiffBytes::appendU16(dimensions, quint16(qMin(sheet.firstColumn(), MaximumColumns)));
    BiffBytes::appendU16(dimensions, quint16(qMin(sheet.lastColumn(), MaximumColumns)));
    BiffBytes::appendU16(dimensions, 0);
    stream.write(DimensionsRecord, dimensions);

    writeRows(stream, sheet);

    QByteArray window;
    // The active sheet differs from the others in the bits 0x0600 only.
    BiffBytes::appendU16(window, active ? 0x06B6 : 0x00B6);
    BiffBytes::appendU16(window, 0); // top row
    BiffBytes::appendU16(window, 0); // left column
    BiffBytes::appendU16(window, 0x40); // grid line colour: automatic
    BiffBytes::appendU16(window, 0);
    BiffBytes::appendU16(window, 0);
    BiffBytes::appendU16(window, 0);
    BiffBytes::appendU32(window, 0);
    stream.write(Window2Record, window);

    writeMerges(stream, sheet);
    for (int i = 0; i < sheet.hyperlinkCount(); ++i)
        writeHyperlink(stream, sheet.hyperlink(i));
    stream.write(EofRecord, QByteArray());
    return stream.bytes();
}

void XlsSheetWriter::writeColumns(BiffRecordStream &stream, const SpreadsheetSheet &sheet) const
{
    // Breaking off at the first range past column 255 relies on the ranges coming in ascending
    // order. A range from 250 to 300 is cut to 250 to 255.
    for (const SpreadsheetColumnRange &range : sheet.columnRanges()) {
        if (range.first >= MaximumColumns)
            break;
        const int first = range.first;
        const int last = qMin(range.last, MaximumColumns - 1);
        const SpreadsheetColumn &settings = range.settings;
        // A negative width means none was set: the sheet's default is stored, and the flag 0x0002
        // for a width of its own stays clear. A width of 10 is stored as (10 + 0.71) * 256,
        // rounded to 2742.
        const double width = settings.width >= 0.0 ? settings.width : sheet.defaultColumnWidth();
        QByteArray data;
        BiffBytes::appendU16(data, quint16(first));
        BiffBytes::appendU16(data, quint16(last));
        // Widths count characters plus the cell margins.
        BiffBytes::appendU16(data, quint16(qRound(qBound(0.0, (width + 0.71) * 256.0, 65535.0))));
        BiffBytes::appendU16(data, m_styles.xfIndex(settings.format));
        BiffBytes::appendU16(data, quint16((settings.hidden ? 0x0001 : 0) | (settings.width >= 0.0 ? 0x0002 : 0)));
        BiffBytes::appendU16(data, 0);
        stream.write(ColumnInfoRecord, data);
    }
}

// Builds a ROW record's 16 bytes from the sheet alone. lastColumn is one past the last cell, and
// both columns are 0 for a row without cells.
QByteArray XlsSheetWriter::rowData(const SpreadsheetSheet &sheet, int r, const SpreadsheetRow &row, int firstColumn,
                                   int lastColumn) const
{
    // A height equal to the sheet's default does not count as set, so the row goes on following
    // the default.
    const bool customHeight = row.height >= 0.0 && row.height != sheet.defaultRowHeight();
    QByteArray data;
    BiffBytes::appendU16(data, quint16(r));
    BiffBytes::appendU16(data, quint16(firstColumn));
    BiffBytes::appendU16(data, quint16(lastColumn));
    // The height has 15 bits, and the mask keeps the top one clear. A height of 15 points is
    // stored as 300.
    BiffBytes::appendU16(data, quint16(std::lround((customHeight ? row.height : sheet.defaultRowHeight()) * 20.0) & 0x7FFF));
    BiffBytes::appendU16(data, 0);
    BiffBytes::appendU16(data, 0);
    // Hidden is 0x0020, a height of its own 0x0040 and a format of its own 0x0080; rewrittenRow
    // reads the same bits back from old records.
    BiffBytes::appendU16(data, quint16(0x0100 | (row.hidden ? 0x0020 : 0) | (customHeight ? 0x0040 : 0)
                                       | (row.format >= 0 ? 0x0080 : 0)));
    BiffBytes::appendU16(data, row.format >= 0 ? m_styles.xfIndex(row.format) : XlsStyleTable::DefaultCellXf);
    return data;
}

// Called for the whole sheet by write and for the rows from firstRow on by append. A null dbCells
// means the sheet has no INDEX, and then no DBCELL is written.
void XlsSheetWriter::writeRows(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int firstRow,
                              QVector<qint64> *dbCells)
{
    const std::vector<SpreadsheetRow> &rows = sheet.rows();
    const RowsRoom room = rowsRoom(sheet, firstRow);
    takeRoom(stream, room.records, room.strings);
    QVector<int> used;
    for (int r = qMax(0, firstRow), count = qMin(int(rows.size()), MaximumRows); r < count; ++r) {
        // A row with settings but no cells still gets its ROW record, though no offset in the
        // DBCELL. Rows past 65535 are left out by the loop's limit.
        if (!rows[size_t(r)].cells.empty() || rows[size_t(r)].hasSettings())
            used.append(r);
    }
    const auto rowRecord = [&](int r) {
        const SpreadsheetRow &row = rows[size_t(r)];
        int firstColumn = 0;
        int lastColumn = 0;
        if (!row.cells.empty()) {
            firstColumn = row.cells.front().column;
            // The end is one past the last cell: cells in columns 2 to 5 give 2 and 6. Taking
            // front and back relies on the cells being in column order.
            lastColumn = qMin(int(row.cells.back().column) + 1, MaximumColumns);
        }
        return rowData(sheet, r, row, firstColumn, lastColumn);
    };
    const auto cells = [&](int r) {
        for (const SpreadsheetCell &cell : rows[size_t(r)].cells) {
            if (cell.column < MaximumColumns)
                writeCell(stream, sheet, r, cell);
        }
    };
    writeRowBlocks(stream, used, rowRecord, cells, dbCells);
}

void XlsSheetWriter::writeCell(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int row,
                               const SpreadsheetCell &cell)
{
    // writeFormula leaves the stream untouched when it returns false, so the cell can still be
    // written below as text.
    if (cell.formula && writeFormula(stream, sheet, row, cell))
        return;
    const quint16 xf = m_styles.xfIndex(cell.format);
    QByteArray data;
    appendCellStart(data, row, cell.column, xf);
    if (cell.formula) {
        // A formula the format cannot hold stays visible as its text.
        if (m_textFormulas++ == 0)
            m_firstTextFormula = QStringLiteral("cell %1 of sheet '%2'")
                                     .arg(spreadsheetCellName(row, cell.column), sheet.name());
        // The text goes through the shared string table like that of a text cell, with the equals
        // sign put in front.
        BiffBytes::appendU32(data, m_strings.add(QLatin1Char('=') + sheet.readFormula(row, cell.column)));
        stream.write(LabelSstRecord, data);
        return;
    }
    switch (SpreadsheetCellKind(cell.kind)) {
    case SpreadsheetCellKind::Text:
        BiffBytes::appendU32(data, m_strings.add(cell.text));
        stream.write(LabelSstRecord, data);
        break;
    case SpreadsheetCellKind::Number:
    case SpreadsheetCellKind::FormulaNumber: {
        const double value = cell.number;
        // An RK value holds a signed whole number of 30 bits, marked by the low bits 2, so the
        // limit is 2 to the power of 29. For 5 it is 5 * 4 + 2 = 22. Fractions, larger numbers,
        // infinities and NaN fail the test and go out as eight-byte doubles.
        if (std::floor(value) == value && std::fabs(value) < 536870912.0) {
            BiffBytes::appendU32(data, (quint32(qint32(value)) << 2) | 0x2);
            stream.write(RkRecord, data);
        } else {
            BiffBytes::appendDouble(data, value);
            stream.write(NumberRecord, data);
        }
        break;
    }
    case SpreadsheetCellKind::Boolean:
        BiffBytes::appendU8(data, cell.number != 0.0 ? 1 : 0);
        // The second byte says how the first is read: 0 for a boolean, 1 for an error code.
        BiffBytes::appendU8(data, 0);
        stream.write(BoolErrRecord, data);
        break;
    case SpreadsheetCellKind::Error:
        BiffBytes::appendU8(data, errorCode(cell.text));
        BiffBytes::appendU8(data, 1);
        stream.write(BoolErrRecord, data);
        break;
    default:
        // Other kinds have no value to store; the BLANK record still carries the cell's format.
        stream.write(BlankRecord, data);
        break;
    }
}

// The record is put together apart and written only at the end, so a false return means nothing
// reached the stream. writeCell depends on that for its fallback.
bool XlsSheetWriter::writeFormula(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int row,
                                  const SpreadsheetCell &cell)
{
    QByteArray tokens;
    // The length of the tokens is stored in 16 bits, so a longer formula is turned down as one
    // that does not compile.
    if (!m_compiler.compile(sheet.readFormula(row, cell.column), &tokens) || tokens.size() > 0xFFFF)
        return false;
    QByteArray data;
    appendCellStart(data, row, cell.column, m_styles.xfIndex(cell.format));
    const auto kind = SpreadsheetCellKind(cell.kind);
    // A text that is not empty has its characters in a STRING record behind the formula. An empty
    // one is marked in the result field alone.
    const bool textResult = kind == SpreadsheetCellKind::Text && !cell.text.isEmpty();
    // Eight bytes that stand where a numeric result would; the two closing 0xFF bytes tell them
    // from an ordinary number. The type is 0 for a text that follows, 1 for a boolean, 2 for an
    // error and 3 for an empty text. The result #REF! is 02 00 17 00 00 00 FF FF.
    auto appendSpecial = [&](quint8 type, quint8 value) {
        const char bytes[8] = {char(type), 0, char(value), 0, 0, 0, char(0xFF), char(0xFF)};
        data.append(bytes, 8);
    };
    if (kind == SpreadsheetCellKind::Text)
        appendSpecial(textResult ? 0x00 : 0x03, 0);
    else if (kind == SpreadsheetCellKind::Boolean)
        appendSpecial(0x01, cell.number != 0.0 ? 1 : 0);
    else if (kind == SpreadsheetCellKind::Error)
        appendSpecial(0x02, errorCode(cell.text));
    else if (kind == SpreadsheetCellKind::Number || kind == SpreadsheetCellKind::FormulaNumber)
        BiffBytes::appendDouble(data, cell.number);
    else
        appendSpecial(0x03, 0); // no result yet: an empty text, never a false one
    // Calculated whenever the sheet is, and as the file opens.
    BiffBytes::appendU16(data, 0x0003);
    BiffBytes::appendU32(data, 0);
    BiffBytes::appendU16(data, quint16(tokens.size()));
    data.append(tokens);
    // The STRING record must come straight after its FORMULA record, because a reader takes it as
    // the result of the formula before it.
    stream.write(FormulaRecord, data);
    if (textResult)
        writeTextResult(stream, cell.text.left(XlsSharedStringTable::MaximumLength));
    return true;
}

// A range that reaches past the last row or column is left out whole, not cut. Without any range
// no record is written.
void XlsSheetWriter::writeMerges(BiffRecordStream &stream, const SpreadsheetSheet &sheet) const
{
    QVector<SpreadsheetRange> merges;
    for (int i = 0; i < sheet.mergeCount(); ++i) {
        const SpreadsheetRange range = sheet.merge(i);
        if (range.lastRow < MaximumRows && range.lastColumn < MaximumColumns)
            merges.append(range);
    }
    // Two thousand ranges make one record of 1026 and one of 974, each with its own count.
    for (int start = 0; start < merges.size(); start += MergesPerRecord) {
        const int end = qMin(start + MergesPerRecord, merges.size());
        QByteArray data;
        BiffBytes::appendU16(data, quint16(end - start));
        for (int i = start; i < end; ++i) {
            BiffBytes::appendU16(data, quint16(merges.at(i).firstRow));
            BiffBytes::appendU16(data, quint16(merges.at(i).lastRow));
            BiffBytes::appendU16(data, quint16(merges.at(i).firstColumn));
            BiffBytes::appendU16(data, quint16(merges.at(i).lastColumn));
        }
        stream.write(MergedCellsRecord, data);
    }
}

// The flags announce which optional parts follow, so each part is appended under the same test
// that set its bit, and always the address before the location.
void XlsSheetWriter::writeHyperlink(BiffRecordStream &stream, const SpreadsheetHyperlink &link)
{
    const SpreadsheetRange range = link.range;
    if (range.lastRow >= MaximumRows || range.lastColumn >= MaximumColumns)
        return;
    // The target is split at its first #: "book.xls#Sheet1!A1" gives the file and the place in it,
    // while "#Sheet1!A1" leaves the address empty and writes a location only.
    const int hash = link.target.indexOf(QLatin1Char('#'));
    const QString address = hash < 0 ? link.target : link.target.left(hash);
    const QString location = hash < 0 ? QString() : link.target.mid(hash + 1);
    QByteArray data;
    BiffBytes::appendU16(data, quint16(range.firstRow));
    BiffBytes::appendU16(data, quint16(range.lastRow));
    BiffBytes::appendU16(data, quint16(range.firstColumn));
    BiffBytes::appendU16(data, quint16(range.lastColumn));
    data.append(StandardLinkId, 16);
    BiffBytes::appendU32(data, 2);
    quint32 flags = 0;
    if (!address.isEmpty())
        flags |= 0x03; // a moniker, absolute
    if (!location.isEmpty())
        flags |= 0x08;
    BiffBytes::appendU32(data, flags);
    if (!address.isEmpty()) {
        data.append(UrlMonikerId, 16);
        // This length is in bytes and includes the closing zero, so 8 characters give 18. The
        // location's length, in appendLinkString, counts characters instead.
        BiffBytes::appendU32(data, quint32((address.size() + 1) * 2));
        BiffBytes::appendCharacters(data, address, false);
        BiffBytes::appendU16(data, 0);
    }
    if (!location.isEmpty())
        appendLinkString(data, location);
    // A link record goes on in no CONTINUE record: readers cannot open one
    // that does. The cell keeps its text without the link.
    if (data.size() > BiffRecordStream::MaximumRecordData) {
        // The first cell is remembered by name and later ones are only counted. Links dropped
        // above for lying outside the grid are not counted here.
        if (m_linksLeftOut++ == 0)
            m_firstCellWithoutLink = spreadsheetCellName(range.firstRow, range.firstColumn);
        return;
    }
    stream.write(HyperlinkRecord, data);
}

// Finds where things stand in the old substream, writes the new rows and links into streams of
// their own, then splices them in. start and end bound the substream within old. Some of the
// pieces returned may be views of old's bytes, so old must stay alive and unchanged for as long as
// they are used.
QVector<QByteArray> XlsSheetWriter::append(const QByteArray &old, qint64 start, qint64 end,
                                           const SpreadsheetSheet &sheet, int firstRow)
{
    // The sheet's own records, nested chart substreams skipped over; its cells stay as they are.
    const XlsLoadedSheet loaded(old, start, end, [](int, int, int) { return false; });
    // These places count from the start of old, not of the substream; -1 stands for a record not
    // found.
    qint64 indexAt = -1;
    int indexSize = 0;
    qint64 dimensionsAt = -1;
    qint64 cellsEnd = -1;
    qint64 windowAt = -1;
    qint64 linksEnd = -1;
    qint64 beforeLinks = -1;
    qint64 eofAt = end;
    const QVector<qint64> &oldDbCells = loaded.dbCells();
    for (const XlsLoadedSheet::Record &record : loaded.records()) {
        const quint16 type = record.type;
        const qint64 at = record.at;
        // Records of a chart inside the sheet must not be taken for the sheet's own, or rows could
        // be spliced into the chart.
        if (!record.own)
            continue;
        if (type == EofRecord) {
            eofAt = at;
        } else if (record.inCellTable) {
            // Overwritten by each record of the cell table, so that it ends up behind the last
            // one.
            cellsEnd = record.end();
        } else if (type == IndexRecord && indexAt < 0 && record.size >= 16) {
            indexAt = at;
            indexSize = record.size;
        } else if (type == DimensionsRecord && record.size >= DimensionsSize) {
            dimensionsAt = at;
        } else if (type == Window2Record && windowAt < 0) {
            windowAt = at;
        } else if (type == HyperlinkRecord || (type == HyperlinkTooltipRecord && linksEnd == at)) {
            // A tooltip belongs to the link right before it, so it moves the end only when it
            // starts where the last link ended.
            linksEnd = record.end();
        } else if (beforeLinks < 0 && isAfterLinks(type)) {
            beforeLinks = at;
        }
    }
    // A sheet without a cell table gets its rows behind DIMENSIONS, or else before WINDOW2, or
    // else before EOF.
    if (cellsEnd < 0)
        cellsEnd = dimensionsAt >= 0 ? dimensionsAt + 4 + DimensionsSize : windowAt >= 0 ? windowAt : eofAt;
    if (linksEnd < 0)
        linksEnd = beforeLinks >= 0 ? beforeLinks : eofAt;
    // The pieces are cut at cellsEnd and then at linksEnd; were these the other way round, the
    // piece between them would have a negative length.
    linksEnd = qMax(linksEnd, cellsEnd);

    BiffRecordStream rows;
    QVector<qint64> newDbCells;
    // DBCELL records are written only where an INDEX can list them. The places collected count
    // from the start of rows and are moved further down.
    writeRows(rows, sheet, firstRow, indexAt >= 0 ? &newDbCells : nullptr);
    BiffRecordStream links;
    for (int i = 0; i < sheet.hyperlinkCount(); ++i) {
        // Links above firstRow are in the old substream already and would be doubled.
        if (sheet.hyperlink(i).range.firstRow >= firstRow)
            writeHyperlink(links, sheet.hyperlink(i));
    }

    // The extent of the rows and columns added.
    int addedFirstRow = -1;
    int addedLastRow = -1;
    // Starting at 256 and 0 lets the first cell found replace both bounds.
    int addedFirstColumn = MaximumColumns;
    int addedLastColumn = 0;
    const std::vector<SpreadsheetRow> &modelRows = sheet.rows();
    for (int r = qMax(0, firstRow), count = qMin(int(modelRows.size()), MaximumRows); r < count; ++r) {
        const std::vector<SpreadsheetCell> &cells = modelRows[size_t(r)].cells;
        // A row with settings alone, or with cells only past column 255, adds nothing to the
        // extent.
        if (cells.empty() || cells.front().column >= MaximumColumns)
            continue;
        if (addedFirstRow < 0)
            addedFirstRow = r;
        addedLastRow = r;
        addedFirstColumn = qMin<int>(addedFirstColumn, cells.front().column);
        addedLastColumn = qMax(addedLastColumn, qMin(int(cells.back().column), MaximumColumns - 1));
    }

    // An INDEX has 16 fixed bytes and 4 for each DBCELL: 3 old and 2 new ones make 36. If the old
    // record had 28, everything behind it moves by 8.
    const int newIndexSize = indexAt >= 0 ? 16 + 4 * (oldDbCells.size() + newDbCells.size()) : 0;
    const int shift = indexAt >= 0 ? newIndexSize - indexSize : 0;
    // Where a record of the old substream lands in the new one.
    auto moved = [&](qint64 at) { return at - start + (indexAt >= 0 && at > indexAt ? shift : 0); };

    // The records up to the last one that changes (INDEX, DIMENSIONS) are
    // copied; the rest of the old substream, its cell table above all, goes
    // on as views of the old bytes: a sheet of many megabytes is not copied.
    qint64 headEnd = indexAt >= 0 ? indexAt + 4 + indexSize : start;
    // DIMENSIONS is changed only if cells were added. Otherwise it may stay in the part that is
    // passed on as a view.
    if (dimensionsAt >= 0 && addedFirstRow >= 0)
        headEnd = qMax(headEnd, dimensionsAt + 4 + DimensionsSize);
    // The head is cut at cellsEnd, so in this case DIMENSIONS falls into a later piece.
    const bool dimensionsAfterCells = headEnd > cellsEnd;
    // Bytes before headEnd are copied, since fields among them may be changed; those from headEnd
    // on are only referred to.
    const auto copied = [&](qint64 from, qint64 to) {
        return from >= headEnd ? QByteArray::fromRawData(old.constData() + from, int(to - from))
                               : QByteArray(old.constData() + from, int(to - from));
    };
    QByteArray head;
    if (indexAt >= 0) {
        const char *fields = old.constData() + indexAt + 4;
        const quint32 oldFirst = qFromLittleEndian<quint32>(fields + 4);
        const quint32 oldLast = qFromLittleEndian<quint32>(fields + 8);
        const quint32 columnWidth = qFromLittleEndian<quint32>(fields + 12);
        QByteArray data;
        BiffBytes::appendU32(data, 0);
        // An old end of 0 means that the index covered no rows, so its first row says nothing and
        // the first added row is taken. In other cases the old first row stays.
        BiffBytes::appendU32(data, oldLast > 0 || addedFirstRow < 0 ? oldFirst : quint32(addedFirstRow));
        // The end is one past the last row: adding rows up to 120 gives 121.
        BiffBytes::appendU32(data, addedFirstRow < 0 ? oldLast : quint32(addedLastRow + 1));
        // The places held count from the old stream's start; here from the substream's.
        BiffBytes::appendU32(data, columnWidth >= quint32(start) && columnWidth < quint32(end)
                                       ? quint32(moved(columnWidth))
                                       : 0);
        for (const qint64 at : qAsConst(oldDbCells))
            BiffBytes::appendU32(data, quint32(moved(at)));
        // New rows begin where the old cells end. If that place moves to 5000, a DBCELL at 640 in
        // rows is listed as 5640.
        const qint64 rowsAt = moved(cellsEnd);
        for (const qint64 at : qAsConst(newDbCells))
            BiffBytes::appendU32(data, quint32(rowsAt + at));
        head.append(old.constData() + start, int(indexAt - start));
        BiffRecordStream record;
        record.write(IndexRecord, data);
        head.append(record.bytes());
        head.append(copied(indexAt + 4 + indexSize, qMin(headEnd, cellsEnd)));
    } else {
        head.append(copied(start, qMin(headEnd, cellsEnd)));
    }
    // Works on the piece that begins the substream, as moved gives places counted from there. The
    // four bytes added step over the record's header.
    const auto fitDimensions = [&](QByteArray &bytes) {
        const int place = int(moved(dimensionsAt)) + 4;
        const quint32 oldFirst = qFromLittleEndian<quint32>(bytes.constData() + place);
        const quint32 oldLast = qFromLittleEndian<quint32>(bytes.constData() + place + 4);
        const quint16 oldFirstColumn = qFromLittleEndian<quint16>(bytes.constData() + place + 8);
        const quint16 oldLastColumn = qFromLittleEndian<quint16>(bytes.constData() + place + 10);
        // An empty sheet has 0 as its first row and column, which would win against the added
        // cells as a minimum, so the added extent replaces it.
        const bool wasEmpty = oldLast == 0;
        BiffBytes::putU32(bytes, place, wasEmpty ? quint32(addedFirstRow) : oldFirst);
        // The end only grows: an old end of 10 and a last added row of 14 give 15.
        BiffBytes::putU32(bytes, place + 4, qMax(oldLast, quint32(addedLastRow + 1)));
        BiffBytes::putU16(bytes, place + 8, wasEmpty ? quint16(addedFirstColumn) : qMin(oldFirstColumn, quint16(addedFirstColumn)));
        BiffBytes::putU16(bytes, place + 10, wasEmpty ? quint16(addedLastColumn + 1)
                                                     : qMax(oldLastColumn, quint16(addedLastColumn + 1)));
    };
    QVector<QByteArray> out{head};
    if (headEnd < cellsEnd)
        out.append(copied(headEnd, cellsEnd));
    // The new rows follow the old cell table, and the new links the old links. Between them goes
    // what the old substream had there, such as WINDOW2 and the merges.
    out.append(rows.bytes());
    out.append(copied(cellsEnd, linksEnd));
    out.append(links.bytes());
    out.append(copied(linksEnd, end));
    if (dimensionsAt < 0 || addedFirstRow < 0)
        return out;
    // A file with its DIMENSIONS after its cells is made one piece.
    if (dimensionsAfterCells) {
        QByteArray whole;
        for (const QByteArray &piece : qAsConst(out))
            whole.append(piece);
        out = {whole};
    }
    // DIMENSIONS is in the first piece either way: the head reaches past it, or the pieces were
    // joined into one just above.
    fitDimensions(out.first());
    return out;
}

namespace {

// One cell of a row of a sheet written again, in column order: a loaded
// cell carried over (a MULRK or MULBLANK record whole, or one of its
// columns alone), or a cell written from the sheet.
struct TablePiece
{
    // Either carried or written is set, never both. They point into the loaded sheet and the sheet
    // written, which must outlive the piece.
    const XlsLoadedSheet::Cell *carried = nullptr;
    // False for one column taken out of a record of several; firstColumn and lastColumn are then
    // the same.
    bool whole = true;
    int firstColumn = 0;
    int lastColumn = 0;
    const SpreadsheetCell *written = nullptr;
};

// What a row of a sheet written again holds: the loaded cells not cleared,
// and the sheet's cells where no loaded cell is carried.
class RowPieces
{
public:
    RowPieces(const XlsLoadedSheet &loaded, const SpreadsheetSheet &sheet) : m_loaded(loaded), m_sheet(sheet) {}

    // The list returned is a member that the next call refills, so it must be used up before
    // another row is asked for. Asking for the same row again builds the same list.
    const QVector<TablePiece> &of(int row)
    {
        m_pieces.clear();
        // Marks the columns that a loaded cell fills. A sheet's cell in such a column is not
        // written; rewrite takes only its format, through sheetCell.
        std::bitset<MaximumColumns> carried;
        const auto found = m_loaded.rows().find(row);
        if (found != m_loaded.rows().end()) {
            for (const XlsLoadedSheet::Cell &cell : found->second.cells) {
                m_kept.clear();
                for (int c = cell.firstColumn, last = qMin<int>(cell.lastColumn, MaximumColumns - 1); c <= last; ++c) {
                    if (!m_sheet.isCleared(row, c))
                        m_kept.push_back(c);
                }
                if (m_kept.empty())
                    continue;
                // A record goes whole only if none of its columns was cleared. A MULRK over
                // columns 2 to 5 with column 3 cleared becomes three pieces, for 2, 4 and 5.
                if (int(m_kept.size()) == cell.lastColumn - cell.firstColumn + 1) {
                    m_pieces.append({&cell, true, cell.firstColumn, cell.lastColumn, nullptr});
                } else {
                    for (const int c : m_kept)
                        m_pieces.append({&cell, false, c, c, nullptr});
                }
                for (const int c : m_kept)
                    carried.set(size_t(c));
            }
        }
        // Loaded rows can reach further down than the sheet's own, so the row may not exist here.
        if (row < int(m_sheet.rows().size())) {
            for (const SpreadsheetCell &cell : m_sheet.rows()[size_t(row)].cells) {
                if (cell.column < MaximumColumns && !carried.test(cell.column))
                    m_pieces.append({nullptr, true, cell.column, cell.column, &cell});
            }
        }
        // Loaded cells and written ones were added one group after the other. Sorting brings them
        // into column order, on which the first column of the ROW record depends.
        std::stable_sort(m_pieces.begin(), m_pieces.end(), [](const TablePiece &a, const TablePiece &b) {
            return a.firstColumn < b.firstColumn;
        });
        return m_pieces;
    }

    // The sheet's cell at a place, if any.
    const SpreadsheetCell *sheetCell(int row, int column) const
    {
        if (row >= int(m_sheet.rows().size()))
            return nullptr;
        const std::vector<SpreadsheetCell> &cells = m_sheet.rows()[size_t(row)].cells;
        // The binary search needs the row's cells sorted by column.
        const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                         [](const SpreadsheetCell &cell, int c) { return cell.column < c; });
        return it != cells.end() && it->column == column ? &*it : nullptr;
    }

private:
    const XlsLoadedSheet &m_loaded;
    const SpreadsheetSheet &m_sheet;
    QVector<TablePiece> m_pieces;
    std::vector<int> m_kept; // the columns of a loaded cell not cleared
};

// The place of the first own record of a kind, or -1.
template <typename Test>
int firstRecord(const QVector<XlsLoadedSheet::Record> &records, Test test)
{
    for (int i = 0; i < records.size(); ++i) {
        // A chart inside the sheet can hold records of the same type, and those must not decide
        // where the sheet's new records go.
        if (records.at(i).own && test(records.at(i)))
            return i;
    }
    return -1;
}

// The size is written in 16 bits and nothing is split, so the data must fit one record.
void appendRecord(QByteArray &out, quint16 type, const QByteArray &data)
{
    BiffBytes::appendU16(out, type);
    BiffBytes::appendU16(out, quint16(data.size()));
    out.append(data);
}

} // namespace

// Spreads the old column records over 256 single columns, compares each with the sheet, and joins
// equal neighbours again. Returns false with records untouched when nothing differs, and the old
// records then stay; otherwise records holds a full set that replaces them.
bool XlsSheetWriter::rewriteColumns(const XlsLoadedSheet &loaded, const SpreadsheetSheet &sheet,
                                    QByteArray *records) const
{
    // A column keeps its record's settings unless the sheet changed them.
    struct Settings
    {
        bool held = false;
        quint16 width = 0;
        quint16 xf = 0;
        quint16 flags = 0;
        bool operator==(const Settings &other) const
        {
            // Two columns without a record are equal whatever their other fields hold, so they
            // join into one gap.
            return held == other.held && (!held || (width == other.width && xf == other.xf && flags == other.flags));
        }
    };
    QVector<Settings> settings(MaximumColumns);
    bool changed = false;
    for (int c = 0; c < MaximumColumns; ++c) {
        const XlsLoadedSheet::Column &old = loaded.columns().at(c);
        const SpreadsheetColumn now = sheet.columns().value(c);
        // The column as the reader made it of its record.
        const double oldWidth = old.held ? qMax(0.0, old.width / 256.0 - 0.71) : -1.0;
        const bool oldHidden = old.held && (old.flags & 0x0001);
        const int oldXf = old.held ? old.xf : -1;
        const int xf = now.format >= 0 ? m_styles.xfIndex(now.format) : -1;
        Settings &column = settings[c];
        // The widths are compared exactly, which works only while the reader derives a width from
        // its record by the same formula: a stored 2742 gives 2742 / 256 - 0.71 = 10.0009375.
        if (now.width == oldWidth && now.hidden == oldHidden && xf == oldXf) {
            // The stored numbers are taken over as they are, so an untouched column is not changed
            // by rounding.
            column = {old.held, old.width, old.xf, old.flags};
            continue;
        }
        changed = true;
        const double width = now.width >= 0.0 ? now.width : sheet.defaultColumnWidth();
        column.held = true;
        column.width = quint16(qRound(qBound(0.0, (width + 0.71) * 256.0, 65535.0)));
        column.xf = quint16(xf >= 0 ? xf : XlsStyleTable::DefaultCellXf);
        // Its outline level, collapsed state and best fit stay.
        column.flags = quint16((old.held ? old.flags & ~0x0003 : 0) | (now.hidden ? 0x0001 : 0)
                               | (now.width >= 0.0 ? 0x0002 : 0));
    }
    if (!changed)
        return false;
    QByteArray &out = *records;
    for (int c = 0; c < MaximumColumns;) {
        int last = c;
        // If columns 0 to 3 are alike, one record from 0 to 3 covers them.
        while (last + 1 < MaximumColumns && settings.at(last + 1) == settings.at(c))
            ++last;
        const Settings &column = settings.at(c);
        // A run of columns that had no record and got no settings is skipped and leaves a gap
        // between the records.
        if (column.held) {
            QByteArray data;
            BiffBytes::appendU16(data, quint16(c));
            BiffBytes::appendU16(data, quint16(last));
            BiffBytes::appendU16(data, column.width);
            BiffBytes::appendU16(data, column.xf);
            BiffBytes::appendU16(data, column.flags);
            BiffBytes::appendU16(data, 0);
            appendRecord(out, ColumnInfoRecord, data);
        }
        c = last + 1;
    }
    return true;
}

// Starts from the old ROW record where there is one, so that fields the sheet knows nothing of
// survive. Only a row without such a record is built anew by rowData.
QByteArray XlsSheetWriter::rewrittenRow(const XlsLoadedSheet &loaded, const SpreadsheetSheet &sheet, int r,
                                        int firstColumn, int lastColumn) const
{
    // A row past the end of the sheet's rows counts as one without height, format or hiding.
    const SpreadsheetRow row = r < int(sheet.rows().size()) ? sheet.rows()[size_t(r)] : SpreadsheetRow();
    const auto found = loaded.rows().find(r);
    if (found == loaded.rows().end() || found->second.record < 0)
        return rowData(sheet, r, row, firstColumn, lastColumn);
    QByteArray data = loaded.stream().mid(int(found->second.record) + 4, RowRecordSize);
    // The columns are set in any case, since cells may have come or gone while the row's settings
    // stayed the same.
    BiffBytes::putU16(data, 2, quint16(firstColumn));
    BiffBytes::putU16(data, 4, quint16(lastColumn));
    // The row as the reader made it of its record.
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // bytes points into data, so the old flags and format are read out before those fields are
    // overwritten.
    const quint16 flags = qFromLittleEndian<quint16>(bytes + 12);
    // A stored 300 with the flag 0x0040 is a height of 15 points. Without the flag the height is
    // not the row's own, and -1 stands for that, as it does in the sheet.
    const double oldHeight = (flags & 0x0040) ? (qFromLittleEndian<quint16>(bytes + 6) & 0x7FFF) / 20.0 : -1.0;
    const bool oldHidden = flags & 0x0020;
    const int oldXf = (flags & 0x0080) ? qFromLittleEndian<quint16>(bytes + 14) & 0x0FFF : -1;
    const int xf = row.format >= 0 ? m_styles.xfIndex(row.format) : -1;
    if (row.height == oldHeight && row.hidden == oldHidden && xf == oldXf)
        return data;
    // Its outline level and collapsed state stay.
    const quint16 rest = qFromLittleEndian<quint16>(bytes + 14) & 0xF000;
    const bool customHeight = row.height >= 0.0 && row.height != sheet.defaultRowHeight();
    // The loaded default is already in twentieths of a point, so only the row's own height is
    // multiplied.
    BiffBytes::putU16(data, 6, quint16((customHeight ? std::lround(row.height * 20.0) : loaded.defaultRowHeight()) & 0x7FFF));
    // The mask 0x00E0 clears the bits for hidden, own height and own format, which are then set
    // from the sheet; the other flags pass through.
    BiffBytes::putU16(data, 12, quint16((flags & ~0x00E0) | (row.hidden ? 0x0020 : 0) | (customHeight ? 0x0040 : 0)
                                        | (xf >= 0 ? 0x0080 : 0)));
    BiffBytes::putU16(data, 14, quint16(rest | (xf >= 0 ? xf : XlsStyleTable::DefaultCellXf)));
    return data;
}

// The cell table is built first, because the extent and the DBCELL places it yields go into
// DIMENSIONS and INDEX. Columns, merges and links are then compared with the old ones, the old
// records are copied in order with the new ones put in at their places, and last the row, column
// and place fields are filled in.
QVector<QByteArray> XlsSheetWriter::rewrite(const QByteArray &old, qint64 start, qint64 end,
                                            const SpreadsheetSheet &sheet,
                                   const XlsSheetFilter &filter)
{
    using Record = XlsLoadedSheet::Record;
    // The cells carried take their place in the new table, and in the list
    // of them made here; a sheet written over carries none.
    const RowsRoom room = rowsRoom(sheet, 0);
    // The old size counts twice, once for the table and once for the list: a substream of 1000
    // bytes adds 1000 to each amount below.
    const double carried = sheet.isWrittenOver() ? 0.0 : 2.0 * double(end - start);
    BiffRecordStream table;
    takeRoom(table, room.records + carried / 2.0, room.strings + carried / 2.0);
    // Only the loaded cells not cleared are carried.
    const XlsLoadedSheet loaded(old, start, end, [&](int row, int firstColumn, int lastColumn) {
        // One column not cleared is enough to load a record of several; RowPieces leaves out the
        // cleared ones later.
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (!sheet.isCleared(row, c))
                return true;
        }
        return false;
    });
    const QVector<Record> &records = loaded.records();
    // The last record is taken as the EOF. It is the place of last resort for whatever finds no
    // better one.
    const int eofAt = records.size() - 1;

    // The new cell table, and the extent of its cells.
    RowPieces pieces(loaded, sheet);
    QVector<int> candidates;
    for (const auto &row : loaded.rows())
        candidates.append(row.first);
    for (int r = 0, count = qMin(int(sheet.rows().size()), MaximumRows); r < count; ++r) {
        const SpreadsheetRow &row = sheet.rows()[size_t(r)];
        // Rows that were loaded are in the list already, so each row is entered once.
        if ((!row.cells.empty() || row.hasSettings()) && loaded.rows().find(r) == loaded.rows().end())
            candidates.append(r);
    }
    // Loaded rows and new ones were listed one after the other, but the table needs them in
    // ascending order.
    std::sort(candidates.begin(), candidates.end());
    const auto rowRecord = [&](int r) {
        const QVector<TablePiece> &cells = pieces.of(r);
        int lastColumn = 0;
        for (const TablePiece &piece : cells)
            lastColumn = qMax(lastColumn, piece.lastColumn + 1);
        // cells refers to the list inside pieces, which stays valid here because rewrittenRow does
        // not ask for another row.
        return rewrittenRow(loaded, sheet, r, cells.isEmpty() ? 0 : cells.first().firstColumn, lastColumn);
    };
    // A row goes when it holds neither cells nor settings of its own.
    QVector<int> used;
    for (const int r : qAsConst(candidates)) {
        const QByteArray data = rowRecord(r);
        // The mask leaves out 0x0100, which rowData sets on every row it builds, so that bit alone
        // does not keep an empty row.
        if (!pieces.of(r).isEmpty() || (qFromLittleEndian<quint16>(data.constData() + 12) & 0x00F7))
            used.append(r);
    }
    // The columns of the cells; the rows of the cells and row records, as Excel counts them.
    int firstColumn = MaximumColumns;
    // Still -1 after the table is written if no cell was met, which DIMENSIONS uses below. Both
    // bounds are filled in by the cells function, so they mean nothing before writeRowBlocks has
    // run.
    int lastColumn = -1;
    const auto cells = [&](int r) {
        for (const TablePiece &piece : pieces.of(r)) {
            firstColumn = qMin(firstColumn, piece.firstColumn);
            lastColumn = qMax(lastColumn, piece.lastColumn);
            if (piece.written) {
                writeCell(table, sheet, r, *piece.written);
                continue;
            }
            const XlsLoadedSheet::Cell &cell = *piece.carried;
            if (piece.whole) {
                // Its records as they stand, each column in the format the sheet gives it.
                QByteArray bytes = old.mid(int(cell.at), int(cell.end - cell.at));
                // The places of the formats count from the record's data, so the header's four
                // bytes are added. A column for which the sheet has no cell keeps its old format.
                for (int c = piece.firstColumn; c <= piece.lastColumn; ++c) {
                    const SpreadsheetCell *now = pieces.sheetCell(r, c);
                    const int place = 4 + cell.xfOffset(c);
                    if (now && place + 2 <= bytes.size())
                        BiffBytes::putU16(bytes, place, m_styles.xfIndex(now->format));
                }
                table.append(bytes);
                continue;
            }
            // One column of a MULRK or MULBLANK record, the others cleared: a record of its own.
            const auto *data = reinterpret_cast<const uchar *>(old.constData()) + cell.at + 4;
            const int place = cell.xfOffset(piece.firstColumn);
            const SpreadsheetCell *now = pieces.sheetCell(r, piece.firstColumn);
            QByteArray single;
            appendCellStart(single, r, piece.firstColumn,
                            now ? m_styles.xfIndex(now->format) : qFromLittleEndian<quint16>(data + place));
            if (cell.type == MulRkRecord) {
                // A column of a MULRK record is a two-byte format and a four-byte value. The value
                // is the same as in an RK record and is copied unread.
                single.append(reinterpret_cast<const char *>(data + place + 2), 4);
                table.write(RkRecord, single);
            } else {
                table.write(BlankRecord, single);
            }
        }
    };
    QVector<qint64> dbCells;
    writeRowBlocks(table, used, rowRecord, cells, loaded.hasIndex() ? &dbCells : nullptr);

    QByteArray columns;
    const bool columnsChanged = rewriteColumns(loaded, sheet, &columns);
    QVector<SpreadsheetRange> merges;
    for (int i = 0; i < sheet.mergeCount(); ++i)
        merges.append(sheet.merge(i));
    // The lists are compared in order. When they are equal the old MERGEDCELLS records stay; when
    // they differ the old ones are dropped below, even if the sheet has no merges left.
    const bool mergesChanged = merges != loaded.merges();
    BiffRecordStream mergeRecords;
    if (mergesChanged)
        writeMerges(mergeRecords, sheet);
    // Links in cleared places are the sheet's, and so are those added to
    // the rows appended; elsewhere the file's.
    BiffRecordStream links;
    for (int i = 0; i < sheet.hyperlinkCount(); ++i) {
        const SpreadsheetRange range = sheet.hyperlink(i).range;
        if (sheet.isCleared(range.firstRow, range.firstColumn)
            || (sheet.keepsLoadedRows() && i >= sheet.keptHyperlinks()))
            writeHyperlink(links, sheet.hyperlink(i));
    }
    // Marks the old links whose first cell was cleared; the sheet's links written above take their
    // place.
    QVector<bool> dropped(records.size(), false);
    int linksPlace = -1;
    for (int i = 0; i < records.size(); ++i) {
        const Record &record = records.at(i);
        if (!record.own)
            continue;
        if (record.type == HyperlinkRecord && record.size >= 8) {
            const uchar *data = loaded.data(record);
            // A link record begins with its first row, last row and first column, so the first
            // cell's fields are at 0 and 4.
            dropped[i] = sheet.isCleared(qFromLittleEndian<quint16>(data), qFromLittleEndian<quint16>(data + 4));
        } else if (record.type == HyperlinkTooltipRecord && i > 0) {
            // A tooltip shares the fate of the record before it, so it does not outlive its link.
            dropped[i] = dropped.at(i - 1);
        } else {
            continue;
        }
        // New links go behind the last old link that stays.
        if (!dropped.at(i))
            linksPlace = i + 1;
    }

    // Where what the old records lack goes.
    const auto ofType = [](quint16 type) { return [type](const Record &record) { return record.type == type; }; };
    // These places are positions in the list of old records, and what is new goes in before the
    // record at that position. The old table's first record marks the spot even though that table
    // itself is left out.
    int tablePlace = firstRecord(records, [](const Record &record) { return record.inCellTable; });
    if (tablePlace < 0) {
        const int dimensions = firstRecord(records, ofType(DimensionsRecord));
        const int window = firstRecord(records, ofType(Window2Record));
        tablePlace = dimensions >= 0 ? dimensions + 1 : window >= 0 ? window : eofAt;
    }
    int columnsPlace = firstRecord(records, ofType(ColumnInfoRecord));
    if (columnsPlace < 0) {
        const int defaultWidth = firstRecord(records, ofType(DefaultColumnWidthRecord));
        const int after = firstRecord(records, [](const Record &record) { return isAfterColumns(record.type); });
        // Columns go behind the default width; without one, before the first record that must
        // follow them, and failing that before the cell table.
        columnsPlace = defaultWidth >= 0 ? defaultWidth + 1 : after >= 0 ? after : tablePlace;
    }
    int mergesPlace = firstRecord(records, ofType(MergedCellsRecord));
    if (mergesPlace < 0)
        mergesPlace = firstRecord(records, [](const Record &record) { return isAfterMerges(record.type); });
    if (mergesPlace < 0)
        mergesPlace = eofAt;
    if (linksPlace < 0)
        linksPlace = firstRecord(records, [](const Record &record) { return isAfterLinks(record.type); });
    if (linksPlace < 0)
        linksPlace = eofAt;

    // The new table is a piece of its own: it is never copied into the rest.
    QVector<QByteArray> substream;
    QByteArray out;
    qint64 done = 0; // the bytes of the pieces before out
    // These four places count from the start of the new substream, over all its pieces, and -1
    // means the record was not met.
    qint64 indexAt = -1;
    qint64 dimensionsAt = -1;
    qint64 defaultWidthAt = -1;
    qint64 tableAt = -1;
    // The table is complete by now, so the number of DBCELLs is known: five of them give 36 bytes.
    const int indexSize = 16 + 4 * dbCells.size();
    for (int i = 0; i < records.size(); ++i) {
        const Record &record = records.at(i);
        // What is new goes in before the test that drops old records, so it is written even when
        // the record at its place is left out. Where places coincide, the order of these checks
        // gives columns, table, merges and links.
        if (i == columnsPlace && columnsChanged)
            out.append(columns);
        if (i == tablePlace) {
            tableAt = done + out.size();
            substream.append(out);
            substream.append(table.bytes());
            done = tableAt + table.size();
            out.clear();
        }
        if (i == mergesPlace)
            out.append(mergeRecords.bytes());
        if (i == linksPlace)
            out.append(links.bytes());
        const bool own = record.own;
        // Only the sheet's own records are dropped here; a chart inside it is copied with its
        // records as they are.
        if (own && (record.inCellTable || dropped.at(i) || (record.type == ColumnInfoRecord && columnsChanged)
                    || (record.type == MergedCellsRecord && mergesChanged)))
            continue;
        if (filter.fitRecord(loaded, i, out))
            continue;
        if (own && record.type == IndexRecord && record.size >= 16 && indexAt < 0) {
            indexAt = done + out.size();
            // Zeros hold the place at the final size, so that all places noted after it stay right
            // when the fields are filled in at the end.
            appendRecord(out, IndexRecord, QByteArray(indexSize, '\0'));
            continue;
        }
        if (own && record.type == DefaultColumnWidthRecord)
            defaultWidthAt = done + out.size();
        if (own && record.type == DimensionsRecord && record.size >= DimensionsSize && dimensionsAt < 0)
            dimensionsAt = done + out.size();
        out.append(old.constData() + record.at, 4 + record.size);
    }
    substream.append(out);
    // A place counted over all the pieces, in the one that holds it (never the table).
    const auto put = [&substream](qint64 place, auto value) {
        // With pieces of 500, 9000 and 300 bytes, place 9510 is byte 10 of the third.
        for (QByteArray &piece : substream) {
            if (place < piece.size()) {
                // The type of the value passed decides how many bytes are written, which is why
                // the callers give quint16 for columns and quint32 for rows and places.
                if (sizeof(value) == 4)
                    BiffBytes::putU32(piece, int(place), quint32(value));
                else
                    BiffBytes::putU16(piece, int(place), quint16(value));
                return;
            }
            place -= piece.size();
        }
    };

    // The rows run from the first used one to one past the last, so used rows 3 to 8 give 3 and 9,
    // and a table without rows gives 0 and 0.
    const quint32 firstRow = used.isEmpty() ? 0 : quint32(used.first());
    const quint32 endRow = used.isEmpty() ? 0 : quint32(used.last() + 1);
    if (dimensionsAt >= 0) {
        const bool noCells = lastColumn < 0;
        const qint64 place = dimensionsAt + 4;
        put(place, firstRow);
        put(place + 4, endRow);
        // Without cells the bounds still hold their starting values, 256 and -1, so zeros are
        // written for them.
        put(place + 8, quint16(noCells ? 0 : firstColumn));
        put(place + 10, quint16(noCells ? 0 : lastColumn + 1));
    }
    if (indexAt >= 0) {
        const qint64 place = indexAt + 4;
        put(place + 4, firstRow);
        put(place + 8, endRow);
        // A sheet without a default width record gets 0 as its place.
        put(place + 12, quint32(qMax<qint64>(defaultWidthAt, 0)));
        // The places in dbCells count from the start of the table, so tableAt is added to make
        // them count from the substream's start.
        for (int i = 0; i < dbCells.size(); ++i)
            put(place + 16 + 4 * i, quint32(tableAt + dbCells.at(i)));
    }
    return substream;
}
