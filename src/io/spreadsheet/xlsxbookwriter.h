#pragma once

#include "core/enums.h"
#include "io/spreadsheet/xlsxcellpatches.h"

#include <QString>

#include <vector>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;
class SpreadsheetBook;
class SpreadsheetSheet;

// Writes a workbook as an .xlsx file through libxlsxwriter. The file is
// written beside the target under a temporary name and put in place only
// when complete (ReplacementFile), so a failed save leaves the old file as
// it was; with New it takes the name only while no file has it. Without
// merged ranges the rows stream to disk one by one (the library's constant
// memory mode), which keeps large sheets cheap. A link is written through to
// its target; the library works beside the workbook, and the workbook is
// read back before it replaces the old file.
class XlsxBookWriter
{
public:
    bool write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error);

private:
    lxw_format *formatFor(int index);
    void writeSheet(const SpreadsheetSheet &sheet, lxw_worksheet *worksheet, bool streaming);
    void writeColumns(const SpreadsheetSheet &sheet, lxw_worksheet *worksheet);
    void writeCell(lxw_worksheet *worksheet, const SpreadsheetSheet &sheet, int row,
                   const struct SpreadsheetCell &cell);
    // Numbers the library would round are set right once the file is written.
    void keepExact(int row, int column, double number);
    // The cell's type and value set in the file; no value for a null one.
    void setCell(int row, int column, const QByteArray &type, bool keepFormula, const QByteArray &value);

    const SpreadsheetBook *m_book = nullptr;
    lxw_workbook *m_workbook = nullptr;
    std::vector<lxw_format *> m_formats;
    std::vector<bool> m_formatMade;
    // Per worksheet written, the rows it must hold (checked when finished).
    std::vector<int> m_sheetRows;
    int m_sheetNumber = 0;
    XlsxCellPatches m_patches;
};
