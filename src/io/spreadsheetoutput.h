#pragma once

#include "io/outputcolumnmaps.h"

#include "io/fileformat.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class Dataset;
class OutputNode;

// One write into a workbook: the location with its macros expanded, and
// whether an earlier group of the same write (one file per value) already
// wrote this workbook.
struct SpreadsheetOutputTarget
{
    QString path;
    QString sheet;
    bool writtenEarlierThisRun = false;
};

// What a write does to an existing workbook.
struct WorkbookHandling
{
    bool keepWorkbook = false;   // keep the workbook and its other sheets
    bool appendRows = false;     // add below the sheet's existing rows
    bool refuseExisting = false; // a file already at the path fails the write
};

// The handling for a write mode (WriteMode) and overwrite scope (0 the whole
// file, 1 only the sheet). A write replaces a workbook at most once: once an
// earlier group of the same write has written it, the workbook is kept and
// only the group's own sheet is written, whatever the mode, so that groups
// aimed at different sheets of one workbook all survive.
WorkbookHandling workbookHandling(int writeMode, int overwriteSheet, bool writtenEarlierThisRun);

// The Excel route of an output item: writes the dataset to the target's
// sheet with the item's options and the plan's column formats
// (writeExcelOutput), adding the item's warnings and notes. True on success.
bool writeSpreadsheetOutput(OutputNode &node, const SpreadsheetOutputTarget &target,
                            const Dataset &dataset, const OutputColumnPlan &plan);

// For the header rule on an append: true when the sheet of the existing
// workbook at path holds nothing yet (or cannot be read); false for a path
// whose extension is not a workbook's.
bool spreadsheetSheetIsEmpty(const QString &path, const QString &sheet);

// Before a batch's first append to an existing workbook: the output's sheet
// emptied as a write of nothing over it would (its cells and links cleared,
// what lay on them removed and told in warnings); the workbook's other sheets
// stay. cleared is false, and nothing is written, when the workbook holds no
// such sheet with cells. False, with the error, when it could not be done:
// the file does not load as a workbook, or names the sheet in another
// letter case.
bool clearSpreadsheetSheet(FileFormat fileType, const QString &path, const QString &sheet, bool *cleared,
                           QString *error, QStringList *warnings);
