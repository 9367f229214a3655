/*
 * Holds the edits in memory as a layer over the package, which is not changed here. A read asks
 * the dropped names first, then the replaced bytes, and unpacks the part only when neither has it.
 * The relationships come from the package itself, filtered by the drops but not by replaced bytes.
 */
#include "io/spreadsheet/xlsxpackageedits.h"

#include "io/spreadsheet/xlsxxmlpieces.h"

#include <QIODevice>

using namespace XlsxXmlPieces;

// For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; folderOf() has to give the folder
// with its closing slash.
QString XlsxPackageEdits::relationshipsPartOf(const QString &partName)
{
    const QString folder = XlsxArchive::folderOf(partName);
    return folder + QStringLiteral("_rels/") + partName.mid(folder.size()) + QStringLiteral(".rels");
}

QByteArray XlsxPackageEdits::part(const QString &partName) const
{
    const QString key = partName.toLower();
    if (m_dropped.contains(key))
        return QByteArray();
    const auto found = m_replaced.constFind(key);
    if (found != m_replaced.constEnd())
        return found.value();
    const std::unique_ptr<QIODevice> device = m_package.openPart(partName);
    return device ? device->readAll() : QByteArray();
}

QHash<QString, XlsxArchive::Relationship> XlsxPackageEdits::relationships(const QString &partName) const
{
    QString problem;
    QHash<QString, XlsxArchive::Relationship> result = m_package.relationships(partName, &problem);
    for (auto it = result.begin(); it != result.end();) {
        if (!it->external && isDropped(it->target))
            it = result.erase(it);
        else
            ++it;
    }
    return result;
}

void XlsxPackageEdits::replace(const QString &partName, const QByteArray &bytes)
{
    m_replaced.insert(partName.toLower(), bytes);
}

void XlsxPackageEdits::drop(const QString &partName)
{
    // A part is not left in both lists. A later replace() does not bring it back, since part()
    // looks at the dropped names first.
    for (const QString &name : {partName, relationshipsPartOf(partName)}) {
        m_dropped.insert(name.toLower());
        m_replaced.remove(name.toLower());
    }
}

void XlsxPackageEdits::removeRelationships(const QString &partName, const QSet<QString> &ids)
{
    const QString name = relationshipsPartOf(partName);
    QByteArray xml = part(name);
    if (ids.isEmpty() || xml.isEmpty())
        return;
    const QByteArray prefix = rootPrefix(xml, "Relationships");
    const QVector<Element> items = children(xml, find(xml, prefix + "Relationships"));
    // From the last to the first, so that the offsets of the items still to come hold after a
    // removal.
    for (int i = items.size() - 1; i >= 0; --i) {
        if (ids.contains(unescaped(attribute(xml, items.at(i), "Id"))))
            xml.remove(items.at(i).start, items.at(i).end - items.at(i).start);
    }
    replace(name, xml);
}
