/*
 * Loads an .xls workbook into a SpreadsheetBook along one of two paths, chosen by the format of
 * its workbook stream. A BIFF8 stream is decoded straight from its records, sheet by sheet; other
 * streams go through the freexl library, whose values fill the places that the records give no
 * cell for. Both paths set m_records before they make cells, because the format, font and cell
 * helpers look up their data there, and both meet in addRecordSettings and appendRecordCell.
 * Formats and fonts are cached by record number, so cells that share a record share one object in
 * the book. A refused file gives false with a text in error, while memory running out is thrown as
 * std::bad_alloc.
 */
#include "io/spreadsheet/xlsbookreader.h"

#include "core/memoryceiling.h"
#include "io/spreadsheet/compoundfilecheck.h"
#include "io/spreadsheet/compoundfiletree.h"
#include "io/spreadsheet/compoundfilewriter.h"
#include "io/spreadsheet/numberformats.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsemptytexts.h"
#include "io/spreadsheet/xlsrecordcheck.h"
#include "io/spreadsheet/xlsworkbookstream.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <QtEndian>

#include <freexl.h>

#include <memory>

namespace {

// What the library keeps for each place of a sheet's grid: a type and a value.
constexpr double LibraryCellBytes = 16.0;

// Gives the user a text for a failed freexl_open; codes without a text of their own show their
// number. readThroughLibrary throws on FREEXL_INSUFFICIENT_MEMORY before it gets here.
QString freexlErrorText(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("file not found");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("insufficient memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("not an Excel .xls file");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("no workbook in the file");
    default:
        return QStringLiteral("invalid or damaged .xls file (error %1)").arg(code);
    }
}

// Closes the library's workbook on every path; a failed open may leave one
// that needs closing too.
struct WorkbookCloser
{
    // unique_ptr calls this only for a pointer that is not null, so an open that gave no workbook
    // closes nothing.
    void operator()(const void *handle) const { freexl_close(handle); }
};
using WorkbookHandle = std::unique_ptr<const void, WorkbookCloser>;

} // namespace

// Serves the cells whose value comes from the library, which have no format record to stand for.
// One format is made per kind of date: slot 0 for ShortDate, 1 for DateTime and 2 for the rest,
// which readSheet uses for Time. If the book adds no format the slot stays null, the result is
// null, and the next call tries again.
SpreadsheetFormat *XlsBookReader::dateFormat(SpreadsheetBook &book, int numberFormat)
{
    const int slot = numberFormat == NumberFormats::ShortDate ? 0 : numberFormat == NumberFormats::DateTime ? 1 : 2;
    if (!m_dateFormats[slot]) {
        m_dateFormats[slot] = book.addFormat();
        if (m_dateFormats[slot])
            m_dateFormats[slot]->setNumberFormat(numberFormat);
    }
    return m_dateFormats[slot];
}

// One format for each cell format record the cells use, standing for that
// record: a kept file saved again keeps its cells' formats as they were.
SpreadsheetFormat *XlsBookReader::xfFormat(SpreadsheetBook &book, int xf)
{
    // A reference into the cache, so the new format is stored as it is made. It has to stay valid
    // through readWholeFormat, which adds to m_fonts but not to m_xfFormats; keep it so.
    SpreadsheetFormat *&format = m_xfFormats[xf];
    if (!format) {
        format = book.addFormat();
        if (!format)
            return nullptr;
        const int numberFormat = m_records->formatOfXf(xf);
        const QString code = m_records->formatCode(numberFormat);
        // The file's own format code wins; the bare number is used where the records give no code
        // for it.
        if (!code.isEmpty())
            format->setNumberFormatCode(code);
        else
            format->setNumberFormat(numberFormat);
        format->setFileXf(xf);
        if (m_wholeFormats)
            readWholeFormat(book, *format, xf);
    }
    return format;
}

