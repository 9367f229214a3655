/*
 * Removes the slicers that depend on given tables or pivot tables, following the links between
 * package parts. The workbook's slicer caches are judged first, and the names of those that go are
 * collected. Each sheet is then searched for slicers that use one of these caches, and the names
 * of those slicers in turn find the drawing anchors to cut. References and relationships to
 * dropped parts are removed as well, along with the lists this leaves empty.
 */
#include "io/spreadsheet/xlsxslicers.h"

#include "io/spreadsheet/xlsxpackageedits.h"
#include "io/spreadsheet/xlsxxmlpieces.h"

using namespace XlsxXmlPieces;

namespace {

// Cuts from the back so that the offsets of earlier elements stay valid: with elements at 10 to 20
// and 30 to 40, the second goes first. The elements must be in ascending order and must not
// overlap.
QByteArray without(QByteArray xml, const QVector<Element> &elements)
{
    for (int i = elements.size() - 1; i >= 0; --i)
        xml.remove(elements.at(i).start, elements.at(i).end - elements.at(i).start);
    return xml;
}

// The lists that held what was removed, and their extensions, go when left empty.
QByteArray withoutEmptyLists(QByteArray xml, const QList<QByteArray> &localNames)
{
    // The names have to run from inner to outer, since a list only becomes empty once its content
    // is gone. Each name is searched for anew because the previous pass moved the offsets.
    for (const QByteArray &name : localNames) {
        QVector<Element> empty;
        for (const Element &element : findAll(xml, name)) {
            if (children(xml, element).isEmpty())
                empty.append(element);
        }
        xml = without(xml, empty);
    }
    return xml;
}

// The part without the elements of the local name whose relationship is one of ids.
QByteArray withoutReferences(const QByteArray &xml, const QByteArray &localName, const QSet<QString> &ids,
                             const QList<QByteArray> &lists)
{
    QVector<Element> gone;
    for (const Element &element : findAll(xml, localName)) {
        if (ids.contains(relationshipIdOf(xml, element)))
            gone.append(element);
    }
    // Without a match the part comes back unchanged, including any empty lists it already had.
    return gone.isEmpty() ? xml : withoutEmptyLists(without(xml, gone), lists);
}

QVector<Element> withAttributeIn(const QByteArray &xml, const QVector<Element> &elements, const QByteArray &name,
                                 const QSet<QString> &values)
{
    QVector<Element> found;
    for (const Element &element : elements) {
        if (values.contains(unescaped(attribute(xml, element, name))))
            found.append(element);
    }
    return found;
}

// The anchors of a drawing that place one of the slicers.
QVector<Element> slicerAnchors(const QByteArray &drawing, const QSet<QString> &slicerNames)
{
    QVector<Element> anchors;
    for (const char *kind : {"twoCellAnchor", "oneCellAnchor", "absoluteAnchor"}) {
        for (const Element &anchor : findAll(drawing, kind)) {
            const QVector<Element> shown = findAll(drawing, "slicer", anchor.contentStart, anchor.contentEnd);
            if (!withAttributeIn(drawing, shown, "name", slicerNames).isEmpty())
                anchors.append(anchor);
        }
    }
    // The search goes kind by kind, so a oneCellAnchor at 100 is found after a twoCellAnchor at
    // 500; the removal needs them by position.
    std::sort(anchors.begin(), anchors.end(), [](const Element &a, const Element &b) { return a.start < b.start; });
    return anchors;
}

// Innermost first, as withoutEmptyLists needs: an emptied slicerList goes, which may empty its ext
// and then the extLst around it.
const QList<QByteArray> ExtensionLists = {"slicerCaches", "slicerList", "ext", "extLst"};

} // namespace

