#pragma once

#include "core/dataset.h"
#include "io/excelcellnotes.h"

#include <QString>

// The options an input item reads a sheet with.
struct ExcelReadOptions
{
    bool trimWhitespace = false;     // "trim"
    bool simplifyWhitespace = false; // "simplify"
    bool ignoreEmptyRows = false;    // "ignore_empty"
    int rowsToSkip = 0;              // "ignored_rows"
    bool ignoreHiddenColumns = false; // "ignore_excel_hidden_cols"
    bool ignoreHiddenRows = false;    // "ignore_excel_hidden_rows"
};

// What reading one sheet gives: the cells (no header yet), what was removed,
// the cells read with a note, and on failure the reason (which may be
// empty), or that the dataset would not fit under the memory ceiling.
struct ExcelSheetRead
{
    Dataset dataset;
    int emptyRowsRemoved = 0;
    int hiddenColumnsRemoved = 0;
    int hiddenRowsRemoved = 0;
    ExcelCellNotes notes;
    bool date1904 = false;
    QString error;
    bool overMemoryCeiling = false;
};

// How much of the time of day the date cells of a column show.
enum class ExcelDatePrecision : int {
    NoDateSampled = 0, // shown with milliseconds
    Dates = 1,
    Minutes = 2,
    Seconds = 3,
    Milliseconds = 4
};