// The font of a cell format record, one for each font record.
SpreadsheetFont *XlsBookReader::fontOf(SpreadsheetBook &book, int font)
{
    SpreadsheetFont *&made = m_fonts[font];
    if (made)
        return made;
    // The fixed part takes 16 bytes: the attributes first, the length of the name at 14, its width
    // flag at 15 and the name itself from 16. A shorter record gives null, and the caller then
    // sets no font on the format.
    const QByteArray data = m_records->fontData(font);
    if (data.size() < 16)
        return nullptr;
    made = book.addFont();
    if (!made)
        return nullptr;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes + at); };
    // The height is stored in twentieths of a point: 220 gives 11 points.
    made->setSize(u16(0) / 20.0);
    made->setItalic(u16(2) & 0x02);
    made->setStrikeOut(u16(2) & 0x08);
    // For 0x7FFF no colour is set, so the font keeps the one it was made with.
    if (u16(4) != 0x7FFF)
        made->setColor(m_records->color(u16(4)));
    // The weight is a number, not a flag: 400 reads as regular, 700 as bold.
    made->setBold(u16(6) >= 600);
    made->setScript(u16(8) == 1 ? SpreadsheetFont::Script::Superscript
                    : u16(8) == 2 ? SpreadsheetFont::Script::Subscript
                                  : SpreadsheetFont::Script::Normal);
    switch (bytes[10]) {
    case 0x01:
        made->setUnderline(SpreadsheetFont::Underline::Single);
        break;
    case 0x02:
        made->setUnderline(SpreadsheetFont::Underline::Double);
        break;
    case 0x21:
        made->setUnderline(SpreadsheetFont::Underline::SingleAccounting);
        break;
    case 0x22:
        made->setUnderline(SpreadsheetFont::Underline::DoubleAccounting);
        break;
    default:
        made->setUnderline(SpreadsheetFont::Underline::None);
        break;
    }
    // The length counts characters, which take two bytes each when the flag is set: a wide name of
    // 5 characters needs 16 + 10 = 26 bytes. A name that would run past the record is not read,
    // and the font keeps the name it had.
    const int count = bytes[14];
    const bool wide = bytes[15] & 0x01;
    if (16 + count * (wide ? 2 : 1) <= data.size())
        made->setName(wide ? QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + 16), count)
                           : QString::fromLatin1(data.constData() + 16, count));
    return made;
}

