// How an item reacts to the pointer and to being moved: handles to draw
// connections, the undo step of a move, notes that move along, the timing bar.
#include "graph/node.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/nodeoverlayitem.h"
#include "graph/notenode.h"
#include "graph/timingbar.h"
#include "graph/undocheckpoint.h"

#include <QTimer>

namespace {

// Shared by all nodes and raised by 0.001 on each selection, so the item selected last lies above
// those selected before it.
double topZValue = 0.0;
int guideDelayMs = 250;

} // namespace

void Node::setGuideDelay(int milliseconds)
{
    guideDelayMs = milliseconds;
}

// A further output needs a scene, a free output slot and at least one item in the scene that could
// take the connection.
bool Node::canAddOutput() const
{
    const GraphScene *scene = graphScene();
    return scene && connections(Outgoing).size() < maxOutputs() && !scene->connectionTargets(this).isEmpty();
}

void Node::showConnectToOverlay()
{
    if (m_connectToOverlay)
        return;
    m_connectToOverlay = new ConnectToNodeOverlayItem(this);
    const QRectF handle = m_connectToOverlay->boundingRect();
    // Centred on the left edge: with a handle 40 wide it starts 20 left of the box, so half of it
    // sticks out.
    m_connectToOverlay->setPos(boundingRect().left() - handle.width() / 2,
                               boundingRect().center().y() - handle.height() / 2);
    m_connectToOverlay->show();
}

void Node::hideConnectFromOverlay()
{
    if (!m_connectFromOverlay)
        return;
    delete m_connectFromOverlay;
    // Deleting a child item also takes it out of the scene. The pointer must be cleared as well,
    // since it is what tells whether a handle exists.
    m_connectFromOverlay = nullptr;
    update();
}

void Node::hideConnectToOverlay()
{
    if (!m_connectToOverlay)
        return;
    delete m_connectToOverlay;
    m_connectToOverlay = nullptr;
    update();
}

// Does nothing while a connection is being drawn or when the handle is already there, so repeated
// calls never stack up handles.
void Node::onUpdateConnectionGuide()
{
    const GraphScene *scene = graphScene();
    if (!scene || scene->isConnecting() || m_connectFromOverlay || !canAddOutput())
        return;
    m_connectFromOverlay = new ConnectFromNodeOverlayItem(this);
    const QRectF handle = m_connectFromOverlay->boundingRect();
    m_connectFromOverlay->setPos(boundingRect().right() - handle.width() / 2,
                                 boundingRect().center().y() - handle.height() / 2);
    m_connectFromOverlay->show();
}

// The bar is created on the first call and reused afterwards, so this can be called again and
// again as the share changes.
void Node::showTiming(double share)
{
    if (!m_timingBar)
        m_timingBar = new TimingBar(this);
    m_timingBar->setFraction(share);
    m_timingBar->update();
}

void Node::hideTiming()
{
    if (!m_timingBar)
        return;
    delete m_timingBar;
    m_timingBar = nullptr;
    update();
}

void Node::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    m_guideTimer->stop();
    m_hovered = true;
    for (Connection *connection : m_linkedItems) {
        connection->setHovered(true);
        connection->update();
    }
    update();
    m_guideTimer->start(guideDelayMs);
}

void Node::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    // Stopped before the handle goes, so that a timeout still pending does not come after the
    // pointer has left.
    m_guideTimer->stop();
    hideConnectFromOverlay();
    m_hovered = false;
    for (Connection *connection : m_linkedItems) {
        connection->setHovered(false);
        connection->update();
    }
    update();
}

void Node::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mousePressEvent(event);
    hideConnectFromOverlay();
}

void Node::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    if (!m_moved)
        return;
    // One undo step for the whole drag, closed when the button comes up.
    if (UndoCheckpoint::isOpen())
        UndoCheckpoint::end();
    if (GraphScene *scene = graphScene())
        emit nodePosChanged(scene->nodes(true));
}

// Qt sends ItemPositionChange before the item moves, with the new position in value, and
// ItemPositionHasChanged afterwards. Connections are therefore updated in the second case, when
// the node is already at its new place.
QVariant Node::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Only a drag with the mouse is an edit of its own: the scene's commands
    // move items inside their own undo steps.
    const bool dragged = scene() && scene()->mouseGrabberItem();
    if (change == ItemPositionChange && dragged) {
        if (!m_moved && isSelected()) {
            UndoCheckpoint::begin(QStringLiteral("move item(s)"));
            m_attachedNoteOffsets.clear();
            if (app() && settings()->autoMoveNotes())
                m_attachedNoteOffsets = attachedNotes(true);
        }
        // The stored offset is node position minus note position: a node going to (100, 50) with
        // offset (30, 10) puts its note at (70, 40).
        for (auto it = m_attachedNoteOffsets.constBegin(); it != m_attachedNoteOffsets.constEnd(); ++it)
            it.key()->setPos(value.toPointF() - it.value());
        m_moved = true;
    } else if (change == ItemPositionHasChanged && scene()) {
        // Sent before the selection changes, so value holds the coming state. Only selecting
        // raises the item, and its connections get the same height.
        Connection::updateConnections(this);
    } else if (change == ItemSelectedChange && scene() && value.toBool()) {
        topZValue += 0.001;
        setZValue(topZValue);
        for (Connection *connection : m_linkedItems)
            connection->setZValue(topZValue);
        m_attachedNoteOffsets.clear();
    }
    return QGraphicsObject::itemChange(change, value);
}
