// Connecting, disconnecting, deleting and duplicating, and the mouse and
// key handlers that draw connections.
#include "graph/graphscene.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/colors.h"
#include "core/enums.h"
#include "graph/connection.h"
#include "graph/connectionguide.h"
#include "graph/ionode.h"
#include "graph/node.h"
#include "graph/nodeoverlayitem.h"
#include "graph/panewidgetfactory.h"
#include "graph/positionorder.h"
#include "graph/transformnode.h"
#include "graph/undocheckpoint.h"
#include "transform/parameter.h"
#include "transform/transform.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>

#include <cmath>

// Begins drawing a connection from the item and shows an overlay on each item that could take it.
// mouseMoveEvent then drags the free end, and the next press ends the drawing through connectTo or
// cancelConnecting.
void GraphScene::startConnecting(Node *node)
{
    if (!node)
        return;
    // Ends a drawing already under way, or its guide would be left in the scene and its start item
    // would stay unmovable.
    cancelConnecting();
    const QRectF box = node->boundingRect();
    // The middle of the right edge, mapped from item to scene coordinates: a box at (0, 0) of 100
    // x 60 gives the local point (100, 30). The guide starts with both ends there, so it has no
    // length until the mouse moves.
    const QPointF anchor = node->mapToScene(QPointF(box.x() + box.width(), box.y() + box.height() / 2));
    m_connectionGuide = new ConnectionGuide(QLineF(anchor, anchor), color(int(ColorRole::Arrow), true),
                                            connectionThickness() + 2.0);
    addItem(m_connectionGuide);
    m_connectionStart = node;
    // Keeps the item, and with it the anchor of the guide, in place until cancelConnecting allows
    // moving again.
    node->setFlag(QGraphicsItem::ItemIsMovable, false);
    clearSelection();
    for (Node *target : connectionTargets(node))
        target->showConnectToOverlay();
    // An empty rectangle makes Qt redraw the whole scene.
    update(QRectF());
}

// Leaves out the source itself, everything upstream of it, which would close a cycle, items it
// already feeds directly, and items whose inputs are full. In A to B to C, drawing from C can
// reach neither A nor B, while A may still reach C if C has an input free.
QList<Node *> GraphScene::connectionTargets(const Node *source) const
{
    QList<Node *> targets;
    if (!source)
        return targets;
    const QSet<Node *> upstream = source->allUpstreamNodes(false);
    for (Node *node : nodes()) {
        if (node == source || upstream.contains(node) || node->isDirectlyDownstreamOf(source))
            continue;
        if (node->connections(Node::Incoming).size() < node->maxInputs())
            targets.append(node);
    }
    return targets;
}

// Joins the item where the drawing began to the given end. A refused end changes nothing here; the
// drawing is then ended by mousePressEvent.
void GraphScene::connectTo(Node *end)
{
    Node *start = m_connectionStart;
    // Only an item that may take the connection gets it: no cycle, no item
    // beyond its inputs or outputs, whoever asks.
    if (!start || !end || start->connections(Node::Outgoing).size() >= start->maxOutputs()
        || !connectionTargets(start).contains(end))
        return;
    {
        BusyCursor busy;
        if (m_connectionGuide)
            m_connectionGuide->hide();
        UndoCheckpoint checkpoint(QStringLiteral("add connection"));
        addItem(new Connection(start, end));
        Connection::updateConnections(QList<Node *>{start, end});
        if (end->type() == Node::TransformType) {
            auto *transform = static_cast<TransformNode *>(end);
            // Called once the connection exists, so that the transform finds its new input, and
            // before the signal that announces its parameters.
            transform->inputsChanged(true);
            emit nodeParametersChanged(transform);
        }
        cancelConnecting();
        end->setState(int(ItemStatus::NeedsUpdating), true);
    }
    runIfAutoRun();
}

void GraphScene::onConnectFromSelected()
{
    const QList<Node *> selected = nodes(true);
    if (selected.size() == 1)
        startConnecting(selected.first());
}

// Adds up the column parameters of the transforms that a change to the selection would reach. The
// set counts a transform once, even if several selected items lead to it.
int GraphScene::countAffectedColumnOptions(bool includeSelected) const
{
    QSet<Node *> counted;
    for (const Connection *connection : connections(true)) {
        Node *end = connection->endNode();
        if (end && end->type() == Node::TransformType) {
            counted.insert(end);
            counted.unite(end->downstreamTransformNodes(true));
        }
    }
    for (const Node *node : nodes(true)) {
        counted.unite(node->downstreamTransformNodes(true));
        if (includeSelected && node->type() == Node::TransformType)
            counted.insert(const_cast<Node *>(node));
    }
    int count = 0;
    for (Node *node : counted) {
        // A selected transform can still get into the set by lying downstream of another selected
        // item, so it is filtered out here when the caller does not want it.
        if (node->isSelected() && !includeSelected)
            continue;
        count += static_cast<TransformNode *>(node)->columnParameterCount();
    }
    return count;
}