// A cell format record's font, alignment, borders, fill and protection.
void XlsBookReader::readWholeFormat(SpreadsheetBook &book, SpreadsheetFormat &format, int xf)
{
    using Side = SpreadsheetFormat::Side;
    // The last field is the two bytes at 18, hence the minimum of 20. A shorter record leaves the
    // format with its number format alone.
    const QByteArray data = m_records->xfData(xf);
    if (data.size() < 20)
        return;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes + at); };
    if (SpreadsheetFont *font = fontOf(book, u16(0)))
        format.setFont(font);
    format.setLocked(u16(4) & 0x01);
    format.setHidden(u16(4) & 0x02);
    // Byte 6 packs three settings: 0x25 gives horizontal alignment 5, no wrap (bit 3 is clear) and
    // vertical alignment 2. Vertical values of 5 to 7 are taken as 4, so that the cast stays
    // within the range used here.
    format.setHorizontalAlignment(SpreadsheetFormat::HorizontalAlignment(bytes[6] & 0x07));
    format.setWrap(bytes[6] & 0x08);
    format.setVerticalAlignment(SpreadsheetFormat::VerticalAlignment(qMin((bytes[6] >> 4) & 0x07, 4)));
    format.setRotation(bytes[7]);
    format.setIndent(bytes[8] & 0x0F);
    format.setShrinkToFit(bytes[8] & 0x10);
    // The borders are packed into two 32-bit words. The first holds the four side styles in 4 bits
    // each, the left and right colours in 7 bits each from bits 16 and 23, and the diagonal
    // directions in bits 30 and 31. The second holds the top, bottom and diagonal colours from
    // bits 0, 7 and 14, then the diagonal style from bit 21 and the fill pattern from bit 26. Low
    // bits of 0x1021 in the first word mean left 1, right 2, top 0 and bottom 1.
    const quint32 lines = u32(10);
    const quint32 more = u32(14);
    // A side of style 0 is not drawn, so its colour bits are ignored and it gets an invalid
    // QColor.
    const auto border = [&](quint32 style, quint32 color) {
        return SpreadsheetFormat::Border{int(style), style > 0 ? m_records->color(int(color)) : QColor()};
    };
    format.setBorder(Side::Left, border(lines & 0x0F, (lines >> 16) & 0x7F));
    format.setBorder(Side::Right, border((lines >> 4) & 0x0F, (lines >> 23) & 0x7F));
    format.setBorder(Side::Top, border((lines >> 8) & 0x0F, more & 0x7F));
    format.setBorder(Side::Bottom, border((lines >> 12) & 0x0F, (more >> 7) & 0x7F));
    format.setBorder(Side::Diagonal, border((more >> 21) & 0x0F, (more >> 14) & 0x7F));
    // The two bits are independent: with both set, the cell has a line in each direction.
    const int diagonal = ((lines >> 30) & 0x01 ? int(SpreadsheetFormat::Diagonal::Down) : 0)
                         | ((lines >> 31) & 0x01 ? int(SpreadsheetFormat::Diagonal::Up) : 0);
    format.setDiagonal(SpreadsheetFormat::Diagonal(diagonal));
    // Six bits can hold up to 63; values above 18 are taken as 18.
    const int pattern = qMin(int((more >> 26) & 0x3F), 18);
    format.setFillPattern(pattern);
    // Both colours share one 16-bit field, 7 bits each: 0x20C0 gives foreground 64 and background
    // 65. Without a pattern they are not read.
    if (pattern > 0) {
        format.setPatternForeground(m_records->color(u16(18) & 0x7F));
        format.setPatternBackground(m_records->color((u16(18) >> 7) & 0x7F));
    }
}

// A cell as its record gives it; a formula as its last result.
void XlsBookReader::appendRecordCell(SpreadsheetBook &book, SpreadsheetSheet &sheet, const XlsCellRecords::Cell &known)
{
    if (known.kind == quint8(SpreadsheetCellKind::Empty))
        return;
    // Only the result of a formula is kept: FormulaNumber becomes a plain Number, and the formula
    // flag stays set just for a formula whose result is Blank.
    SpreadsheetCell cell;
    cell.column = known.column;
    cell.kind = known.kind == quint8(SpreadsheetCellKind::FormulaNumber) ? quint8(SpreadsheetCellKind::Number)
                                                                         : known.kind;
    cell.number = known.number;
    cell.text = known.text;
    // A formula without a result reads as one, as in an .xlsx sheet; the
    // cell's record, not its formula, is what a save carries over.
    cell.formula = known.formula && known.kind == quint8(SpreadsheetCellKind::Blank);
    if (SpreadsheetFormat *format = xfFormat(book, known.xf))
        cell.format = quint16(format->index());
    // appendCell needs the cells of a row in column order, so callers must pass the known cells in
    // the order in which they are sorted.
    sheet.appendCell(known.row, std::move(cell));
}

