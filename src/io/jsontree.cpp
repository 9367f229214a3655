/*
 * Turns a parsed JsonValue into a tree of DataTreeNode, and such a tree into table rows. Building
 * recurses from value to value; for an object, memberOrder first picks and sorts the member
 * positions, then memberNames makes a list of names parallel to them. Flattening walks the
 * finished tree depth first and hands one set of rows by reference from node to node, so what a
 * node stores depends on the rows its earlier siblings left behind.
 */
#include "io/jsontree.h"

#include "core/stringpool.h"
#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/jsonvalue.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QVector>

#include <algorithm>

namespace {

const QString ObjectNameColumn = QStringLiteral("_ObjectName_");

QString pooled(QString text)
{
    internString(jsonStringPool(), text);
    return text;
}

// Sort rank of a member, compared before its key. Scalars come first because flatten writes a
// scalar into every row present at that moment: placed after an object at depth 2, it would also
// land in that object's rows.
int memberPass(const JsonValue &value)
{
    switch (value.type) {
    case JsonValue::Object: return 1;
    case JsonValue::Array: return 2;
    default: return 0;
    }
}

// Member positions in writing order; a repeated key keeps its last value,
// as JSON parsers do, and is counted.
QVector<int> memberOrder(const JsonValue &object, JsonNameClashes *clashes)
{
    // Maps each key to its last position. Keys a, b, a give a=2 and b=1, so the second loop drops
    // position 0 and keeps 1 and 2.
    QHash<QString, int> lastOfKey;
    for (int i = 0; i < object.keys.size(); ++i) {
        const auto found = lastOfKey.find(object.keys.at(i));
        if (found == lastOfKey.end()) {
            lastOfKey.insert(object.keys.at(i), i);
            continue;
        }
        *found = i;
        // Each repeat counts, so a key written three times adds 2. The name is recorded while the
        // count is still 0, and clashes is shared by the whole recursion, so it belongs to the
        // first repeat met in the document.
        if (clashes && clashes->repeatedKeys++ == 0)
            clashes->firstRepeatedKey = object.keys.at(i);
    }
    QVector<int> order;
    order.reserve(lastOfKey.size());
    for (int i = 0; i < object.keys.size(); ++i) {
        if (lastOfKey.value(object.keys.at(i)) == i)
            order.append(i);
    }
    // No two entries compare equal, since the keys left are unique; the unstable sort therefore
    // gives one fixed order.
    std::sort(order.begin(), order.end(), [&object](int a, int b) {
        const int passA = memberPass(object.children.at(size_t(a)));
        const int passB = memberPass(object.children.at(size_t(b)));
        if (passA != passB)
            return passA < passB;
        return object.keys.at(a) < object.keys.at(b);
    });
    return order;
}

// The names of the members in that order. Keys are unique, so names clash
// only where a key was changed.
QStringList memberNames(const JsonValue &object, const QVector<int> &order, bool trim, bool simplify,
                        JsonNameClashes *clashes)
{
    QStringList names;
    names.reserve(order.size());
    bool changed = false;
    for (const int i : order) {
        const QString &key = object.keys.at(i);
        QString name = key;
        // Column paths are joined with ".", so a key "a.b" left as it is would look like member b
        // of a.
        name.replace(QLatin1Char('.'), QLatin1Char('-'));
        name = cleanedTreeText(name, trim, simplify);
        changed = changed || name != key;
        names.append(name);
    }
    // Unchanged names are the unique keys themselves, so the search for clashes can be skipped.
    if (!changed)
        return names;
    QSet<QString> taken;
    for (int k = 0; k < names.size(); ++k) {
        if (!taken.contains(names.at(k))) {
            taken.insert(names.at(k));
            continue;
        }
        QString numbered;
        // Tries .1, .2 and so on until a name is free. For scalars "a-b" and "a.b", "-" sorts
        // before ".", so "a-b" keeps its name and "a.b" becomes "a-b.1".
        for (int n = 1; numbered.isEmpty() || taken.contains(numbered); ++n)
            numbered = names.at(k) + QLatin1Char('.') + QString::number(n);
        if (clashes && clashes->count++ == 0) {
            clashes->firstKey = object.keys.at(order.at(k));
            clashes->firstName = numbered;
        }
        names[k] = numbered;
        taken.insert(numbered);
    }
    return names;
}

struct JsonFlattener
{
    FlatTable &table;
    bool arraysAsRows;
    const TreeProgress &progress;

