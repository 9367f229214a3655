/*
 * Turns one worksheet into a dataset of text cells and reports the outcome as the input item's
 * result. The book is loaded for the wanted sheet alone, the size of the grid is checked against
 * the memory ceiling, the date precision of each column is found, and then the cells are converted
 * one by one. Links, hidden rows, hidden columns and empty rows follow in that order, because the
 * earlier steps still need a dataset position to be the sheet position less the skipped rows and
 * the first used column. Failures travel as a false return with the reason in the read structure,
 * or as an exception when memory runs out.
 */
#include "io/excelsheetreader.h"

#include "core/busycursor.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/stringpool.h"
#include "core/textutilities.h"
#include "io/excelfiles.h"
#include "io/progressreporter.h"
#include "io/readmemorycheck.h"
#include "io/spreadsheet/numberformats.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"

#include <QFileInfo>

namespace {

// Counted in cells, not rows: with 100 columns, progress is reported once in 50 rows.
constexpr int ProgressStep = 5000;

// The finest part that is not zero decides: 14:30:00 needs Minutes, 14:30:05 needs Seconds, and a
// date at midnight needs Dates.
ExcelDatePrecision precisionOf(const ExcelDateParts &parts)
{
    if (parts.millisecond >= 1)
        return ExcelDatePrecision::Milliseconds;
    if (parts.second >= 1)
        return ExcelDatePrecision::Seconds;
    // An hour alone also gives Minutes, since a time is written with at least its hour and minute.
    if (parts.hour >= 1 || parts.minute >= 1)
        return ExcelDatePrecision::Minutes;
    if (parts.year >= 1 || parts.month >= 1 || parts.day >= 1)
        return ExcelDatePrecision::Dates;
    return ExcelDatePrecision::NoDateSampled;
}

// Parts are padded with zeros to a fixed width, so 5 March 2024 gives 2024-03-05 and the texts of
// one column sort by date.
QString dateText(const ExcelDateParts &parts, ExcelDatePrecision precision)
{
    const QLatin1Char zero('0');
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(parts.year, 4, 10, zero)
                             .arg(parts.month, 2, 10, zero)
                             .arg(parts.day, 2, 10, zero);
    switch (precision) {
    case ExcelDatePrecision::Dates:
        return date;
    case ExcelDatePrecision::Minutes:
        return date + QStringLiteral("T%1:%2").arg(parts.hour, 2, 10, zero).arg(parts.minute, 2, 10, zero);
    case ExcelDatePrecision::Seconds:
        return date + QStringLiteral("T%1:%2:%3")
                          .arg(parts.hour, 2, 10, zero)
                          .arg(parts.minute, 2, 10, zero)
                          .arg(parts.second, 2, 10, zero);
    // Milliseconds, and also NoDateSampled: where no precision is known, the full time is written
    // and nothing of it is lost.
    default:
        return date + QStringLiteral("T%1:%2:%3.%4")
                          .arg(parts.hour, 2, 10, zero)
                          .arg(parts.minute, 2, 10, zero)
                          .arg(parts.second, 2, 10, zero)
                          .arg(parts.millisecond, 3, 10, zero);
    }
}

void cleanText(QString &text, const ExcelReadOptions &options)
{
    if (options.trimWhitespace)
        text = text.trimmed();
    // Flattening takes the place of the line break change. Without it only the pair \r\n becomes
    // \n; a lone \r stays in the text.
    if (options.simplifyWhitespace)
        flattenWhitespace(text);
    else if (text.contains(QLatin1Char('\r')))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Each cell under a hyperlink gets "|" and the link's
// target after its text; the dataset grows to hold cells beyond it.
void appendHyperlinks(const SpreadsheetSheet &sheet, int skip, int firstColumn, Dataset &dataset)
{
    // Runs after the cells are cleaned, so the target is appended as stored. A cell under two
    // links gets both targets, one after the other.
    for (int i = 0; i < sheet.hyperlinkCount(); ++i) {
        const SpreadsheetHyperlink link = sheet.hyperlink(i);
        if (link.target.isEmpty())
            continue;
        for (int r = link.range.firstRow; r <= link.range.lastRow; ++r) {
            for (int c = link.range.firstColumn; c <= link.range.lastColumn; ++c) {
                // With 2 rows skipped, sheet row 5 is dataset row 3. A link among the skipped rows
                // or left of the first used column gives a negative position and is passed over.
                const int row = r - skip;
                const int column = c - firstColumn;
                if (row < 0 || column < 0)
                    continue;
                if (column >= dataset.columnCount())
                    dataset.setColumnCount(column + 1);
                if (row >= dataset.rowCount())
                    dataset.setRowCount(row + 1);
                dataset.setValue(row, column, dataset.cell(row, column) + QLatin1Char('|') + link.target);
            }
        }
    }
}

// The rows and columns of the dataset once the hyperlinks have grown it.
void growByHyperlinks(const SpreadsheetSheet &sheet, int skip, int firstColumn, qint64 *rows, qint64 *columns)
{
    // Must pass over the same links and count the same cells as appendHyperlinks, or the memory
    // check would judge another grid than the one that is made.
    for (int i = 0; i < sheet.hyperlinkCount(); ++i) {
        const SpreadsheetHyperlink link = sheet.hyperlink(i);
        // Only the end of the range matters: a link over sheet rows 0 to 9 with 4 rows skipped
        // ends at dataset row 5, so at least 6 rows are needed.
        const qint64 lastRow = qint64(link.range.lastRow) - skip;
        const qint64 lastColumn = qint64(link.range.lastColumn) - firstColumn;
        if (link.target.isEmpty() || lastRow < 0 || lastColumn < 0)
            continue;
        *rows = qMax(*rows, lastRow + 1);
        *columns = qMax(*columns, lastColumn + 1);
    }
}

// Drops the dataset rows of hidden sheet rows in one pass.
int removeHiddenRows(const SpreadsheetSheet &sheet, int skip, int endRow, Dataset &dataset)
{
    // Needs dataset row i to be sheet row i + skip, so no row may have been removed before this.
    QList<QStringList> kept;
    kept.reserve(dataset.rowCount());
    int removed = 0;
    for (int i = 0; i < dataset.rowCount(); ++i) {
        const int sheetRow = i + skip;
        // Rows from endRow on were added by links and hold no cell values; they are kept without a
        // look at their hidden setting.
        if (sheetRow < endRow && sheet.rowHidden(sheetRow))
            ++removed;
        else
            kept.append(dataset.constRow(i));
    }
    if (removed == 0)
        return 0;
    // The kept rows were gathered first, so shrinking the dataset and then writing over its rows
    // loses none of them.
    dataset.setRowCount(kept.size());
    for (int i = 0; i < kept.size(); ++i)
        dataset.row(i) = kept.at(i);
    return removed;
}

} // namespace

// The keys are columns of the sheet, not of the dataset; a column without a counted date has no
// entry.
QMap<int, ExcelDatePrecision> excelColumnDatePrecisions(const SpreadsheetBook &book,
                                                        const SpreadsheetSheet &sheet, int rowsToSkip)
{
    QMap<int, ExcelDatePrecision> precisions;
    // Every date cell counts: a time first met far down the column is read
    // whole, and so are the column's other dates. A column stops at the finest.
    // Durations show as their format says and count for nothing here.
    const int endRow = sheet.lastValueRow();
    for (int c = sheet.firstValueColumn(); c < sheet.lastValueColumn(); ++c) {
        int sampled = 0;
        ExcelDatePrecision precision = ExcelDatePrecision::NoDateSampled;
        for (int r = qMax(rowsToSkip, 0); r < endRow && precision != ExcelDatePrecision::Milliseconds; ++r) {
            if (sheet.cellKind(r, c) != SpreadsheetCellKind::Number)
                continue;
            ExcelDateParts parts;
            // The ISO text is tried before the number format, as excelCellText does, so that both
            // take the same date from a cell.
            if (!isoDateParts(sheet.readIsoDate(r, c), &parts)) {
                const SpreadsheetFormat *format = sheet.numberFormat(r, c);
                if (!format || !format->isDateFormat() || format->isDurationFormat())
                    continue;
                if (!book.unpackDate(sheet.readNumber(r, c), &parts))
                    continue;
            }
            ++sampled;
            // Relies on the enum growing from coarse to fine. A column with 14:30 and 08:15:20
            // ends at Seconds, and its first time is then written as T14:30:00.
            precision = qMax(precision, precisionOf(parts));
        }
        if (sampled > 0)
            precisions.insert(c, precision);
    }
    return precisions;
}

QString excelCellText(const SpreadsheetBook &book, const SpreadsheetSheet &sheet, int row, int column,
                      ExcelDatePrecision precision)
{
    // A default QLocale is the application's default locale. Callers that read many cells pass one
    // of their own, made once, to the other overload.
    return excelCellText(book, sheet, row, column, precision, QLocale());
}

QString excelCellText(const SpreadsheetBook &book, const SpreadsheetSheet &sheet, int row, int column,
                      ExcelDatePrecision precision, const QLocale &locale, ExcelCellNote *note)
{
    ExcelCellNote unsaid = ExcelCellNote::None;
    QString text;
    switch (sheet.cellKind(row, column)) {
    case SpreadsheetCellKind::Text:
        text = sheet.readText(row, column);
        if (sheet.isNoDate(row, column))
            unsaid = ExcelCellNote::NoDate;
        break;
    case SpreadsheetCellKind::Boolean:
        text = boolToString(sheet.readBoolean(row, column));
        break;
    case SpreadsheetCellKind::Number:
    case SpreadsheetCellKind::FormulaNumber: {
        ExcelDateParts parts;
        // A date before the calendar, which no serial holds, as its ISO text says.
        if (isoDateParts(sheet.readIsoDate(row, column), &parts)) {
            text = dateText(parts, precision);
            break;
        }
        const double value = sheet.readNumber(row, column);
        const SpreadsheetFormat *format = sheet.numberFormat(row, column);
        if (format && format->isDateFormat()) {
            if (format->isDurationFormat())
                text = NumberFormats::durationText(value, format->durationCode());
            else if (book.unpackDate(value, &parts))
                text = dateText(parts, precision);
            // The test is for null, not empty: text is still null only when neither branch above
            // gave one, and then the cell falls through to the plain number.
            if (!text.isNull())
                break;
            // Beyond what the format can show: the number itself is kept.
            unsaid = ExcelCellNote::DateOutOfRange;
        }
        // The shortest digits that read back as the same double, without an exponent. Group
        // separators are then taken out: 1234567.5 in a German locale goes from 1.234.567,5 to
        // 1234567,5.
        text = locale.toString(value, 'f', QLocale::FloatingPointShortest);
        const QString group = locale.groupSeparator();
        if (!group.isEmpty() && text.contains(group))
            text.remove(group);
        break;
    }
    case SpreadsheetCellKind::Error:
        unsaid = ExcelCellNote::ErrorValue;
        break;
    case SpreadsheetCellKind::Blank:
        // A plain blank cell leaves nothing unsaid; only a formula without a result is noted.
        if (sheet.isFormula(row, column))
            unsaid = ExcelCellNote::NoFormulaResult;
        break;
    default:
        break;
    }
    // Written for None too, so a variable used again does not keep the note of an earlier cell.
    if (note)
        *note = unsaid;
    return text;
}

bool readExcelSheet(FileFormat fileType, const QString &path, const QString &sheetName,
                    const ExcelReadOptions &options, ExcelSheetRead &read, ProgressReporter *progress)
{
    BusyCursor busy;
    read.emptyRowsRemoved = 0;
    read.hiddenColumnsRemoved = 0;
    read.hiddenRowsRemoved = 0;
    read.dataset.clear();
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return false;
    std::unique_ptr<SpreadsheetBook> book = createExcelBook(fileType, path);
    if (!book) {
        read.error = QStringLiteral("Unable to open Excel workbook '%1'.").arg(path);
        return false;
    }
    if (progress)
        progress->reportProgress(0, 1, 1, 0.0, 0.0);
    // An .xls workbook's records are read into memory whole before the
    // first of its cells: they must fit under the ceiling before they are.
    if (fileType == FileFormat::ExcelXls && !MemoryCeiling::allowsBytes(double(QFileInfo(path).size()))) {
        read.overMemoryCeiling = true;
        return false;
    }
    SpreadsheetBook::LoadOptions load;
    // Called during the load, once the book can look up its sheets; sheetName is held by reference
    // and outlives the call.
    load.sheetToRead = [&sheetName](const SpreadsheetBook &loaded) { return findExcelSheetIndex(loaded, sheetName); };
    bool ceilingReached = false;
    if (progress) {
        // The ceiling is checked as the sheet is read, not only once it is whole.
        load.progress = [progress, &ceilingReached](qint64 done, qint64 total) {
            try {
                progress->reportProgress(done, total, 1, 0.0, 0.5);
            } catch (const ReadMemoryCheck::CeilingReached &) {
                // The load answers with a plain false, so this flag carries the reason out to the
                // code after it; throwing again ends the reading.
                ceilingReached = true;
                throw;
            }
        };
    }
    if (!book->load(path, load)) {
        // Asked before outOfMemory, because a reached ceiling is an ordinary failure with its own
        // warning, while exhausted memory is thrown on to the caller.
        if (ceilingReached) {
            read.overMemoryCeiling = true;
            return false;
        }
        if (book->outOfMemory())
            throw std::bad_alloc();
        read.error = excelLoadFailure(path, *book);
        return false;
    }
    const SpreadsheetSheet *sheet = findExcelSheet(*book, sheetName);
    if (!sheet) {
        read.error = QStringLiteral("Sheet '%1' not found.").arg(sheetName);
        return false;
    }

    // Added before the return for an empty table, so cells off the grid are told of even when no
    // rows are left.
    read.notes.addCellsOffGrid(sheet->cellsOffGrid(), book->maximumRows(), book->maximumColumns());
    const int skip = qMax(options.rowsToSkip, 0);
    // The table ends at the last row and column with a value: formatted empty
    // cells far out are common and hold nothing to read.
    const int firstColumn = sheet->firstValueColumn();
    const int endRow = sheet->lastValueRow();
    // endRow is one past the last row with a value: an endRow of 10 with 3 rows skipped leaves the
    // 7 sheet rows 3 to 9.
    const int rows = endRow - skip;
    const int columns = sheet->lastValueColumn() - firstColumn;
    // Nothing left to read is a success with an empty dataset; links alone do not make a table.
    if (rows <= 0 || columns <= 0)
        return true;
    // A cell or a link far from the others asks, in a file of a few bytes,
    // for a grid of billions of cells: it must fit before it is made.
    qint64 gridRows = rows;
    qint64 gridColumns = columns;
    growByHyperlinks(*sheet, skip, firstColumn, &gridRows, &gridColumns);
    if (!MemoryCeiling::allowsDataset(gridRows, gridColumns)) {
        read.overMemoryCeiling = true;
        return false;
    }

    const QMap<int, ExcelDatePrecision> precisions = excelColumnDatePrecisions(*book, *sheet, skip);
    QVector<ExcelDatePrecision> columnPrecisions(columns, ExcelDatePrecision::NoDateSampled);
    // The precisions cover the same columns of the sheet as the dataset, so the shifted key stays
    // within the vector.
    for (auto it = precisions.constBegin(); it != precisions.constEnd(); ++it)
        columnPrecisions[it.key() - firstColumn] = it.value();

    // Notes are told of the cells the dataset keeps.
    std::vector<bool> columnKept(size_t(columns), true);
    for (int c = 0; c < columns && options.ignoreHiddenColumns; ++c)
        columnKept[size_t(c)] = !sheet->columnHidden(c + firstColumn);
    read.date1904 = book->isDate1904();

    Dataset &dataset = read.dataset;
    dataset.setColumnCount(columns);
    dataset.setRowCount(rows);
    const QLocale locale;
    const QString &empty = sharedEmptyString();
    // Widened before multiplying: a full .xlsx grid of 1,048,576 by 16,384 cells is beyond an int.
    const qint64 cells = qint64(rows) * columns;
    qint64 done = 0;
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        values.reserve(columns);
        const bool rowKept = !options.ignoreHiddenRows || !sheet->rowHidden(r + skip);
        for (int c = 0; c < columns; ++c, ++done) {
            if (progress && done % ProgressStep == 0)
                progress->reportProgress(done, cells, ProgressStep, 0.5, 1.0);
            ExcelCellNote note = ExcelCellNote::None;
            QString text = excelCellText(*book, *sheet, r + skip, c + firstColumn, columnPrecisions.at(c), locale,
                                         &note);
            // Noted with the position in the sheet, so a warning can name the workbook's own cell,
            // and before cleaning, so a text that is no date is told as stored.
            if (note != ExcelCellNote::None && rowKept && columnKept[size_t(c)])
                read.notes.add(note, r + skip, c + firstColumn,
                               note == ExcelCellNote::NoDate ? text : sheet->readError(r + skip, c + firstColumn));
            cleanText(text, options);
            if (text.isEmpty())
                text = empty;
            else
                dataset.internValue(c, text); // pools or compacts as the dataset is set
            values.append(text);
        }
        dataset.row(r) = std::move(values);
    }

