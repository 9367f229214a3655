/*
 * Stores the cells of one sheet in rows, reads and writes them by kind, and works out how far the
 * sheet reaches. The cells of a row lie sorted by column, which both the binary search and the
 * range count need; a reader that fills rows with appendCell therefore has to bring them into
 * order with sortRow before they are looked up. Formula texts lie apart in m_formulas, keyed by
 * cell, and a flag in the cell says whether to look there. Changes to the cells mark the used
 * range stale, and the next question about it counts it anew.
 */
#include "io/spreadsheet/spreadsheetsheet.h"

#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetformat.h"

#include <algorithm>

SpreadsheetSheet::SpreadsheetSheet(SpreadsheetBook *book, const QString &name)
    : m_book(book),
      m_name(name),
      m_defaultRowHeight(book->kind() == SpreadsheetBook::Kind::Binary ? 12.75 : 15.0)
{
}

// Finds the cell by binary search in its row, so a row out of column order can miss cells it
// holds. The pointer lasts only until cells are added to or removed from the row.
const SpreadsheetCell *SpreadsheetSheet::findCell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= int(m_rows.size()))
        return nullptr;
    const std::vector<SpreadsheetCell> &cells = m_rows[size_t(row)].cells;
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const SpreadsheetCell &cell, int c) { return cell.column < c; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

// Gives the cell, adding it in its place as Blank with format 0 when the row lacks it. Callers
// check the grid first: a column beyond 16 bits would be cut to another one. A further insert into
// the same row can move the cells and leave the pointer dangling.
SpreadsheetCell *SpreadsheetSheet::cellForWriting(int row, int column)
{
    m_usedRangeStale = true;
    std::vector<SpreadsheetCell> &cells = rowForWriting(row).cells;
    // Writers mostly go left to right: append without a search.
    if (cells.empty() || cells.back().column < column) {
        cells.emplace_back();
        cells.back().column = quint16(column);
        return &cells.back();
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const SpreadsheetCell &cell, int c) { return cell.column < c; });
    // The search stopped at the first cell not left of the column, so inserting there keeps the
    // order: with cells in columns 0, 2 and 5, column 3 goes before 5.
    if (it == cells.end() || it->column != column) {
        it = cells.emplace(it);
        it->column = quint16(column);
    }
    return &*it;
}

// Fills the gap up to the row with empty rows, so row 9 of an empty sheet makes ten. The row must
// not be negative. Growing can move the rows, so a reference taken earlier must not be used
// afterwards.
SpreadsheetRow &SpreadsheetSheet::rowForWriting(int row)
{
    if (row >= int(m_rows.size()))
        m_rows.resize(size_t(row) + 1);
    return m_rows[size_t(row)];
}

SpreadsheetColumn &SpreadsheetSheet::columnForWriting(int column)
{
    return m_columns[column];
}

void SpreadsheetSheet::releaseCells()
{
    // The ranges have to be counted while the cells are still there; later questions then get the
    // stored result.
    updateUsedRange();
    // Swapping with an empty vector gives the memory back, which clear() would not. The settings
    // of the rows go too.
    std::vector<SpreadsheetRow>().swap(m_rows);
    m_formulas.clear();
}

// Widens the span to take in columns first to last of a row; a negative firstRow means nothing was
// noted yet. Noting row 4 with columns 2 to 6, then row 1 with column 5, gives rows 1 to 4 and
// columns 2 to 6.
void SpreadsheetSheet::Span::note(int row, int first, int last)
{
    if (firstRow < 0 || row < firstRow)
        firstRow = row;
    lastRow = std::max(lastRow, row);
    firstColumn = std::min(firstColumn, first);
    lastColumn = std::max(lastColumn, last);
}

void SpreadsheetSheet::noteCellLeftOut(int row, int column, bool withValue)
{
    // Entry 0 spans all cells left out, entry 1 those with a value, the order updateUsedRange uses
    // too.
    m_leftOut[0].note(row, column, column);
    if (withValue)
        m_leftOut[1].note(row, column, column);
    m_usedRangeStale = true;
}

// Takes the counts as they stand at the call, so rows or links added before it count as loaded
// ones.
void SpreadsheetSheet::keepLoadedRows(int row)
{
    m_keptRows = qMax(row, 0);
    m_keptHyperlinks = m_hyperlinks.size();
    m_loadedRows = int(m_rows.size());
}

// Checks neither grid nor order. Unless the cells of a row come in rising columns without repeats,
// sortRow has to follow.
void SpreadsheetSheet::appendCell(int row, SpreadsheetCell &&cell)
{
    m_usedRangeStale = true;
    rowForWriting(row).cells.push_back(std::move(cell));
}