// Cuts the incoming connections, the outgoing ones or both for every selected item, depending on
// the mode, and marks items as needing an update before their connections go.
void GraphScene::disconnectSelected(DisconnectMode mode)
{
    for (Node *node : nodes(true)) {
        const bool hasIncoming = !node->connections(Node::Incoming).isEmpty();
        if ((mode == DisconnectMode::ToSelected || mode == DisconnectMode::Selected) && hasIncoming) {
            node->setState(int(ItemStatus::NeedsUpdating), true);
        } else if (mode == DisconnectMode::FromSelected || mode == DisconnectMode::Selected) {
            // Must come before deleteConnections, after which the downstream items could no longer
            // be found from here.
            for (Node *downstream : node->downstreamNodes(false))
                downstream->setState(int(ItemStatus::NeedsUpdating), true);
        }
        if (!node->connections(Node::BothDirections).isEmpty()) {
            const int direction = mode == DisconnectMode::FromSelected ? Node::Outgoing
                                  : mode == DisconnectMode::ToSelected ? Node::Incoming
                                                                       : Node::BothDirections;
            node->deleteConnections(direction);
        }
    }
    Connection::updateConnections(nodes());
    runIfAutoRun();
}

// Works in a fixed order: selected connections first, then bridges around the deleted transforms,
// then the items, and last any double connections. The inner block ends the busy cursor and the
// checkpoint before the run starts.
void GraphScene::deleteSelected()
{
    // Someone deleting only connections may not know that items can go without breaking the flow.
    const bool tipDue = !connections(true).isEmpty() && nodes(true).isEmpty();
    {
        BusyCursor busy;
        UndoCheckpoint checkpoint(QStringLiteral("delete"));
        // The item a connection is being drawn from may be about to go.
        if (m_connectionStart && m_connectionStart->isSelected())
            cancelConnecting();
        const QList<Node *> selected = nodes(true);
        for (Connection *connection : connections(true)) {
            if (Node *end = connection->endNode())
                end->setState(int(ItemStatus::NeedsUpdating), true);
            connection->remove();
        }
        // Deleting a transform in the middle of a chain keeps the chain connected.
        for (Node *node : selected) {
            if (node->type() != Node::TransformType)
                continue;
            // Copies of the lists, because removing connections in the loop below would change the
            // item's own.
            const QList<Connection *> incoming = node->connections(Node::Incoming);
            const QList<Connection *> outgoing = node->connections(Node::Outgoing);
            // A bridge needs exactly one source. With two incoming connections there would be no
            // telling which of them should feed the items behind.
            if (incoming.size() != 1 || outgoing.isEmpty())
                continue;
            Node *upstream = incoming.first()->startNode();
            if (!upstream || upstream->isSelected())
                continue;
            node->setState(int(ItemStatus::NeedsUpdating), true);
            incoming.first()->remove();
            for (Connection *connection : outgoing) {
                Node *downstream = connection->endNode();
                // A neighbour that is itself being deleted gets no bridge. With only T selected in
                // A to T to B, the result is A to B.
                if (!downstream || downstream->isSelected())
                    continue;
                // Taken before the old connection goes, which makes them forget their source.
                QList<Parameter *> options;
                if (downstream->type() == Node::TransformType) {
                    if (Transform *transform = static_cast<TransformNode *>(downstream)->transform())
                        options = transform->optionsBySource(node);
                }
                connection->remove();
                addItem(new Connection(upstream, downstream));
                // Parameters that referred to the deleted transform now refer to the item that
                // took its place as the source.
                for (Parameter *parameter : options)
                    parameter->setSource(upstream, false);
            }
        }
        for (Node *node : selected)
            node->deleteWithConnections();
        // The bridges may have joined two items that were joined already.
        QSet<QPair<Node *, Node *>> joined;
        // If A fed B directly as well as through the deleted T, there are now two connections from
        // A to B. The first one met stays and the other is removed.
        for (Connection *connection : connections()) {
            const QPair<Node *, Node *> ends(connection->startNode(), connection->endNode());
            if (joined.contains(ends))
                connection->remove();
            else
                joined.insert(ends);
        }
        Connection::updateConnections(nodes());
        updateSceneRect();
    }
    runIfAutoRun();
    emit nodesDeleted();
    if (tipDue)
        PaneWidgetFactory::offerTip(views().value(0), QStringLiteral("tip_delete_connection"),
                                    QStringLiteral("Deleting connections"),
                                    QStringLiteral("You can delete/insert transforms without deleting connections. "
                                                   "See 'Reference>Connections' in the help."));
}

