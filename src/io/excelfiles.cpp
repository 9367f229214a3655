/*
 * Makes the workbook objects that Excel access goes through, finds sheets in them by name or
 * number, and words the failures. createExcelBook only chooses the kind of book; the caller still
 * has to load it before looking up sheets. The lookups build on one another: findExcelSheet uses
 * findExcelSheetIndex, which tries excelSheetIndex before it takes the name as a number.
 */
#include "io/excelfiles.h"

#include "core/busycursor.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"

#include <QFileInfo>

namespace {

// The version of the spreadsheet layer the program is built against.
constexpr quint32 SpreadsheetLibraryVersion = 0x04060000;

} // namespace

std::unique_ptr<SpreadsheetBook> createExcelBook(FileFormat fileType, const QString &path)
{
    if (path.trimmed().isEmpty())
        return nullptr;
    return std::make_unique<SpreadsheetBook>(fileType == FileFormat::ExcelXls ? SpreadsheetBook::Kind::Binary
                                                                              : SpreadsheetBook::Kind::Xml);
}

QString excelLoadFailure(const QString &path, const SpreadsheetBook &book)
{
    // The reason is read from the book, so the book has to outlive its failed load until this text
    // is made.
    const QString reason = QString::fromUtf8(book.errorMessage());
    if (reason.isEmpty())
        return QStringLiteral("Unable to load Excel workbook '%1' information.").arg(path);
    // All three places are filled in one pass, so a "%2" in the path stays as written. The third
    // adds a full stop only where the reason has none.
    return QStringLiteral("Unable to load Excel workbook '%1' information: %2%3")
        .arg(path, reason, reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

QString excelNewWorkbookRefusal(FileFormat fileType, const QString &path)
{
    if (fileType == FileFormat::ExcelXls)
        return QString();
    // Only the part after the last dot counts, in any letter case: "Plan.v2.XLSB" gives "xlsb".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlam"))
        return QStringLiteral("Unable to create '%1': an Excel add-in (.xlam) holds macros for other workbooks and "
                              "shows none of its sheets. Write to an .xlsx, .xlsm, .xltx or .xltm file.")
            .arg(path);
    if (suffix == QLatin1String("xlsb"))
        return QStringLiteral("Unable to create '%1': an Excel binary workbook (.xlsb) is a format this program "
                              "does not write. Write to an .xlsx file.")
            .arg(path);
    return QString();
}

int excelSheetIndex(const SpreadsheetBook &book, const QString &name)
{
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int findExcelSheetIndex(const SpreadsheetBook &book, const QString &name)
{
    // Index 0 is returned without a look at the sheet count, so a book without sheets gives 0 as
    // well.
    if (name.isEmpty())
        return 0;
    // Names go before numbers: if the first sheet is called "2", asking for "2" finds that one and
    // not the second sheet.
    const int byName = excelSheetIndex(book, name);
    if (byName >= 0)
        return byName;
    // The texts are compared, not the values, so "2" finds index 1 while "02" finds nothing.
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (name == QString::number(i + 1))
            return i;
    }
    return -1;
}

SpreadsheetSheet *findExcelSheet(const SpreadsheetBook &book, const QString &name)
{
    return book.sheet(findExcelSheetIndex(book, name));
}

QStringList excelSheetNames(FileFormat fileType, const QString &path)
{
    BusyCursor busy;
    QStringList names;
    std::unique_ptr<SpreadsheetBook> book = createExcelBook(fileType, path);
    // The tests below need just the names, kinds and extents of the sheets, so the load is asked
    // for sizes only.
    SpreadsheetBook::LoadOptions sizes;
    sizes.sizesOnly = true;
    if (!book || !book->load(path, sizes))
        return names;
    for (int i = 0; i < book->sheetCount(); ++i) {
        const SpreadsheetSheet *sheet = book->sheet(i);
        // The same conditions as in excelSheetEntries(); change both together, or the two lists
        // will offer different sheets.
        if (book->sheetKind(i) == SpreadsheetBook::SheetKind::Worksheet && sheet && sheet->lastValueRow() > 0
            && sheet->lastValueColumn() > 0 && !book->sheetName(i).isEmpty())
            names.append(book->sheetName(i));
    }
    return names;
}

QString spreadsheetLibraryVersionText()
{
    // The hexadecimal digits in groups of two from the right; a group's
    // leading zero is dropped.
    const QString digits = QString::number(SpreadsheetLibraryVersion, 16);
    QStringList groups;
    for (int end = digits.size(); end > 0; end -= 2) {
        // With an odd number of digits the leftmost group has just one; qMax keeps its start from
        // going below 0.
        QString group = digits.mid(qMax(0, end - 2), end - qMax(0, end - 2));
        if (group.size() == 2 && group.startsWith(QLatin1Char('0')))
            group = group.mid(1);
        groups.prepend(group);
    }
    return groups.join(QLatin1Char('.'));
}