// Sorts the row by column and keeps the last appended cell of each column. The stable sort leaves
// repeats in the order they came, and unique run from the back keeps the later one: columns 3, 1,
// 3 become 1, 3 with the second 3.
void SpreadsheetSheet::sortRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    std::vector<SpreadsheetCell> &cells = m_rows[size_t(row)].cells;
    std::stable_sort(cells.begin(), cells.end(),
                     [](const SpreadsheetCell &a, const SpreadsheetCell &b) { return a.column < b.column; });
    const auto kept = std::unique(cells.rbegin(), cells.rend(), [](const SpreadsheetCell &a, const SpreadsheetCell &b) {
        return a.column == b.column;
    });
    // Running backwards, unique gathered the kept cells at the end of the vector, so the leftovers
    // to erase are at its front.
    cells.erase(cells.begin(), kept.base());
    m_usedRangeStale = true;
}

// Stores the text alone. readFormula gives it only once the cell itself is flagged as a formula.
void SpreadsheetSheet::setFormulaText(int row, int column, const QString &formula)
{
    m_formulas.insert(cellKey(row, column), formula);
}

bool SpreadsheetSheet::isInGrid(int row, int column) const
{
    return row >= 0 && column >= 0 && row < m_book->maximumRows() && column < m_book->maximumColumns();
}

quint16 SpreadsheetSheet::formatIndex(const SpreadsheetFormat *format) const
{
    // A format of another workbook would point at the wrong entry: use the default.
    return format && format->book() == m_book ? quint16(format->index()) : 0;
}

SpreadsheetCellKind SpreadsheetSheet::cellKind(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    return cell ? SpreadsheetCellKind(cell->kind) : SpreadsheetCellKind::Empty;
}

bool SpreadsheetSheet::isFormula(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    return cell && cell->formula;
}

// Text, error texts and ISO dates share the cell's text field, so each of their readers checks the
// kind before giving it out.
QString SpreadsheetSheet::readText(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    return cell && cell->kind == quint8(SpreadsheetCellKind::Text) ? cell->text : QString();
}

// Zero also stands for a missing cell, a text or an error; cellKind tells these from a real 0.
double SpreadsheetSheet::readNumber(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    if (!cell)
        return 0.0;
    switch (SpreadsheetCellKind(cell->kind)) {
    case SpreadsheetCellKind::Number:
    case SpreadsheetCellKind::FormulaNumber:
    case SpreadsheetCellKind::Boolean:
        return cell->number;
    default:
        return 0.0;
    }
}

bool SpreadsheetSheet::readBoolean(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    return cell && cell->kind == quint8(SpreadsheetCellKind::Boolean) && cell->number != 0.0;
}

// Empty for an ordinary number, whose text field is empty.
QString SpreadsheetSheet::readIsoDate(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    const bool number = cell
                        && (cell->kind == quint8(SpreadsheetCellKind::Number)
                            || cell->kind == quint8(SpreadsheetCellKind::FormulaNumber));
    return number ? cell->text : QString();
}

bool SpreadsheetSheet::isNoDate(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    return cell && cell->kind == quint8(SpreadsheetCellKind::Text) && cell->noDate;
}

QString SpreadsheetSheet::readFormula(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    return cell && cell->formula ? m_formulas.value(cellKey(row, column)) : QString();
}

// Null for anything but numbers, so a text or boolean in a cell with a date format does not pass
// for a date.
const SpreadsheetFormat *SpreadsheetSheet::numberFormatOf(const SpreadsheetCell *cell) const
{
    if (!cell)
        return nullptr;
    const auto kind = SpreadsheetCellKind(cell->kind);
    if (kind != SpreadsheetCellKind::Number && kind != SpreadsheetCellKind::FormulaNumber)
        return nullptr;
    return m_book->format(cell->format);
}

const SpreadsheetFormat *SpreadsheetSheet::numberFormat(int row, int column) const
{
    return numberFormatOf(findCell(row, column));
}

bool SpreadsheetSheet::isDate(int row, int column) const
{
    const SpreadsheetFormat *format = numberFormat(row, column);
    return format && format->isDateFormat();
}

QString SpreadsheetSheet::readError(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    return cell && cell->kind == quint8(SpreadsheetCellKind::Error) ? cell->text : QString();
}

