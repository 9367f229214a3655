#pragma once

#include "core/enums.h"
#include "io/fileformat.h"
#include "io/outputcolumnmaps.h"

#include <QString>
#include <QStringList>

class Dataset;
class ProgressReporter;

// Writes a dataset to one sheet of an Excel workbook, each column's texts as
// typed cells by its format (a column without one is Text), with an optional
// bold header row.
//
// With keepWorkbook and an existing file, only the sheet whose name equals
// sheetName exactly (letter case included) is read and written: cleared
// (cells and links; column widths and merged ranges stay, but a merged range
// over the written cells goes, told) and rewritten from row 0, or with
// append below its last used row (rows of settings alone hold no cells; the
// rows written are shown) and below every merged range that starts above
// it; a merged range wholly below goes as the rows are written over it,
// told, and a sheet without cells is written as it would be without append.
// Its cells are not read: the save carries them over or clears them, and
// the reading checks the memory ceiling, told to progress. Everything else
// the file holds stays as it is (see XlsxWrittenOverSheet
// for what lay on an .xlsx sheet's cells). A file that exists but cannot be
// loaded is an error, and nothing is saved: its other sheets are never lost.
// Otherwise a new workbook replaces the file, or with newFileOnly takes the
// name only while no file has it (a file made there meanwhile stays). False
// on failure with the reason in error (empty for an empty path). Texts are
// written as the file type can hold them (see ExcelCellText); what had to
// be cut or replaced is told in warnings, and so are the values of guessed
// columns that were written as text because they do not fit the guess
// (see GuessedColumns). keptRows receives how many rows at the top of the
// sheet an append left as they were.
bool writeExcelSheet(FileFormat fileType, const QString &path, const QString &sheetName,
                     bool keepWorkbook, bool append, const Dataset &dataset,
                     const ExcelColumnFormats &formats, const ExcelDateFormats &dateFormats,
                     bool writeHeader, QString *error, ProgressReporter *progress = nullptr,
                     bool newFileOnly = false, QStringList *warnings = nullptr, int *keptRows = nullptr,
                     const GuessedColumns &guessedColumns = GuessedColumns());

// The name of a column's format as the item's texts give it: a Date column
// with its pattern, "Date (d/M/yyyy)".
QString excelColumnFormatText(ExcelCellFormat format, const QString &datePattern);

// Why Excel refuses a sheet name: one line (each starting "\n") per broken
// rule, empty for a name it takes.
QString excelSheetNameExplanations(const QString &name);
