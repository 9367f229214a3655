/*
 * Saves a workbook as an update of the file it was loaded from. The source package is opened
 * again, changes to its XML parts are gathered in memory as replaced, dropped and added parts, and
 * a new zip is then built entry by entry and put in place of the target. Unchanged entries are
 * copied as compressed bytes, changed ones are written from the gathered bytes or by their sheet
 * part, and added ones come last. Up to the opening of the replacement file a failure goes through
 * damaged() and marks the source; after it, through failed(). The gathered parts are checked for
 * being well formed before any output is begun.
 */
#include "io/spreadsheet/xlsxbookupdate.h"

#include "io/outputfile.h"
#include "io/ownfiles.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxarchive.h"
#include "io/spreadsheet/xlsxpackageedits.h"
#include "io/spreadsheet/xlsxsheetpart.h"
#include "io/spreadsheet/xlsxsheettables.h"
#include "io/spreadsheet/xlsxstylesupdate.h"
#include "io/spreadsheet/xlsxwrittenoversheet.h"
#include "io/spreadsheet/xlsxxmlpieces.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <map>
#include <memory>

using namespace XlsxXmlPieces;

namespace {

const char WorksheetType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char StylesType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char WorksheetContent[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char StylesContent[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// Returns false so that a caller can give the reason and leave in one statement.
bool failed(QString *error, const QString &reason)
{
    *error = reason;
    return false;
}

// A target relative to the folder of the part whose relationship it is.
QString relativeTarget(const QString &fromPart, const QString &partName)
{
    // From xl/workbook.xml, the part xl/worksheets/sheet4.xml becomes worksheets/sheet4.xml, while
    // other/sheet4.xml lies outside the folder and becomes /other/sheet4.xml, counted from the
    // package root.
    const QString folder = XlsxArchive::folderOf(fromPart);
    return partName.startsWith(folder) ? partName.mid(folder.size()) : QLatin1Char('/') + partName;
}

// Checks syntax only, not whether the elements make sense. Empty input fails, which is how a part
// that could not be edited is noticed.
bool isWellFormed(const QByteArray &part)
{
    QXmlStreamReader xml(part);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// Puts items behind the last child of the root. An empty result means that the root was not found;
// the check for well-formed parts in write() then turns it into a failure.
QByteArray withAppended(const QByteArray &part, const QByteArray &rootName, const QByteArray &items)
{
    if (items.isEmpty())
        return part;
    const QByteArray prefix = rootPrefix(part, rootName);
    const Element root = find(part, prefix + rootName);
    if (!root.isValid())
        return QByteArray();
    QByteArray text = items;
    // The items are made without a prefix, so where the root has one they must take it too, or
    // they would fall outside its namespace. The space in the search text keeps the root name
    // Relationships from matching, and as the items close themselves there are no end tags to
    // change.
    if (!prefix.isEmpty()) {
        text.replace("<Relationship ", '<' + prefix + "Relationship ");
        text.replace("<Override ", '<' + prefix + "Override ");
    }
    QByteArray result = part;
    // The last two bytes of the tag are "/>", so <Types/> becomes <Types>, the items and </Types>.
    if (root.selfClosing)
        result.replace(root.end - 2, 2, '>' + text + "</" + prefix + rootName + '>');
    else
        result.insert(root.contentEnd, text);
    return result;
}

// The relationships namespace the workbook uses (strict files have their own).
QByteArray relationshipsNamespace(const QByteArray &part)
{
    // Any prefix will do, but not a default namespace. Only the first 64 KB are searched, as the
    // declaration is expected at the root.
    static const QRegularExpression pattern(QStringLiteral("xmlns:[\\w.-]+\\s*=\\s*[\"']([^\"']*relationships)[\"']"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(part.left(1 << 16)));
    return match.hasMatch() ? match.captured(1).toUtf8()
                            : QByteArray("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
}

// Whether the content types give the part a type of its own.
bool hasOverride(const QByteArray &contentTypes, const QString &partName)
{
    // Content types write part names with a leading "/", which the names used here lack. Entries
    // for file extensions have no PartName and so do not match.
    const QByteArray prefix = rootPrefix(contentTypes, "Types");
    for (const Element &item : children(contentTypes, find(contentTypes, prefix + "Types"))) {
        if (unescaped(attribute(contentTypes, item, "PartName")).compare(QLatin1Char('/') + partName,
                                                                         Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray withoutOverride(QByteArray contentTypes, const QString &partName)
{
    const QByteArray prefix = rootPrefix(contentTypes, "Types");
    const QVector<Element> types = children(contentTypes, find(contentTypes, prefix + "Types"));
    // Goes from last to first: the offsets were taken once, and a removal shifts only what lies
    // behind it.
    for (int i = types.size() - 1; i >= 0; --i) {
        const QString name = unescaped(attribute(contentTypes, types.at(i), "PartName"));
        if (name.compare(QLatin1Char('/') + partName, Qt::CaseInsensitive) == 0)
            contentTypes.remove(types.at(i).start, types.at(i).end - types.at(i).start);
    }
    return contentTypes;
}

// How many cell formats and differential formats the parts count on.
struct StyleNumbers
{
    int cellFormats = 0;
    int differentialFormats = 0;
};

// For a package without its styles part: one past the highest number of
// each kind that any part uses.
StyleNumbers styleNumbersInUse(QuaZip &zip)
{
    // The white space before s or style keeps longer attribute names that end in these letters
    // from matching. The differential pattern has no such guard, so that it also finds names such
    // as headerRowDxfId.
    static const QRegularExpression cellFormat(QStringLiteral("\\s(?:s|style)\\s*=\\s*[\"'](\\d{1,5})[\"']"));
    static const QRegularExpression differential(QStringLiteral("[dD]xfId\\s*=\\s*[\"'](\\d{1,5})[\"']"));
    constexpr int Overlap = 64; // an attribute cut at a chunk's end is found whole in the next
    StyleNumbers used;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        // Shared strings are cell texts, often large, and use no cell format numbers.
        if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
            || name.contains(QLatin1String("sharedStrings"), Qt::CaseInsensitive))
            continue;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray pending;
        for (bool reading = true; reading;) {
            // Reading 1 MB at a time bounds the memory a large sheet takes. The empty chunk at the
            // end stops the loop after one last pass over the overlap.
            const QByteArray chunk = file.read(1 << 20);
            reading = !chunk.isEmpty();
            pending += chunk;
            const QString text = QString::fromLatin1(pending);
            // An index of 7 means that 8 formats are needed. Indexes are capped at 65534, so the
            // count ends at 65535 at most. A number met twice in the overlap does no harm to a
            // maximum.
            for (auto it = cellFormat.globalMatch(text); it.hasNext();)
                used.cellFormats = qMax(used.cellFormats, qMin(it.next().captured(1).toInt(), 0xFFFE) + 1);
            for (auto it = differential.globalMatch(text); it.hasNext();)
                used.differentialFormats = qMax(used.differentialFormats, qMin(it.next().captured(1).toInt(), 0xFFFE) + 1);
            pending = pending.right(Overlap);
        }
    }
    return used;
}

// Reads whole parts from the source zip. The zip has one current entry, which has() and read()
// move, so neither may be called while a loop steps through the entries.
class Package
{
public:
    explicit Package(const QString &path) : m_zip(path) {}
    bool open() { return m_zip.open(QuaZip::mdUnzip); }
    QuaZip &zip() { return m_zip; }
    bool has(const QString &name) { return m_zip.setCurrentFile(name, QuaZip::csInsensitive); }
    // A missing part and one that cannot be opened both give empty bytes, so callers test for
    // emptiness. withoutCells spares loading the rows of a large sheet when only the rest of its
    // part is needed.
    QByteArray read(const QString &name, bool withoutCells = false)
    {
        if (!has(name))
            return QByteArray();
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return withoutCells ? XlsxSheetPart::readWithoutCells(file) : file.readAll();
    }

private:
    QuaZip m_zip;
};

} // namespace

// Sets the mark that tells trouble with the source file from trouble with writing the new one.
bool XlsxBookUpdate::damaged(QString *error, const QString &reason)
{
    m_sourceDamaged = true;
    return failed(error, reason);
}

// Indexes below origin.sheets must mean the same sheet in the book and in the source file; sheets
// added since the load come after them. The flag and the warnings are cleared first, so one object
// can write more than once.
bool XlsxBookUpdate::write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error)
{
    m_sourceDamaged = false;
    m_warnings.clear();
    const SpreadsheetBook::Origin &origin = book.origin();
    XlsxArchive archive;
    QString problem;
    if (!archive.open(origin.path, &problem))
        return damaged(error, problem);
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const XlsxArchive::Relationship &relationship : archive.relationships(QString(), &problem)) {
        if (relationship.type == QLatin1String("officeDocument"))
            workbookPart = relationship.target;
    }
    const QHash<QString, XlsxArchive::Relationship> relationships = archive.relationships(workbookPart, &problem);
    if (!problem.isEmpty())
        return damaged(error, problem);

    Package source(origin.path);
    if (!source.open())
        return damaged(error, QStringLiteral("the workbook cannot be read"));
    const QString workbookRelationshipsPart = XlsxPackageEdits::relationshipsPartOf(workbookPart);
    QByteArray workbook = source.read(workbookPart);
    QByteArray workbookRelationships = source.read(workbookRelationshipsPart);
    QByteArray contentTypes = source.read(QStringLiteral("[Content_Types].xml"));
    const QByteArray prefix = rootPrefix(workbook, "workbook");
    const QVector<Element> sheetElements = children(workbook, find(workbook, prefix + "sheets"));
    const QByteArray idNamespace = relationshipsNamespace(workbook);
    if (contentTypes.isEmpty())
        return damaged(error, QStringLiteral("its part [Content_Types].xml is missing"));
    if (workbookRelationships.isEmpty())
        return damaged(error, QStringLiteral("its part %1 is missing").arg(workbookRelationshipsPart));
    // Sheets are matched to their elements by position, so with a different count the content
    // could end up in the wrong sheet.
    if (sheetElements.size() != origin.sheets)
        return damaged(error, QStringLiteral("the workbook's parts cannot be found"));

    // Parts replaced and dropped, parts added (by name).
    XlsxPackageEdits edits(archive);
    std::map<QString, QByteArray> added;
    // The map tells upper from lower case but part names do not, hence the walk instead of a
    // lookup.
    auto isAdded = [&](const QString &name) {
        for (const auto &entry : added) {
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QHash<QString, std::shared_ptr<XlsxSheetPart>> sheetParts; // by lower-case name

    QString stylesPart;
    QString calcChainPart;
    // Ids already taken in the workbook's relationships; freshId() adds those it hands out.
    QSet<QString> ids;
    for (auto it = relationships.constBegin(); it != relationships.constEnd(); ++it) {
        ids.insert(it.key());
        if (it->type == QLatin1String("styles"))
            stylesPart = it->target;
        else if (it->type == QLatin1String("calcChain"))
            calcChainPart = it->target;
    }
    // A styles part the workbook names but the package lacks is made as for
    // a workbook without one, under the name its relationship gives; the
    // numbers the parts use stay General, and the new formats come after.
    const bool namesStyles = !stylesPart.isEmpty();
    const bool hadStyles = namesStyles && source.has(stylesPart);
    if (!namesStyles)
        stylesPart = XlsxArchive::folderOf(workbookPart) + QStringLiteral("styles.xml");
    XlsxStylesUpdate styles(book, origin.formats, origin.fonts, hadStyles ? source.read(stylesPart) : QByteArray());
    // Every part is searched only in this case. If the highest cell format in use is 7, 8 are
    // kept, so that the new formats do not take numbers that existing cells refer to.
    if (!hadStyles) {
        const StyleNumbers used = styleNumbersInUse(source.zip());
        styles.keepInUse(used.cellFormats, used.differentialFormats);
    }
    // The results are not used: the calls make the formats added since the load known to styles,
    // before isChanged() is asked.
    for (int i = origin.formats; i < book.formatCount(); ++i)
        styles.styleOf(i);

    // Every worksheet of the workbook, for what a sheet written over reaches in the others.
    QVector<XlsxWrittenOverSheet::SheetEntry> worksheets;
    // Chart sheets are skipped, so a position in this list is not a sheet index.
    for (int i = 0; i < origin.sheets; ++i) {
        if (book.sheetKind(i) == SpreadsheetBook::SheetKind::Worksheet)
            worksheets.append({book.sheetName(i), relationships.value(relationshipIdOf(workbook, sheetElements.at(i))).target,
                               unescaped(attribute(workbook, sheetElements.at(i), "sheetId"))});
    }

    QByteArray relationshipItems;
    QByteArray contentItems;
    QByteArray sheetItems;
    // Sheet ids need not follow the order of the sheets: with 1, 5 and 3 in use the next is 6.
    int nextSheetId = 1;
    for (const Element &element : sheetElements)
        nextSheetId = qMax(nextSheetId, attribute(workbook, element, "sheetId").toInt() + 1);
    int nextPart = 1;
    int nextId = 1;
    // With rId1 and rId3 taken, the calls give rId2 and then rId4. The counter does not go back,
    // so an id is not given twice.
    auto freshId = [&]() {
        QString id;
        do
            id = QStringLiteral("rId%1").arg(nextId++);
        while (ids.contains(id));
        ids.insert(id);
        return id;
    };

    for (int i = 0; i < book.sheetCount(); ++i) {
        const SpreadsheetSheet *sheet = book.sheet(i);
        QString partName;
        QByteArray oldPart;
        if (i < origin.sheets) {
            // A sheet that was not read has no content in memory to write. Without a sheet part
            // its entry is copied from the source, unless an edit replaces it.
            if (i >= int(origin.read.size()) || !origin.read[size_t(i)]
                || book.sheetKind(i) != SpreadsheetBook::SheetKind::Worksheet)
                continue;
            const QString id = relationshipIdOf(workbook, sheetElements.at(i));
            partName = relationships.value(id).target;
            // Read without cells, to carry over what surrounds them. From here on an empty oldPart
            // means a sheet new to the file.
            oldPart = source.read(partName, true);
            if (partName.isEmpty() || oldPart.isEmpty())
                return damaged(error, QStringLiteral("sheet '%1' is missing").arg(sheet->name()));
        } else {
            // The source is asked as well as the added parts: where it has sheet1.xml to
            // sheet3.xml, the first new sheet becomes sheet4.xml.
            do
                partName = XlsxArchive::folderOf(workbookPart) + QStringLiteral("worksheets/sheet%1.xml").arg(nextPart++);
            while (source.has(partName) || isAdded(partName));
            const QString id = freshId();
            // The element declares the prefix r itself, so it holds whatever prefix the root uses,
            // and the namespace is the workbook's own. The items are only collected here and go in
            // after the other edits to the workbook's parts.
            sheetItems += '<' + prefix + "sheet xmlns:r=\"" + idNamespace + "\" name=\"" + escaped(sheet->name())
                          + "\" sheetId=\"" + QByteArray::number(nextSheetId++) + "\" r:id=\"" + id.toUtf8() + "\"/>";
            relationshipItems += "<Relationship Id=\"" + id.toUtf8() + "\" Type=\"" + WorksheetType + "\" Target=\""
                                 + escaped(relativeTarget(workbookPart, partName)) + "\"/>";
            contentItems += "<Override PartName=\"/" + escaped(partName) + "\" ContentType=\"" + WorksheetContent
                            + "\"/>";
        }
        const QString relationshipsName = XlsxPackageEdits::relationshipsPartOf(partName);
        const QByteArray oldRelationships = oldPart.isEmpty() ? QByteArray() : source.read(relationshipsName);
        QVector<XlsxSheetTables::Table> tables;
        // A sheet written over has its part fitted first, which also gives its tables. One whose
        // rows are replaced needs its tables looked up, so that merges over them can be left out
        // further down. One that keeps its rows leaves the list empty.
        if (!oldPart.isEmpty() && sheet->isWrittenOver())
            oldPart = XlsxWrittenOverSheet::fit(*sheet, i, partName, oldPart, workbookPart, worksheets, edits, &tables);
        else if (!oldPart.isEmpty() && !sheet->keepsLoadedRows())
            tables = XlsxSheetTables(partName, edits).tables();
        // Taken from the edits and not from the source, as the fitting above may have changed
        // them.
        const QByteArray keptRelationships = oldPart.isEmpty() ? QByteArray() : edits.part(relationshipsName);
        auto part = std::make_shared<XlsxSheetPart>(*sheet, styles, oldPart);
        // oldPart came without cells, so the part is told in which file and under which name the
        // loaded ones are.
        if (!oldPart.isEmpty() && sheet->keepsLoadedRows())
            part->keepCellsOf(origin.path, partName);
        if (!part->isValid())
            return damaged(error, QStringLiteral("sheet '%1' cannot be written over").arg(sheet->name()));
        edits.warnings += part->leaveOutMergesOver(tables);
        const QByteArray newRelationships = part->relationships(keptRelationships);
        // A part the source lacks must go to added, because the copy loop visits only entries of
        // the source and would not come across it.
        if (oldRelationships.isEmpty() && !newRelationships.isEmpty())
            added[relationshipsName] = newRelationships;
        else if (newRelationships != oldRelationships)
            edits.replace(relationshipsName, newRelationships);
        // The copy loop looks sheets up by the lower-case name of the entry.
        sheetParts.insert(partName.toLower(), part);
        // The empty bytes only reserve the name and give the sheet its turn among the added parts;
        // its content comes from sheetParts when it is written.
        if (oldPart.isEmpty())
            added[partName] = QByteArray();
    }

    // Asked after the loop over the sheets, as each sheet part was made with styles at hand.
    if (styles.isChanged()) {
        const QByteArray part = styles.part();
        if (part.isEmpty())
            return damaged(error, QStringLiteral("the workbook's styles cannot be added to"));
        if (hadStyles) {
            edits.replace(stylesPart, part);
        } else {
            added[stylesPart] = part;
            // A workbook that names a missing styles part has the relationship already, and a
            // second one would name the same part again. The content type is checked on its own,
            // since it may be there without the part.
            if (!namesStyles)
                relationshipItems += "<Relationship Id=\"" + freshId().toUtf8() + "\" Type=\"" + StylesType
                                     + "\" Target=\"" + escaped(relativeTarget(workbookPart, stylesPart)) + "\"/>";
            if (!hasOverride(contentTypes, stylesPart))
                contentItems += "<Override PartName=\"/" + escaped(stylesPart) + "\" ContentType=\""
                                + StylesContent + "\"/>";
        }
    }

    // The chain of calculation names cells the write may have changed.
    if (!calcChainPart.isEmpty()) {
        // The chain is dropped whole, as spreadsheet programs build it anew. Its relationships go
        // too, so that none leads to a missing part, and the loop over the dropped parts takes out
        // its content type.
        QSet<QString> chainIds;
        for (auto it = relationships.constBegin(); it != relationships.constEnd(); ++it) {
            if (it->type == QLatin1String("calcChain"))
                chainIds.insert(it.key());
        }
        edits.removeRelationships(workbookPart, chainIds);
        edits.drop(calcChainPart);
    }
    // What the sheets written over left behind.
    workbook = edits.part(workbookPart);
    // Both parts are fetched again because the edits may have changed them. The offsets in
    // sheetElements belong to the earlier bytes, so elements are searched for anew from here on.
    workbookRelationships = edits.part(workbookRelationshipsPart);
    for (const QString &gone : edits.dropped())
        contentTypes = withoutOverride(contentTypes, gone);
    m_warnings += edits.warnings;

    // New cells have no result yet, and formulas elsewhere may read them.
    const Element calculation = find(workbook, prefix + "calcPr");
    // Only the start tag is exchanged; whatever the element contains stays.
    if (calculation.isValid()) {
        workbook.replace(calculation.start, calculation.contentStart - calculation.start,
                         startTagWith(workbook, calculation, "fullCalcOnLoad", "1"));
    } else {
        // The schema fixes the order of the workbook's children, and these may follow calcPr. The
        // new element goes before the first of them, or before the end tag if there are none: with
        // pivotCaches at 900 and extLst at 1200 it goes in at 900.
        static const char *const after[] = {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr",
                                            "smartTagTypes", "webPublishing", "fileRecoveryPr",
                                            "webPublishObjects", "extLst"};
        int at = workbook.lastIndexOf("</" + prefix + "workbook");
        for (const char *name : after) {
            const Element next = find(workbook, prefix + name);
            if (next.isValid() && next.start < at)
                at = next.start;
        }
        workbook.insert(at, '<' + prefix + "calcPr fullCalcOnLoad=\"1\"/>");
    }
    if (!sheetItems.isEmpty()) {
        // Searched for after the calculation element is in, so that the offsets fit the bytes
        // being changed.
        const Element sheets = find(workbook, prefix + "sheets");
        if (sheets.selfClosing)
            workbook.replace(sheets.end - 2, 2, '>' + sheetItems + "</" + prefix + "sheets>");
        else
            workbook.insert(sheets.contentEnd, sheetItems);
    }
    workbookRelationships = withAppended(workbookRelationships, "Relationships", relationshipItems);
    contentTypes = withAppended(contentTypes, "Types", contentItems);
    edits.replace(workbookPart, workbook);
    edits.replace(workbookRelationshipsPart, workbookRelationships);
    edits.replace(QStringLiteral("[Content_Types].xml"), contentTypes);
    const QHash<QString, QByteArray> &replaced = edits.replaced();
    // The edits splice text into XML, so each result is parsed once while stopping still costs
    // nothing.
    for (auto it = replaced.constBegin(); it != replaced.constEnd(); ++it) {
        if (!isWellFormed(it.value()))
            return damaged(error, QStringLiteral("the part '%1' could not be updated").arg(it.key()));
    }
    // Empty entries are the new sheets, whose content does not exist until it is written.
    for (const auto &entry : added) {
        if (!entry.second.isEmpty() && !isWellFormed(entry.second))
            return damaged(error, QStringLiteral("the part '%1' could not be made").arg(entry.first));
    }

    // Through a link the file it leads to is replaced, as for the other formats.
    ReplacementFile replacement(path);
    if (!replacement.open())
        return failed(error, replacement.errorString());
    const QTemporaryFile &temporary = replacement.file();
    // Taken from the target and not from path, so that a failure is looked into in the folder that
    // is really written to.
    const QFileInfo info(replacement.target());

    QuaZip zip(temporary.fileName());
    // Lets the zip hold entries and offsets beyond the 4 GB of the plain format.
    zip.setZip64Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return failed(error, QStringLiteral("cannot create the workbook"));
    // Writes the sheet part if there is one and the bytes otherwise. The zip error is asked for
    // after close(), because closing flushes the compressed data and may itself fail.
    auto writePart = [&](const QByteArray &bytes, const std::shared_ptr<XlsxSheetPart> &sheetPart,
                         const QuaZipNewInfo &info) {
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 6))
            return false;
        const bool ok = sheetPart ? sheetPart->write(out) : out.write(bytes) == bytes.size();
        out.close();
        return ok && out.getZipError() == ZIP_OK;
    };
    QuaZip &in = source.zip();
    bool ok = true;
    for (bool more = in.goToFirstFile(); ok && more; more = in.goToNextFile()) {
        QuaZipFileInfo64 entry;
        if (!in.getCurrentFileInfo(&entry))
            return failed(error, QStringLiteral("the workbook cannot be read"));
        const QString key = entry.name.toLower();
        if (edits.dropped().contains(key))
            continue;
        QuaZipNewInfo newInfo(entry);
        // Extra fields describe the old entry and may hold its sizes, which need not hold for the
        // new one. Name and date are kept.
        newInfo.extraLocal.clear();
        newInfo.extraGlobal.clear();
        if (replaced.contains(key) || sheetParts.contains(key)) {
            // The old size does not fit the new content, which for a sheet is not known before it
            // is written.
            newInfo.uncompressedSize = 0;
            // A name missing from sheetParts gives a null pointer, which makes writePart() take
            // the bytes; if a name is in both, the sheet part wins.
            ok = writePart(replaced.value(key), sheetParts.value(key), newInfo);
            continue;
        }
        // Parts without changes keep their compressed bytes.
        QuaZipFile from(&in);
        QuaZipFile out(&zip);
        // The bytes are not unpacked on the way, so the checksum is handed over from the old
        // entry.
        ok = XlsxArchive::copyCompressed(from, out, newInfo, entry.crc);
        from.close();
        out.close();
        ok = ok && from.getZipError() == UNZ_OK && out.getZipError() == ZIP_OK;
    }
    // Only names the source does not have are in here, so no entry is written twice.
    for (auto it = added.begin(); ok && it != added.end(); ++it)
        ok = writePart(it->second, sheetParts.value(it->first.toLower()), QuaZipNewInfo(it->first));
    // Closing writes the directory of the zip, without which the file cannot be read, so its error
    // is checked before the file is put in place.
    zip.close();
    if (!ok || zip.getZipError() != ZIP_OK) {
        const QString reason = writeFailureIn(info.absolutePath());
        return failed(error, reason.isEmpty() ? QStringLiteral("writing the workbook failed") : reason);
    }
    // The last step: every failure above returns without reaching place().
    return replacement.place(mode) || failed(error, replacement.errorString());
}