// Applies what the records say about a sheet apart from its cells. Both paths call it before they
// append the first cell.
void XlsBookReader::addRecordSettings(SpreadsheetBook &book, const XlsCellRecords::Sheet &known,
                                      SpreadsheetSheet &sheet)
{
    sheet.setLoadedEndRow(known.endRow);
    // Two opposite corners are enough to span a range: noting (2, 1) and (9, 5) makes the used
    // range start at row 2, column 1 and end at row 10, column 6, provided nothing lies further
    // out.
    if (known.hasUsedCells) {
        sheet.noteCellLeftOut(known.usedCells.firstRow, known.usedCells.firstColumn, false);
        sheet.noteCellLeftOut(known.usedCells.lastRow, known.usedCells.lastColumn, false);
    }
    if (known.hasValueCells) {
        sheet.noteCellLeftOut(known.valueCells.firstRow, known.valueCells.firstColumn, true);
        sheet.noteCellLeftOut(known.valueCells.lastRow, known.valueCells.lastColumn, true);
    }
    // Hidden state, height and format come from separate lists and may name the same row. Each
    // loop sets its own field of the row's settings, so none undoes another; the columns below
    // work the same way.
    for (const int row : known.hiddenRows)
        sheet.rowForWriting(row).hidden = true;
    for (auto it = known.rowHeights.constBegin(); it != known.rowHeights.constEnd(); ++it)
        sheet.rowForWriting(it.key()).height = it.value();
    for (auto it = known.rowXfs.constBegin(); it != known.rowXfs.constEnd(); ++it) {
        if (const SpreadsheetFormat *format = xfFormat(book, it.value()))
            sheet.rowForWriting(it.key()).format = format->index();
    }
    for (const int column : known.hiddenColumns)
        sheet.columnForWriting(column).hidden = true;
    for (auto it = known.columnWidths.constBegin(); it != known.columnWidths.constEnd(); ++it)
        sheet.columnForWriting(it.key()).width = it.value();
    for (auto it = known.columnXfs.constBegin(); it != known.columnXfs.constEnd(); ++it) {
        if (const SpreadsheetFormat *format = xfFormat(book, it.value()))
            sheet.columnForWriting(it.key()).format = format->index();
    }
    // addMerge refuses a range that overlaps one already merged, so of two overlapping ranges the
    // earlier stays. The refusal does not fail the load.
    for (const SpreadsheetRange &range : known.merges)
        sheet.addMerge(range);
    for (const SpreadsheetHyperlink &link : known.hyperlinks)
        sheet.addHyperlink(link.target, link.range);
}

// The book may already hold some sheets when this returns false, since a later sheet can fail
// after earlier ones were added; a caller must not take such a book as loaded.
bool XlsBookReader::read(const QString &path, SpreadsheetBook &book, const SpreadsheetBook::LoadOptions &options,
                         QString *error)
{
    // The file's streams are read into memory whole before the first of its
    // records: they must fit under the ceiling before they are.
    if (!MemoryCeiling::allowsBytes(double(QFileInfo(path).size())))
        throw std::bad_alloc();
    CompoundFileStream workbook;
    // A workbook saved again carries the file's other streams over: its
    // properties, macros and embedded objects. A list of sheets needs none.
    auto container = options.sizesOnly ? nullptr : std::make_shared<CompoundFileTree>();
    // The stream may go by either name. Its bytes, its name and whether it sat in the mini stream
    // come back in workbook, and the library path needs all three to write its copy.
    const QString problem = compoundFileProblem(path, {QStringLiteral("Workbook"), QStringLiteral("Book")}, &workbook,
                                                container.get());
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    bool read = false;
    if (XlsWorkbookStream::isBiff8(workbook.bytes)) {
        // What other readers refuse as damaged is refused here too.
        *error = xlsRecordProblem(workbook.bytes);
        // readRecords runs only when the check left error empty, so it starts from a stream whose
        // records passed.
        read = error->isEmpty() && readRecords(workbook, book, options, error);
    } else {
        read = readThroughLibrary(path, workbook, book, error);
    }
    // Handed over only after success. For a list of sheets the pointer is null.
    if (read)
        book.keepLoadedContainer(std::move(container));
    return read;
}

