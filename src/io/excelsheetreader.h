#pragma once

#include "io/excelreadoptions.h"
#include "io/fileformat.h"
#include "io/textreadresult.h"

#include <QLocale>
#include <QMap>
#include <QString>

class ProgressReporter;
class SpreadsheetBook;
class SpreadsheetSheet;

// Reads one sheet of a workbook into a dataset in which every cell is text.
// The sheet is found by name (any letter case), by its number, or is the
// first sheet for an empty name. Columns before the sheet's first used column
// are left out; rows before its first used row are kept unless skipped.
// Progress covers 0.5 to 1.0 of the item's progress. False on failure, with
// the reason in read.error (empty when the file is simply missing), or with
// read.overMemoryCeiling when the memory ceiling held as the sheet was read
// (through the progress) or the dataset would not fit under it, which is
// checked before the dataset is made. Only the sheet asked for is read.
bool readExcelSheet(FileFormat fileType, const QString &path, const QString &sheetName,
                    const ExcelReadOptions &options, ExcelSheetRead &read,
                    ProgressReporter *progress = nullptr);

// The input item's read: the dataset with the information texts on what was
// ignored and the warnings on the cells read with a note, or an Error
// (propagated downstream) with the reason as a warning.
// Running out of memory (std::bad_alloc, also from the progress reporter)
// gives the warning "'%1' is too big for Dartfold to read."; a sheet whose
// dataset would not fit under the memory ceiling, the ceiling's own warning.
TextReadResult readExcelInput(FileFormat fileType, const QString &path, const QString &sheetName,
                              const ExcelReadOptions &options, ProgressReporter *progress = nullptr);

// The time precision of the date cells of each column: the finest that any
// of its date cells after the skipped rows needs.
QMap<int, ExcelDatePrecision> excelColumnDatePrecisions(const SpreadsheetBook &book,
                                                        const SpreadsheetSheet &sheet, int rowsToSkip);

// A cell as text: texts as stored, booleans "true" or "false", numbers in the
// locale without group separators, dates as 2024-03-05 with the time the
// precision asks for ("T14:30"), durations as their format shows them
// ("36:30:00"); anything else is empty. note, when given, tells what the
// text leaves unsaid: a date outside the calendar read as its number, an
// error value or a formula without a result read as empty, a date cell's
// text that is no date read as that text.
QString excelCellText(const SpreadsheetBook &book, const SpreadsheetSheet &sheet, int row, int column,
                      ExcelDatePrecision precision);
QString excelCellText(const SpreadsheetBook &book, const SpreadsheetSheet &sheet, int row, int column,
                      ExcelDatePrecision precision, const QLocale &locale, ExcelCellNote *note = nullptr);
