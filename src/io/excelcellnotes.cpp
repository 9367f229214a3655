/*
 * Tallies the cells of a sheet that were read as something other than what they hold, then words
 * the tallies for the user. Each noted cell raises the counter of its kind, and cells beyond the
 * grid go to a total of their own. The texts are built from these totals without changing them, so
 * they are complete once the last cell has been added.
 */
#include "io/excelcellnotes.h"

#include "io/spreadsheet/spreadsheetrange.h"

void ExcelCellNotes::add(ExcelCellNote note, int row, int column, const QString &value)
{
    // ExcelCellNote::None has no counter and is dropped here. A new kind of note needs a branch
    // here and a text in warnings(), or it goes unreported.
    Count *count = note == ExcelCellNote::DateOutOfRange    ? &m_dates
                   : note == ExcelCellNote::ErrorValue      ? &m_errors
                   : note == ExcelCellNote::NoFormulaResult ? &m_formulas
                   : note == ExcelCellNote::NoDate          ? &m_noDates
                                                            : nullptr;
    if (!count)
        return;
    // The count is tested before it is raised, so the first cell in order of the calls is the one
    // kept.
    if (count->count++ == 0) {
        count->firstCell = spreadsheetCellName(row, column);
        count->firstValue = value;
    }
}

void ExcelCellNotes::addCellsOffGrid(qint64 count, int rows, int columns)
{
    m_offGrid += count;
    m_gridRows = rows;
    m_gridColumns = columns;
}

QStringList ExcelCellNotes::warnings(bool date1904) const
{
    QStringList texts;
    // The column count less one is the 0-based index of the last column: 16384 columns give index
    // 16383, "XFD".
    if (m_offGrid > 0)
        texts.append(QStringLiteral("%1 cell(s) lie beyond row %2 or column %3, the last a sheet holds, and were not "
                                    "read.")
                         .arg(m_offGrid)
                         .arg(m_gridRows)
                         .arg(spreadsheetColumnLetters(m_gridColumns - 1)));
    if (m_dates.count > 0)
        texts.append(QStringLiteral("%1 cell(s) formatted as dates hold a number outside the dates of the workbook "
                                    "(%2 to 9999) and read as that number, the first in cell %3.")
                         .arg(m_dates.count)
                         .arg(date1904 ? 1904 : 1900)
                         .arg(m_dates.firstCell));
    // The two-text form of arg() fills both places in one pass, so a "%" in the value is left as
    // it is.
    if (m_errors.count > 0)
        texts.append(QStringLiteral("%1 cell(s) hold an error value and read as empty, the first in cell %2 (%3).")
                         .arg(m_errors.count)
                         .arg(m_errors.firstCell, m_errors.firstValue));
    if (m_noDates.count > 0)
        texts.append(QStringLiteral("%1 cell(s) stored as dates hold a text that is no date and read as that text, "
                                    "the first in cell %2 (%3).")
                         .arg(m_noDates.count)
                         .arg(m_noDates.firstCell, m_noDates.firstValue));
    if (m_formulas.count > 0)
        texts.append(QStringLiteral("%1 formula(s) have no stored result and read as empty, the first in cell %2. "
                                    "Open and save the workbook in a spreadsheet program to calculate them.")
                         .arg(m_formulas.count)
                         .arg(m_formulas.firstCell));
    return texts;
}
