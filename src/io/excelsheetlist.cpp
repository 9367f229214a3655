/*
 * Lets the user choose among the sheets of a workbook that hold values, and returns the names of
 * those chosen. listExcelSheets checks the file, loads just the sizes, has excelSheetEntries build
 * the labelled choices and shows a dialog if there is more than one. The dialogs deal in labels,
 * so each choice is traced back through its label to the sheet's position in the workbook. An
 * empty result stands for a failure, already shown in a message box, or for a cancelled choice.
 */
#include "io/excelsheetlist.h"

#include "core/busycursor.h"
#include "core/messagebox.h"
#include "io/excelfiles.h"
#include "io/excelworksheetdialog.h"
#include "io/excelworksheetsdialog.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>

namespace {

QStringList chooseLabels(QWidget *parent, const QList<ExcelSheetEntry> &entries, bool oneSheetOnly,
                         const QString &appendText, const QString &currentSheet)
{
    QStringList labels;
    for (const ExcelSheetEntry &entry : entries)
        labels.append(entry.label);
    // A single sheet is taken without asking, even where several could be chosen.
    if (labels.size() == 1)
        return labels;
    if (!oneSheetOnly) {
        ExcelWorksheetsDialog dialog(parent, labels, appendText);
        return dialog.exec() == QDialog::Accepted ? dialog.checkedSheets() : QStringList();
    }
    // The preselection is a position in entries; it suits the dialog because labels was filled in
    // the same order.
    ExcelWorksheetDialog dialog(parent, labels, appendText, excelSheetPreselection(entries, currentSheet));
    return dialog.exec() == QDialog::Accepted ? QStringList{dialog.sheet()} : QStringList();
}

} // namespace

QList<ExcelSheetEntry> excelSheetEntries(const SpreadsheetBook &book)
{
    QList<ExcelSheetEntry> entries;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const SpreadsheetSheet *sheet = book.sheet(i);
        const QString name = book.sheetName(i);
        // Chart sheets and other kinds, sheets without values and nameless ones are passed over.
        if (book.sheetKind(i) != SpreadsheetBook::SheetKind::Worksheet || !sheet || sheet->lastValueRow() <= 0
            || sheet->lastValueColumn() <= 0 || name.isEmpty())
            continue;
        ExcelSheetEntry entry;
        entry.name = name;
        // The last row and column are one past the end, so the difference is the size: values from
        // column 2 up to 5 make 3 columns.
        entry.label = QStringLiteral("%1 (%2 cols x %3 rows)")
                          .arg(name)
                          .arg(sheet->lastValueColumn() - sheet->firstValueColumn())
                          .arg(sheet->lastValueRow() - sheet->firstValueRow());
        // The position in the workbook, which runs ahead of the position in the list once a sheet
        // has been passed over.
        entry.index = i;
        entries.append(entry);
    }
    return entries;
}

int excelSheetPreselection(const QList<ExcelSheetEntry> &entries, const QString &currentSheet)
{
    // The name has to match exactly, letter case included, unlike in findExcelSheetIndex(). The
    // result counts within entries and is not a workbook index; -1 means no preselection.
    if (currentSheet.isEmpty())
        return -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).name == currentSheet)
            return i;
    }
    return -1;
}

QStringList listExcelSheets(QWidget *parent, FileFormat fileType, const QString &path, bool oneSheetOnly,
                            const QString &appendText, const QString &currentSheet)
{
    const QFileInfo info(path);
    // A missing or empty file is caught before the load, so that each gets a message of its own.
    if (!info.isFile()) {
        warningBox(parent, QStringLiteral("File '%1' not found.").arg(path));
        return {};
    }
    if (info.size() < 1) {
        warningBox(parent, QStringLiteral("Unable to open Excel document '%1' as size is 0.").arg(path));
        return {};
    }
    std::unique_ptr<SpreadsheetBook> book = createExcelBook(fileType, path);
    if (!book) {
        warningBox(parent, QStringLiteral("Unable to open Excel document '%1'.").arg(path));
        return {};
    }
    QList<ExcelSheetEntry> entries;
    {
        // The block ends the busy cursor before the sheet dialog opens.
        BusyCursor busy;
        SpreadsheetBook::LoadOptions sizes;
        sizes.sizesOnly = true;
        if (!book->load(path, sizes)) {
            // The message is copied into a QString before the book it comes from is freed.
            const QString error = QString::fromUtf8(book->errorMessage());
            book.reset();
            QString message = QStringLiteral("Unable to get sheets from '%1'.").arg(path);
            if (!error.isEmpty()) {
                qDebug().noquote() << QStringLiteral("Error=") + error;
                message += QStringLiteral("\nError: %1").arg(error);
            }
            warningBox(parent, message);
            return {};
        }
        entries = excelSheetEntries(*book);
    }
    if (entries.isEmpty()) {
        warningBox(parent, QStringLiteral("Can't import any sheets. The spreadsheet may be empty or the sheets might "
                                          "be too large to import - check you don't have thousands of empty rows "
                                          "or columns."));
        return {};
    }
    const QStringList chosen = chooseLabels(parent, entries, oneSheetOnly, appendText, currentSheet);
    // If a chart sheet comes first and "Sales" second, "Sales" is entry 0 but index 1, and
    // sheetName(1) below gives its name.
    QHash<QString, int> indexByLabel;
    for (const ExcelSheetEntry &entry : qAsConst(entries))
        indexByLabel.insert(entry.label, entry.index);
    QStringList names;
    BusyCursor busy;
    // The names follow the order in which the dialog returned the labels; a cancelled dialog gives
    // no labels and so no names.
    for (const QString &label : chosen)
        names.append(book->sheetName(indexByLabel.value(label, 0)));
    return names;
}