// The grid is checked before the cell is fetched, so a refused write adds no row or cell. The cell
// may have held another kind, so all its fields are set anew, and an old formula's text is dropped
// before the flag that leads to it. The other writers of values work the same way.
bool SpreadsheetSheet::writeText(int row, int column, const QString &text,
                                 const SpreadsheetFormat *format)
{
    if (!isInGrid(row, column))
        return false;
    SpreadsheetCell *cell = cellForWriting(row, column);
    if (cell->formula)
        m_formulas.remove(cellKey(row, column));
    cell->kind = quint8(SpreadsheetCellKind::Text);
    cell->text = text;
    cell->number = 0.0;
    cell->format = formatIndex(format);
    cell->formula = false;
    cell->noDate = false;
    return true;
}

bool SpreadsheetSheet::writeNumber(int row, int column, double value, const SpreadsheetFormat *format)
{
    if (!isInGrid(row, column))
        return false;
    SpreadsheetCell *cell = cellForWriting(row, column);
    if (cell->formula)
        m_formulas.remove(cellKey(row, column));
    cell->kind = quint8(SpreadsheetCellKind::Number);
    // A text left from before would come back from readIsoDate as the date of this number.
    cell->text.clear();
    cell->number = value;
    cell->format = formatIndex(format);
    cell->formula = false;
    cell->noDate = false;
    return true;
}

bool SpreadsheetSheet::writeBoolean(int row, int column, bool value, const SpreadsheetFormat *format)
{
    if (!isInGrid(row, column))
        return false;
    SpreadsheetCell *cell = cellForWriting(row, column);
    if (cell->formula)
        m_formulas.remove(cellKey(row, column));
    cell->kind = quint8(SpreadsheetCellKind::Boolean);
    cell->text.clear();
    cell->number = value ? 1.0 : 0.0;
    cell->format = formatIndex(format);
    cell->formula = false;
    cell->noDate = false;
    return true;
}

bool SpreadsheetSheet::writeFormula(int row, int column, const QString &formula,
                                    const SpreadsheetFormat *format)
{
    if (!isInGrid(row, column))
        return false;
    // The formula is stored without its equals sign: " =A1+B1 " becomes "A1+B1". A lone "=" is
    // refused before the cell is touched.
    QString text = formula.trimmed();
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    if (text.isEmpty())
        return false;
    SpreadsheetCell *cell = cellForWriting(row, column);
    // Blank together with the formula flag means that no result is known yet; updateUsedRange
    // still counts the cell as a value.
    cell->kind = quint8(SpreadsheetCellKind::Blank);
    cell->text.clear();
    cell->number = 0.0;
    cell->format = formatIndex(format);
    cell->formula = true;
    cell->noDate = false;
    m_formulas.insert(cellKey(row, column), text);
    return true;
}

// The cell stays in the row to carry its format, so it widens the used range but not the value
// range.
bool SpreadsheetSheet::writeBlank(int row, int column, const SpreadsheetFormat *format)
{
    if (!isInGrid(row, column))
        return false;
    SpreadsheetCell *cell = cellForWriting(row, column);
    if (cell->formula)
        m_formulas.remove(cellKey(row, column));
    cell->kind = quint8(SpreadsheetCellKind::Blank);
    cell->text.clear();
    cell->number = 0.0;
    cell->format = formatIndex(format);
    cell->formula = false;
    cell->noDate = false;
    return true;
}

// Removes the cells of the block with their formula texts; the rows keep their height, format and
// other settings. The block may reach past the stored rows.
void SpreadsheetSheet::clear(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    const int last = std::min(lastRow, int(m_rows.size()) - 1);
    for (int r = std::max(firstRow, 0); r <= last; ++r) {
        std::vector<SpreadsheetCell> &cells = m_rows[size_t(r)].cells;
        const auto removed = std::remove_if(cells.begin(), cells.end(), [&](const SpreadsheetCell &cell) {
            if (cell.column < firstColumn || cell.column > lastColumn)
                return false;
            // The text has to go while the cell's column is still at hand, or it would stay in
            // m_formulas without a cell.
            if (cell.formula)
                m_formulas.remove(cellKey(r, cell.column));
            return true;
        });
        cells.erase(removed, cells.end());
    }
    m_usedRangeStale = true;
    const SpreadsheetRange block{firstRow, lastRow, firstColumn, lastColumn};
    // Noted as asked for, not cut to the stored rows, because cells a load left out are not in
    // m_rows and only isCleared can tell that they are gone.
    m_cleared.append(block);
    const Span &leftOut = m_leftOut[0];
    // Of the cells left out only the outer bounds are known, so they are dropped only when the
    // block covers them whole. With bounds of rows 0 to 9, clearing rows 0 to 5 leaves the ranges
    // as large as before.
    if (leftOut.firstRow >= 0 && block.contains(leftOut.firstRow, leftOut.firstColumn)
        && block.contains(leftOut.lastRow, leftOut.lastColumn)) {
        m_leftOut[0] = Span();
        m_leftOut[1] = Span();
    }
}

