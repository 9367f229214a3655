#pragma once

#include "core/dataindex.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// One node of the nested form between flat datasets and JSON or XML
// documents: a name, a text value and the children it owns. Writers build it
// from dotted column names; readers build it from parsed documents and
// flatten it back into columns and rows.
class DataTreeNode
{
public:
    // Kinds of nodes made from a dataset, and of the roots and record
    // holders the readers make. JSON nodes carry their value type (below),
    // XML nodes their DOM node type.
    static constexpr int DatasetKind = -1;
    static constexpr int JsonNull = 0;
    static constexpr int JsonBool = 1;
    static constexpr int JsonNumber = 2;
    static constexpr int JsonString = 3;
    static constexpr int JsonArray = 4;
    static constexpr int JsonObject = 5;

    // Appends the node to the parent's children when there is a parent.
    DataTreeNode(DataTreeNode *parent, const QString &name, const QString &value, int kind);
    // Leaves the parent's child list and destroys the children.
    ~DataTreeNode();

    // The number of live nodes when this one was made: its position in
    // construction order since the counter was last reset.
    qint64 serial() const { return m_serial; }

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    int kind() const { return m_kind; }
    DataIndex columnIndex() const { return m_columnIndex; }
    void setColumnIndex(DataIndex column) { m_columnIndex = column; }
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }

    bool hasParent() const { return m_parent != nullptr; }
    DataTreeNode *parent() const { return m_parent; }
    // Appends this node to the new parent's children; a previous parent's
    // list keeps its entry.
    void setParent(DataTreeNode *parent);

    const QList<DataTreeNode *> &children() const { return m_children; }
    bool hasChildren() const { return !m_children.isEmpty(); }
    // The children leave the node but keep their parent pointer.
    QList<DataTreeNode *> takeChildren();
    void adoptChildren(const QList<DataTreeNode *> &children);
    // Destroys the children for which removed answers true, in one pass.
    template<typename Predicate>
    void destroyChildrenIf(Predicate removed);
    DataTreeNode *findChild(const QString &name) const;

    int depth() const;
    bool hasNextSibling() const;
    // Names from the root down, empty names left out.
    QStringList fullPath() const;
    // The path below the record: nothing for the root and the record level,
    // nor for an object standing at the record's place.
    QStringList relativePath() const;

    static qint64 liveCount() { return s_liveCount; }
    static void resetLiveCount() { s_liveCount = 0; }

private:
    Q_DISABLE_COPY(DataTreeNode)

    void destroyChild(DataTreeNode *child);

    static qint64 s_liveCount;

    qint64 m_serial;
    QString m_name;
    QString m_value;
    int m_kind;
    DataIndex m_columnIndex;
    int m_order = -1;
    DataTreeNode *m_parent = nullptr;
    QList<DataTreeNode *> m_children;
};

template<typename Predicate>
void DataTreeNode::destroyChildrenIf(Predicate removed)
{
    QList<DataTreeNode *> kept;
    kept.reserve(m_children.size());
    const QList<DataTreeNode *> children = m_children;
    for (DataTreeNode *child : children) {
        if (removed(child))
            destroyChild(child);
        else
            kept.append(child);
    }
    m_children = kept;
}
