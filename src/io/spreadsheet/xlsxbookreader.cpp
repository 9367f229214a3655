/*
 * Loads a workbook by following relationships: the package's lead to the workbook part, and the
 * workbook's lead to the shared strings, theme, styles and sheets. The order of the steps matters:
 * theme colours are read before the styles that take them, and the whole sheet list is in the book
 * before the first sheet is parsed, so that the choice of a sheet can look at it. One archive
 * serves all parts and allows one open part at a time, so each device lives in a scope that ends
 * before the next part is opened. A failure returns at once, and the book keeps what was filled in
 * by then.
 */
#include "io/spreadsheet/xlsxbookreader.h"

#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxarchive.h"
#include "io/spreadsheet/xlsxsharedstrings.h"
#include "io/spreadsheet/xlsxsheetreader.h"
#include "io/spreadsheet/xlsxstylesreader.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace {

// A sheet element as the workbook part lists it. Its kind is not known yet, since that follows
// from the type of the relationship it names.
struct SheetEntry
{
    QString name;
    QString relationshipId;
    bool hidden = false;
};

// An id without a relationship arrives here as an empty type and gives Other, so such a sheet
// still takes its place in the book.
SpreadsheetBook::SheetKind sheetKindOf(const QString &relationshipType)
{
    if (relationshipType == QLatin1String("worksheet"))
        return SpreadsheetBook::SheetKind::Worksheet;
    if (relationshipType == QLatin1String("chartsheet"))
        return SpreadsheetBook::SheetKind::Chart;
    return SpreadsheetBook::SheetKind::Other;
}

// The prefix is the file's own choice, so r:id and rel:id both match, while a plain id or sheetId
// does not.
QString relationshipId(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == QLatin1String("id") && !attribute.prefix().isEmpty())
            return attribute.value().toString();
    }
    return QString();
}

// Goes through the part once and matches elements by local name, whatever their prefix. The
// entries keep document order, which becomes the sheet index.
bool readWorkbookPart(QIODevice *device, QList<SheetEntry> *sheets, bool *date1904, QString *error)
{
    QXmlStreamReader xml(device);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            // Both spellings of an XML boolean count; a missing attribute gives an empty value and
            // so false.
            const QStringRef value = attributes.value(QLatin1String("date1904"));
            *date1904 = value == QLatin1String("1") || value == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            SheetEntry entry;
            entry.name = attributes.value(QLatin1String("name")).toString();
            entry.relationshipId = relationshipId(attributes);
            // No state means visible; "hidden" and "veryHidden" both count as hidden.
            entry.hidden = !attributes.value(QLatin1String("state")).isEmpty()
                           && attributes.value(QLatin1String("state")) != QLatin1String("visible");
            sheets->append(entry);
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("workbook: %1").arg(xml.errorString());
        return false;
    }
    return true;
}

} // namespace

bool XlsxBookReader::read(const QString &path, SpreadsheetBook &book, const SpreadsheetBook::LoadOptions &options,
                          QString *error)
{
    XlsxArchive archive;
    if (!archive.open(path, error))
        return false;
    QString workbookPart;
    // The hash is returned in either case, so the text in error is the only sign of a failure.
    const auto packageRelationships = archive.relationships(QString(), error);
    if (!error->isEmpty())
        return false;
    for (const XlsxArchive::Relationship &relationship : packageRelationships) {
        if (relationship.type == QLatin1String("officeDocument"))
            workbookPart = relationship.target;
    }
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    // The same package, with parts of binary records instead of XML.
    if (workbookPart.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)) {
        *error = QStringLiteral("it is an Excel binary workbook (.xlsb), a format Dartfold does not read; "
                                "it reads .xlsx and .xls workbooks, so save it as one of those in a "
                                "spreadsheet program");
        return false;
    }

    QList<SheetEntry> sheets;
    bool date1904 = false;
    {
        // The block closes this device before the workbook's relationships are read from the same
        // archive.
        std::unique_ptr<QIODevice> device = archive.openPart(workbookPart);
        if (!device) {
            *error = QStringLiteral("no workbook part");
            return false;
        }
        if (!readWorkbookPart(device.get(), &sheets, &date1904, error))
            return false;
    }
    book.setDate1904(date1904);

    const auto relationships = archive.relationships(workbookPart, error);
    if (!error->isEmpty())
        return false;
    QString stringsPart;
    QString stylesPart;
    QString themePart;
    for (const XlsxArchive::Relationship &relationship : relationships) {
        if (relationship.type == QLatin1String("sharedStrings"))
            stringsPart = relationship.target;
        else if (relationship.type == QLatin1String("styles"))
            stylesPart = relationship.target;
        else if (relationship.type == QLatin1String("theme"))
            themePart = relationship.target;
    }

    // Cells left out need none of the texts.
    const bool cellsLeftOut = options.withoutCells || options.sizesOnly;
    // Stays empty when cells are left out or the workbook has no texts; the sheet readers get it
    // all the same.
    XlsxSharedStrings strings;
    if (!stringsPart.isEmpty() && !cellsLeftOut) {
        // A strings part that is named but missing is passed over; only one that fails to read
        // ends the load.
        std::unique_ptr<QIODevice> device = archive.openPart(stringsPart);
        if (device && !strings.read(device.get(), error))
            return false;
    }
    QVector<QColor> themeColors;
    if (!themePart.isEmpty()) {
        std::unique_ptr<QIODevice> device = archive.openPart(themePart);
        if (device)
            themeColors = XlsxStylesReader::readThemeColors(device.get(), error);
        if (!error->isEmpty())
            return false;
    }
    if (!stylesPart.isEmpty()) {
        std::unique_ptr<QIODevice> device = archive.openPart(stylesPart);
        if (device && !XlsxStylesReader().read(device.get(), themeColors, book, error))
            return false;
    }

    // Chart sheets and unknown kinds are appended too, so that index i means the same sheet in
    // this list and in the book, which has to come in without sheets.
    for (const SheetEntry &entry : qAsConst(sheets)) {
        const XlsxArchive::Relationship relationship = relationships.value(entry.relationshipId);
        book.appendLoadedSheet(entry.name, sheetKindOf(relationship.type))->setHidden(entry.hidden);
    }
    // A workbook may hold hundreds of sheets: only the one asked for is read.
    const int only = options.sheetToRead ? options.sheetToRead(book) : -1;
    for (int i = 0; i < sheets.size(); ++i) {
        const SheetEntry &entry = sheets.at(i);
        const XlsxArchive::Relationship relationship = relationships.value(entry.relationshipId);
        // When the callback gives 2, only index 2 is read, and only if it is a worksheet; when it
        // gives -1, no sheet is read.
        if (relationship.type != QLatin1String("worksheet") || (options.sheetToRead && i != only))
            continue;
        // Read before the sheet is opened, because the archive cannot have both parts open.
        const auto sheetRelationships = archive.relationships(relationship.target, error);
        if (!error->isEmpty())
            return false;
        qint64 size = 0;
        std::unique_ptr<QIODevice> device = archive.openPart(relationship.target, &size);
        if (!device) {
            *error = QStringLiteral("sheet '%1' is missing").arg(entry.name);
            return false;
        }
        XlsxSheetReader reader(strings, sheetRelationships, *book.sheet(i));
        reader.setProgress(options.progress, size);
        reader.setCellsLeftOut(cellsLeftOut);
        if (!reader.read(device.get(), error))
            return false;
        // The parse was needed to learn the extent of the sheet; without its cells it is not
        // marked as read.
        if (options.sizesOnly)
            book.sheet(i)->releaseCells();
        else
            book.setSheetRead(i);
    }
    return true;
}