// Tells whether a clear covered the place, not whether it is empty now: a write after the clear
// does not change the answer.
bool SpreadsheetSheet::isCleared(int row, int column) const
{
    return std::any_of(m_cleared.begin(), m_cleared.end(),
                       [&](const SpreadsheetRange &block) { return block.contains(row, column); });
}

// Null where no cell is stored; the formats of the row and column are not looked at.
SpreadsheetFormat *SpreadsheetSheet::cellFormat(int row, int column) const
{
    const SpreadsheetCell *cell = findCell(row, column);
    return cell ? m_book->format(cell->format) : nullptr;
}

// An existing cell keeps its value and formula; a missing one is added without a value.
bool SpreadsheetSheet::setCellFormat(int row, int column, const SpreadsheetFormat *format)
{
    if (!isInGrid(row, column))
        return false;
    const bool existed = findCell(row, column) != nullptr;
    SpreadsheetCell *cell = cellForWriting(row, column);
    if (!existed)
        cell->kind = quint8(SpreadsheetCellKind::Blank);
    cell->format = formatIndex(format);
    return true;
}

// Counts the used and value ranges anew if anything changed since the last count. This goes over
// all rows, so asking for a range between single writes is slow on a large sheet.
void SpreadsheetSheet::updateUsedRange() const
{
    if (!m_usedRangeStale)
        return;
    m_usedRangeStale = false;
    // The rows and columns of cells and of values, those a load left out among them.
    Span spans[2] = {m_leftOut[0], m_leftOut[1]};
    const auto note = [&](int which, int r, int first, int last) { spans[which].note(r, first, last); };
    // A formula counts, even one whose result was never calculated.
    const auto hasValue = [](const SpreadsheetCell &cell) {
        return cell.formula
               || (cell.kind != quint8(SpreadsheetCellKind::Blank) && cell.kind != quint8(SpreadsheetCellKind::Empty));
    };
    for (int r = 0, count = int(m_rows.size()); r < count; ++r) {
        const std::vector<SpreadsheetCell> &cells = m_rows[size_t(r)].cells;
        if (cells.empty())
            continue;
        // The cells are in column order, so the first and last give the row's extent. A row with a
        // format alone in columns 0 and 7 and a number in 2 notes 0 to 7 as used and 2 to 2 as
        // values.
        note(0, r, cells.front().column, cells.back().column);
        const auto first = std::find_if(cells.begin(), cells.end(), hasValue);
        if (first == cells.end())
            continue;
        const auto last = std::find_if(cells.rbegin(), cells.rend(), hasValue);
        note(1, r, first->column, last->column);
    }
    Extent *extents[2] = {&m_used, &m_values};
    for (int which = 0; which < 2; ++which) {
        Extent &extent = *extents[which];
        const Span &span = spans[which];
        if (span.firstRow < 0) {
            extent = Extent();
            continue;
        }
        extent.firstRow = span.firstRow;
        // The last row and column are kept as one past the end: cells in rows 2 to 4 give firstRow
        // 2 and lastRow 5.
        extent.lastRow = span.lastRow + 1;
        extent.firstColumn = span.firstColumn;
        extent.lastColumn = span.lastColumn + 1;
    }
}

int SpreadsheetSheet::firstRow() const
{
    updateUsedRange();
    return m_used.firstRow;
}

int SpreadsheetSheet::lastRow() const
{
    updateUsedRange();
    return m_used.lastRow;
}

int SpreadsheetSheet::firstColumn() const
{
    updateUsedRange();
    return m_used.firstColumn;
}

int SpreadsheetSheet::lastColumn() const
{
    updateUsedRange();
    return m_used.lastColumn;
}

int SpreadsheetSheet::firstValueRow() const
{
    updateUsedRange();
    return m_values.firstRow;
}

int SpreadsheetSheet::lastValueRow() const
{
    updateUsedRange();
    return m_values.lastRow;
}

int SpreadsheetSheet::firstValueColumn() const
{
    updateUsedRange();
    return m_values.firstColumn;
}

int SpreadsheetSheet::lastValueColumn() const
{
    updateUsedRange();
    return m_values.lastColumn;
}

