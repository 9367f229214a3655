#pragma once

#include "io/excelsheetentry.h"
#include "io/fileformat.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class SpreadsheetBook;

// Lists the sheets of a workbook and lets the user choose: the only sheet
// without asking, else one sheet in a combo box or several in a check list.
// Returns the chosen sheet names in the order chosen; empty when nothing was
// chosen, the user cancelled, or a problem was shown in a message box.
QStringList listExcelSheets(QWidget *parent, FileFormat fileType, const QString &path, bool oneSheetOnly,
                            const QString &appendText, const QString &currentSheet);

// The worksheets that hold cells and have a name, with their labels.
QList<ExcelSheetEntry> excelSheetEntries(const SpreadsheetBook &book);
// The entry to show first when one sheet is chosen: the one named exactly
// like the current sheet, letter case included, or -1.
int excelSheetPreselection(const QList<ExcelSheetEntry> &entries, const QString &currentSheet);
