#include "io/spreadsheet/xlssheetwriter.h"

#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/biffrecordstream.h"
#include "io/spreadsheet/spreadsheetrange.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsformulacompiler.h"
#include "io/spreadsheet/xlssharedstringtable.h"
#include "io/spreadsheet/xlsstyletable.h"

#include <QtEndian>

#include <cmath>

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
constexpr int MergesPerRecord = 1026;
constexpr int MaximumRows = 65536;
constexpr int MaximumColumns = 256;

constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 IndexRecord = 0x020B;
constexpr quint16 HyperlinkTooltipRecord = 0x0800;

// The records of a sheet's cell table: its rows, cells and row index.
bool isCellTableRecord(quint16 type)
{
    switch (type) {
    case RowRecord:
    case BlankRecord:
    case 0x00BE: // MULBLANK
    case NumberRecord:
    case RkRecord:
    case 0x00BD: // MULRK
    case LabelSstRecord:
    case 0x0204: // LABEL
    case 0x00D6: // RSTRING
    case BoolErrRecord:
    case FormulaRecord:
    case StringRecord:
    case 0x0221: // ARRAY
    case 0x04BC: // SHRFMLA
    case 0x0236: // TABLE
    case DbCellRecord:
        return true;
    default:
        return false;
    }
}

// The cell table's records that begin with their row.
bool hasRowFirst(quint16 type)
{
    return isCellTableRecord(type) && type != StringRecord && type != DbCellRecord && type != 0x0221
           && type != 0x04BC && type != 0x0236;
}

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
        return true;
    default:
        return false;
    }
}

const char StandardLinkId[] = "\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B";
const char UrlMonikerId[] = "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B";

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

void appendCellStart(QByteArray &data, int row, int column, quint16 xf)
{
    BiffBytes::appendU16(data, quint16(row));
    BiffBytes::appendU16(data, quint16(column));
    BiffBytes::appendU16(data, xf);
}

