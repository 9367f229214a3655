// Undo snapshots: whole copies of the scene without datasets, and the
// comparison that tells whether an edit changed the document.
#include "graph/graphscene.h"

#include "graph/connection.h"
#include "graph/ionode.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "transform/parameter.h"
#include "transform/transform.h"

#include <QMap>

GraphScene *GraphScene::clone() const
{
    auto *copy = new GraphScene(parent());
    copy->m_snapToGrid = m_snapToGrid;
    QHash<const SourceItem *, Node *> copies;
    QHash<const Node *, Node *> nodeCopies;
    const QList<Node *> originals = nodes();
    for (Node *node : originals) {
        Node *nodeCopy = node->clone();
        // The copy runs again before it has data, but documents number the
        // columns that options name by the item's columns: it keeps them,
        // without rows, so a copy saved before its run loses no choice.
        nodeCopy->dataset() = node->dataset().columnLayout();
        copy->addItem(nodeCopy);
        nodeCopy->connectToScene(copy);
        copies.insert(node, nodeCopy);
        nodeCopies.insert(node, nodeCopy);
    }
    for (IONode *input : copy->inputNodes())
        input->setWatchActive(false);
    for (TransformNode *node : copy->transformNodes()) {
        if (!node->transform())
            continue;
        for (Parameter *parameter : node->transform()->options()) {
            if (Node *source = copies.value(parameter->source()))
                parameter->setSource(source, false);
        }
    }
    for (const Connection *connection : connections()) {
        Node *start = nodeCopies.value(connection->startNode());
        Node *end = nodeCopies.value(connection->endNode());
        if (start && end)
            copy->addItem(new Connection(start, end));
    }
    Connection::updateConnections(copy->nodes());
    copy->updateSceneRect();
    return copy;
}

bool GraphScene::isSameAs(const GraphScene *other) const
{
    if (!other)
        return false;
    QMap<int, const Node *> mine;
    for (const Node *node : nodes())
        mine.insert(node->id(), node);
    QMap<int, const Node *> theirs;
    for (const Node *node : other->nodes())
        theirs.insert(node->id(), node);
    if (mine.size() != theirs.size())
        return false;
    for (auto it = mine.constBegin(); it != mine.constEnd(); ++it) {
        const Node *otherNode = theirs.value(it.key());
        if (!otherNode || it.value()->pos() != otherNode->pos())
            return false;
        // The state is left out: a run changes no document, and a fresh copy
        // starts "Needs updating" whatever the live items hold.
        QVariantList values = it.value()->stateValues();
        QVariantList otherValues = otherNode->stateValues();
        if (values.size() != otherValues.size())
            return false;
        constexpr int stateIndex = 4;
        values.removeAt(stateIndex);
        otherValues.removeAt(stateIndex);
        if (values != otherValues)
            return false;
    }
    return true;
}
