/*
 * Carries out one Excel output from its options: it settles how an existing workbook is treated,
 * warns of data too large for the sheet, has writeExcelSheet write the cells and then applies the
 * style template. Texts for the user gather in one ExcelOutputResult that is passed along the
 * steps. The styling comes last because it works on the written file and needs the number of rows
 * kept from before, which the write reports.
 */
#include "io/exceloutput.h"

#include "core/dataset.h"
#include "core/enumtexts.h"
#include "core/paths.h"
#include "core/textutilities.h"
#include "io/excelcelltext.h"
#include "io/excelsheetwriter.h"
#include "io/excelstyletemplate.h"
#include "io/spreadsheetoutput.h"

#include <QFileInfo>

namespace {

// The largest sheet of a file type, with the warning whose %1 and %2 take the same two numbers, so
// that text and limit cannot drift apart.
struct SizeLimit
{
    int rows;
    int columns;
    const char *warning;
};

const SizeLimit XlsxLimit = {1048576, 16384,
                             "The output dataset exceeds the maximum size for an Excel .xlsx file of %1 rows x "
                             "%2 columns. It may be truncated by Excel."};
const SizeLimit XlsLimit = {65536, 256,
                            "The output dataset exceeds the maximum size for an Excel .xls file of %1 rows x "
                            "%2 columns. It may be truncated by Excel. The Excel .xlsx format supports larger "
                            "files."};

// Copies the look of a template sheet to the sheet just written. Problems end up as warnings in
// result and leave result.success alone, so a missing template does not turn a finished write into
// a failed one.
void applyStyleTemplate(const QString &path, const QString &sheet, int keptRows, const ExcelOutputOptions &options,
                        ExcelOutputResult &result)
{
    const QString location = options.styleTemplatePath.trimmed();
    if (location.isEmpty())
        return;
    // The location has the form book.xlsx[Sheet]: the part in brackets names the template's sheet,
    // the rest its file.
    const QString templateSheet = textInBrackets(location);
    QString templateFile = withoutBracketedPart(location);
    if (!isAbsolutePath(templateFile)) {
        // A relative template path is taken from the folder of the open document. A document never
        // saved has no folder, so the styling is given up with a warning.
        if (options.documentPath.isEmpty()) {
            result.warnings.append(QStringLiteral("Relative file path for '%1', but .transform not saved for it "
                                                  "to be relative to.")
                                       .arg(location));
            return;
        }
        templateFile = absolutePathFrom(templateFile, folderOfPath(options.documentPath));
    }
    // The suffix decides the kind in any letter case: "X.XLS" is an .xls file.
    const FileFormat templateType = fileSuffixLower(templateFile) == defaultFileExtension(FileFormat::ExcelXls)
                                        ? FileFormat::ExcelXls
                                        : FileFormat::ExcelXlsx;
    QString error;
    if (applyExcelStyleTemplate(templateType, templateFile, templateSheet, options.fileType, path, sheet, &error,
                                keptRows, &result.warnings))
        result.information.append(QStringLiteral("Copied styling from '%1[%2]'.").arg(templateFile, templateSheet));
    else
        result.warnings.append(QStringLiteral("Unable to copy styling from '%1[%2].\n%3").arg(templateFile, templateSheet, error));
}

} // namespace

QString excelSizeWarning(FileFormat fileType, const Dataset &dataset, bool header, bool fromTop)
{
    const SizeLimit &limit = fileType == FileFormat::ExcelXls ? XlsLimit : XlsxLimit;
    // The header takes a sheet row of its own.
    const int dataRows = limit.rows - (header ? 1 : 0);
    // For an .xls file with a header, 65535 rows are left for data. A dataset of 70000 rows then
    // leaves out 4465, from row 65536 on; one that fits gives 0 through qMax.
    const int rowsLeftOut = qMax(0, dataset.rowCount() - dataRows);
    const int columnsLeftOut = qMax(0, dataset.columnCount() - limit.columns);
    if (rowsLeftOut == 0 && columnsLeftOut == 0)
        return QString();
    QString text = QString::fromLatin1(limit.warning).arg(limit.rows).arg(limit.columns);
    // Appended rows start below the sheet's own; the writer tells how many were left out.
    if (rowsLeftOut > 0 && fromTop)
        text += QStringLiteral(" %1 row(s) were left out, from row %2 of the data on.").arg(rowsLeftOut).arg(dataRows + 1);
    // Column names are looked up from 0, so limit.columns is the index of the first column left
    // out: index 256, shown as column 257, for .xls. The name is filled in last, so a "%" in it is
    // not taken for a place to fill.
    if (columnsLeftOut > 0)
        text += QStringLiteral(" %1 column(s) were left out, from column %2 ('%3') on.")
                    .arg(columnsLeftOut)
                    .arg(limit.columns + 1)
                    .arg(dataset.columnName(limit.columns));
    return text;
}

