#include "io/excelsheetwriter.h"

#include "core/busycursor.h"
#include "core/memoryceiling.h"
#include "core/dataset.h"
#include "core/decimaltext.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "io/excelcelltext.h"
#include "io/excelfiles.h"
#include "io/progressreporter.h"
#include "io/spreadsheet/sheetnamerules.h"
#include "io/spreadsheet/numberformats.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetrange.h"
#include "io/spreadsheet/spreadsheetsheet.h"

#include <QFileInfo>

namespace {

constexpr int ProgressStep = 1000;
constexpr int BluePaletteIndex = 12;
// Narrower columns (in characters) show nothing of their cells.
constexpr double MinimumShownWidth = 0.5;

// The cell formats a write shares between all its cells.
struct WriteFormats
{
    SpreadsheetFormat *general = nullptr;
    SpreadsheetFormat *text = nullptr;
    SpreadsheetFormat *date = nullptr;
    SpreadsheetFormat *time = nullptr;
    SpreadsheetFormat *hyperlink = nullptr;
    SpreadsheetFormat *header = nullptr;
};

SpreadsheetFormat *makeFormat(SpreadsheetBook &book, SpreadsheetFont *font, int numberFormat)
{
    SpreadsheetFormat *format = book.addFormat();
    if (format) {
        format->setFont(font);
        format->setNumberFormat(numberFormat);
    }
    return format;
}

WriteFormats makeFormats(SpreadsheetBook &book, bool withHeader)
{
    WriteFormats formats;
    SpreadsheetFont *font = book.addFont();
    formats.general = makeFormat(book, font, NumberFormats::General);
    formats.text = makeFormat(book, font, NumberFormats::Text);
    formats.date = makeFormat(book, font, NumberFormats::ShortDate);
    formats.time = makeFormat(book, font, NumberFormats::Time);
    SpreadsheetFont *linkFont = book.addFont();
    if (linkFont)
        linkFont->setColor(BluePaletteIndex);
    formats.hyperlink = makeFormat(book, linkFont, NumberFormats::Text);
    if (withHeader) {
        SpreadsheetFont *boldFont = book.addFont();
        if (boldFont)
            boldFont->setBold(true);
        formats.header = makeFormat(book, boldFont, NumberFormats::Text);
    }
    return formats;
}

// Parsing dates and times is slow (each parse consults the time zone), and
// columns repeat their values: each column remembers what its texts gave.
class SerialCache
{
public:
    template <typename Parse>
    double serial(int column, const QString &text, Parse parse)
    {
        if (column >= m_columns.size())
            m_columns.resize(column + 1);
        QHash<QString, double> &known = m_columns[column];
        const auto found = known.constFind(text);
        if (found != known.constEnd())
            return found.value();
        const double value = parse();
        if (known.size() < MaximumEntries)
            known.insert(text, value);
        return value;
    }

private:
    static constexpr int MaximumEntries = 100000;
    QVector<QHash<QString, double>> m_columns;
};

// How many cells a write had to change, and the first of them.
struct CellCount
{
    int cells = 0;
    QString first;
    void note(int row, int column)
    {
        if (cells++ == 0)
            first = spreadsheetCellName(row, column);
    }
};

// The values of guessed columns that did not fit the guess and were written
// as text, by column, for the item's warnings.
class HeldValues
{
public:
    HeldValues(int columns, bool date1904)
        : m_notRead(columns), m_digitsKept(columns), m_outsideCalendar(columns), m_date1904(date1904)
    {
    }

    void notRead(int row, int column) { m_notRead[column].note(row, column); }
    void digitsKept(int row, int column) { m_digitsKept[column].note(row, column); }
    void outsideCalendar(int row, int column) { m_outsideCalendar[column].note(row, column); }

