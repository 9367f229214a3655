#pragma once

// The settings of one column of a sheet.
struct SpreadsheetColumn
{
    double width = -1.0; // characters; negative for the sheet's default
    int format = -1;     // the column's format; negative for none
    bool hidden = false;
};

// Neighbouring columns with the same settings, written as one range.
struct SpreadsheetColumnRange
{
    int first = 0;
    int last = 0;
    SpreadsheetColumn settings;
};
