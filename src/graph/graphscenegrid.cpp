// The scene's grid, snapping, overlap tests and placement of new items.
#include "graph/graphscene.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "graph/connection.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"

#include <QGuiApplication>
#include <QPainter>

#include <cfloat>
#include <cmath>

namespace {

double nearestGridValue(double value, double spacing)
{
    return qRound(value / spacing) * spacing;
}

} // namespace

void GraphScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsScene::drawBackground(painter, rect);
    if (!m_snapToGrid || nodes().isEmpty())
        return;
    painter->save();
    const QColor dot = isLightColor(backgroundBrush().color()) ? QColor(Qt::lightGray) : QColor(Qt::darkGray);
    painter->setPen(dot);
    painter->setBrush(QBrush(dot, Qt::SolidPattern));
    double x0 = nearestGridValue(rect.left(), gridColumnSpacing);
    double y0 = nearestGridValue(rect.top(), gridRowSpacing);
    while (x0 < rect.left())
        x0 += gridColumnSpacing;
    while (y0 < rect.top())
        y0 += gridRowSpacing;
    for (double x = x0; x < rect.right(); x += gridColumnSpacing) {
        for (double y = y0; y < rect.bottom(); y += gridRowSpacing) {
            const int left = int(x - 1.5);
            const int top = int(y - 1.5);
            painter->drawRect(QRect(QPoint(left, top), QPoint(left + 2, top + 2)));
        }
    }
    painter->restore();
}

void GraphScene::setSnapToGrid(bool on)
{
    m_snapToGrid = on;
    if (on) {
        BusyCursor busy;
        snapNodes(nodes());
    }
    update(QRectF());
}

QList<Node *> GraphScene::snapNodes(const QList<Node *> &items)
{
    QList<Node *> moved;
    auto record = [&moved](Node *node) {
        if (!moved.contains(node))
            moved.append(node);
    };
    for (Node *node : items) {
        const QPointF centre = node->centre();
        const QPointF grid(nearestGridValue(centre.x(), gridColumnSpacing),
                           nearestGridValue(centre.y(), gridRowSpacing));
        if (std::abs(centre.x() - grid.x()) > snapTolerance || std::abs(centre.y() - grid.y()) > snapTolerance) {
            node->setCentre(grid);
            record(node);
        }
    }
    // An item gives way to the items before it in the list and to items not
    // in the list; the later ones move off it.
    QHash<const Node *, int> order;
    for (int i = 0; i < items.size(); ++i)
        order.insert(items.at(i), i);
    for (int i = 0; i < items.size(); ++i) {
        Node *node = items.at(i);
        bool pushed = true;
        while (pushed) {
            pushed = false;
            const QPointF centre = node->centre();
            for (const Node *other : collidingNodes(node)) {
                if (order.value(other, -1) > i)
                    continue;
                const QPointF otherCentre = other->centre();
                if (std::abs(centre.x() - otherCentre.x()) < overlapDistance
                    && std::abs(centre.y() - otherCentre.y()) < overlapDistance) {
                    node->setCentre(centre + QPointF(pushStep, pushStep));
                    record(node);
                    pushed = true;
                    break;
                }
            }
        }
        node->update();
    }
    for (Node *node : moved)
        node->refreshAttachedNotes();
    return moved;
}

void GraphScene::snapNode(Node *item)
{
    snapNodes({item});
}

QList<Node *> GraphScene::collidingNodes(const Node *item) const
{
    QList<Node *> result;
    for (QGraphicsItem *other : collidingItems(item, Qt::IntersectsItemShape)) {
        const int type = other->type();
        if (other != item && type >= Node::InputType && type <= Node::NoteType)
            result.append(static_cast<Node *>(other));
    }
    return result;
}

bool GraphScene::collides(const Node *item, const QList<Node *> &ignored) const
{
    for (Node *other : collidingNodes(item)) {
        if (!ignored.contains(other))
            return true;
    }
    return false;
}

QRectF GraphScene::nodesBoundingRect() const
{
    QRectF bounds;
    for (const Node *node : nodes())
        bounds |= node->sceneBoundingRect();
    return bounds;
}

void GraphScene::updateSceneRect()
{
    setSceneRect(nodesBoundingRect().adjusted(-sceneMargin, -sceneMargin, sceneMargin, sceneMargin));
}

void GraphScene::placeNote(NoteNode *note)
{
    const QList<Node *> neighbours = collidingNodes(note);
    if (neighbours.isEmpty())
        return;
    const Node *neighbour = neighbours.first();
    const QPointF start = note->centre();
    QList<NoteArrow> directions{NoteArrow::Down, NoteArrow::Up, NoteArrow::Right, NoteArrow::Left};
    if (neighbour->type() == Node::InputType)
        directions = {NoteArrow::Right, NoteArrow::Down, NoteArrow::Up, NoteArrow::Left};
    else if (neighbour->type() == Node::OutputType)
        directions = {NoteArrow::Left, NoteArrow::Down, NoteArrow::Up, NoteArrow::Right};
    const QPointF target = neighbour->centre();
    for (NoteArrow direction : directions) {
        QPointF offset;
        switch (direction) {
        case NoteArrow::Up:
            offset = QPointF(0.0, gridRowSpacing);
            break;
        case NoteArrow::Right:
            offset = QPointF(-gridColumnSpacing, 0.0);
            break;
        case NoteArrow::Down:
            offset = QPointF(0.0, -gridRowSpacing);
            break;
        default:
            offset = QPointF(gridColumnSpacing, 0.0);
            break;
        }
        note->setCentre(target + offset);
        if (!collides(note, {})) {
            note->setArrow(int(direction));
            return;
        }
    }
    note->setCentre(start);
}

QPointF GraphScene::newDownstreamPosition() const
{
    double minX = DBL_MAX;
    double maxX = -DBL_MAX;
    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
    auto take = [&](const QPointF &c) {
        minX = std::min(minX, c.x());
        maxX = std::max(maxX, c.x());
        minY = std::min(minY, c.y());
        maxY = std::max(maxY, c.y());
    };
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        for (const Node *node : nodes())
            take(node->sceneBoundingRect().center());
        return QPointF(minX, maxY + gridRowSpacing);
    }
    QList<Node *> sources = nodes(true);
    if (sources.isEmpty()) {
        for (const Connection *connection : connections(true))
            sources.append(connection->startNode());
    }
    for (const Node *node : sources)
        take(node->sceneBoundingRect().center());
    return QPointF(maxX + gridColumnSpacing, (minY + maxY) / 2);
}

void GraphScene::onPosChanged(const QList<Node *> &moved)
{
    if (m_snapToGrid)
        snapNodes(nodes());
    bool changed = false;
    QSet<Node *> checked;
    for (Node *node : moved) {
        QSet<Node *> candidates = node->downstreamTransformNodes(true);
        if (node->type() == Node::TransformType)
            candidates.insert(node);
        for (Node *candidate : candidates) {
            if (checked.contains(candidate))
                continue;
            checked.insert(candidate);
            auto *transformNode = static_cast<TransformNode *>(candidate);
            if (transformNode->hasMultipleInputs() && transformNode->inputOrderChanged()) {
                emit nodeParametersChanged(transformNode);
                transformNode->setState(int(ItemStatus::NeedsUpdating), true);
                changed = true;
            }
        }
    }
    updateSceneRect();
    Connection::updateConnections(moved);
    if (changed && isAutoRunChecked())
        run(Changes, false);
    emit nodesPosChanged();
}