    QStringList warnings(const QStringList &names, const QVector<QString> &formatTexts) const
    {
        QStringList texts;
        for (int c = 0; c < m_notRead.size(); ++c) {
            if (m_notRead[c].cells > 0)
                texts.append(QStringLiteral("%1 value(s) in column '%2' did not read as %3 and were written as "
                                            "text, first in cell %4.")
                                 .arg(m_notRead[c].cells)
                                 .arg(names.value(c), formatTexts.value(c), m_notRead[c].first));
            if (m_digitsKept[c].cells > 0)
                texts.append(QStringLiteral("%1 number(s) in column '%2' were written as text to keep their digits "
                                            "(a leading zero, or more digits than a number holds), first in cell %3.")
                                 .arg(m_digitsKept[c].cells)
                                 .arg(names.value(c), m_digitsKept[c].first));
            if (m_outsideCalendar[c].cells > 0)
                texts.append(QStringLiteral("%1 date(s) in column '%2' lie outside the dates of the workbook (%3 to "
                                            "9999) and were written as text, first in cell %4.")
                                 .arg(m_outsideCalendar[c].cells)
                                 .arg(names.value(c))
                                 .arg(m_date1904 ? 1904 : 1900)
                                 .arg(m_outsideCalendar[c].first));
        }
        return texts;
    }

private:
    QVector<CellCount> m_notRead;
    QVector<CellCount> m_digitsKept;
    QVector<CellCount> m_outsideCalendar;
    bool m_date1904;
};

// Fits each text to what the file type can hold, and counts the cells
// whose text had to change for the item's warnings.
class TextFitting
{
public:
    explicit TextFitting(FileFormat fileType) : m_fileType(fileType) {}

    QString fit(int row, int column, const QString &text)
    {
        ExcelCellText::Fix fix;
        const QString result = ExcelCellText::fitted(text, m_fileType, &fix);
        if (fix.cut)
            m_cut.note(row, column);
        if (fix.replaced)
            m_replaced.note(row, column);
        return result;
    }

    QStringList warnings() const
    {
        QStringList texts;
        if (m_cut.cells > 0)
            texts.append(QStringLiteral("%1 cell(s) held a text longer than the %2 characters Excel holds in a "
                                        "cell; the text was cut, first in cell %3.")
                             .arg(m_cut.cells)
                             .arg(ExcelCellText::MaximumLength)
                             .arg(m_cut.first));
        if (m_replaced.cells > 0)
            texts.append(QStringLiteral("%1 cell(s) held characters the workbook cannot hold; each was replaced "
                                        "with %2, first in cell %3.")
                             .arg(m_replaced.cells)
                             .arg(QChar(QChar::ReplacementCharacter))
                             .arg(m_replaced.first));
        return texts;
    }

private:

    FileFormat m_fileType;
    CellCount m_cut;
    CellCount m_replaced;
};

// The links a sheet can hold: an .xlsx sheet holds 65,530, each address at
// most 2,079 characters long. A cell beyond either keeps its text, without
// the link, and the item is told.
class LinkLimits
{
public:
    LinkLimits(FileFormat fileType, int linksHeld)
        : m_limited(fileType != FileFormat::ExcelXls), m_links(linksHeld)
    {
    }

    bool admits(int row, int column, const QString &target)
    {
        if (m_limited && target.size() > MaximumAddress) {
            m_long.note(row, column);
            return false;
        }
        if (m_limited && m_links >= MaximumLinks) {
            m_tooMany.note(row, column);
            return false;
        }
        ++m_links;
        return true;
    }

    QStringList warnings() const
    {
        QStringList texts;
        if (m_tooMany.cells > 0)
            texts.append(QStringLiteral("%1 cell(s) were written without their link: an Excel sheet holds at most "
                                        "%2 links, first in cell %3.")
                             .arg(m_tooMany.cells)
                             .arg(MaximumLinks)
                             .arg(m_tooMany.first));
        if (m_long.cells > 0)
            texts.append(QStringLiteral("%1 cell(s) were written without their link: its address is longer than the "
                                        "%2 characters Excel holds, first in cell %3.")
                             .arg(m_long.cells)
                             .arg(MaximumAddress)
                             .arg(m_long.first));
        return texts;
    }

private:
    static constexpr int MaximumLinks = 65530;
    static constexpr int MaximumAddress = 2079;

    bool m_limited;
    int m_links;
    CellCount m_tooMany;
    CellCount m_long;
};

class CellWriter
{
public:
    CellWriter(SpreadsheetBook &book, SpreadsheetSheet &sheet, const WriteFormats &formats, TextFitting &texts,
               LinkLimits &links, HeldValues &held)
        : m_book(book), m_sheet(sheet), m_formats(formats), m_texts(texts), m_links(links), m_held(held)
    {
    }