void XlsxSlicers::removeFor(const QSet<int> &tableIds, const QString &pivotSheetId, const QStringList &pivotNames,
                            const QString &workbookPartName, const QVector<Sheet> &sheets, const QString &ownPartName,
                            QByteArray &ownPart, XlsxPackageEdits &edits)
{
    if (tableIds.isEmpty() && pivotNames.isEmpty())
        return;
    // The caches of those slicers; a pivot slicer that also filters other
    // pivot tables stays for them.
    QSet<QString> cacheNames;
    QSet<QString> cacheIds;
    const auto workbookRelationships = edits.relationships(workbookPartName);
    for (auto it = workbookRelationships.constBegin(); it != workbookRelationships.constEnd(); ++it) {
        if (it->type != QLatin1String("slicerCache") || it->external)
            continue;
        const QByteArray xml = edits.part(it->target);
        bool goes = false;
        for (const Element &source : findAll(xml, "tableSlicerCache"))
            goes = goes || tableIds.contains(attribute(xml, source, "tableId").toInt());
        const QVector<Element> pivots = findAll(xml, "pivotTable");
        QVector<Element> removedPivots;
        for (const Element &pivot : pivots) {
            // Both sheet and name must match, so a pivot table of the same name on another sheet
            // keeps its slicers.
            if (unescaped(attribute(xml, pivot, "tabId")) == pivotSheetId
                && pivotNames.contains(unescaped(attribute(xml, pivot, "name"))))
                removedPivots.append(pivot);
        }
        // A cache for two pivot tables goes only if both are removed; if one is, just its entry is
        // cut. The check for an empty list matters for table caches, where 0 removed of 0 would
        // otherwise count as all.
        goes = goes || (!pivots.isEmpty() && removedPivots.size() == pivots.size());
        if (!goes) {
            if (!removedPivots.isEmpty())
                edits.replace(it->target, without(xml, removedPivots));
            continue;
        }
        cacheNames.insert(unescaped(attribute(xml, find(xml, rootPrefix(xml, "slicerCacheDefinition")
                                                                  + "slicerCacheDefinition"),
                                              "name")));
        cacheIds.insert(it.key());
        edits.drop(it->target);
    }
    // Caches that merely lost a pivot table still exist, so their slicers need no change.
    if (cacheIds.isEmpty())
        return;
    QByteArray workbook = withoutReferences(edits.part(workbookPartName), "slicerCache", cacheIds, ExtensionLists);
    workbook = withoutEmptyLists(without(workbook, withAttributeIn(workbook, findAll(workbook, "definedName"), "name",
                                                                   cacheNames)),
                                 {"definedNames"});
    edits.replace(workbookPartName, workbook);
    edits.removeRelationships(workbookPartName, cacheIds);

    for (const Sheet &sheet : sheets) {
        QSet<QString> slicerIds;
        QSet<QString> slicerNames;
        QString drawing;
        const auto relationships = edits.relationships(sheet.partName);
        for (auto it = relationships.constBegin(); it != relationships.constEnd(); ++it) {
            if (it->external)
                continue;
            // Only remembered here: the hash has no fixed order, and the anchors can be cut only
            // once the slicer names of the whole sheet are known.
            if (it->type == QLatin1String("drawing"))
                drawing = it->target;
            if (it->type != QLatin1String("slicer"))
                continue;
            const QByteArray xml = edits.part(it->target);
            const QVector<Element> slicers = findAll(xml, "slicer");
            const QVector<Element> gone = withAttributeIn(xml, slicers, "cache", cacheNames);
            for (const Element &slicer : gone)
                slicerNames.insert(unescaped(attribute(xml, slicer, "name")));
            if (gone.isEmpty())
                continue;
            // A part with three slicers that loses one is rewritten with two and stays referenced.
            // Only a part that loses them all is dropped and has its id collected for removal from
            // the sheet.
            if (gone.size() < slicers.size()) {
                edits.replace(it->target, without(xml, gone));
                continue;
            }
            edits.drop(it->target);
            slicerIds.insert(it.key());
        }
        if (slicerNames.isEmpty())
            continue;
        if (!drawing.isEmpty()) {
            const QByteArray xml = edits.part(drawing);
            edits.replace(drawing, without(xml, slicerAnchors(xml, slicerNames)));
        }
        if (slicerIds.isEmpty())
            continue;
        // The caller holds this sheet's XML in ownPart, so it is changed there in place; the other
        // sheets are changed through the package edits.
        if (sheet.partName.compare(ownPartName, Qt::CaseInsensitive) == 0)
            ownPart = withoutReferences(ownPart, "slicer", slicerIds, ExtensionLists);
        else
            edits.replace(sheet.partName,
                          withoutReferences(edits.part(sheet.partName), "slicer", slicerIds, ExtensionLists));
        edits.removeRelationships(sheet.partName, slicerIds);
    }
}
