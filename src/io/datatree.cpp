/*
 * Turns flat rows into trees and prunes them. The builder works out the node layout from the
 * column names once, as a list in which a parent stands before its children, and stamps that list
 * out for each row. buildDataTree hangs those records under one root, then prunes from the leaves
 * up when asked. The two string pools are shared by the whole process and keep their strings until
 * cleared.
 */
#include "io/datatree.h"

#include "core/dataset.h"
#include "core/datasetanalysis.h"
#include "core/textutilities.h"
#include "io/datatreenode.h"

#include <QtCore/QHash>
#include <QtCore/QPair>

StringPool &jsonStringPool()
{
    static StringPool pool;
    return pool;
}

StringPool &xmlStringPool()
{
    static StringPool pool;
    return pool;
}

void clearJsonStringPool()
{
    jsonStringPool() = StringPool();
}

void clearXmlStringPool()
{
    xmlStringPool() = StringPool();
}

DataTreeBuilder::DataTreeBuilder(const QStringList &columnNames)
{
    // The first node of each name under a parent, as findChild would answer.
    QHash<QPair<int, QString>, int> firstByName;
    for (int c = 0; c < columnNames.size(); ++c) {
        const QStringList parts = columnNames.at(c).split(QLatin1Char('.'));
        int current = -1;
        for (int p = 0; p < parts.size(); ++p) {
            const bool last = p == parts.size() - 1;
            const QPair<int, QString> key(current, parts.at(p));
            // The last part makes a new entry even when the name repeats, so two columns named x
            // give two nodes, each with its own value. Inner parts reuse the first entry: a.b and
            // a.c give a (entry 0), b (1) and c (2), both under 0.
            int found = last ? -1 : firstByName.value(key, -1);
            if (found < 0) {
                found = m_entries.size();
                m_entries.append({current, parts.at(p), last ? c : -1, c});
                if (!firstByName.contains(key))
                    firstByName.insert(key, found);
            }
            // A reused entry moves on to the later column: with a.b and a.c, a ends at 1.
            m_entries[found].column = c;
            current = found;
        }
    }
}

DataTreeNode *DataTreeBuilder::buildRecord(DataTreeNode *parent, const QStringList &row) const
{
    auto *record = new DataTreeNode(parent, QString(), QString(), DataTreeNode::DatasetKind);
    QVector<DataTreeNode *> made(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        // Parents come earlier in the entries, so made already holds this one.
        DataTreeNode *under = entry.parent < 0 ? record : made.at(entry.parent);
        const QString value = entry.valueColumn < 0 ? QString() : row.value(entry.valueColumn);
        auto *node = new DataTreeNode(under, entry.name, value, DataTreeNode::DatasetKind);
        node->setColumnIndex(entry.column);
        node->setOrder(entry.column);
        made[i] = node;
    }
    return record;
}

DataTreeNode *buildDataTree(const Dataset &dataset, bool removeEmpty)
{
    auto *root = new DataTreeNode(nullptr, QString(), QString(), DataTreeNode::DatasetKind);
    const DataTreeBuilder builder(dataset.columnNames());
    for (int r = 0; r < dataset.rowCount(); ++r)
        builder.buildRecord(root, dataset.constRow(r));
    if (removeEmpty)
        removeEmptyNodes(root);
    return root;
}

QVector<int> recordRowIndexes(const Dataset &dataset, bool removeEmpty)
{
    QVector<int> rows;
    rows.reserve(dataset.rowCount());
    for (int r = 0; r < dataset.rowCount(); ++r) {
        if (!removeEmpty || !dataset.isRowEmpty(r))
            rows.append(r);
    }
    return rows;
}

QString cleanedTreeText(QString text, bool trim, bool simplify)
{
    if (trim)
        text = text.trimmed();
    if (simplify)
        flattenWhitespace(text);
    return text;
}

QString childPath(const QString &parentPath, const QString &name)
{
    if (name.isEmpty())
        return parentPath;
    if (parentPath.isEmpty())
        return name;
    return parentPath + QLatin1Char('.') + name;
}

namespace {

bool isEmptyNode(const DataTreeNode *node)
{
    return node->value().isEmpty() && !node->hasChildren();
}

void removeEmptyChildren(DataTreeNode *node)
{
    // One pass over the child list: removing children one by one would
    // search the list for each of them.
    node->destroyChildrenIf([](DataTreeNode *child) {
        // Children go first, so a node that loses its last child here counts as empty in the test
        // below and goes in the same pass.
        if (!isEmptyNode(child))
            removeEmptyChildren(child);
        return isEmptyNode(child);
    });
}

} // namespace

void removeEmptyNodes(DataTreeNode *node)
{
    removeEmptyChildren(node);
    // The node may be gone after this, so a caller must not use it again unless it has no parent.
    if (isEmptyNode(node) && node->hasParent())
        delete node;
}