    // A guessed column turns only what fits the guess: true and false, not
    // numbers, for Boolean, and numbers that keep their digits for Number:
    // no zero before another digit, and no more than the 15 significant
    // digits a spreadsheet program keeps of a number cell (it would round
    // a 16-digit card number or id as soon as the cell is edited or saved).
    void write(int row, int column, const QString &text, ExcelCellFormat format, const QString &datePattern,
               bool guessed)
    {
        switch (format) {
        case ExcelCellFormat::Boolean: {
            bool ok = false;
            const bool value = textToBool(text, true, !guessed, &ok);
            if (ok)
                m_sheet.writeBoolean(row, column, value);
            else
                writeUnread(row, column, text, guessed);
            break;
        }
        case ExcelCellFormat::Date: {
            const double serial = m_serials.serial(column, text, [&] {
                const QDate date = datePattern.isEmpty() ? QDate() : textToDateWithFormats(text, {datePattern});
                if (!date.isValid())
                    return NotADate;
                const double packed = m_book.packDate(date.year(), date.month(), date.day(), 0, 0, 0, 0);
                return packed >= 0.0 ? packed : OutsideCalendar;
            });
            if (serial >= 0.0) {
                m_sheet.writeNumber(row, column, serial, m_formats.date);
            } else if (serial == OutsideCalendar) {
                // A date before the workbook's first day: its text is all a cell can hold of it.
                writeAsText(row, column, text);
                if (guessed)
                    m_held.outsideCalendar(row, column);
            } else {
                writeUnread(row, column, text, guessed);
            }
            break;
        }
        case ExcelCellFormat::General:
            m_sheet.writeText(row, column, m_texts.fit(row, column, text));
            break;
        case ExcelCellFormat::Number: {
            bool ok = false;
            const double value = textToDouble(text, true, false, &ok);
            if (ok && guessed && (!numberKeepsDigits(text, value) || mayOutgrowDouble(text))) {
                writeAsText(row, column, text);
                m_held.digitsKept(row, column);
            } else if (ok) {
                m_sheet.writeNumber(row, column, value, m_formats.general);
            } else {
                writeUnread(row, column, text, guessed);
            }
            break;
        }
        case ExcelCellFormat::Formula:
            if (text.trimmed().startsWith(QLatin1Char('=')) && m_sheet.writeFormula(row, column, text))
                break;
            m_sheet.writeText(row, column, m_texts.fit(row, column, text));
            break;
        case ExcelCellFormat::Time: {
            const double serial = m_serials.serial(column, text, [&] {
                const QTime time = textToTime(text);
                return time.isValid() ? m_book.packDate(0, 0, 0, time.hour(), time.minute(), time.second(), time.msec())
                                      : NotADate;
            });
            if (serial >= 0.0)
                m_sheet.writeNumber(row, column, serial, m_formats.time);
            else
                writeUnread(row, column, text, guessed);
            break;
        }
        case ExcelCellFormat::Hyperlink:
            m_sheet.writeText(row, column, m_texts.fit(row, column, text), m_formats.hyperlink);
            if (m_links.admits(row, column, text))
                m_sheet.addHyperlink(text, {row, row, column, column});
            break;
        default:
            // Automatic and Text: the text stays text, whatever it looks like.
            writeAsText(row, column, text);
            break;
        }
    }

private:
    // What a date or time text gives when no serial holds it.
    static constexpr double NotADate = -1.0;
    static constexpr double OutsideCalendar = -2.0;

    void writeAsText(int row, int column, const QString &text)
    {
        m_sheet.writeText(row, column, m_texts.fit(row, column, text), m_formats.text);
    }

    // A text its column's format does not read: kept as it is, and told
    // when the format was a guess.
    void writeUnread(int row, int column, const QString &text, bool guessed)
    {
        writeAsText(row, column, text);
        if (guessed)
            m_held.notRead(row, column);
    }

    SpreadsheetBook &m_book;
    SpreadsheetSheet &m_sheet;
    const WriteFormats &m_formats;
    TextFitting &m_texts;
    LinkLimits &m_links;
    HeldValues &m_held;
    SerialCache m_serials;
};

} // namespace

QString excelColumnFormatText(ExcelCellFormat format, const QString &datePattern)
{
    const QString text = excelCellFormatText(format);
    return format == ExcelCellFormat::Date && !datePattern.isEmpty() ? QStringLiteral("%1 (%2)").arg(text, datePattern)
                                                                     : text;
}

