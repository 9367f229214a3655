/*
 * Links, unlinks and walks a tree of named nodes held by raw pointers, where deleting a node
 * deletes all that hangs below it. Construction and setParent enter a node in its parent's child
 * list, the destructor takes it out again, and the depth and path methods climb the parent
 * pointers to the root.
 */
#include "io/datatreenode.h"

qint64 DataTreeNode::s_liveCount = 0;

DataTreeNode::DataTreeNode(DataTreeNode *parent, const QString &name, const QString &value,
                           int kind)
    : m_serial(s_liveCount++), m_name(name), m_value(value), m_kind(kind)
{
    setParent(parent);
}

DataTreeNode::~DataTreeNode()
{
    if (m_parent)
        m_parent->m_children.removeAll(this);
    while (!m_children.isEmpty())
        destroyChild(m_children.takeLast());
    --s_liveCount;
}

void DataTreeNode::destroyChild(DataTreeNode *child)
{
    // Without its parent the child need not search the parent's list.
    child->m_parent = nullptr;
    delete child;
}

void DataTreeNode::setParent(DataTreeNode *parent)
{
    m_parent = parent;
    if (parent)
        parent->m_children.append(this);
}

QList<DataTreeNode *> DataTreeNode::takeChildren()
{
    QList<DataTreeNode *> taken;
    taken.swap(m_children);
    return taken;
}

void DataTreeNode::adoptChildren(const QList<DataTreeNode *> &children)
{
    for (DataTreeNode *child : children)
        child->setParent(this);
}

DataTreeNode *DataTreeNode::findChild(const QString &name) const
{
    for (DataTreeNode *child : m_children) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

int DataTreeNode::depth() const
{
    int depth = 0;
    for (const DataTreeNode *node = m_parent; node; node = node->m_parent)
        ++depth;
    return depth;
}

bool DataTreeNode::hasNextSibling() const
{
    // The node must still be in its parent's list: after takeChildren the parent pointer stays
    // while the list is empty, and last() needs an entry.
    return m_parent && m_parent->m_children.last() != this;
}

QStringList DataTreeNode::fullPath() const
{
    QStringList path;
    for (const DataTreeNode *node = this; node; node = node->m_parent) {
        if (!node->m_name.isEmpty())
            path.prepend(node->m_name);
    }
    return path;
}

QStringList DataTreeNode::relativePath() const
{
    const int level = depth();
    // The root is level 0. Under root and record, b inside a gives a, b; when a is a JSON object
    // at level 2 it gives only b.
    if (level <= 1 || (level == 2 && m_kind == JsonObject))
        return {};
    QStringList path = m_parent->relativePath();
    if (!m_name.isEmpty())
        path.append(m_name);
    return path;
}