// First lists all sheets in the book, then picks those to read, then fills them one by one. The
// book must be empty at the start, because sheet i of the layout is later found as sheet i of the
// book.
bool XlsBookReader::readRecords(const CompoundFileStream &workbook, SpreadsheetBook &book,
                                const SpreadsheetBook::LoadOptions &options, QString *error)
{
    // Shared, since the book keeps the layout after the load for a later save.
    auto layout = std::make_shared<XlsWorkbookStream>();
    if (!layout->parse(workbook.bytes, error))
        return false;
    if (layout->isEncrypted()) {
        *error = QStringLiteral("the workbook is protected by a password");
        return false;
    }
    if (layout->sheets().isEmpty()) {
        *error = QStringLiteral("the workbook could not be read: no sheet was found in it");
        return false;
    }
    // The switches have to be set before the first readSheetAt, which is where the cells are read.
    m_records = std::make_unique<XlsCellRecords>(workbook.bytes, false);
    m_records->setReadsFormatOnlyCells(options.wholeFormats);
    m_records->setLeavesCellsOut(options.withoutCells || options.sizesOnly);
    m_wholeFormats = options.wholeFormats;
    book.setDate1904(m_records->isDate1904());
    for (const XlsWorkbookStream::Sheet &entry : layout->sheets()) {
        // Charts and other sheets are added too, though their contents are not read: leaving one
        // out would shift the indexes of the sheets after it. Any visibility other than 0 counts
        // as hidden.
        const auto kind = entry.type == 0   ? SpreadsheetBook::SheetKind::Worksheet
                          : entry.type == 2 ? SpreadsheetBook::SheetKind::Chart
                                            : SpreadsheetBook::SheetKind::Other;
        book.appendLoadedSheet(entry.name, kind)->setHidden(entry.visibility != 0);
    }
    // A workbook may hold many large sheets: only the one asked for is read.
    const int only = options.sheetToRead ? options.sheetToRead(book) : -1;
    // One flag for each sheet, in layout order. sheetToRead is asked after the sheets are listed,
    // so it can choose among them; if it gives -1, or the index of a sheet that is no worksheet,
    // no sheet is read.
    std::vector<bool> read(size_t(layout->sheets().size()), false);
    qint64 total = 0;
    for (int i = 0; i < layout->sheets().size(); ++i) {
        const XlsWorkbookStream::Sheet &entry = layout->sheets().at(i);
        read[size_t(i)] = entry.type == 0 && (!options.sheetToRead || i == only);
        if (read[size_t(i)])
            total += entry.end - entry.start;
    }
    // The workbook's records and the places of its texts are in memory now.
    if (options.progress)
        options.progress(0, total);
    qint64 done = 0;
    for (int i = 0; i < layout->sheets().size(); ++i) {
        if (!read[size_t(i)])
            continue;
        const XlsWorkbookStream::Sheet &entry = layout->sheets().at(i);
        // Reading the sheet's records is the first half of its progress,
        // making its cells the second: both grow the memory, and the
        // ceiling is checked as each reports.
        const qint64 half = (entry.end - entry.start) / 2;
        XlsCellRecords::Progress progress;
        // Progress is counted in bytes of the sheets read. With sheets of 1000 and 3000 bytes,
        // being halfway through the second one's records reports 1000 + 750 = 1750 of 4000, and
        // halfway through making its cells 1000 + 1500 + 750 = 3250. The lambda refers to
        // variables of this loop, so it must not be called once the pass is over. An unknown total
        // of 0 would otherwise divide by zero.
        if (options.progress)
            progress = [&](qint64 sheetDone, qint64 sheetTotal) {
                options.progress(done + (sheetTotal > 0 ? half * sheetDone / sheetTotal : 0), total);
            };
        XlsCellRecords::Sheet known = m_records->readSheetAt(*layout, i, progress);
        SpreadsheetSheet &sheet = *book.sheet(i);
        addRecordSettings(book, known, sheet);
        const qint64 cellCount = qint64(known.cells.size());
        qint64 made = 0;
        for (XlsCellRecords::Cell &cell : known.cells) {
            appendRecordCell(book, sheet, cell);
            // Drops the record's hold on the text, so that it does not stay in memory until the
            // whole sheet is done.
            cell.text = QString();
            if (options.progress && ++made % 4096 == 0)
                options.progress(done + half + half * made / cellCount, total);
        }
        // Adds the full length rather than two halves: for 1001 bytes these make only 1000, and
        // the last report would fall short of the total.
        done += entry.end - entry.start;
        if (options.progress)
            options.progress(done, total);
        // The ranges outlive the cells and row settings, so the sizes can still be asked for while
        // the memory is freed before the next sheet.
        if (options.sizesOnly)
            sheet.releaseCells();
    }
    // The flags go along so that the book knows which of its sheets were read.
    book.keepLoadedRecords(std::move(layout), std::move(read));
    return true;
}