QString excelSheetNameExplanations(const QString &name)
{
    QString text;
    if (name.isEmpty())
        text += QStringLiteral("\nSheet name cannot be empty.");
    if (name.size() > SheetNameRules::MaximumLength)
        text += QStringLiteral("\nSheet name length is %1 characters. Excel maximum sheet name length is %2 characters.")
                    .arg(name.size())
                    .arg(SheetNameRules::MaximumLength);
    for (const QChar c : SheetNameRules::forbiddenCharacters()) {
        if (name.contains(c))
            text += QStringLiteral("\n'%1' is not allowed in Excel sheet names.").arg(c);
    }
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        text += QStringLiteral("\nApostrophes (') are not allowed at the start or end of Excel sheet names.");
    if (name.toLower() == QLatin1String("history"))
        text += QStringLiteral("\n'History' is a reserved Excel sheet name.");
    return text;
}

namespace {

// A row that receives written cells is shown at the sheet's default height:
// a row the sheet hid would hide the data.
void showRow(SpreadsheetSheet &sheet, int row)
{
    if (row >= int(sheet.rows().size()))
        return;
    const SpreadsheetRow &settings = sheet.rows()[size_t(row)];
    if (settings.hidden || settings.height >= 0.0)
        sheet.setRow(row, -1.0, settings.format >= 0 ? sheet.book()->format(settings.format) : nullptr, false);
}

// A column that receives written cells is shown, at the sheet's default
// width when its own would hide them too.
void showColumn(SpreadsheetSheet &sheet, int column)
{
    const auto found = sheet.columns().constFind(column);
    if (found == sheet.columns().constEnd())
        return;
    const bool narrow = found->width >= 0.0 && found->width < MinimumShownWidth;
    if (!found->hidden && !narrow)
        return;
    SpreadsheetColumn &settings = sheet.columnForWriting(column);
    settings.hidden = false;
    if (narrow) {
        settings.width = -1.0;
        settings.customWidth = false;
    }
}

// Appended rows go below the sheet's last cell, in either format: a row
// that holds only settings (hidden, a height of its own) holds no cell, and
// the rows written over it are shown. They go below every merged range that
// starts among the cells, which would hide the rows it reaches over; one
// wholly below them holds nothing and is written over.
int appendRow(const SpreadsheetSheet &sheet)
{
    const int end = sheet.lastRow();
    int row = end;
    for (int i = 0; i < sheet.mergeCount(); ++i) {
        if (sheet.merge(i).firstRow < end)
            row = qMax(row, sheet.merge(i).lastRow + 1);
    }
    return row;
}

// A merged range over the cells written (a sheet written over, or the rows
// appended) would hide written values: it goes, told; the sheet's other
// merged ranges stay.
void removeMergesOverWrittenCells(SpreadsheetSheet &sheet, SpreadsheetRange written, QStringList *notes)
{
    if (sheet.isWrittenOver() && !sheet.writtenCells(&written))
        return;
    if (written.firstRow > written.lastRow || written.firstColumn > written.lastColumn)
        return;
    for (int i = 0; i < sheet.mergeCount();) {
        if (!sheet.merge(i).overlaps(written)) {
            ++i;
            continue;
        }
        notes->append(QStringLiteral("The merged range '%1' on sheet '%2' was removed: it lay over the written cells.")
                          .arg(spreadsheetRangeName(sheet.merge(i)), sheet.name()));
        sheet.removeMerge(i);
    }
}

// The sheet whose name equals the name exactly: a sheet whose name differs
// only in letter case is another sheet, which the workbook refuses to add.
int sheetIndexExactly(const SpreadsheetBook &book, const QString &name)
{
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetName(i) == name)
            return i;
    }
    return -1;
}

} // namespace

