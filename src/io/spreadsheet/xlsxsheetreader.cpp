/*
 * Reads the XML of one worksheet in a single forward pass and fills a SpreadsheetSheet with its
 * default sizes, columns, rows, cells, merged ranges and links. The main loop in read hands an
 * element to its reader, which must leave the scanner after that element's end; sheetData goes
 * down through readSheetData and readRow to readCell, or to noteRowLeftOut when cells are not to
 * be stored. The readers share the sheet, the shared formulas met so far, and the format count
 * taken at construction. Shared strings, relationships and the book's formats are looked up during
 * the pass, so they have to be loaded before it.
 */
#include "io/spreadsheet/xlsxsheetreader.h"

#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxsharedstrings.h"
#include "io/spreadsheet/xmlbytescanner.h"

#include <QDateTime>
#include <QIODevice>

#include <cmath>

namespace {

// Underscore and dot keep a name in one run: in tax_A1 the tail A1 must not be taken for a
// reference and shifted.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// Files store widths with the cell margins (5 pixels of a 7-pixel digit);
// the sheet keeps them in characters as Excel shows them.
double displayWidth(double stored)
{
    // A stored 9.140625 gives floor(63.98 + 0.5) = 64 pixels, then (64 - 5) / 7 = 8.43 characters.
    // Up to 12 pixels the width is a plain share of 12; both formulas give 1 there, so the scale
    // has no jump.
    const double pixels = std::floor(stored * 7.0 + 0.5);
    const double characters = pixels > 12.0 ? (pixels - 5.0) / 7.0 : pixels / 12.0;
    return std::round(characters * 100.0) / 100.0;
}

bool isTrue(XmlByteScanner::Bytes value)
{
    return value == "1" || value == "true";
}

// Excel nests groups at most seven deep.
quint8 outlineLevelOf(XmlByteScanner::Bytes value)
{
    // Out-of-range levels are clamped before the narrowing: 9 becomes 7, and -1 becomes 0 instead
    // of wrapping to 255.
    int level = 0;
    XmlByteScanner::toInt(value, &level);
    return quint8(qBound(0, level, 7));
}

// [$]letters[$]digits, for any array of characters.
template <typename Text>
bool parseReference(const Text &text, int size, int *row, int *column)
{
    // Columns count in base 26 without a zero digit: in "AB12", A gives 1 and B gives 1 * 26 + 2 =
    // 28, so the column is 27 and the row 11, both zero-based. The grid's size is not checked
    // here; callers compare the result with the book's maximum.
    int i = 0;
    if (i < size && text[i] == '$')
        ++i;
    int c = 0;
    int letters = 0;
    for (; i < size; ++i) {
        const int u = text[i];
        if (u >= 'A' && u <= 'Z')
            c = c * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            c = c * 26 + (u - 'a' + 1);
        else
            break;
        // Three letters reach at most 18278 (ZZZ) and seven digits 9999999, so neither sum can
        // overflow an int.
        if (++letters > 3)
            return false;
    }
    if (i < size && text[i] == '$')
        ++i;
    int r = 0;
    int digits = 0;
    for (; i < size; ++i) {
        const int u = text[i];
        if (u < '0' || u > '9' || ++digits > 7)
            return false;
        r = r * 10 + (u - '0');
    }
    // Letters alone, digits alone and row 0 are no reference. The outputs are written just below,
    // so a caller's values stay as they were on every false.
    if (letters == 0 || digits == 0 || r < 1)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

// The characters of a string view as ints, for parseReference.
struct Utf16Characters
{
    // Holds a reference to the caller's QStringRef, so it must not outlive the call it is made
    // for.
    const QStringRef &text;
    int operator[](int i) const { return text.at(i).unicode(); }
};

// The serial of an ISO 8601 date cell; false for a text that is no date,
// and for a date before the calendar's first day, which no serial holds:
// *beforeCalendar is set for such a date, which reads as the date it holds
// (other programs read it so too).
bool isoDateSerial(const QString &text, const SpreadsheetBook &book, double *serial, bool *beforeCalendar)
{
    ExcelDateParts parts;
    if (!isoDateParts(text, &parts)) {
        // A time alone; 24:00 is a whole day.
        QTime time;
        // 24:00 cannot be held by a QTime, so the extra day comes back in this flag and is added
        // to the serial as 1.0.
        bool nextDay = false;
        if (!isoTimeOfDay(text, &time, &nextDay))
            return false;
        *serial = book.packDate(0, 0, 0, time.hour(), time.minute(), time.second(), time.msec()) + (nextDay ? 1.0 : 0.0);
        return true;
    }
    *serial = book.packDate(parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second,
                            parts.millisecond);
    *beforeCalendar = *serial < 0.0;
    // The negative serial has already been stored by now, so a caller that gets false must replace
    // it, as readCell does with 0.0.
    return !*beforeCalendar;
}

// Skips the element just started; in *values, how many of the cells in it
// (or it, when it is one) hold a value or a formula.
bool skipCountingValues(XmlByteScanner &xml, bool isCell, qint64 *values)
{
    // The start tag has already been read, so depth begins at 1 and the loop ends on the matching
    // end tag. The count is added to *values, which the caller must set to zero first.
    int depth = 1;
    int cellDepth = isCell ? 1 : 0;
    bool counted = false;
    while (depth > 0) {
        switch (xml.next()) {
        case XmlByteScanner::Token::StartElement:
            ++depth;
            // cellDepth remembers where the open cell began, and counted makes a cell holding both
            // f and v count once. A row with one such cell and one empty cell adds 1.
            if (cellDepth == 0 && xml.name() == "c") {
                cellDepth = depth;
                counted = false;
            } else if (cellDepth > 0 && !counted && (xml.name() == "v" || xml.name() == "is" || xml.name() == "f")) {
                counted = true;
                ++*values;
            }
            break;
        case XmlByteScanner::Token::EndElement:
            // This must be compared before depth drops: the end tag belongs to the cell only while
            // depth still equals its level.
            if (depth == cellDepth)
                cellDepth = 0;
            --depth;
            break;
        case XmlByteScanner::Token::Text:
            break;
        default:
            return false;
        }
    }
    return true;
}

// The least a row takes in the part: "<row/>".
constexpr qint64 SmallestRowBytes = 6;
// At least 262144 bytes must be read between two progress calls, so that small rows do not call
// back each time.
constexpr qint64 ProgressBytes = 1 << 18;

} // namespace

// The format count is taken once, here: the book's formats must be loaded before the reader is
// made, since a style index at or above this count is ignored.
XlsxSheetReader::XlsxSheetReader(const XlsxSharedStrings &strings,
                                 const QHash<QString, XlsxArchive::Relationship> &relationships,
                                 SpreadsheetSheet &sheet)
    : m_strings(strings),
      m_relationships(relationships),
      m_sheet(sheet),
      m_formatCount(sheet.book()->formatCount())
{
}

// For references inside formulas and ranges, which are already strings; cells use the byte form
// below and need no decoding.
bool XlsxSheetReader::parseCellReference(const QStringRef &text, int *row, int *column)
{
    return parseReference(Utf16Characters{text}, text.size(), row, column);
}

// Looks at size bytes and no further, so the text needs no terminating zero and may point into a
// larger buffer.
bool XlsxSheetReader::parseCellReference(const char *text, int size, int *row, int *column)
{
    return parseReference(text, size, row, column);
}

// Copies the formula from left to right and rewrites the runs that parse as cell references,
// leaving parts fixed by $ alone. Moved by 2 rows and 1 column, A1+$B$2+C$3 becomes B3+$B$2+D$3.
// Used to give a cell its own text from a shared formula's first cell.
QString XlsxSheetReader::shiftFormula(const QString &formula, int dRow, int dColumn)
{
    QString result;
    const int n = formula.size();
    int i = 0;
    while (i < n) {
        const QChar c = formula.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Strings and quoted sheet names are copied as they stand.
            int end = i + 1;
            while (end < n) {
                if (formula.at(end) == c) {
                    // A doubled quote stands for one quote inside the text, so the string goes on:
                    // 'It''s'!A1 has its sheet name closed at the third group, before the
                    // exclamation mark.
                    if (end + 1 < n && formula.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Without a closing quote, end equals n; midRef then stops at the end of the text and
            // the outer loop finishes.
            result += formula.midRef(i, end - i + 1);
            i = end + 1;
            continue;
        }
        // A letter right after a name character starts no reference: in 1E5 the E follows a digit,
        // so the number is copied unchanged.
        if (!(c.isLetter() || c == QLatin1Char('$')) || (i > 0 && isNameCharacter(formula.at(i - 1)))) {
            result += c;
            ++i;
            continue;
        }
        // A run that may be a reference: [$]letters[$]digits.
        int end = i;
        while (end < n && (isNameCharacter(formula.at(end)) || formula.at(end) == QLatin1Char('$')))
            ++end;
        const QStringRef token = formula.midRef(i, end - i);
        int row = 0;
        int column = 0;
        // LOG10 has the form of a reference (column LOG, row 10), so the bracket after it is what
        // tells a function call apart.
        const bool followedByCall = end < n && formula.at(end) == QLatin1Char('(');
        if (followedByCall || !parseCellReference(token, &row, &column)) {
            result += token;
            i = end;
            continue;
        }
        // A $ at the start fixes the column; one found from position 1 on fixes the row. So $A1
        // has a fixed column, A$1 a fixed row, and $A$1 both.
        const bool columnFixed = token.startsWith(QLatin1Char('$'));
        const bool rowFixed = token.indexOf(QLatin1Char('$'), 1) > 0;
        if (!columnFixed)
            column += dColumn;
        if (!rowFixed)
            row += dRow;
        // A relative reference pushed above the first row or left of the first column has no cell
        // left to name: A1 moved up one row gives row -1.
        if (row < 0 || column < 0) {
            result += QLatin1String("#REF!");
        } else {
            result += (columnFixed ? QStringLiteral("$") : QString()) + spreadsheetColumnLetters(column)
                      + (rowFixed ? QStringLiteral("$") : QString()) + QString::number(row + 1);
        }
        i = end;
    }
    return result;
}

// Accepts a single cell as a range of one, and corners in any order: "C5:A2" gives rows 1 to 4 and
// columns 0 to 2. *range is left untouched when either corner does not parse.
bool XlsxSheetReader::parseRange(const QString &text, SpreadsheetRange *range)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    int firstRow, firstColumn, lastRow, lastColumn;
    if (colon < 0) {
        if (!parseCellReference(text.midRef(0), &firstRow, &firstColumn))
            return false;
        lastRow = firstRow;
        lastColumn = firstColumn;
    } else if (!parseCellReference(text.leftRef(colon), &firstRow, &firstColumn)
               || !parseCellReference(text.midRef(colon + 1), &lastRow, &lastColumn)) {
        return false;
    }
    range->firstRow = qMin(firstRow, lastRow);
    range->lastRow = qMax(firstRow, lastRow);
    range->firstColumn = qMin(firstColumn, lastColumn);
    range->lastColumn = qMax(firstColumn, lastColumn);
    return true;
}

// To be called before read: partSize is not just the total shown to the user, it also limits how
// many rows reserveRows asks for. A size of zero or less sets no such limit.
void XlsxSheetReader::setProgress(const std::function<void(qint64, qint64)> &progress, qint64 partSize)
{
    m_progress = progress;
    m_partSize = partSize;
}

void XlsxSheetReader::reportProgress()
{
    if (!m_progress || !m_device)
        return;
    // The device's position measures the work done. The total passed on is raised to it when the
    // given size was too small or unknown, so progress never exceeds the total.
    const qint64 done = m_device->pos();
    if (done - m_reported < ProgressBytes)
        return;
    m_reported = done;
    m_progress(done, qMax(done, m_partSize));
}

// The declared size is only a hint, to size the rows once instead of growing
// them: never more rows than the part can hold, and none when memory is short.
void XlsxSheetReader::reserveRows(const SpreadsheetRange &declared)
{
    qint64 rows = qMin<qint64>(declared.lastRow + 1, m_sheet.book()->maximumRows());
    // A part of 600 bytes can hold at most 100 rows of 6 bytes, so it reserves no more than that
    // even if its dimension claims a million.
    if (m_partSize > 0)
        rows = qMin(rows, m_partSize / SmallestRowBytes);
    // Failing to reserve is no error: the rows can still grow as they are read.
    try {
        m_sheet.reserveRows(int(rows));
    } catch (const std::bad_alloc &) {
    }
}

bool XlsxSheetReader::read(QIODevice *device, QString *error)
{
    m_device = device;
    XmlByteScanner xml(device);
    for (;;) {
        const XmlByteScanner::Token token = xml.next();
        if (token == XmlByteScanner::Token::End)
            return true;
        if (token == XmlByteScanner::Token::Error)
            break;
        // Start elements are taken at any depth, so mergeCell and hyperlink are met without
        // handling the lists around them, and unknown elements are simply walked through.
        if (token != XmlByteScanner::Token::StartElement)
            continue;
        const XmlByteScanner::Bytes name = xml.name();
        if (name == "dimension") {
            SpreadsheetRange used;
            // With the cells left out there is no need to make room for rows, so the declared
            // range is not even parsed.
            if (!m_cellsLeftOut && parseRange(XmlByteScanner::decode(xml.attribute("ref")), &used))
                reserveRows(used);
        } else if (name == "sheetFormatPr") {
            readSheetFormat(xml);
        } else if (name == "cols") {
            readColumns(xml);
        } else if (name == "sheetData") {
            if (!readSheetData(xml))
                break;
        } else if (name == "mergeCell") {
            readMerge(xml);
        } else if (name == "hyperlink") {
            readHyperlink(xml);
        }
    }
    // Reached by a scanner error or by sheetData breaking off. The size limit is told first, and
    // an empty error text means that the input ended early. What was read until then stays in the
    // sheet, as nothing is rolled back.
    if (xml.isTooBig())
        *error = QStringLiteral("sheet '%1' is too big to read").arg(m_sheet.name());
    else if (xml.errorString().isEmpty())
        *error = QStringLiteral("sheet '%1': its data ends before it is closed (the file may have been cut short)")
                     .arg(m_sheet.name());
    else
        *error = QStringLiteral("sheet '%1': %2").arg(m_sheet.name(), xml.errorString());
    return false;
}

void XlsxSheetReader::readSheetFormat(XmlByteScanner &xml)
{
    // Sizes that are missing, unreadable or not above zero are passed over, so the sheet keeps the
    // defaults it had.
    double height = 0.0;
    if (XmlByteScanner::toDouble(xml.attribute("defaultRowHeight"), &height) && height > 0.0)
        m_sheet.setDefaultRowHeight(height);
    double width = 0.0;
    if (XmlByteScanner::toDouble(xml.attribute("defaultColWidth"), &width) && width > 0.0) {
        m_sheet.setDefaultColumnWidth(displayWidth(width));
    } else {
        // The base counts digits; the default adds a few pixels of margin.
        double base = 0.0;
        // A base of 8 digits gives 8.43. It already counts characters, so it does not go through
        // displayWidth.
        if (XmlByteScanner::toDouble(xml.attribute("baseColWidth"), &base) && base > 0.0)
            m_sheet.setDefaultColumnWidth(base + 0.43);
    }
}

void XlsxSheetReader::readColumns(XmlByteScanner &xml)
{
    const int maximum = m_sheet.book()->maximumColumns();
    for (;;) {
        const XmlByteScanner::Token token = xml.next();
        if (token != XmlByteScanner::Token::StartElement && token != XmlByteScanner::Token::Text)
            return; // the end of <cols>, or an error the caller meets next
        if (token == XmlByteScanner::Token::Text)
            continue;
        if (xml.name() == "col") {
            int first = 0;
            int last = 0;
            XmlByteScanner::toInt(xml.attribute("min"), &first);
            XmlByteScanner::toInt(xml.attribute("max"), &last);
            double width = 0.0;
            const bool hasWidth = XmlByteScanner::toDouble(xml.attribute("width"), &width);
            int style = 0;
            const bool hasStyle = XmlByteScanner::toInt(xml.attribute("style"), &style);
            const bool hidden = isTrue(xml.attribute("hidden"));
            const bool customWidth = isTrue(xml.attribute("customWidth"));
            const quint8 outlineLevel = outlineLevelOf(xml.attribute("outlineLevel"));
            const bool collapsed = isTrue(xml.attribute("collapsed"));
            // min and max count from 1 and include both ends: 2 to 4 sets columns 1 to 3. The
            // upper end is cut to the grid, so a huge max cannot create columns outside it.
            for (int c = qMax(first - 1, 0); c <= qMin(last, maximum) - 1; ++c) {
                SpreadsheetColumn &column = m_sheet.columnForWriting(c);
                if (hasWidth)
                    column.width = displayWidth(width);
                // Style 0 and indexes the book has no format for leave the column's format as it
                // is.
                if (hasStyle && style > 0 && style < m_formatCount)
                    column.format = style;
                column.hidden = hidden;
                column.customWidth = hasWidth && customWidth;
                column.outlineLevel = outlineLevel;
                column.collapsed = collapsed;
            }
        }
        // Takes the end tag of col as well, so that the next end tag the loop meets is that of
        // cols.
        if (!xml.skipElement())
            return;
    }
}

bool XlsxSheetReader::readSheetData(XmlByteScanner &xml)
{
    int row = -1;
    const int maximum = m_sheet.book()->maximumRows();
    for (;;) {
        const XmlByteScanner::Token token = xml.nextChild("row");
        if (token != XmlByteScanner::Token::StartElement)
            return token == XmlByteScanner::Token::EndElement;
        int number = 0;
        // A row without a readable number follows the one before it: after r="5" (row 4) it
        // becomes row 5, and as the first row it is row 0.
        row = XmlByteScanner::toInt(xml.attribute("r"), &number) ? number - 1 : row + 1;
        // The skipped row must still be read to its end tag. Values beyond the last row are
        // counted as lost; a number below 1 is skipped without counting.
        if (row < 0 || row >= maximum) {
            qint64 values = 0;
            if (!skipCountingValues(xml, false, &values))
                return false;
            if (row >= maximum)
                m_sheet.countCellsOffGrid(values);
            continue;
        }
        const bool hidden = isTrue(xml.attribute("hidden"));
        const bool customHeight = isTrue(xml.attribute("customHeight"));
        const bool customFormat = isTrue(xml.attribute("customFormat"));
        const quint8 outlineLevel = outlineLevelOf(xml.attribute("outlineLevel"));
        const bool collapsed = isTrue(xml.attribute("collapsed"));
        // A row element with none of these settings changes nothing here, so a second element for
        // the same row does not reset what the first one set.
        if (hidden || customHeight || customFormat || outlineLevel > 0 || collapsed) {
            SpreadsheetRow &settings = m_sheet.rowForWriting(row);
            settings.hidden = hidden;
            settings.outlineLevel = outlineLevel;
            settings.collapsed = collapsed;
            double height = 0.0;
            // A height without customHeight is not taken over.
            if (customHeight && XmlByteScanner::toDouble(xml.attribute("ht"), &height))
                settings.height = height;
            int style = 0;
            if (customFormat && XmlByteScanner::toInt(xml.attribute("s"), &style) && style > 0
                && style < m_formatCount)
                settings.format = style;
        }
        // A row element holds the place even without cells or settings.
        m_sheet.setLoadedEndRow(qMax(m_sheet.loadedEndRow(), row + 1));
        if (!readRow(xml, row))
            return false;
        reportProgress();
    }
}

bool XlsxSheetReader::readRow(XmlByteScanner &xml, int row)
{
    if (m_cellsLeftOut)
        return noteRowLeftOut(xml, row);
    // readCell adds to this row through the sheet, and the order check below reads the result
    // through this reference. Nothing called in the loop may therefore move the sheet's rows.
    std::vector<SpreadsheetCell> &cells = m_sheet.rowForWriting(row).cells;
    // Rows of a sheet tend to be alike in length, so the size of the row read before is the guess
    // for this one.
    if (cells.capacity() < m_cellsPerRow)
        cells.reserve(m_cellsPerRow);
    int column = -1;
    // Cells may come in any order, as other programs read them; a row given
    // twice adds to the first.
    bool inOrder = true;
    const int maximum = m_sheet.book()->maximumColumns();
    for (;;) {
        const XmlByteScanner::Token token = xml.nextChild("c");
        if (token == XmlByteScanner::Token::EndElement) {
            if (!inOrder)
                m_sheet.sortRow(row);
            m_cellsPerRow = m_sheet.rows()[size_t(row)].cells.size();
            return true;
        }
        if (token != XmlByteScanner::Token::StartElement)
            return false;
        // The row in the cell's reference is parsed but not used: the cell belongs to the row
        // element it stands in. Without a usable reference it goes right after the cell before it.
        int cellRow = row;
        int cellColumn = column + 1;
        const XmlByteScanner::Bytes reference = xml.attribute("r");
        if (!reference.isEmpty() && !parseCellReference(reference.data, reference.size, &cellRow, &cellColumn))
            cellColumn = column + 1;
        // A cell off the grid is dropped, and counted.
        if (cellColumn >= maximum) {
            qint64 values = 0;
            if (!skipCountingValues(xml, true, &values))
                return false;
            m_sheet.countCellsOffGrid(values);
            continue;
        }
        // Equal columns count as out of order too, so a repeated cell also leads to sortRow. As
        // the row may hold cells from an earlier element with the same number, the check starts
        // with the first cell read.
        if (!cells.empty() && cells.back().column >= cellColumn)
            inOrder = false;
        column = cellColumn;
        if (!readCell(xml, row, column))
            return false;
    }
}

// The counterpart of readRow for cells that are not stored: it must place them by the same column
// rules, or the positions noted would differ from those a full read gives.
bool XlsxSheetReader::noteRowLeftOut(XmlByteScanner &xml, int row)
{
    int column = -1;
    const int maximum = m_sheet.book()->maximumColumns();
    for (;;) {
        const XmlByteScanner::Token token = xml.nextChild("c");
        if (token != XmlByteScanner::Token::StartElement)
            return token == XmlByteScanner::Token::EndElement;
        int cellRow = row;
        int cellColumn = column + 1;
        const XmlByteScanner::Bytes reference = xml.attribute("r");
        if (!reference.isEmpty() && !parseCellReference(reference.data, reference.size, &cellRow, &cellColumn))
            cellColumn = column + 1;
        // At most 1 here, as a cell is counted once however many of v, is and f it holds; the
        // sheet is told whether the cell held anything or was just formatted.
        qint64 values = 0;
        if (!skipCountingValues(xml, true, &values))
            return false;
        if (cellColumn >= maximum) {
            m_sheet.countCellsOffGrid(values);
            continue;
        }
        column = cellColumn;
        m_sheet.noteCellLeftOut(row, column, values > 0);
    }
}

QString XlsxSheetReader::readInlineString(XmlByteScanner &xml)
{
    QString text;
    int depth = 1;
    while (depth > 0) {
        switch (xml.next()) {
        case XmlByteScanner::Token::StartElement:
            // Rich text is split into runs with a t in each, and these are joined in order.
            // Phonetic hints (rPh) have a t of their own and are skipped whole, or the reading aid
            // would end up in the text. Both calls take the end tag, so depth changes for other
            // elements alone.
            if (xml.name() == "t")
                text += xml.elementText();
            else if (xml.name() == "rPh")
                xml.skipElement();
            else
                ++depth;
            break;
        case XmlByteScanner::Token::EndElement:
            --depth;
            break;
        case XmlByteScanner::Token::Text:
            break;
        default:
            // An error is not reported from here; readCell meets it at its next token and returns
            // false.
            return text;
        }
    }
    // Escapes such as _x000D_ all begin with "_x", so texts without it are spared the second pass.
    return text.contains(QLatin1String("_x")) ? XlsxSharedStrings::unescape(text) : text;
}

bool XlsxSheetReader::readCell(XmlByteScanner &xml, int row, int column)
{
    enum class Type { Number, Shared, Inline, FormulaText, Boolean, Error, Date };
    // A missing or unknown t leaves the cell a number.
    Type type = Type::Number;
    const XmlByteScanner::Bytes typeName = xml.attribute("t");
    if (typeName == "s")
        type = Type::Shared;
    else if (typeName == "inlineStr")
        type = Type::Inline;
    else if (typeName == "str")
        type = Type::FormulaText;
    else if (typeName == "b")
        type = Type::Boolean;
    else if (typeName == "e")
        type = Type::Error;
    else if (typeName == "d")
        type = Type::Date;
    int style = 0;
    XmlByteScanner::toInt(xml.attribute("s"), &style);

    SpreadsheetCell cell;
    cell.column = quint16(column);
    cell.format = style > 0 && style < m_formatCount ? quint16(style) : 0;
    QString formula;
    bool hasFormula = false;
    for (;;) {
        const XmlByteScanner::Token token = xml.next();
        // Children are read to their own end tags below, so an end tag seen here is the cell's.
        if (token == XmlByteScanner::Token::EndElement)
            break;
        if (token == XmlByteScanner::Token::Text)
            continue;
        if (token != XmlByteScanner::Token::StartElement)
            return false;
        const XmlByteScanner::Bytes name = xml.name();
        if (name == "v") {
            // Numbers are read from the bytes; only texts become strings.
            if (type == Type::Number || type == Type::Shared || type == Type::Boolean) {
                if (xml.next() != XmlByteScanner::Token::Text) {
                    if (xml.errorString().isEmpty())
                        continue; // an empty <v/>: the end was just read
                    return false;
                }
                const XmlByteScanner::Bytes value = xml.text();
                if (type == Type::Shared) {
                    int index = -1;
                    // An index outside the shared strings sets neither kind nor text; the cell is
                    // still appended and keeps its format.
                    if (XmlByteScanner::toInt(value, &index) && index >= 0 && index < m_strings.size()) {
                        cell.kind = quint8(SpreadsheetCellKind::Text);
                        cell.text = m_strings.at(index);
                    }
                } else if (type == Type::Boolean) {
                    cell.kind = quint8(SpreadsheetCellKind::Boolean);
                    cell.number = value == "1" || value == "true" ? 1.0 : 0.0;
                } else if (XmlByteScanner::toDouble(value, &cell.number)) {
                    cell.kind = quint8(SpreadsheetCellKind::Number);
                }
                if (!xml.skipElement())
                    return false;
                continue;
            }
            const QString value = xml.elementText();
            if (type == Type::Inline || type == Type::FormulaText) {
                cell.kind = quint8(SpreadsheetCellKind::Text);
                cell.text = XlsxSharedStrings::unescape(value);
            } else if (type == Type::Error) {
                cell.kind = quint8(SpreadsheetCellKind::Error);
                cell.text = value;
            } else if (type == Type::Date && !value.trimmed().isEmpty()) {
                // A text that is no date is kept as it stands, and told of.
                bool beforeCalendar = false;
                const bool date = isoDateSerial(value.trimmed(), *m_sheet.book(), &cell.number, &beforeCalendar);
                cell.kind = quint8(date || beforeCalendar ? SpreadsheetCellKind::Number : SpreadsheetCellKind::Text);
                // A date too early for a serial stays of kind Number with 0.0 and carries its
                // text, without the noDate mark; this also clears the negative serial stored by
                // isoDateSerial.
                if (beforeCalendar) {
                    cell.number = 0.0;
                    cell.text = value.trimmed();
                } else if (!date) {
                    cell.number = 0.0;
                    cell.text = value;
                    cell.noDate = true;
                }
            }
        } else if (name == "f") {
            // The attributes have to be read before elementText moves the scanner past the start
            // tag.
            const bool shared = xml.attribute("t") == "shared";
            int index = -1;
            XmlByteScanner::toInt(xml.attribute("si"), &index);
            formula = xml.elementText();
            hasFormula = true;
            // The first cell of a shared formula carries the text, later ones just the index, so
            // the first must come earlier in the part. With A2*2 in C2, the cell C4 is shifted by
            // 2 rows and gets A4*2.
            if (shared && !formula.isEmpty()) {
                m_sharedFormulas.insert(index, {row, column, formula});
            } else if (shared) {
                const auto master = m_sharedFormulas.constFind(index);
                if (master != m_sharedFormulas.constEnd())
                    formula = shiftFormula(master->text, row - master->row, column - master->column);
            }
        } else if (name == "is") {
            cell.kind = quint8(SpreadsheetCellKind::Text);
            cell.text = readInlineString(xml);
        } else if (!xml.skipElement()) {
            return false;
        }
    }
    // A shared formula whose first cell was not met stays empty here, so the cell is kept as a
    // plain value.
    cell.formula = hasFormula && !formula.isEmpty();
    if (cell.formula) {
        // Numbers change their kind when they come from a formula; texts, booleans and errors are
        // told apart by the formula flag alone. The formula's text is kept by the sheet under row
        // and column, not in the cell.
        if (cell.kind == quint8(SpreadsheetCellKind::Number))
            cell.kind = quint8(SpreadsheetCellKind::FormulaNumber);
        m_sheet.setFormulaText(row, column, formula);
    }
    // Appended even without a value, so that the format of an empty cell is kept. It goes to the
    // end of the row; readRow sorts afterwards if needed.
    m_sheet.appendCell(row, std::move(cell));
    return true;
}

void XlsxSheetReader::readMerge(XmlByteScanner &xml)
{
    // A ref that does not parse loses this one merge and does not fail the sheet; the element is
    // skipped either way.
    SpreadsheetRange range;
    if (parseRange(XmlByteScanner::decode(xml.attribute("ref")), &range))
        m_sheet.addMerge(range);
    xml.skipElement();
}

void XlsxSheetReader::readHyperlink(XmlByteScanner &xml)
{
    SpreadsheetRange range;
    if (parseRange(XmlByteScanner::decode(xml.attribute("ref")), &range)) {
        QString target;
        for (const XmlByteScanner::Attribute &attribute : xml.attributes()) {
            // The relationship id is told from a plain id by having a namespace prefix. Which
            // prefix it is does not matter, since a file may choose its own.
            if (attribute.name == "id" && !attribute.prefix.isEmpty())
                target = m_relationships.value(XmlByteScanner::decode(attribute.value)).target;
        }
        const QString location = XmlByteScanner::decode(xml.attribute("location"));
        // A place in the workbook has a location and no relationship, giving "#Sheet2!A1"; with
        // both, the location is added to the relationship's target after the #.
        if (!location.isEmpty())
            target += QLatin1Char('#') + location;
        m_sheet.addHyperlink(target, range);
    }
    xml.skipElement();
}
