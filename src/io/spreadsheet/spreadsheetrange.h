#pragma once

#include <QString>

// A column's letters as spreadsheets name it: "A" for 0, "AB" for 27.
inline QString spreadsheetColumnLetters(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters;
}

// A cell's name as spreadsheets show it: "B7" for row 6, column 1.
inline QString spreadsheetCellName(int row, int column)
{
    return spreadsheetColumnLetters(column) + QString::number(row + 1);
}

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
    bool overlaps(const SpreadsheetRange &other) const
    {
        return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn
               && other.firstColumn <= lastColumn;
    }
    bool operator==(const SpreadsheetRange &other) const
    {
        return firstRow == other.firstRow && lastRow == other.lastRow
               && firstColumn == other.firstColumn && lastColumn == other.lastColumn;
    }
};

// A block's name as spreadsheets show it: "B2:C7", or "B2" for one cell.
inline QString spreadsheetRangeName(const SpreadsheetRange &range)
{
    const QString first = spreadsheetCellName(range.firstRow, range.firstColumn);
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return first;
    return first + QLatin1Char(':') + spreadsheetCellName(range.lastRow, range.lastColumn);
}

// A link over a block of cells. The target is an address ("https://...",
// "mailto:..."), a file, or a place in the workbook written after "#".
struct SpreadsheetHyperlink
{
    QString target;
    SpreadsheetRange range;
};
