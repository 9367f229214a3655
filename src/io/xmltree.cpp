#include "io/xmltree.h"

#include "core/stringpool.h"
#include "io/datatree.h"
#include "io/datatreenode.h"

#include <QtCore/QHash>
#include <QtCore/QVector>
#include <QtXml/QDomNamedNodeMap>
#include <QtXml/QDomNode>

#include <algorithm>

namespace {

QString pooled(QString text)
{
    internString(xmlStringPool(), text);
    return text;
}

QString nodeName(const QDomNode &domNode, const DataTreeNode *parent)
{
    if (!parent || !parent->hasParent())
        return QString();
    QString name = domNode.nodeName();
    name.replace(QLatin1Char('.'), QLatin1Char('-'));
    if (domNode.isAttr()) {
        if (!name.startsWith(QLatin1Char('_')))
            name.prepend(QLatin1Char('_'));
    } else {
        int underscores = 0;
        while (underscores < name.size() && name.at(underscores) == QLatin1Char('_'))
            ++underscores;
        name.remove(0, underscores);
    }
    return name;
}

struct XmlFlattener
{
    FlatTable &table;
    bool arraysAsRows;
    const TreeProgress &progress;
    // For the one row of a record read without arraysAsRows: the first
    // number worth trying for each repeated column, since every numbered
    // column below it already holds a value. Without it an element repeated
    // n times would try n^2 / 2 names.
    QHash<QString, int> nextNumber;

    void flatten(const DataTreeNode *node, const QString &parentPath, FlatRows &rows)
    {
        progress.nodeReached(*node);
        const QString path = childPath(parentPath, node->name());
        if (!path.isEmpty() || !node->value().isEmpty())
            storeValue(path, node->value(), rows);
        if (!arraysAsRows) {
            for (const DataTreeNode *child : node->children())
                flatten(child, path, rows);
            return;
        }
        flattenGroups(node, path, rows);
    }

    void storeValue(const QString &column, const QString &value, FlatRows &rows)
    {
        int position = table.columnPosition(column);
        const bool hinted = rows.size() == 1;
        for (QStringList &row : rows) {
            if (!arraysAsRows && !row.value(position).isEmpty())
                position = numberedPosition(column, value, row, hinted);
            table.storeValue(row, position, value);
        }
    }

    int numberedPosition(const QString &column, const QString &value, const QStringList &row,
                         bool hinted)
    {
        const QString prefix = column + QLatin1Char('.');
        for (int n = hinted ? nextNumber.value(column, 1) : 1;; ++n) {
            const QString candidate = prefix + QString::number(n);
            const int found = table.findColumn(candidate);
            if (found < 0 || row.value(found).isEmpty()) {
                if (hinted)
                    nextNumber.insert(column, value.isEmpty() ? n : n + 1);
                return found < 0 ? table.columnPosition(candidate) : found;
            }
        }
    }

    // Children of one name that occur more than once each give the rows
    // reached so far a copy per occurrence, the last occurrence first.
    void flattenGroups(const DataTreeNode *node, const QString &path, FlatRows &rows)
    {
        QVector<QVector<const DataTreeNode *>> groups;
        QHash<QString, int> groupOfName;
        for (const DataTreeNode *child : node->children()) {
            const auto found = groupOfName.constFind(child->name());
            if (found == groupOfName.constEnd()) {
                groupOfName.insert(child->name(), groups.size());
                groups.append({child});
            } else {
                groups[found.value()].append(child);
            }
        }
        for (const auto &group : qAsConst(groups)) {
            if (group.size() == 1) {
                flatten(group.first(), path, rows);
                continue;
            }
            const FlatRows reached = rows;
            rows.clear();
            for (int i = group.size() - 1; i >= 0; --i) {
                FlatRows copy = reached;
                flatten(group.at(i), path, copy);
                rows.append(copy);
            }
        }
    }
};

} // namespace

void buildXmlTree(const QDomNode &domNode, DataTreeNode *parent, bool trim, bool simplify)
{
    auto *node = new DataTreeNode(parent, pooled(nodeName(domNode, parent)), QString(),
                                  int(domNode.nodeType()));
    QString value = cleanedTreeText(domNode.nodeValue(), trim, simplify);

    const QDomNamedNodeMap attributeMap = domNode.attributes();
    QVector<QDomNode> attributes;
    attributes.reserve(attributeMap.count());
    for (int i = 0; i < attributeMap.count(); ++i)
        attributes.append(attributeMap.item(i));
    std::sort(attributes.begin(), attributes.end(), [](const QDomNode &a, const QDomNode &b) {
        return a.nodeName() < b.nodeName();
    });
    for (const QDomNode &attribute : qAsConst(attributes))
        buildXmlTree(attribute, node, trim, simplify);

    if (!domNode.isAttr()) {
        for (QDomNode child = domNode.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isText() && !child.isCDATASection())
                value += cleanedTreeText(child.nodeValue(), trim, simplify);
            else
                buildXmlTree(child, node, trim, simplify);
        }
    }
    node->setValue(pooled(value));
}

void flattenXmlTree(const DataTreeNode *node, FlatTable &table, FlatRows &rows,
                    bool arraysAsRows, const TreeProgress &progress)
{
    const QStringList parentPath = node->hasParent() ? node->parent()->fullPath() : QStringList();
    XmlFlattener{table, arraysAsRows, progress, {}}.flatten(node, parentPath.join(QLatin1Char('.')),
                                                            rows);
}