bool SpreadsheetSheet::rowHidden(int row) const
{
    return row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].hidden;
}

bool SpreadsheetSheet::columnHidden(int column) const
{
    // A lookup with [] could add an entry for the column, which columnRanges would then give out
    // as a setting.
    const auto it = m_columns.constFind(column);
    return it != m_columns.constEnd() && it->hidden;
}

// A hidden row still gives its height; rowHidden has to be asked separately.
double SpreadsheetSheet::rowHeight(int row) const
{
    if (row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].height >= 0.0)
        return m_rows[size_t(row)].height;
    return m_defaultRowHeight;
}

double SpreadsheetSheet::columnWidth(int column) const
{
    const auto it = m_columns.constFind(column);
    return it != m_columns.constEnd() && it->width >= 0.0 ? it->width : m_defaultColumnWidth;
}

bool SpreadsheetSheet::setRow(int row, double height, const SpreadsheetFormat *format, bool hidden)
{
    if (!isInGrid(row, 0))
        return false;
    SpreadsheetRow &target = rowForWriting(row);
    target.height = height;
    // A format of another workbook counts as none here, while a cell would fall back to format 0.
    target.format = format && format->book() == m_book ? format->index() : -1;
    target.hidden = hidden;
    return true;
}

bool SpreadsheetSheet::setColumn(int firstColumn, int lastColumn, double width,
                                 const SpreadsheetFormat *format, bool hidden)
{
    // Both ends are checked before the loop, so a refused call leaves all columns as they were.
    if (firstColumn > lastColumn || !isInGrid(0, firstColumn) || !isInGrid(0, lastColumn))
        return false;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        SpreadsheetColumn &column = m_columns[c];
        column.width = width;
        // A negative width stands for the sheet's default, so it does not count as set.
        column.customWidth = width >= 0.0;
        column.format = format && format->book() == m_book ? format->index() : -1;
        column.hidden = hidden;
    }
    return true;
}

bool SpreadsheetSheet::addHyperlink(const QString &target, const SpreadsheetRange &range)
{
    if (target.isEmpty() || range.firstRow > range.lastRow || range.firstColumn > range.lastColumn
        || !isInGrid(range.firstRow, range.firstColumn) || !isInGrid(range.lastRow, range.lastColumn))
        return false;
    m_hyperlinks.append({target, range});
    return true;
}

// The links after it move down by one, so several are deleted from the highest index to the
// lowest.
bool SpreadsheetSheet::deleteHyperlink(int index)
{
    if (index < 0 || index >= m_hyperlinks.size())
        return false;
    m_hyperlinks.remove(index);
    return true;
}

// Gives the block from the sheet's first cell to the last used row and column, wherever the used
// cells begin: cells in C3:D5 give A1:D5. On false the range is left untouched.
bool SpreadsheetSheet::writtenCells(SpreadsheetRange *range) const
{
    if (!isWrittenOver() || lastRow() <= 0 || lastColumn() <= 0)
        return false;
    *range = {0, lastRow() - 1, 0, lastColumn() - 1};
    return true;
}

// Refuses a single cell and a block that shares a cell with an earlier merge: after A1:B2, B2:C3
// fails and C1:D2 is taken.
bool SpreadsheetSheet::addMerge(const SpreadsheetRange &range)
{
    if (range.firstRow > range.lastRow || range.firstColumn > range.lastColumn
        || (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        || !isInGrid(range.firstRow, range.firstColumn) || !isInGrid(range.lastRow, range.lastColumn))
        return false;
    for (const SpreadsheetRange &merged : qAsConst(m_merges)) {
        if (merged.overlaps(range))
            return false;
    }
    m_merges.append(range);
    return true;
}

// Joins neighbours with equal settings, relying on m_columns giving its columns in rising order.
// Columns 0, 1, 2 and 4 of one width become 0 to 2 and 4 to 4, since column 3 has no entry and
// breaks the run.
std::vector<SpreadsheetColumnRange> SpreadsheetSheet::columnRanges() const
{
    std::vector<SpreadsheetColumnRange> ranges;
    for (auto it = m_columns.constBegin(); it != m_columns.constEnd(); ++it) {
        const SpreadsheetColumn &settings = it.value();
        if (!ranges.empty()) {
            SpreadsheetColumnRange &range = ranges.back();
            if (it.key() == range.last + 1 && settings == range.settings) {
                range.last = it.key();
                continue;
            }
        }
        ranges.push_back(SpreadsheetColumnRange{it.key(), it.key(), settings});
    }
    return ranges;
}
