#pragma once

#include <QtGlobal>

// The settings of one column of a sheet.
struct SpreadsheetColumn
{
    double width = -1.0; // characters; negative for the sheet's default
    int format = -1;     // the column's format; negative for none
    bool hidden = false;
    bool customWidth = false; // the width was set, not fitted to the contents
    quint8 outlineLevel = 0;  // the depth of the groups the column is in
    bool collapsed = false;   // the group it closes is collapsed

    bool operator==(const SpreadsheetColumn &other) const
    {
        return width == other.width && format == other.format && hidden == other.hidden
               && customWidth == other.customWidth && outlineLevel == other.outlineLevel
               && collapsed == other.collapsed;
    }
};

// Neighbouring columns with the same settings, written as one range.
struct SpreadsheetColumnRange
{
    int first = 0;
    int last = 0;
    SpreadsheetColumn settings;
};