bool writeExcelSheet(FileFormat fileType, const QString &path, const QString &givenSheetName, bool keepWorkbook,
                     bool append, const Dataset &dataset, const ExcelColumnFormats &formats,
                     const ExcelDateFormats &dateFormats, bool writeHeader, QString *error,
                     ProgressReporter *progress, bool newFileOnly, QStringList *warnings, int *keptRows,
                     const GuessedColumns &guessedColumns)
{
    if (path.trimmed().isEmpty())
        return false;
    std::unique_ptr<SpreadsheetBook> book = createExcelBook(fileType, path);
    if (!book) {
        *error = QStringLiteral("Unable to open/create Excel workbook '%1'.").arg(path);
        return false;
    }
    const bool newWorkbook = !keepWorkbook || !QFileInfo::exists(path);
    const QString refusal = newWorkbook ? excelNewWorkbookRefusal(fileType, path) : QString();
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    BusyCursor busy;
    if (progress)
        progress->reportProgress(0, 1, 1, 0.0, 0.0);

    QStringList notes;
    bool nameReplaced = false;
    const QString sheetName = ExcelCellText::fittedSheetName(givenSheetName, fileType, &nameReplaced);
    if (nameReplaced)
        notes.append(QStringLiteral("The sheet name held characters the workbook cannot hold; each was replaced "
                                    "with %1: '%2'.")
                         .arg(QChar(QChar::ReplacementCharacter))
                         .arg(sheetName));

    SpreadsheetSheet *sheet = nullptr;
    int row = 0;
    // Reading a kept workbook is the first half of the work, the rows the second.
    const double rowsFrom = newWorkbook ? 0.0 : 0.5;
    if (!newWorkbook) {
        // Saving a new workbook over a file that did not load would lose its
        // other sheets: stop instead. Only the sheet written is read, without
        // its cells, which the save carries over or clears; the others are
        // carried over as they are (an .xlsx's parts, an .xls's records).
        // The memory ceiling is checked as the sheet is read.
        SpreadsheetBook::LoadOptions options;
        options.sheetToRead = [&](const SpreadsheetBook &loaded) { return sheetIndexExactly(loaded, sheetName); };
        options.withoutCells = true;
        if (progress)
            options.progress = [progress, rowsFrom](qint64 done, qint64 total) {
                progress->reportProgress(done, total, 1, 0.0, rowsFrom);
            };
        if (!book->load(path, options)) {
            *error = book->outOfMemory() ? MemoryCeiling::exceededText() : excelLoadFailure(path, *book);
            return false;
        }
        const int index = sheetIndexExactly(*book, sheetName);
        if (index >= 0 && book->sheetKind(index) != SpreadsheetBook::SheetKind::Worksheet) {
            *error = QStringLiteral("Unable to add sheet to '%1'.\nThe workbook's sheet '%2' is a %3, which holds "
                                    "no cells; write to a sheet of another name.")
                         .arg(path, sheetName,
                              book->sheetKind(index) == SpreadsheetBook::SheetKind::Chart
                                  ? QStringLiteral("chart sheet")
                                  : QStringLiteral("sheet of another kind than a worksheet"));
            return false;
        }
        if (index >= 0)
            sheet = book->sheet(index);
        // A sheet without cells is written from its top, as an overwrite of
        // it is: a merged range over the rows written goes, told.
        if (sheet && (!append || sheet->lastRow() == 0)) {
            sheet->clear(0, 0xFFFFF, 0, 0x3FFF);
            for (int i = sheet->hyperlinkCount() - 1; i >= 0; --i)
                sheet->deleteHyperlink(i);
            sheet->setWrittenOver(writeHeader);
        } else if (sheet) {
            row = appendRow(*sheet);
            sheet->keepLoadedRows(row);
        }
    }
    if (!sheet) {
        sheet = book->addSheet(sheetName);
        if (!sheet) {
            *error = QStringLiteral("Unable to add sheet to '%1'.").arg(path) + excelSheetNameExplanations(sheetName);
            return false;
        }
    }

    if (sheet->keepsLoadedRows()) {
        // Rows appended below a sheet of many rows give its table of rows a
        // place for each row above them too: taken at once, and checked
        // first, as the reading of a workbook whole is, with the blocks the
        // save then copies the sheet's own rows through.
        constexpr double saveBlocks = 8.0 * (1 << 20);
        const int lastRow = qMin(book->maximumRows(), row + dataset.rowCount() + (writeHeader ? 1 : 0));
        if (!MemoryCeiling::allowsBytes(double(lastRow) * sizeof(SpreadsheetRow) + saveBlocks)) {
            *error = MemoryCeiling::exceededText();
            return false;
        }
        sheet->reserveRows(lastRow);
    }
    const WriteFormats cellFormats = makeFormats(*book, writeHeader);
    TextFitting texts(fileType);
    const int columns = dataset.columnCount();
    const int firstRow = row;
    if (writeHeader && row < book->maximumRows()) {
        const QStringList names = dataset.columnNames();
        for (int c = 0; c < names.size() && c < book->maximumColumns(); ++c) {
            sheet->writeText(row, c, texts.fit(row, c, names.at(c)), cellFormats.header);
            showColumn(*sheet, c);
        }
        if (!names.isEmpty())
            showRow(*sheet, row);
        ++row;
    } else if (writeHeader) {
        notes.append(QStringLiteral("The header did not fit below row %1 of sheet '%2' and was left out.")
                         .arg(firstRow)
                         .arg(sheetName));
    }

    QVector<ExcelCellFormat> columnFormats(columns, ExcelCellFormat::Text);
    QVector<QString> columnPatterns(columns);
    QVector<bool> columnGuessed(columns, false);
    QVector<QString> formatTexts(columns);
    for (int c = 0; c < columns; ++c) {
        columnFormats[c] = formats.value(c, ExcelCellFormat::Text);
        columnPatterns[c] = dateFormats.value(c);
        columnGuessed[c] = guessedColumns.contains(c);
        formatTexts[c] = excelColumnFormatText(columnFormats[c], columnPatterns[c]);
    }
    LinkLimits links(fileType, sheet->hyperlinkCount());
    HeldValues held(columns, book->isDate1904());
    CellWriter writer(*book, *sheet, cellFormats, texts, links, held);
    // What lies beyond the sheet's last row or column is left out, and told:
    // by the size warning of the caller for a sheet written from its top, here
    // for rows appended.
    const int rows = dataset.rowCount();
    const int fitting = qBound(0, book->maximumRows() - row, rows);
    const int lastColumn = book->maximumColumns();
    if (fitting < rows && append)
        notes.append(QStringLiteral("%1 of %2 appended row(s) did not fit: sheet '%3' already held %4 row(s) and "
                                    "Excel holds %5; they were left out, from row %6 of the data on.")
                         .arg(rows - fitting)
                         .arg(rows)
                         .arg(sheetName)
                         .arg(row)
                         .arg(book->maximumRows())
                         .arg(fitting + 1));
    QVector<bool> shownColumns;
    // The block the rows appended take, from the header on.
    SpreadsheetRange appended{firstRow, firstRow - 1, 0, -1};
    if (row > firstRow)
        appended = {firstRow, row - 1, 0, dataset.columnNames().size() - 1};
    for (int r = 0; r < fitting; ++r, ++row) {
        if (progress && r % ProgressStep == 0)
            progress->reportProgress(r, rows, ProgressStep, rowsFrom, 1.0);
        const QStringList &values = dataset.constRow(r);
        bool written = false;
        for (int c = 0, count = qMin(values.size(), lastColumn); c < count; ++c) {
            const QString &text = values.at(c);
            if (text.isEmpty())
                continue;
            writer.write(row, c, text, c < columns ? columnFormats.at(c) : ExcelCellFormat::Text,
                         c < columns ? columnPatterns.at(c) : QString(), c < columns && columnGuessed.at(c));
            written = true;
            if (c >= shownColumns.size() || !shownColumns.at(c)) {
                shownColumns.resize(qMax(shownColumns.size(), c + 1));
                shownColumns[c] = true;
                showColumn(*sheet, c);
            }
        }
        if (written) {
            showRow(*sheet, row);
            appended.lastRow = row;
            appended.lastColumn = qMax(appended.lastColumn, qMin(values.size(), lastColumn) - 1);
        }
    }
    removeMergesOverWrittenCells(*sheet, appended, &notes);

    if (!(newFileOnly ? book->saveNew(path) : book->save(path))) {
        // A kept workbook that lacks a part it must carry is damaged, not open elsewhere.
        if (book->sourceDamaged()) {
            *error = excelLoadFailure(path, *book);
            return false;
        }
        *error = QStringLiteral("Unable to save to '%1'. If this file is already open, close it and click "
                                "the refresh button in the 'Data' tab.")
                     .arg(path);
        const QString reason = QString::fromUtf8(book->errorMessage());
        if (!reason.isEmpty())
            *error += QStringLiteral(" Reason: %1").arg(reason);
        return false;
    }
    if (warnings)
        *warnings += notes + held.warnings(dataset.columnNames(), formatTexts) + texts.warnings() + links.warnings()
                     + book->saveWarnings();
    if (keptRows)
        *keptRows = firstRow;
    return true;
}
