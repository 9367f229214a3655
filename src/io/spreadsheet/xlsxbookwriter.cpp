/*
 * Turns a workbook held in memory into an .xlsx file: write() opens a temporary file, has
 * libxlsxwriter fill it sheet by sheet, closes it, checks it, corrects it and puts it in place.
 * writeSheet() sends columns, merged ranges, rows, cells and links in the order the library's
 * streaming mode needs, and takes its formats from formatFor(), which makes them on first use.
 * What the library cannot express, such as error values or the last digits of some numbers, is
 * collected in m_patches along the way and applied to the closed file. These steps share the book,
 * the library's workbook and the sheet number as members.
 */
#include "io/spreadsheet/xlsxbookwriter.h"

#include "core/codepoints.h"
#include "io/outputfile.h"
#include "io/ownfiles.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxcheck.h"
#include "io/spreadsheet/xlsxsharedstrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>

#include <locale.h>

namespace {

// The library prints the numbers of the file (margins, widths, heights)
// through the C library, in the thread's numeric locale: under a machine
// locale with decimal commas they would read "0,7", which the format does
// not allow. For the time of a write the thread's numbers take the C form;
// its other categories stay as they were.
class CNumbersInThread
{
public:
    // Switches the calling thread to a copy of its locale whose numeric part is C. If either
    // locale call fails, m_numbers stays null, the thread keeps its locale and the destructor has
    // nothing to undo.
    CNumbersInThread()
    {
        // With a null argument uselocale just reports the current locale. It is duplicated because
        // newlocale takes over the base it is given, and the thread's own locale must stay intact
        // for the way back.
        const locale_t base = duplocale(uselocale(locale_t(nullptr)));
        if (base == locale_t(nullptr))
            return;
        m_numbers = newlocale(LC_NUMERIC_MASK, "C", base);
        // On success newlocale has consumed base, and m_numbers is the one handle left to free; on
        // failure base is untouched and still has to be freed here.
        if (m_numbers == locale_t(nullptr)) {
            freelocale(base);
            return;
        }
        m_previous = uselocale(m_numbers);
    }
    ~CNumbersInThread()
    {
        if (m_numbers == locale_t(nullptr))
            return;
        // The thread must leave m_numbers before it is freed, as a locale in use may not be freed.
        uselocale(m_previous);
        freelocale(m_numbers);
    }
    // A copy would free the same locale a second time.
    CNumbersInThread(const CNumbersInThread &) = delete;
    CNumbersInThread &operator=(const CNumbersInThread &) = delete;

private:
    locale_t m_numbers = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
};

// QColor keeps alpha in the top byte, which the library's color does not have: opaque red,
// 0xFFFF0000, becomes 0xFF0000. Callers test isValid() first, because an invalid color would come
// out as black.
lxw_color_t rgbOf(const QColor &color)
{
    return lxw_color_t(color.rgb() & 0xFFFFFF);
}

// The library numbers horizontal and vertical alignments in one enumeration, so the vertical ones
// need this mapping, while formatFor() casts the horizontal ones directly. A value not listed
// falls back to bottom.
uint8_t verticalAlignment(SpreadsheetFormat::VerticalAlignment alignment)
{
    switch (alignment) {
    case SpreadsheetFormat::VerticalAlignment::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case SpreadsheetFormat::VerticalAlignment::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case SpreadsheetFormat::VerticalAlignment::Justify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case SpreadsheetFormat::VerticalAlignment::Distributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    default:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    }
}

// The file format's angle (0..90 up, 91..180 down, 255 stacked) as the
// library takes it (-90..90, 270 stacked).
int16_t rotationAngle(int rotation)
{
    // 255 is a mark and not an angle, so it is caught before the arithmetic below.
    if (rotation == 255)
        return 270;
    // 45 stays 45, 91 becomes -1 and 180 becomes -90.
    return int16_t(rotation > 90 ? 90 - rotation : rotation);
}

// Passes on just what the font states; an empty name, a size of zero or an invalid color leaves
// the library's default. Underline and script are cast, so their enumerators must keep the
// library's numbers.
void applyFont(lxw_format *format, const SpreadsheetFont &font)
{
    if (!font.name().isEmpty())
        format_set_font_name(format, font.name().toUtf8().constData());
    if (font.size() > 0.0)
        format_set_font_size(format, font.size());
    if (font.bold())
        format_set_bold(format);
    if (font.italic())
        format_set_italic(format);
    if (font.strikeOut())
        format_set_font_strikeout(format);
    if (font.underline() != SpreadsheetFont::Underline::None)
        format_set_underline(format, uint8_t(font.underline()));
    if (font.script() != SpreadsheetFont::Script::Normal)
        format_set_font_script(format, uint8_t(font.script()));
    if (font.color().isValid())
        format_set_font_color(format, rgbOf(font.color()));
}

void applyBorders(lxw_format *format, const SpreadsheetFormat &source)
{
    using Side = SpreadsheetFormat::Side;
    using SetStyle = void (*)(lxw_format *, uint8_t);
    using SetColor = void (*)(lxw_format *, lxw_color_t);
    // Pairs each side with its two library setters, so that one loop treats them alike; a further
    // side needs just a row here.
    const struct
    {
        Side side;
        SetStyle setStyle;
        SetColor setColor;
    } sides[] = {
        {Side::Left, format_set_left, format_set_left_color},
        {Side::Right, format_set_right, format_set_right_color},
        {Side::Top, format_set_top, format_set_top_color},
        {Side::Bottom, format_set_bottom, format_set_bottom_color},
        {Side::Diagonal, format_set_diag_border, format_set_diag_color},
    };
    for (const auto &entry : sides) {
        const SpreadsheetFormat::Border border = source.border(entry.side);
        // Without a line style there is no line, and its color is not passed on either.
        if (border.style <= 0)
            continue;
        entry.setStyle(format, uint8_t(border.style));
        if (border.color.isValid())
            entry.setColor(format, rgbOf(border.color));
    }
    // The diagonal's line style and color were set in the loop; which way it runs is a separate
    // property of the library's format.
    if (source.diagonal() != SpreadsheetFormat::Diagonal::None)
        format_set_diag_type(format, uint8_t(source.diagonal()));
}

// Excel holds at most this many characters in a cell; the library writes
// nothing at all for a longer text, so the rest is cut off, on a whole
// character. The library escapes control characters but NUL, which would
// end its text.
constexpr int MaximumCellText = 32767;

QByteArray cellText(const QString &text)
{
    return XlsxSharedStrings::escape(leftWholeCharacters(text, MaximumCellText), false).toUtf8();
}

// The content type of the workbook part for a file of the extension; empty
// for the plain workbook the library writes.
QByteArray workbookContentType(const QString &suffix)
{
    // The comparison is in lower case; write() lowers the suffix first, so "Book.XLSM" matches
    // too.
    if (suffix == QLatin1String("xlsm"))
        return "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
    if (suffix == QLatin1String("xltx"))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
    if (suffix == QLatin1String("xltm"))
        return "application/vnd.ms-excel.template.macroEnabled.main+xml";
    return QByteArray();
}

// Addresses inside the workbook are written "#Sheet!A1"; the library marks
// them with its own prefix.
QByteArray libraryUrl(const QString &target)
{
    // "#Sheet1!A1" becomes "internal:Sheet1!A1"; other targets pass through as UTF-8.
    if (target.startsWith(QLatin1Char('#')))
        return QByteArrayLiteral("internal:") + target.mid(1).toUtf8();
    return target.toUtf8();
}

// The rows the finished sheet must hold at least: those with a value that
// is always written, inside the rows and columns a worksheet has.
int rowsWithValues(const SpreadsheetSheet &sheet)
{
    // Formulas, errors and empty cells do not count, so the result is a lower bound for the check
    // and not the exact number of rows. Three rows holding 5, nothing, and "x" beside "y" give 2,
    // since a row counts once however many values it has.
    int count = 0;
    const std::vector<SpreadsheetRow> &rows = sheet.rows();
    for (size_t r = 0; r < rows.size() && r < size_t(LXW_ROW_MAX); ++r) {
        for (const SpreadsheetCell &cell : rows[r].cells) {
            const auto kind = SpreadsheetCellKind(cell.kind);
            const bool value = kind == SpreadsheetCellKind::Number || kind == SpreadsheetCellKind::Boolean
                               || (kind == SpreadsheetCellKind::Text && !cell.text.isEmpty());
            if (!cell.formula && value && cell.column < LXW_COL_MAX) {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace

// Returns the library's format for an index of the book, built on the first request and reused
// after that. Index 0 and indexes outside the book's formats give null, which the library takes as
// its default format. The pointers belong to m_workbook and are invalid once it is closed.
lxw_format *XlsxBookWriter::formatFor(int index)
{
    if (index <= 0 || index >= int(m_formats.size()))
        return nullptr;
    if (m_formatMade[size_t(index)])
        return m_formats[size_t(index)];
    m_formatMade[size_t(index)] = true;
    const SpreadsheetFormat *source = m_book->format(index);
    lxw_format *format = workbook_add_format(m_workbook);
    if (source->font())
        applyFont(format, *source->font());
    // A format code wins over a built-in number. The number is passed in 8 bits, so one of 256 or
    // more is left out; cast, 256 would turn into 0.
    if (!source->numberFormatCode().isEmpty())
        format_set_num_format(format, source->numberFormatCode().toUtf8().constData());
    else if (source->numberFormat() > 0 && source->numberFormat() < 256)
        format_set_num_format_index(format, uint8_t(source->numberFormat()));
    if (source->horizontalAlignment() != SpreadsheetFormat::HorizontalAlignment::General)
        format_set_align(format, uint8_t(source->horizontalAlignment()));
    if (source->verticalAlignment() != SpreadsheetFormat::VerticalAlignment::Bottom)
        format_set_align(format, verticalAlignment(source->verticalAlignment()));
    if (source->wrap())
        format_set_text_wrap(format);
    if (source->shrinkToFit())
        format_set_shrink(format);
    if (source->indent() > 0)
        format_set_indent(format, uint8_t(source->indent()));
    if (source->rotation() != 0)
        format_set_rotation(format, rotationAngle(source->rotation()));
    applyBorders(format, *source);
    // Colors are passed on only along with a pattern, because the library turns a color set alone
    // into a solid fill.
    if (source->fillPattern() > 0) {
        format_set_pattern(format, uint8_t(source->fillPattern()));
        if (source->patternForeground().isValid())
            format_set_fg_color(format, rgbOf(source->patternForeground()));
        if (source->patternBackground().isValid())
            format_set_bg_color(format, rgbOf(source->patternBackground()));
    }
    // Cells are locked unless told otherwise, so just the exception is passed on.
    if (!source->locked())
        format_set_unlocked(format);
    if (source->hidden())
        format_set_hidden(format);
    m_formats[size_t(index)] = format;
    return format;
}

// The order of the steps matters: fill, close, check, patch, place. The target is touched in the
// last step alone, and each failure before it returns with *error set.
bool XlsxBookWriter::write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error)
{
    // Held for the whole function, as the library prints numbers both while rows stream and in
    // workbook_close(), and keepExact() must print in the same locale to foresee the result.
    const CNumbersInThread numbers;
    m_book = &book;
    m_sheetRows.clear();
    // One empty slot per format of the book. Pointers from an earlier write must not survive,
    // since they went away with that workbook.
    m_formats.assign(size_t(book.formatCount()), nullptr);
    m_formatMade.assign(size_t(book.formatCount()), false);
    m_patches.setDate1904(book.isDate1904());
    // Excel opens a file only as the kind of workbook its extension names.
    m_patches.setWorkbookContentType(workbookContentType(QFileInfo(path).suffix().toLower()));

    // Through a link the file it leads to is replaced, as for the other formats.
    ReplacementFile replacement(path);
    // Kept open, and so marked, until it is placed.
    if (!replacement.open()) {
        *error = replacement.errorString();
        return false;
    }
    const QTemporaryFile &temporary = replacement.file();
    const QFileInfo info(replacement.target());

    // The mode holds for the whole workbook, so a single merged range on one sheet turns streaming
    // off for the others as well.
    bool streaming = true;
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheet(i)->mergeCount() > 0)
            streaming = false;
    }
    // The library's working files go beside the workbook, not to a shared
    // temporary folder that may be full while the workbook's disk is not.
    const QByteArray temporaryFolder = QFile::encodeName(info.absolutePath());
    lxw_workbook_options options = {};
    options.constant_memory = streaming ? LXW_TRUE : LXW_FALSE;
    // The option wants a pointer to non-const; temporaryFolder is a local of this function, so its
    // bytes outlive the workbook_close() below.
    options.tmpdir = const_cast<char *>(temporaryFolder.constData());
    // ZIP64 lifts the 4 GB limit that plain ZIP sets on a part and on the file.
    options.use_zip64 = LXW_TRUE;
    const QByteArray fileName = QFile::encodeName(temporary.fileName());
    m_workbook = workbook_new_opt(fileName.constData(), &options);
    if (!m_workbook) {
        *error = QStringLiteral("cannot create the workbook");
        return false;
    }

    // Hidden sheets are gathered first and hidden after the loop, because that depends on whether
    // another sheet is visible.
    lxw_worksheet *firstVisible = nullptr;
    QList<lxw_worksheet *> hidden;
    for (int i = 0; i < book.sheetCount(); ++i) {
        // Charts and other sheet kinds have no cells to write.
        if (book.sheetKind(i) != SpreadsheetBook::SheetKind::Worksheet)
            continue;
        const SpreadsheetSheet *sheet = book.sheet(i);
        lxw_worksheet *worksheet = workbook_add_worksheet(m_workbook, sheet->name().toUtf8().constData());
        if (!worksheet) {
            *error = QStringLiteral("the sheet name '%1' is refused").arg(sheet->name());
            // Closing frees the library's workbook. What it writes lands in the temporary file,
            // which is not placed.
            workbook_close(m_workbook);
            return false;
        }
        // Raised before writeSheet(), whose patches are filed under this number. Chart sheets
        // skipped above do not raise it, so it keeps step with the library's numbering of its
        // sheet parts.
        ++m_sheetNumber;
        writeSheet(*sheet, worksheet, streaming);
        m_sheetRows.push_back(rowsWithValues(*sheet));
        if (sheet->isHidden())
            hidden.append(worksheet);
        else if (!firstVisible)
            firstVisible = worksheet;
    }
    // Left alone, the library would activate the first sheet, which may be a hidden one. When all
    // worksheets are hidden this branch is not taken and they are written visible, as Excel needs
    // a sheet to show.
    if (firstVisible) {
        worksheet_activate(firstVisible);
        worksheet_set_first_sheet(firstVisible);
        for (lxw_worksheet *worksheet : qAsConst(hidden))
            worksheet_hide(worksheet);
    } else if (book.sheetCount() == 0 || hidden.isEmpty()) {
        // A workbook needs a sheet; Excel cannot open one without.
        if (!workbook_add_worksheet(m_workbook, nullptr)) {
            *error = QStringLiteral("cannot add a sheet to the workbook");
            workbook_close(m_workbook);
            return false;
        }
        // The added sheet gets its entry too, with no rows required, so that the list matches the
        // worksheets in the file.
        m_sheetRows.push_back(0);
    }

    // Cleared so that a value left from an earlier call is not taken for the reason of this one,
    // and read right after the close, before other calls can change it.
    errno = 0;
    const lxw_error result = workbook_close(m_workbook);
    const int systemError = errno;
    // The close has freed the workbook with its sheets and formats, even when it failed.
    m_workbook = nullptr;
    // The reason is picked from the most to the least telling: the system's error for a failed ZIP
    // operation, then what writeFailureIn() reports for the folder, then the library's own
    // message.
    if (result != LXW_NO_ERROR) {
        // A file that could not be written (a full disk) has the system's reason.
        const QString reason = writeFailureIn(info.absolutePath());
        *error = result == LXW_ERROR_ZIP_FILE_OPERATION && systemError != 0
                     ? QString::fromLocal8Bit(std::strerror(systemError))
                     : !reason.isEmpty() ? reason : QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    // Its working files may have failed without a word: the workbook is read
    // back before it replaces anything.
    QString problem;
    // Rows lost on the way show as fewer than rowsWithValues() counted. The check comes before the
    // patches, so these are applied to a file that has passed it.
    if (!checkWrittenXlsx(temporary.fileName(), m_sheetRows, &problem)) {
        const QString reason = writeFailureIn(info.absolutePath());
        *error = reason.isEmpty() ? problem : reason;
        return false;
    }
    if (!m_patches.isEmpty() && !m_patches.apply(temporary.fileName(), error))
        return false;
    if (replacement.place(mode))
        return true;
    *error = replacement.errorString();
    return false;
}

void XlsxBookWriter::writeColumns(const SpreadsheetSheet &sheet, lxw_worksheet *worksheet)
{
    // A negative width stands for a column without a width of its own, which gets the library's
    // default while its format and hidden state still apply.
    for (const SpreadsheetColumnRange &range : sheet.columnRanges()) {
        const SpreadsheetColumn &settings = range.settings;
        lxw_row_col_options options = {};
        options.hidden = settings.hidden ? 1 : 0;
        worksheet_set_column_opt(worksheet, lxw_col_t(range.first), lxw_col_t(range.last),
                                 settings.width >= 0.0 ? settings.width : LXW_DEF_COL_WIDTH,
                                 formatFor(settings.format), &options);
    }
}

// Writes the cell through the library and adds a patch where the file needs something else. For a
// formula, the kind describes its stored result: one that is true goes out as the number 1 and is
// then patched to type "b" with its formula kept.
void XlsxBookWriter::writeCell(lxw_worksheet *worksheet, const SpreadsheetSheet &sheet, int row,
                               const SpreadsheetCell &cell)
{
    const lxw_row_t r = lxw_row_t(row);
    const lxw_col_t c = lxw_col_t(cell.column);
    lxw_format *format = formatFor(cell.format);
    const double number = cell.number;
    if (cell.formula) {
        const QByteArray formula = sheet.readFormula(row, cell.column).toUtf8();
        switch (SpreadsheetCellKind(cell.kind)) {
        case SpreadsheetCellKind::Text:
            worksheet_write_formula_str(worksheet, r, c, formula.constData(), format,
                                        cellText(cell.text).constData());
            break;
        case SpreadsheetCellKind::FormulaNumber:
            worksheet_write_formula_num(worksheet, r, c, formula.constData(), format, number);
            keepExact(row, cell.column, number);
            break;
        case SpreadsheetCellKind::Boolean:
            worksheet_write_formula_num(worksheet, r, c, formula.constData(), format, number);
            setCell(row, cell.column, "b", true, number != 0.0 ? "1" : "0");
            break;
        case SpreadsheetCellKind::Error:
            worksheet_write_formula(worksheet, r, c, formula.constData(), format);
            // The text is escaped here because the patch puts its value into the XML as it is.
            setCell(row, cell.column, "e", true, cell.text.toHtmlEscaped().toUtf8());
            break;
        default:
            // Its result is known only once a spreadsheet program calculates it.
            worksheet_write_formula(worksheet, r, c, formula.constData(), format);
            // The null value removes the result altogether; the library writes 0 for a formula
            // without one, which would look like a calculated value.
            setCell(row, cell.column, QByteArray(), true, QByteArray());
            break;
        }
        return;
    }
    switch (SpreadsheetCellKind(cell.kind)) {
    case SpreadsheetCellKind::Text:
        worksheet_write_string(worksheet, r, c, cellText(cell.text).constData(), format);
        break;
    case SpreadsheetCellKind::Number:
    case SpreadsheetCellKind::FormulaNumber:
        worksheet_write_number(worksheet, r, c, number, format);
        keepExact(row, cell.column, number);
        break;
    case SpreadsheetCellKind::Boolean:
        worksheet_write_boolean(worksheet, r, c, cell.number != 0.0, format);
        break;
    // The 0 is there to make the library write a cell with this format, which the patch can then
    // find and refill.
    case SpreadsheetCellKind::Error:
        // The library writes no error values: a cell that is set below.
        worksheet_write_number(worksheet, r, c, 0.0, format);
        setCell(row, cell.column, "e", false, cell.text.toHtmlEscaped().toUtf8());
        break;
    default:
        // An empty cell matters for its format alone, so without one nothing is written.
        if (format)
            worksheet_write_blank(worksheet, r, c, format);
        break;
    }
}

// Patches a number that does not survive the library's 16 digits: 0.1 needs nothing, while 0.1 +
// 0.2 would read back as 0.3 and is set to 0.30000000000000004. Infinities and NaN have no exact
// numeral to put in and are passed over.
void XlsxBookWriter::keepExact(int row, int column, double number)
{
    if (!std::isfinite(number) || XlsxCellPatches::libraryWritesExactly(number))
        return;
    XlsxCellPatches::Patch patch;
    patch.row = row;
    patch.column = column;
    patch.value = XlsxCellPatches::exactNumber(number);
    m_patches.add(m_sheetNumber, patch);
}

// Null and empty differ here: QByteArray() leaves the value element out, an empty but non-null
// array writes an empty element. The patch goes to the sheet of m_sheetNumber, so call this while
// that sheet is being written.
void XlsxBookWriter::setCell(int row, int column, const QByteArray &type, bool keepFormula, const QByteArray &value)
{
    XlsxCellPatches::Patch patch;
    patch.row = row;
    patch.column = column;
    patch.type = type;
    patch.keepFormula = keepFormula;
    patch.hasValue = !value.isNull();
    patch.value = value;
    m_patches.add(m_sheetNumber, patch);
}

void XlsxBookWriter::writeSheet(const SpreadsheetSheet &sheet, lxw_worksheet *worksheet, bool streaming)
{
    if (sheet.defaultRowHeight() != LXW_DEF_ROW_HEIGHT && sheet.defaultRowHeight() > 0.0)
        worksheet_set_default_row(worksheet, sheet.defaultRowHeight(), LXW_FALSE);
    writeColumns(sheet, worksheet);

    // In streaming mode a row is final once the next one starts: merged
    // ranges (which write cells of several rows) only come without it.
    if (!streaming) {
        // Merges come before the cells, since the library fills the whole range with formatted
        // blanks. The "" given here for the first cell is replaced when writeCell() reaches it.
        for (int i = 0; i < sheet.mergeCount(); ++i) {
            const SpreadsheetRange range = sheet.merge(i);
            worksheet_merge_range(worksheet, lxw_row_t(range.firstRow), lxw_col_t(range.firstColumn),
                                  lxw_row_t(range.lastRow), lxw_col_t(range.lastColumn), "",
                                  formatFor(sheet.cellFormat(range.firstRow, range.firstColumn)
                                                ? sheet.cellFormat(range.firstRow, range.firstColumn)->index()
                                                : 0));
        }
    }

    // Links are grouped by their first row, so that each can be written while that row is still
    // open in streaming mode.
    QMultiHash<int, int> hyperlinksByRow;
    for (int i = 0; i < sheet.hyperlinkCount(); ++i)
        hyperlinksByRow.insert(sheet.hyperlink(i).range.firstRow, i);

    const std::vector<SpreadsheetRow> &rows = sheet.rows();
    for (int r = 0, count = int(rows.size()); r < count; ++r) {
        const SpreadsheetRow &row = rows[size_t(r)];
        // Settings go in before the row's cells, while the row is the current one. A negative
        // height means none of its own, and the sheet's default is used.
        if (row.hasSettings()) {
            lxw_row_col_options options = {};
            options.hidden = row.hidden ? 1 : 0;
            worksheet_set_row_opt(worksheet, lxw_row_t(r),
                                  row.height >= 0.0 ? row.height : sheet.defaultRowHeight(),
                                  formatFor(row.format), &options);
        }
        for (const SpreadsheetCell &cell : row.cells)
            writeCell(worksheet, sheet, r, cell);
        const QList<int> links = hyperlinksByRow.values(r);
        // QMultiHash gives the values of a key with the latest insertion first; walking backwards
        // restores the sheet's order of links.
        for (int i = links.size() - 1; i >= 0; --i) {
            const SpreadsheetHyperlink link = sheet.hyperlink(links.at(i));
            const int column = link.range.firstColumn;
            const QByteArray url = libraryUrl(link.target);
            const SpreadsheetCellKind kind = sheet.cellKind(r, column);
            lxw_format *format = formatFor(sheet.cellFormat(r, column) ? sheet.cellFormat(r, column)->index() : 0);
            // Kept in a variable because the pointer passed below must stay valid during the call.
            const QByteArray text = kind == SpreadsheetCellKind::Text ? cellText(sheet.readText(r, column)) : QByteArray();
            const lxw_error result = worksheet_write_url_opt(
                worksheet, lxw_row_t(r), lxw_col_t(column), url.constData(), format,
                kind == SpreadsheetCellKind::Text ? text.constData() : nullptr, nullptr);
            // The link replaced the cell's value: put a value that is no text back.
            if (result == LXW_NO_ERROR && kind != SpreadsheetCellKind::Text && kind != SpreadsheetCellKind::Empty) {
                // The link is stored apart from the cell, so writing the cell again keeps it. This
                // may add a second patch for the same cell; apply() lets the last one count.
                for (const SpreadsheetCell &cell : row.cells) {
                    if (cell.column == column)
                        writeCell(worksheet, sheet, r, cell);
                }
            }
        }
    }
}
