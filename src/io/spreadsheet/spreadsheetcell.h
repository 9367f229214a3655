#pragma once

#include <QString>
#include <QtGlobal>

// What a cell of a sheet holds. A formula cell holds the kind of its last
// result; a number result reads as FormulaNumber.
enum class SpreadsheetCellKind : int {
    Empty = 0,
    Number = 1,
    Text = 2,
    Boolean = 3,
    Blank = 4, // no value, only a format
    Error = 5,
    FormulaNumber = 6
};

// One stored cell of a row, kept small: a sheet may hold millions.
struct SpreadsheetCell
{
    // Text cells and text results of formulas; in a Number cell, the ISO
    // 8601 date of an .xlsx date cell before the calendar's first day, which
    // no serial holds (its number is then 0)
    QString text;
    double number = 0.0; // Number cells, booleans (0 or 1) and error codes
    quint16 column = 0;
    quint16 format = 0;  // index of the workbook's format
    quint8 kind = quint8(SpreadsheetCellKind::Blank);
    bool formula = false;
    // A Text cell read from an .xlsx date cell whose text is no date
    // ("2024-03-05T24:00:01"): it reads as that text, with a warning.
    bool noDate = false;
};