// Copies the branch below the selection's root and places it under or over the whole drawing,
// whichever edge is nearer to the root. Without a single root it does nothing.
void GraphScene::onDuplicateBranch()
{
    Node *root = branchRoot();
    if (!root)
        return;
    {
        BusyCursor busy;
        UndoCheckpoint checkpoint(QStringLiteral("duplicate branch"));
        clearSelection();
        // Measured before the copies exist, as they start out on top of the originals and must be
        // moved clear of this area.
        const QRectF drawing = nodesBoundingRect();
        QHash<Node *, Node *> copies;
        duplicateNodes({root}, &copies);
        QHash<int, int> ids;
        for (auto it = copies.constBegin(); it != copies.constEnd(); ++it) {
            // An upstream item inside the branch is replaced by its copy; one outside is used as
            // it is. A copied join therefore also takes data from the original input that the
            // branch shares with others.
            for (Node *upstream : it.key()->upstreamNodes(true))
                addItem(new Connection(copies.value(upstream, upstream), it.value()));
            ids.insert(it.key()->id(), it.value()->id());
        }
        double minY = root->centre().y();
        double maxY = minY;
        for (const Node *node : copies.keys()) {
            minY = std::min(minY, node->centre().y());
            maxY = std::max(maxY, node->centre().y());
        }
        const double rootY = root->centre().y();
        const double distanceTop = std::abs(rootY - drawing.top());
        const double distanceBottom = std::abs(rootY - drawing.bottom());
        // Puts the nearest copy one row beyond the edge. With the bottom at 400, the root at 300
        // and the branch's top centre at 250, the offset is 100 + 50 plus a row, which takes that
        // centre to 400 plus a row. Going up mirrors this with the branch's lowest centre.
        const double offset = distanceBottom <= distanceTop
                                  ? std::abs(drawing.bottom() - rootY) + std::abs(minY - rootY) + gridRowSpacing
                                  : -(std::abs(drawing.top() - rootY) + std::abs(maxY - rootY)) - gridRowSpacing;
        QList<Node *> copied;
        for (Node *copy : copies) {
            // Needs the complete table of ids, which is why it waits for this second loop.
            copy->remapColumnIds(ids);
            copy->moveBy(0.0, offset);
            if (m_snapToGrid)
                snapNode(copy);
            copy->setSelected(true);
            for (Connection *connection : copy->connections(Node::BothDirections))
                connection->setSelected(true);
            copied.append(copy);
        }
        // The selection was cleared before copying and only copies have been selected since, so
        // this reaches the copied transforms and not the originals.
        for (TransformNode *node : transformNodes(true)) {
            if (!node->transform())
                continue;
            for (Parameter *parameter : node->transform()->options()) {
                for (auto it = copies.constBegin(); it != copies.constEnd(); ++it) {
                    // Sources inside the branch are switched to their copies, while those outside
                    // match no key and stay. After a switch the source is a copy, which is not a
                    // key, so no second match follows.
                    if (parameter->source() == it.key())
                        parameter->setSource(it.value(), false);
                }
            }
        }
        onPosChanged(copied);
        Connection::updateConnections(copied);
        updateSceneRect();
        emit nodesAdded();
    }
    runIfAutoRun();
}

// Escape abandons a connection being drawn. The key is still passed on to the base class.
void GraphScene::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        cancelConnecting();
    QGraphicsScene::keyPressEvent(event);
}

// The first press on a connect handle starts a drawing, and the next press anywhere ends it, with
// a connection if it hits the handle of a target.
void GraphScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mousePressEvent(event);
    const QList<QGraphicsItem *> hit = items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder);
    if (!m_connectionGuide) {
        for (QGraphicsItem *item : hit) {
            if (auto *handle = dynamic_cast<ConnectFromNodeOverlayItem *>(item)) {
                startConnecting(handle->node());
                return;
            }
        }
        return;
    }
    // Searches everything under the cursor, not just the topmost item, because the end of the
    // guide line follows the mouse and may lie above the handle.
    for (QGraphicsItem *item : hit) {
        if (auto *handle = dynamic_cast<ConnectToNodeOverlayItem *>(item)) {
            connectTo(handle->node());
            break;
        }
    }
    // Reached after a hit as well as a miss. After a successful connectTo the drawing is already
    // over and this has no effect.
    cancelConnecting();
}

void GraphScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_connectionGuide) {
        QLineF line = m_connectionGuide->line();
        // Only the free end follows the mouse; the first point stays at the start item's edge.
        line.setP2(event->scenePos());
        m_connectionGuide->setLine(line);
    }
    QGraphicsScene::mouseMoveEvent(event);
}

// Only notes the double click. The signal waits for the release, so the scene has finished
// handling the mouse before anyone reacts.
void GraphScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    m_doubleClickPending = true;
}

void GraphScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    if (!m_doubleClickPending)
        return;
    // Reset before the signal, so that a release arriving while a receiver is still busy does not
    // emit it again.
    m_doubleClickPending = false;
    // A double click on empty space or with several items selected has no single item to act on,
    // so it is dropped.
    if (nodes(true).size() == 1)
        emit doubleClickNode();
}
