#include "io/spreadsheetoutput.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"

WorkbookHandling workbookHandling(int writeMode, int overwriteSheet, bool writtenEarlierThisRun)
{
    WorkbookHandling handling;
    switch (WriteMode(writeMode)) {
    case WriteMode::Overwrite:
        handling.keepWorkbook = overwriteSheet == 1 || writtenEarlierThisRun;
        break;
    case WriteMode::Append:
        handling.keepWorkbook = true;
        handling.appendRows = true;
        break;
    case WriteMode::New:
        handling.keepWorkbook = writtenEarlierThisRun;
        handling.refuseExisting = !writtenEarlierThisRun;
        break;
    case WriteMode::Disabled:
        break;
    }
    return handling;
}

bool writeSpreadsheetOutput(OutputNode &node, const SpreadsheetOutputTarget &, const Dataset &,
                            const ExcelColumnFormats &, const ExcelDateFormats &)
{
    node.addWarning(QStringLiteral("Writing %1 files is not available in this build.")
                        .arg(fileFormatName(node.fileType())));
    return false;
}

bool spreadsheetSheetIsEmpty(const QString &path, const QString &)
{
    const int type = settings()->inputFileType(nullptr, path, int(FileFormat::NoFormat), false);
    // Without a workbook reader the sheet cannot be read, which counts as empty.
    return isExcelFormat(type);
}
