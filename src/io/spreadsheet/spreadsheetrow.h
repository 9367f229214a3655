#pragma once

#include "io/spreadsheet/spreadsheetcell.h"

#include <QtGlobal>

#include <vector>

// One row of a sheet: its cells in column order and its own settings.
struct SpreadsheetRow
{
    std::vector<SpreadsheetCell> cells;
    double height = -1.0; // points; negative for the sheet's default
    int format = -1;      // the row's format; negative for none
    bool hidden = false;
    quint8 outlineLevel = 0; // the depth of the groups the row is in
    bool collapsed = false;  // the group it closes is collapsed

    bool hasSettings() const { return height >= 0.0 || format >= 0 || hidden || outlineLevel > 0 || collapsed; }
};
