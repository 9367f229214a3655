/*
 * Takes an output item's Excel write to the workbook writer and looks at the sheet such a write
 * aims at. The write copies the item's settings and the column plan into one options object, runs
 * the writer and hands its messages back to the item. The emptiness check and the clearing each
 * load the workbook anew from its path, one sheet and without its cells, so they judge the file as
 * it stands on disk at that moment. No state is kept between calls.
 */
#include "io/spreadsheetoutput.h"

#include "core/appaccess.h"
#include "core/memoryceiling.h"
#include "core/enums.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/dataset.h"
#include "io/excelcelltext.h"
#include "io/excelfiles.h"
#include "io/exceloutput.h"
#include "io/excelsheetwriter.h"
#include "io/fileformat.h"
#include "io/nodeprogressreporter.h"
#include "io/outputnode.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"

WorkbookHandling workbookHandling(int writeMode, int overwriteSheet, bool writtenEarlierThisRun)
{
    WorkbookHandling handling;
    switch (WriteMode(writeMode)) {
    // With scope 0, the first group replaces the workbook and a second group, finding
    // writtenEarlierThisRun set, keeps it. With scope 1 both keep it.
    case WriteMode::Overwrite:
        handling.keepWorkbook = overwriteSheet == 1 || writtenEarlierThisRun;
        break;
    case WriteMode::Append:
        handling.keepWorkbook = true;
        handling.appendRows = true;
        break;
    // Only the first group refuses an existing file. A later group finds the file that the first
    // one made, and refusing that would fail the write halfway.
    case WriteMode::New:
        handling.keepWorkbook = writtenEarlierThisRun;
        handling.refuseExisting = !writtenEarlierThisRun;
        break;
    // Every flag stays false, as it does for a number that is no WriteMode.
    case WriteMode::Disabled:
        break;
    }
    return handling;
}

bool writeSpreadsheetOutput(OutputNode &node, const SpreadsheetOutputTarget &target, const Dataset &dataset,
                            const OutputColumnPlan &plan)
{
    ExcelOutputOptions options;
    options.fileType = FileFormat(node.fileType());
    options.writeMode = toWriteMode(node.writeMode());
    options.overwriteSheet = node.overwriteSheet() == 1;
    options.writtenEarlierThisRun = target.writtenEarlierThisRun;
    options.formatsMode = toExcelFormatsMode(node.excelFormatsMode());
    options.useStyleTemplate = node.excelUseStyleTemplate();
    options.styleTemplatePath = node.excelStyleTemplatePath();
    options.documentPath = currentDocumentPath();
    // The callback holds the node by reference, so the options must not outlive this call.
    options.writesHeader = [&node](const QString &path, const QString &sheet) {
        return node.writesHeader(path, sheet);
    };
    // The note describes the formats of the whole upstream dataset, also when
    // this write is one group of one file per value.
    options.formatsNote = plan.excelFormatsNote;
    options.guessedColumns = plan.guessed;
    NodeProgressReporter progress(&node);
    const ExcelOutputResult result = writeExcelOutput(target.path, target.sheet, dataset, plan.excelFormats,
                                                      plan.excelDateFormats, options, &progress);
    // Messages are passed on before success is looked at, so a failed write still tells its
    // warnings.
    for (const QString &warning : result.warnings)
        node.addWarning(warning);
    for (const QString &information : result.information)
        node.addInformation(information);
    return result.success;
}

bool spreadsheetSheetIsEmpty(const QString &path, const QString &sheet)
{
    // Macro-enabled workbooks, templates and add-ins are .xlsx workbooks,
    // whatever the extension lists say.
    static const QStringList workbookKinds = {QStringLiteral("xlsm"), QStringLiteral("xltx"), QStringLiteral("xltm"),
                                              QStringLiteral("xlam")};
    // The suffix list is asked first, so these four kinds never depend on the settings' answer.
    const int type = workbookKinds.contains(fileSuffixLower(path))
                         ? int(FileFormat::ExcelXlsx)
                         : settings()->inputFileType(nullptr, path, int(FileFormat::NoFormat), false);
    if (!isExcelFormat(type))
        return false;
    // The sheet as a read finds it; its cells are only counted.
    std::unique_ptr<SpreadsheetBook> book = createExcelBook(FileFormat(type), path);
    SpreadsheetBook::LoadOptions load;
    load.sheetToRead = [&sheet](const SpreadsheetBook &loaded) { return findExcelSheetIndex(loaded, sheet); };
    load.withoutCells = true;
    if (!book || !book->load(path, load))
        return true;
    const SpreadsheetSheet *found = findExcelSheet(*book, sheet);
    // The last column is taken as one past the end: first 2 and last 2 is an empty sheet, first 2
    // and last 3 holds one column.
    return !found || found->lastValueRow() <= 0 || found->lastValueColumn() <= found->firstValueColumn();
}

bool clearSpreadsheetSheet(FileFormat fileType, const QString &path, const QString &sheet, bool *cleared,
                           QString *error, QStringList *warnings)
{
    *cleared = false;
    bool replaced = false;
    // The sheet the output's write names, as the write fits it, found as the
    // workbook finds a sheet: in any letter case. Only that sheet is read,
    // without its cells.
    const QString name =
        ExcelCellText::fittedSheetName(sheet.isEmpty() ? defaultExcelSheetName() : sheet, fileType, &replaced);
    std::unique_ptr<SpreadsheetBook> book = createExcelBook(fileType, path);
    SpreadsheetBook::LoadOptions load;
    load.sheetToRead = [&name](const SpreadsheetBook &loaded) { return excelSheetIndex(loaded, name); };
    load.withoutCells = true;
    if (!book->load(path, load)) {
        *error = book->outOfMemory() ? MemoryCeiling::exceededText() : excelLoadFailure(path, *book);
        return false;
    }
    // No sheet of that name means nothing to clear: the result is true and cleared stays false.
    const int index = excelSheetIndex(*book, name);
    if (index < 0)
        return true;
    // Excel takes the two names for one: the write could neither add the
    // sheet nor write the other.
    if (book->sheetName(index) != name) {
        *error = QStringLiteral("the workbook's sheet '%1' differs from '%2' only in letter case, which Excel "
                                "takes for the same name.")
                     .arg(book->sheetName(index), name);
        return false;
    }
    const SpreadsheetSheet *found = book->sheet(index);
    // Links are counted apart from rows, since a sheet with no rows may still hold some. A sheet
    // of another kind is not taken as empty here and goes on to the write.
    if (book->sheetKind(index) == SpreadsheetBook::SheetKind::Worksheet && found->lastRow() == 0
        && found->hyperlinkCount() == 0)
        return true;
    // The sheet pointer found belongs to the book and must not be used from here on. Letting go of
    // the book first also keeps its memory from standing beside the write's own.
    book.reset();
    // An empty dataset with no formats replaces the sheet's content. cleared is set only once this
    // has succeeded.
    if (!writeExcelSheet(fileType, path, name, true, false, Dataset(), ExcelColumnFormats(), ExcelDateFormats(),
                         false, error, nullptr, false, warnings))
        return false;
    *cleared = true;
    return true;
}