bool XlsBookReader::readThroughLibrary(const QString &path, CompoundFileStream &workbook, SpreadsheetBook &book,
                                       QString *error)
{
    // The library trusts the container's tables and the lengths in the
    // records, and reads past its buffers on a damaged file.
    // It refuses a workbook kept in the mini stream, as programs other
    // than Excel write small ones, so it reads a copy that keeps the
    // workbook in regular sectors, padded as the copy pads it.
    if (workbook.inMiniStream)
        workbook.bytes.append(CompoundFileWriter::MinimumStreamSize - workbook.bytes.size(), '\0');
    // Counts places, not bytes: a grid of 1,000 rows by 50 columns has 50,000 places and so needs
    // 800,000 bytes at LibraryCellBytes each. The stream's own size is added in the test below.
    qint64 cellTableSize = 0;
    QString problem = xlsRecordProblem(workbook.bytes, &cellTableSize);
    // Opening the file makes a cell table for every sheet, as large as
    // the sheet's grid however few cells it holds, and the library reads
    // the workbook's records into memory of its own as well.
    if (problem.isEmpty()
        && !MemoryCeiling::allowsBytes(double(cellTableSize) * LibraryCellBytes + double(workbook.bytes.size())))
        problem = QStringLiteral("its sheets need more memory than the %1 GB allowed in 'Preferences'")
                      .arg(QString::number(MemoryCeiling::limitGB()));
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    // Made before the bytes are edited for the library in the steps that follow.
    m_records = std::make_unique<XlsCellRecords>(workbook.bytes);
    book.setDate1904(m_records->isDate1904());
    // Its cell tables reach only the values, not cells with only a format.
    const bool fitted = fitXlsDimensions(workbook.bytes);
    // Nor does it read a workbook with an empty text: such cells become blank in the copy.
    const bool copied = removeXlsEmptyTexts(workbook.bytes) || fitted || workbook.inMiniStream;
    // Declared before the handle and so destroyed after it: the library closes the copy before the
    // temporary file is removed. In the test for copied, removeXlsEmptyTexts must stay first,
    // because || would skip its edit if fitted were already true.
    QTemporaryFile copy;
    if (copied) {
        // The library opens the copy by its name, so bytes still in this object's buffer would be
        // lost to it without the flush.
        if (!copy.open() || !CompoundFileWriter::write(copy, workbook.name, workbook.bytes) || !copy.flush()) {
            *error = QStringLiteral("cannot copy the workbook: %1").arg(copy.errorString());
            return false;
        }
    }
    const QString readPath = copied ? copy.fileName() : path;
    const void *opened = nullptr;
    const int result = freexl_open(QFile::encodeName(readPath).constData(), &opened);
    // Takes ownership before the result is looked at, so the returns and the throw below all close
    // what was opened.
    const WorkbookHandle handle(opened);
    if (result == FREEXL_INSUFFICIENT_MEMORY)
        throw std::bad_alloc();
    if (result != FREEXL_OK) {
        *error = freexlErrorText(result);
        return false;
    }
    // The library gives no workbook, yet no error, when its records stop it.
    if (!handle) {
        *error = QStringLiteral("the workbook could not be read");
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("the workbook is protected by a password");
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        *error = QStringLiteral("the workbook could not be read: no sheet was found in it");
        return false;
    }
    for (unsigned int i = 0; i < sheets; ++i) {
        if (!readSheet(handle.get(), int(i), book, error))
            return false;
    }
    return true;
}

