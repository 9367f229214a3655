#pragma once

#include <QString>

// An inclusive block of cells, 0-based.
struct SpreadsheetRange
{
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const SpreadsheetRange &other) const
    {
        return firstRow == other.firstRow && lastRow == other.lastRow
               && firstColumn == other.firstColumn && lastColumn == other.lastColumn;
    }
};

// A link over a block of cells. The target is an address ("https://...",
// "mailto:..."), a file, or a place in the workbook written after "#".
struct SpreadsheetHyperlink
{
    QString target;
    SpreadsheetRange range;
};