    // path is the node's parent's relative path, joined with "."; the
    // node's own follows from its depth as DataTreeNode::relativePath says.
    void flatten(const DataTreeNode *node, int depth, const QString &parentPath, FlatRows &rows)
    {
        progress.nodeReached(*node);
        const int kind = node->kind();
        // An object at depth 2 is a record and gets an empty path, so its own name stays out of
        // the column names; a scalar or array at that depth is named like a member.
        const bool belowRecord = depth > 2 || (depth == 2 && kind != DataTreeNode::JsonObject);
        const QString path = belowRecord ? childPath(parentPath, node->name()) : QString();
        if (kind >= DataTreeNode::JsonNull && kind <= DataTreeNode::JsonString) {
            const int position = table.columnPosition(path);
            for (QStringList &row : rows)
                table.storeValue(row, position, node->value());
            return;
        }
        if (kind == DataTreeNode::JsonArray) {
            if (!arraysAsRows) {
                flattenChildren(node, depth, path, rows);
                return;
            }
            // An empty array must leave the rows alone: clearing them with no element to refill
            // them would lose the values already stored.
            if (!node->hasChildren())
                return;
            // Each element starts from the rows as they were before the array, so elements don't
            // see each other's values. Arrays multiply: from one row, scalar arrays of 2 and 3
            // elements in one record give 2, then 6 rows.
            const FlatRows reached = rows;
            rows.clear();
            for (const DataTreeNode *element : node->children()) {
                FlatRows copy = reached;
                flatten(element, depth + 1, path, copy);
                rows.append(copy);
            }
            return;
        }
        if (depth != 2) {
            flattenChildren(node, depth, path, rows);
            return;
        }
        // A record begins with one empty row instead of the rows reached so far, so it takes over
        // no values from outside. Arrays within it may multiply that row before the result is
        // appended.
        FlatRows own{QStringList()};
        if (!node->name().isEmpty())
            table.storeValue(own.first(), table.columnPosition(ObjectNameColumn), node->name());
        flattenChildren(node, depth, path, own);
        rows.append(own);
    }

    void flattenChildren(const DataTreeNode *node, int depth, const QString &path, FlatRows &rows)
    {
        for (const DataTreeNode *child : node->children())
            flatten(child, depth + 1, path, rows);
    }
};

} // namespace

void buildJsonTree(const JsonValue &value, const QString &name, DataTreeNode *parent,
                   bool noIndexNames, bool trim, bool simplify, JsonNameClashes *clashes)
{
    const QString nodeName = pooled(name);
    switch (value.type) {
    case JsonValue::Null:
        new DataTreeNode(parent, nodeName, pooled(value.text), DataTreeNode::JsonNull);
        return;
    case JsonValue::Bool:
    case JsonValue::Number:
    case JsonValue::String:
        // The cast relies on JsonValue::Type and the node kinds having the same numbers.
        new DataTreeNode(parent, nodeName, pooled(cleanedTreeText(value.text, trim, simplify)),
                         int(value.type));
        return;
    case JsonValue::Array: {
        auto *node = new DataTreeNode(parent, nodeName, QString(), DataTreeNode::JsonArray);
        for (size_t i = 0; i < value.children.size(); ++i) {
            const QString index = noIndexNames ? QString() : QString::number(i);
            buildJsonTree(value.children.at(i), index, node, noIndexNames, trim, simplify, clashes);
        }
        return;
    }
    case JsonValue::Object: {
        auto *node = new DataTreeNode(parent, nodeName, QString(), DataTreeNode::JsonObject);
        const QVector<int> order = memberOrder(value, clashes);
        const QStringList names = memberNames(value, order, trim, simplify, clashes);
        // k runs over both lists: order.at(k) finds the value, names.at(k) its final name. Earlier
        // values of a repeated key are not in order and get no node.
        for (int k = 0; k < order.size(); ++k)
            buildJsonTree(value.children.at(size_t(order.at(k))), names.at(k), node, noIndexNames, trim, simplify,
                          clashes);
        return;
    }
    }
}

void flattenJsonTree(const DataTreeNode *node, FlatTable &table, FlatRows &rows,
                     bool arraysAsRows, const TreeProgress &progress)
{
    // Flattening may start at any node: its real depth and its parent's path are passed in, so
    // columns below a subtree are named as in a walk from the root.
    const QStringList parentPath = node->hasParent() ? node->parent()->relativePath() : QStringList();
    JsonFlattener{table, arraysAsRows, progress}.flatten(node, node->depth(),
                                                         parentPath.join(QLatin1Char('.')), rows);
}