    appendHyperlinks(*sheet, skip, firstColumn, dataset);
    if (options.ignoreHiddenRows)
        read.hiddenRowsRemoved = removeHiddenRows(*sheet, skip, endRow, dataset);
    if (options.ignoreHiddenColumns) {
        // From right to left, so removing a column does not shift those still to be checked.
        for (int c = firstColumn + columns - 1; c >= firstColumn; --c) {
            if (sheet->columnHidden(c)) {
                dataset.removeColumn(c - firstColumn);
                ++read.hiddenColumnsRemoved;
            }
        }
    }
    // Last, so a row whose only values lay in hidden columns counts as empty, while one that
    // gained a link's target does not.
    if (options.ignoreEmptyRows)
        read.emptyRowsRemoved = dataset.removeEmptyRows();
    return true;
}

TextReadResult readExcelInput(FileFormat fileType, const QString &path, const QString &sheetName,
                              const ExcelReadOptions &options, ProgressReporter *progress)
{
    TextReadResult result;
    ExcelSheetRead read;
    bool ok = false;
    try {
        // A ceiling reached during the load comes back as false; one reached while the cells are
        // converted leaves readExcelSheet as an exception.
        ok = readExcelSheet(fileType, path, sheetName, options, read, progress);
    } catch (const std::bad_alloc &) {
        // Memory ran out, or the item's memory ceiling was reached while reporting progress.
        read = ExcelSheetRead();
        result.setTooBigToRead(path);
        return result;
    }
    if (!ok) {
        result.state = ItemStatus::Error;
        result.propagateState = true;
        // The ceiling comes first, as it is reported without an error text. With neither, as for a
        // missing file, the item shows Error without a warning.
        if (read.overMemoryCeiling)
            result.warnings.append(MemoryCeiling::exceededText());
        else if (!read.error.isEmpty())
            result.warnings.append(read.error);
        return result;
    }
    result.dataset = read.dataset;
    result.warnings.append(read.notes.warnings(read.date1904));
    if (read.hiddenRowsRemoved > 0)
        result.information.append(QStringLiteral("%1 hidden row(s) ignored").arg(read.hiddenRowsRemoved));
    if (read.hiddenColumnsRemoved > 0)
        result.information.append(QStringLiteral("%1 hidden column(s) ignored").arg(read.hiddenColumnsRemoved));
    if (read.emptyRowsRemoved > 0)
        result.information.append(QStringLiteral("%1 empty row(s) ignored").arg(read.emptyRowsRemoved));
    result.state = ItemStatus::UpToDate;
    return result;
}
