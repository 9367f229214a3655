#include "io/excelstyletemplate.h"

#include "core/busycursor.h"
#include "core/paths.h"
#include "io/excelfiles.h"
#include "io/spreadsheet/numberformats.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"

#include <QHash>
#include <QPair>

namespace {

std::unique_ptr<SpreadsheetBook> loadBook(FileFormat type, const QString &path,
                                          const SpreadsheetBook::LoadOptions &options = {})
{
    std::unique_ptr<SpreadsheetBook> book = createExcelBook(type, path);
    if (!book || !book->load(path, options))
        return nullptr;
    return book;
}

SpreadsheetSheet *sheetNamed(const SpreadsheetBook &book, const QString &name)
{
    return book.sheet(excelSheetIndex(book, name));
}

// The sheet just written is the one of exactly that name.
int targetIndex(const SpreadsheetBook &book, const QString &name)
{
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetName(i) == name && book.sheetKind(i) == SpreadsheetBook::SheetKind::Worksheet)
            return i;
    }
    return -1;
}

bool hasGeneralNumberFormat(const SpreadsheetFormat &format)
{
    const QString code = format.numberFormatCode();
    return code.isEmpty() ? format.numberFormat() == NumberFormats::General
                          : code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

// The target's formats made from the template's, each added once. Where a
// template format's number format is General, a cell keeps its own: the
// template gives the look, and a written date or time stays one.
class TemplateFormats
{
public:
    explicit TemplateFormats(SpreadsheetBook &target) : m_target(target) {}

    SpreadsheetFormat *formatFor(const SpreadsheetFormat *look, const SpreadsheetFormat *cellFormat)
    {
        const bool keepsOwn = cellFormat && hasGeneralNumberFormat(*look) && !hasGeneralNumberFormat(*cellFormat);
        const SpreadsheetFormat *numbers = keepsOwn ? cellFormat : look;
        const Key key{look, {numbers->numberFormat(), numbers->numberFormatCode()}};
        SpreadsheetFormat *made = m_made.value(key);
        if (made)
            return made;
        made = m_target.addFormat(look);
        if (!made)
            return nullptr;
        if (keepsOwn && cellFormat->numberFormatCode().isEmpty())
            made->setNumberFormat(cellFormat->numberFormat());
        else if (keepsOwn)
            made->setNumberFormatCode(cellFormat->numberFormatCode());
        m_made.insert(key, made);
        return made;
    }

private:
    // A template format, and the number format (built-in number and code) of its copy.
    using Key = QPair<const SpreadsheetFormat *, QPair<int, QString>>;
    SpreadsheetBook &m_target;
    QHash<Key, SpreadsheetFormat *> m_made;
};

// Rows above keptRows are left as they are.
void copyLayout(const SpreadsheetSheet &from, SpreadsheetSheet &to, SpreadsheetBook &targetBook, int keptRows)
{
    const int firstColumn = qMin(from.firstColumn(), to.firstColumn());
    const int endColumn = qMax(from.lastColumn(), to.lastColumn());
    const int firstRow = qMax(keptRows, qMin(from.firstRow(), to.firstRow()));
    const int endRow = qMax(from.lastRow(), to.lastRow());

    for (int c = firstColumn; c < endColumn; ++c)
        to.setColumn(c, c, from.columnWidth(c), nullptr, from.columnHidden(c));
    for (int i = 0; i < from.mergeCount(); ++i) {
        if (from.merge(i).firstRow >= keptRows)
            to.addMerge(from.merge(i));
    }

    // Only the template's stored cells can have a format, so only they are visited.
    TemplateFormats formats(targetBook);
    const std::vector<SpreadsheetRow> &rows = from.rows();
    for (int r = firstRow; r < endRow; ++r) {
        to.setRow(r, from.rowHeight(r), nullptr, from.rowHidden(r));
        if (r >= int(rows.size()))
            continue;
        for (const SpreadsheetCell &cell : rows[size_t(r)].cells) {
            if (cell.column < firstColumn || cell.column >= endColumn)
                continue;
            const SpreadsheetFormat *format = from.cellFormat(r, cell.column);
            if (!format)
                continue;
            if (SpreadsheetFormat *copy = formats.formatFor(format, to.cellFormat(r, cell.column)))
                to.setCellFormat(r, cell.column, copy);
        }
    }
}

} // namespace

bool applyExcelStyleTemplate(FileFormat templateType, const QString &templatePath,
                             const QString &templateSheet, FileFormat targetType,
                             const QString &targetPath, const QString &targetSheet, QString *error,
                             int keptRows, QStringList *warnings)
{
    BusyCursor busy;
    if (isSameFile(templatePath, targetPath) && templateSheet.toLower() == targetSheet.toLower()) {
        *error = QStringLiteral("Cannot use a sheet as it's own style template.");
        return false;
    }
    SpreadsheetBook::LoadOptions look;
    look.wholeFormats = true;
    std::unique_ptr<SpreadsheetBook> templateBook = loadBook(templateType, templatePath, look);
    if (!templateBook) {
        *error = QStringLiteral("Unable to read '%1'.").arg(templatePath);
        return false;
    }
    const SpreadsheetSheet *from = sheetNamed(*templateBook, templateSheet);
    if (!from) {
        *error = QStringLiteral("Unable to read sheet '%1' from '%2'.").arg(templateSheet, templatePath);
        return false;
    }
    // Only the target sheet is read and written again: the others stay as they are.
    SpreadsheetBook::LoadOptions options;
    options.sheetToRead = [&](const SpreadsheetBook &book) { return targetIndex(book, targetSheet); };
    std::unique_ptr<SpreadsheetBook> targetBook = loadBook(targetType, targetPath, options);
    if (!targetBook) {
        *error = QStringLiteral("Unable to read '%1'.").arg(targetPath);
        return false;
    }
    SpreadsheetSheet *to = targetBook->sheet(targetIndex(*targetBook, targetSheet));
    if (!to) {
        *error = QStringLiteral("Unable to read sheet '%1' from '%2'.").arg(targetSheet, targetPath);
        return false;
    }
    // The rows above those added stay as the append left them. A kept .xls
    // sheet carries the records of every loaded cell in any case; an .xlsx
    // sheet's part is carried down to the rows added.
    if (keptRows > 0 && targetType == FileFormat::ExcelXlsx)
        to->keepLoadedRows(keptRows);
    copyLayout(*from, *to, *targetBook, keptRows);
    if (!targetBook->save(targetPath)) {
        *error = QStringLiteral("Unable to save changes to '%1'.").arg(targetPath);
        return false;
    }
    if (warnings)
        *warnings += targetBook->saveWarnings();
    return true;
}