// Fills one sheet from two sources: at each place of the grid the cell from the records is used if
// there is one, otherwise the library's value.
bool XlsBookReader::readSheet(const void *handle, int index, SpreadsheetBook &book, QString *error)
{
    const char *name = nullptr;
    if (freexl_get_worksheet_name(handle, ushort(index), &name) != FREEXL_OK
        || freexl_select_active_worksheet(handle, ushort(index)) != FREEXL_OK) {
        *error = QStringLiteral("cannot read sheet %1").arg(index + 1);
        return false;
    }
    // The name is copied into a QString here, so the sheet does not depend on the library's
    // buffer.
    SpreadsheetSheet *sheet = book.appendLoadedSheet(QString::fromUtf8(name), SpreadsheetBook::SheetKind::Worksheet);
    const XlsCellRecords::Sheet &known = m_records->sheet(sheet->name());
    addRecordSettings(book, known, *sheet);
    size_t nextKnown = 0;
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Without dimensions the sheet stays in the book with its settings but no cells, and the load
    // goes on.
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return true;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            // Row and column form one number that sorts by row, then column: row 3, column 5 is 3
            // * 65536 + 5 = 196613. The known cells must be sorted by the same key, as nextKnown
            // only moves forward and would pass over one out of order.
            const quint32 key = (quint32(r) << 16) | c;
            while (nextKnown < known.cells.size() && known.cells[nextKnown].key() < key)
                ++nextKnown;
            // A known cell settles its place even when its kind is Empty: appendRecordCell then
            // adds nothing, and the library's value is not asked for.
            if (nextKnown < known.cells.size() && known.cells[nextKnown].key() == key) {
                appendRecordCell(book, *sheet, known.cells[nextKnown]);
                continue;
            }
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                continue;
            SpreadsheetCell cell;
            cell.column = c;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell.kind = quint8(SpreadsheetCellKind::Number);
                cell.number = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = quint8(SpreadsheetCellKind::Number);
                cell.number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.kind = quint8(SpreadsheetCellKind::Text);
                cell.text = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            // The library gives dates and times as text, which is parsed back and packed into a
            // serial number. "2024-03-05 06:00:00" yields the DateTime format, the date 2024-03-05
            // and the time 06:00.
            case FREEXL_CELL_TIME: {
                const QString text = QString::fromUtf8(value.value.text_value);
                int numberFormat = NumberFormats::Time;
                QDate date;
                QTime time;
                if (value.type == FREEXL_CELL_DATE) {
                    numberFormat = NumberFormats::ShortDate;
                    date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                } else if (value.type == FREEXL_CELL_DATETIME) {
                    numberFormat = NumberFormats::DateTime;
                    const QDateTime dateTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    date = dateTime.date();
                    time = dateTime.time();
                } else {
                    time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
                }
                // A cell with only a date leaves time invalid, and its hour() would be -1;
                // midnight stands in. The same happens when the text cannot be parsed.
                if (!time.isValid())
                    time = QTime(0, 0);
                // Without a valid date, as for a cell with only a time, zeros are packed for year,
                // month and day.
                const double serial = date.isValid()
                                          ? book.packDate(date.year(), date.month(), date.day(), time.hour(),
                                                          time.minute(), time.second(), 0)
                                          : book.packDate(0, 0, 0, time.hour(), time.minute(), time.second(), 0);
                // A negative serial is taken as a failure to pack the date; the place is left
                // without a cell.
                if (serial < 0.0)
                    continue;
                cell.kind = quint8(SpreadsheetCellKind::Number);
                cell.number = serial;
                // If no format can be had, the cell stays a number in the default format and no
                // longer shows as a date.
                if (SpreadsheetFormat *format = dateFormat(book, numberFormat))
                    cell.format = quint16(format->index());
                break;
            }
            // Other types make no cell, so empty places of the grid take no room in the sheet.
            default:
                continue;
            }
            sheet->appendCell(int(r), std::move(cell));
        }
    }
    return true;
}
