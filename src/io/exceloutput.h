#pragma once

#include "core/enums.h"
#include "io/fileformat.h"
#include "io/outputcolumnmaps.h"

#include <QString>
#include <QStringList>

#include <functional>

class Dataset;
class ProgressReporter;

// The options of an output item that the Excel route of its write uses.
struct ExcelOutputOptions
{
    FileFormat fileType = FileFormat::ExcelXlsx;  // "file_type": Excel XLSX or Excel XLS
    WriteMode writeMode = WriteMode::Overwrite;   // "enable_output"
    bool overwriteSheet = false;                  // "overwrite_sheet": Overwrite keeps the other sheets
    bool writtenEarlierThisRun = false;           // an earlier group of this write made the workbook
    ExcelFormatsMode formatsMode = ExcelFormatsMode::Automatic; // "excel_output"
    bool useStyleTemplate = false;                // "excel_use_style_template"
    QString styleTemplatePath;                    // "excel_style_template_path": book.xlsx[Sheet]
    QString documentPath;                         // the open document; empty while never saved
    // The item's header rule for a path and sheet; without one the header is written.
    std::function<bool(const QString &path, const QString &sheet)> writesHeader;
    // The note on what Automatic chose, when it is to describe other formats
    // than those written (the whole upstream dataset's, for one file per value).
    QStringList formatsNote;
    // The columns whose formats are guesses, held to them (see GuessedColumns).
    GuessedColumns guessedColumns;
};

// What the write gives the output item: whether it succeeded (the item
// ends "Error" when not) and the texts for its lists.
struct ExcelOutputResult
{
    bool success = false;
    QStringList warnings;
    QStringList information;
};

// The sheet an output writes when its location names none.
QString defaultExcelSheetName();

// Writes the dataset to the sheet of the workbook at path as the write mode
// asks (see workbookHandling), with the size warnings, the note on what
// "Automatic" formatting chose and the look of the style template. formats and dateFormats are the
// effective column formats (Automatic already decided) and the date patterns
// of Date columns, by column index.
ExcelOutputResult writeExcelOutput(const QString &path, const QString &sheet, const Dataset &dataset,
                                   const ExcelColumnFormats &formats, const ExcelDateFormats &dateFormats,
                                   const ExcelOutputOptions &options,
                                   ProgressReporter *progress = nullptr);

// The warning for a dataset larger than the file type's sheet (the header
// taking a row of its own), with how many rows and columns were left out;
// empty when it fits. Rows are counted for a write from the sheet's top.
QString excelSizeWarning(FileFormat fileType, const Dataset &dataset, bool header, bool fromTop);

// The information texts that tell which format "Automatic" chose per column,
// with the date pattern of a Date column.
QStringList excelFormatsInformation(const Dataset &dataset, const ExcelColumnFormats &formats,
                                    const ExcelDateFormats &dateFormats);