QString defaultExcelSheetName()
{
    return QStringLiteral("Dartfold");
}

QStringList excelFormatsInformation(const Dataset &dataset, const ExcelColumnFormats &formats,
                                    const ExcelDateFormats &dateFormats)
{
    QStringList texts;
    texts.append(QStringLiteral("Formatting=Automatic sets Excel column formats as:"));
    // The keys of both maps are column indexes into the dataset, so formats must not hold a column
    // the dataset lacks.
    for (auto it = formats.constBegin(); it != formats.constEnd(); ++it)
        texts.append(QStringLiteral("%1: %2").arg(dataset.columnName(it.key()),
                                                  excelColumnFormatText(it.value(), dateFormats.value(it.key()))));
    texts.append(QStringLiteral("Set 'Formatting' option to change.\n"));
    return texts;
}

ExcelOutputResult writeExcelOutput(const QString &path, const QString &sheet, const Dataset &dataset,
                                   const ExcelColumnFormats &formats, const ExcelDateFormats &dateFormats,
                                   const ExcelOutputOptions &options,
                                   ProgressReporter *progress)
{
    ExcelOutputResult result;
    // A disabled write returns with success still false and no texts.
    if (options.writeMode == WriteMode::Disabled)
        return result;
    // The answer steers the rest: refuseExisting stops at a file that is there, keepWorkbook and
    // appendRows go on to the writer. A workbook made by an earlier group of the same run is made
    // known here, so that it can be told from one that was there before.
    const WorkbookHandling handling = workbookHandling(int(options.writeMode), options.overwriteSheet ? 1 : 0,
                                                       options.writtenEarlierThisRun);
    const QString alreadyExists =
        QStringLiteral("Write mode='%1' and '%2' already exists").arg(writeModeText(WriteMode::New), path);
    if (handling.refuseExisting && QFileInfo::exists(path)) {
        result.warnings.append(alreadyExists);
        return result;
    }

    // The default name is filled in first, so that the header rule is asked about the sheet that
    // will really be written.
    const QString sheetName = sheet.isEmpty() ? defaultExcelSheetName() : sheet;
    const bool header = options.writesHeader ? options.writesHeader(path, sheetName) : true;
    // The size is only warned of; the write goes ahead with the rows and columns that fit.
    const QString sizeWarning = excelSizeWarning(options.fileType, dataset, header, !handling.appendRows);
    if (!sizeWarning.isEmpty())
        result.warnings.append(sizeWarning);

    QString error;
    int keptRows = 0;
    // refuseExisting is passed on as well, because a file can appear between the check above and
    // the write. keptRows comes back for the styling below.
    result.success = writeExcelSheet(options.fileType, path, sheetName, handling.keepWorkbook, handling.appendRows,
                                     dataset, formats, dateFormats, header, &error, progress,
                                     handling.refuseExisting, &result.warnings, &keptRows,
                                     options.guessedColumns);
    // A file made under the name during the write is someone else's: it stays.
    if (!result.success && handling.refuseExisting && QFileInfo::exists(path))
        result.warnings.append(alreadyExists);
    else if (!result.success && !error.isEmpty())
        result.warnings.append(error);

    // A note given in the options replaces the one built from the formats of this write.
    if (options.formatsMode == ExcelFormatsMode::Automatic) {
        result.information.append(options.formatsNote.isEmpty()
                                      ? excelFormatsInformation(dataset, formats, dateFormats)
                                      : options.formatsNote);
    }
    if (options.useStyleTemplate) {
        // The styling has to look for the sheet under the name the file can hold: in an .xlsx file
        // a tab in the name becomes U+FFFD. Whether anything was replaced is not needed here.
        bool replaced = false;
        // Rows a sheet held before an append keep their look.
        applyStyleTemplate(path, ExcelCellText::fittedSheetName(sheetName, options.fileType, &replaced), keptRows,
                           options, result);
    }
    return result;
}