// A formula's text result; a long one goes on in CONTINUE records, each
// starting with the byte that gives the width of its characters anew.
void writeTextResult(BiffRecordStream &stream, const QString &text)
{
    const bool oneByte = BiffBytes::fitsOneByteCharacters(text);
    const int width = oneByte ? 1 : 2;
    QByteArray data;
    BiffBytes::appendU16(data, quint16(text.size()));
    quint16 type = StringRecord;
    int done = 0;
    for (;;) {
        BiffBytes::appendU8(data, oneByte ? 0 : 1);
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
    BiffBytes::appendU16(rowHeight, quint16(std::lround(sheet.defaultRowHeight() * 20.0)));
    stream.write(DefaultRowHeightRecord, rowHeight);
    QByteArray columnWidth;
    BiffBytes::appendU16(columnWidth, 8);
    stream.write(DefaultColumnWidthRecord, columnWidth);
    writeColumns(stream, sheet);

    QByteArray dimensions;
    BiffBytes::appendU32(dimensions, quint32(qMin(sheet.firstRow(), MaximumRows)));
    BiffBytes::appendU32(dimensions, quint32(qMin(sheet.lastRow(), MaximumRows)));
    BiffBytes::appendU16(dimensions, quint16(qMin(sheet.firstColumn(), MaximumColumns)));
    BiffBytes::appendU16(dimensions, quint16(qMin(sheet.lastColumn(), MaximumColumns)));
    BiffBytes::appendU16(dimensions, 0);
    stream.write(DimensionsRecord, dimensions);

    writeRows(stream, sheet);

    QByteArray window;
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
    for (const SpreadsheetColumnRange &range : sheet.columnRanges()) {
        if (range.first >= MaximumColumns)
            break;
        const int first = range.first;
        const int last = qMin(range.last, MaximumColumns - 1);
        const SpreadsheetColumn &settings = range.settings;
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

void XlsSheetWriter::writeRows(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int firstRow,
                              QVector<qint64> *dbCells)
{
    const std::vector<SpreadsheetRow> &rows = sheet.rows();
    QVector<int> used;
    for (int r = qMax(0, firstRow), count = qMin(int(rows.size()), MaximumRows - m_rowShift); r < count; ++r) {
        if (!rows[size_t(r)].cells.empty() || rows[size_t(r)].hasSettings())
            used.append(r);
    }
    // Rows go in blocks of 32: their ROW records, then their cells, and
    // where the sheet keeps a row index, a DBCELL that finds them.
    for (int start = 0; start < used.size(); start += RowsPerBlock) {
        const int end = qMin(start + RowsPerBlock, used.size());
        const qint64 blockStart = stream.size();
        for (int i = start; i < end; ++i) {
            const int r = used.at(i);
            const SpreadsheetRow &row = rows[size_t(r)];
            int firstColumn = 0;
            int lastColumn = 0;
            if (!row.cells.empty()) {
                firstColumn = row.cells.front().column;
                lastColumn = qMin(int(row.cells.back().column) + 1, MaximumColumns);
            }
            const bool customHeight = row.height >= 0.0 && row.height != sheet.defaultRowHeight();
            QByteArray data;
            BiffBytes::appendU16(data, quint16(r + m_rowShift));
            BiffBytes::appendU16(data, quint16(firstColumn));
            BiffBytes::appendU16(data, quint16(lastColumn));
            BiffBytes::appendU16(data, quint16(std::lround((customHeight ? row.height : sheet.defaultRowHeight()) * 20.0) & 0x7FFF));
            BiffBytes::appendU16(data, 0);
            BiffBytes::appendU16(data, 0);
            BiffBytes::appendU16(data, quint16(0x0100 | (row.hidden ? 0x0020 : 0) | (customHeight ? 0x0040 : 0)
                                               | (row.format >= 0 ? 0x0080 : 0)));
            BiffBytes::appendU16(data, row.format >= 0 ? m_styles.xfIndex(row.format) : XlsStyleTable::DefaultCellXf);
            stream.write(RowRecord, data);
        }
        // Each row's first cell, counted from the end of the first ROW
        // record, then from the previous row's first cell.
        QByteArray offsets;
        qint64 previous = blockStart + 4 + RowRecordSize;
        for (int i = start; i < end; ++i) {
            const int r = used.at(i);
            const qint64 first = stream.size();
            BiffBytes::appendU16(offsets, quint16(qMin<qint64>(first - previous, 0xFFFF)));
            previous = first;
            for (const SpreadsheetCell &cell : rows[size_t(r)].cells) {
                if (cell.column < MaximumColumns)
                    writeCell(stream, sheet, r, cell);
            }
        }
        if (dbCells) {
            QByteArray data;
            BiffBytes::appendU32(data, quint32(stream.size() - blockStart));
            data.append(offsets);
            dbCells->append(stream.size());
            stream.write(DbCellRecord, data);
        }
    }
}

void XlsSheetWriter::writeCell(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int row,
                               const SpreadsheetCell &cell)
{
    if (cell.formula && writeFormula(stream, sheet, row, cell))
        return;
    const quint16 xf = m_styles.xfIndex(cell.format);
    QByteArray data;
    appendCellStart(data, row + m_rowShift, cell.column, xf);
    if (cell.formula) {
        // A formula the format cannot hold stays visible as its text.
        if (m_textFormulas++ == 0)
            m_firstTextFormula = QStringLiteral("cell %1 of sheet '%2'")
                                     .arg(spreadsheetCellName(row, cell.column), sheet.name());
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
        BiffBytes::appendU8(data, 0);
        stream.write(BoolErrRecord, data);
        break;
    case SpreadsheetCellKind::Error:
        BiffBytes::appendU8(data, errorCode(cell.text));
        BiffBytes::appendU8(data, 1);
        stream.write(BoolErrRecord, data);
        break;
    default:
        stream.write(BlankRecord, data);
        break;
    }
}

bool XlsSheetWriter::writeFormula(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int row,
                                  const SpreadsheetCell &cell)
{
    QByteArray tokens;
    if (!m_compiler.compile(sheet.readFormula(row, cell.column), &tokens) || tokens.size() > 0xFFFF)
        return false;
    QByteArray data;
    appendCellStart(data, row + m_rowShift, cell.column, m_styles.xfIndex(cell.format));
    const auto kind = SpreadsheetCellKind(cell.kind);
    const bool textResult = kind == SpreadsheetCellKind::Text && !cell.text.isEmpty();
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
    stream.write(FormulaRecord, data);
    if (textResult)
        writeTextResult(stream, cell.text.left(XlsSharedStringTable::MaximumLength));
    return true;
}

void XlsSheetWriter::writeMerges(BiffRecordStream &stream, const SpreadsheetSheet &sheet) const
{
    QVector<SpreadsheetRange> merges;
    for (int i = 0; i < sheet.mergeCount(); ++i) {
        const SpreadsheetRange range = sheet.merge(i);
        if (range.lastRow < MaximumRows && range.lastColumn < MaximumColumns)
            merges.append(range);
    }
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

void XlsSheetWriter::writeHyperlink(BiffRecordStream &stream, const SpreadsheetHyperlink &link)
{
    SpreadsheetRange range = link.range;
    range.firstRow += m_rowShift;
    range.lastRow += m_rowShift;
    if (range.lastRow >= MaximumRows || range.lastColumn >= MaximumColumns)
        return;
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
        BiffBytes::appendU32(data, quint32((address.size() + 1) * 2));
        BiffBytes::appendCharacters(data, address, false);
        BiffBytes::appendU16(data, 0);
    }
    if (!location.isEmpty())
        appendLinkString(data, location);
    // A link record goes on in no CONTINUE record: readers cannot open one
    // that does. The cell keeps its text without the link.
    if (data.size() > BiffRecordStream::MaximumRecordData) {
        if (m_linksLeftOut++ == 0)
            m_firstCellWithoutLink = spreadsheetCellName(range.firstRow, range.firstColumn);
        return;
    }
    stream.write(HyperlinkRecord, data);
}

QByteArray XlsSheetWriter::append(const QByteArray &old, qint64 start, qint64 end, const SpreadsheetSheet &sheet,
                                  int firstRow)
{
    // The sheet's own records, nested chart substreams skipped over.
    qint64 indexAt = -1;
    int indexSize = 0;
    qint64 dimensionsAt = -1;
    qint64 cellsEnd = -1;
    qint64 windowAt = -1;
    qint64 linksEnd = -1;
    qint64 beforeLinks = -1;
    qint64 eofAt = end;
    int recordRows = 0;
    QVector<qint64> oldDbCells;
    bool inCells = false;
    int depth = 0;
    for (qint64 at = start; at + 4 <= end;) {
        const auto *bytes = reinterpret_cast<const uchar *>(old.constData()) + at;
        const quint16 type = qFromLittleEndian<quint16>(bytes);
        const int size = qFromLittleEndian<quint16>(bytes + 2);
        const qint64 next = at + 4 + size;
        if (type == BofRecord)
            ++depth;
        const bool own = depth == 1 && type != BofRecord;
        if (type == EofRecord && --depth == 0) {
            eofAt = at;
            break;
        }
        if (!own) {
            at = next;
            continue;
        }
        if (type == ContinueRecord) {
            if (inCells)
                cellsEnd = next;
            at = next;
            continue;
        }
        inCells = isCellTableRecord(type);
        if (inCells) {
            cellsEnd = next;
            if (type == DbCellRecord)
                oldDbCells.append(at);
            else if (hasRowFirst(type) && size >= 2)
                recordRows = qMax(recordRows, qFromLittleEndian<quint16>(bytes + 4) + 1);
        } else if (type == IndexRecord && indexAt < 0 && size >= 16) {
            indexAt = at;
            indexSize = size;
        } else if (type == DimensionsRecord && size >= 14) {
            dimensionsAt = at;
        } else if (type == Window2Record && windowAt < 0) {
            windowAt = at;
        } else if (type == HyperlinkRecord || (type == HyperlinkTooltipRecord && linksEnd == at)) {
            linksEnd = next;
        } else if (beforeLinks < 0 && isAfterLinks(type)) {
            beforeLinks = at;
        }
        at = next;
    }
    if (cellsEnd < 0)
        cellsEnd = dimensionsAt >= 0 ? dimensionsAt + 4 + 14 : windowAt >= 0 ? windowAt : eofAt;
    if (linksEnd < 0)
        linksEnd = beforeLinks >= 0 ? beforeLinks : eofAt;
    linksEnd = qMax(linksEnd, cellsEnd);

    // Rows the sheet's records hold below those read (cells with only a
    // format) push the new rows further down.
    m_rowShift = qMax(0, recordRows - firstRow);
    BiffRecordStream rows;
    QVector<qint64> newDbCells;
    writeRows(rows, sheet, firstRow, indexAt >= 0 ? &newDbCells : nullptr);
    BiffRecordStream links;
    for (int i = 0; i < sheet.hyperlinkCount(); ++i) {
        if (sheet.hyperlink(i).range.firstRow >= firstRow)
            writeHyperlink(links, sheet.hyperlink(i));
    }

    // The extent of the rows and columns added.
    int addedFirstRow = -1;
    int addedLastRow = -1;
    int addedFirstColumn = MaximumColumns;
    int addedLastColumn = 0;
    const std::vector<SpreadsheetRow> &modelRows = sheet.rows();
    for (int r = qMax(0, firstRow), count = qMin(int(modelRows.size()), MaximumRows - m_rowShift); r < count; ++r) {
        const std::vector<SpreadsheetCell> &cells = modelRows[size_t(r)].cells;
        if (cells.empty() || cells.front().column >= MaximumColumns)
            continue;
        if (addedFirstRow < 0)
            addedFirstRow = r + m_rowShift;
        addedLastRow = r + m_rowShift;
        addedFirstColumn = qMin<int>(addedFirstColumn, cells.front().column);
        addedLastColumn = qMax(addedLastColumn, qMin(int(cells.back().column), MaximumColumns - 1));
    }
    for (int r = qMax(firstRow, MaximumRows - m_rowShift); r < int(modelRows.size()); ++r) {
        if (!modelRows[size_t(r)].cells.empty())
            ++m_rowsLeftOut;
    }
    m_rowShift = 0;

    const int newIndexSize = indexAt >= 0 ? 16 + 4 * (oldDbCells.size() + newDbCells.size()) : 0;
    const int shift = indexAt >= 0 ? newIndexSize - indexSize : 0;
    // Where a record of the old substream lands in the new one.
    auto moved = [&](qint64 at) { return at - start + (indexAt >= 0 && at > indexAt ? shift : 0); };

    QByteArray out;
    out.reserve(int(end - start + shift + rows.size() + links.size()));
    if (indexAt >= 0) {
        const char *fields = old.constData() + indexAt + 4;
        const quint32 oldFirst = qFromLittleEndian<quint32>(fields + 4);
        const quint32 oldLast = qFromLittleEndian<quint32>(fields + 8);
        const quint32 columnWidth = qFromLittleEndian<quint32>(fields + 12);
        QByteArray data;
        BiffBytes::appendU32(data, 0);
        BiffBytes::appendU32(data, oldLast > 0 || addedFirstRow < 0 ? oldFirst : quint32(addedFirstRow));
        BiffBytes::appendU32(data, addedFirstRow < 0 ? oldLast : quint32(addedLastRow + 1));
        // The places held count from the old stream's start; here from the substream's.
        BiffBytes::appendU32(data, columnWidth >= quint32(start) && columnWidth < quint32(end)
                                       ? quint32(moved(columnWidth))
                                       : 0);
        for (const qint64 at : qAsConst(oldDbCells))
            BiffBytes::appendU32(data, quint32(moved(at)));
        const qint64 rowsAt = moved(cellsEnd);
        for (const qint64 at : qAsConst(newDbCells))
            BiffBytes::appendU32(data, quint32(rowsAt + at));
        out.append(old.constData() + start, int(indexAt - start));
        BiffRecordStream record;
        record.write(IndexRecord, data);
        out.append(record.bytes());
        out.append(old.constData() + indexAt + 4 + indexSize, int(cellsEnd - (indexAt + 4 + indexSize)));
    } else {
        out.append(old.constData() + start, int(cellsEnd - start));
    }
    if (dimensionsAt >= 0 && addedFirstRow >= 0) {
        const int place = int(moved(dimensionsAt)) + 4;
        const quint32 oldFirst = qFromLittleEndian<quint32>(out.constData() + place);
        const quint32 oldLast = qFromLittleEndian<quint32>(out.constData() + place + 4);
        const quint16 oldFirstColumn = qFromLittleEndian<quint16>(out.constData() + place + 8);
        const quint16 oldLastColumn = qFromLittleEndian<quint16>(out.constData() + place + 10);
        const bool wasEmpty = oldLast == 0;
        BiffBytes::putU32(out, place, wasEmpty ? quint32(addedFirstRow) : oldFirst);
        BiffBytes::putU32(out, place + 4, qMax(oldLast, quint32(addedLastRow + 1)));
        BiffBytes::putU16(out, place + 8, wasEmpty ? quint16(addedFirstColumn) : qMin(oldFirstColumn, quint16(addedFirstColumn)));
        BiffBytes::putU16(out, place + 10, wasEmpty ? quint16(addedLastColumn + 1)
                                                    : qMax(oldLastColumn, quint16(addedLastColumn + 1)));
    }
    out.append(rows.bytes());
    out.append(old.constData() + cellsEnd, int(linksEnd - cellsEnd));
    out.append(links.bytes());
    out.append(old.constData() + linksEnd, int(end - linksEnd));
    return out;
}
