/*
 * Reads a finished workbook back through the XML parser so that a part missing, empty or cut short
 * is noticed. The fixed package parts come first, then one worksheet for each entry of sheetRows,
 * then the shared strings if the package has them. One helper serves all three stages: it gives
 * the number of row elements or -1 with its reason, which the caller wraps into the final problem.
 * The first failure ends the check.
 */
#include "io/spreadsheet/xlsxcheck.h"

#include "io/spreadsheet/xlsxarchive.h"

#include <QIODevice>
#include <QStringList>
#include <QXmlStreamReader>

#include <memory>

namespace {

// -1 when the part is missing or not whole XML, else its rows.
int rowsOfPart(XlsxArchive &archive, const QString &part, QString *problem)
{
    const std::unique_ptr<QIODevice> device = archive.openPart(part);
    if (!device) {
        *problem = QStringLiteral("the part %1 is missing").arg(part);
        return -1;
    }
    QXmlStreamReader xml(device.get());
    int rows = 0;
    // An error ends this loop as well as the end of the document does, so hasError() has to tell
    // them apart afterwards. An empty part counts as an error, having no root element.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("row"))
            ++rows;
    }
    if (xml.hasError()) {
        *problem = QStringLiteral("the part %1 is damaged: %2").arg(part, xml.errorString());
        return -1;
    }
    return rows;
}

} // namespace

bool checkWrittenXlsx(const QString &path, const std::vector<int> &sheetRows, QString *problem)
{
    XlsxArchive archive;
    QString damage;
    if (!archive.open(path, &damage)) {
        *problem = QStringLiteral("the workbook written is damaged: %1").arg(damage);
        return false;
    }
    const QStringList parts = {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                               QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels"),
                               QStringLiteral("xl/styles.xml")};
    for (const QString &part : parts) {
        if (rowsOfPart(archive, part, &damage) < 0) {
            *problem = QStringLiteral("the workbook written is damaged: %1").arg(damage);
            return false;
        }
    }
    for (size_t i = 0; i < sheetRows.size(); ++i) {
        const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        const int rows = rowsOfPart(archive, part, &damage);
        // At -1 the helper has already left its reason in damage, which must not be overwritten.
        // With 10 rows wanted, 7 found gets the text made here, while -1 keeps the helper's; both
        // then fail below.
        if (rows >= 0 && rows < sheetRows[i])
            damage = QStringLiteral("the part %1 has %2 of %3 rows").arg(part).arg(rows).arg(sheetRows[i]);
        if (rows < sheetRows[i]) {
            *problem = QStringLiteral("the workbook written is damaged: %1").arg(damage);
            return false;
        }
    }
    // Texts go to their own part when the rows are not streamed.
    const QString texts = QStringLiteral("xl/sharedStrings.xml");
    const bool hasTexts = bool(archive.openPart(texts));
    if (hasTexts && rowsOfPart(archive, texts, &damage) < 0) {
        *problem = QStringLiteral("the workbook written is damaged: %1").arg(damage);
        return false;
    }
    return true;
}
