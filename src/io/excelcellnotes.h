#pragma once

#include <QString>
#include <QStringList>

// What the text of a cell leaves unsaid.
enum class ExcelCellNote {
    None,
    DateOutOfRange,      // a number no date of the workbook's calendar holds, read as the number
    ErrorValue,          // #N/A, #DIV/0! and the like, read as empty
    NoFormulaResult,     // a formula never calculated, read as empty
    NoDate               // a date cell's text that is no date, read as that text
};

// The cells of a sheet read with a note: how many of each kind and which
// came first, for the warnings of the item that read them.
class ExcelCellNotes
{
public:
    // A cell at the sheet's row and column (0-based); value is the error
    // value of an ErrorValue, the text of a NoDate.
    void add(ExcelCellNote note, int row, int column, const QString &value = QString());
    // Cells holding values beyond the sheet's last row or column, which a
    // sheet of rows x columns cannot hold: not read.
    void addCellsOffGrid(qint64 count, int rows, int columns);
    QStringList warnings(bool date1904) const;

private:
    struct Count
    {
        qint64 count = 0;
        QString firstCell; // "B7"
        QString firstValue;
    };
    Count m_dates;
    Count m_errors;
    Count m_formulas;
    Count m_noDates;
    qint64 m_offGrid = 0;
    int m_gridRows = 0;
    int m_gridColumns = 0;
};
