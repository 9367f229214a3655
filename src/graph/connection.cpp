/*
 * Draws the arrow between two Node items and fans out the arrows that meet at a node.
 * updateConnections() works in two stages: it sets an offset and a lead for the connection ends at
 * the affected nodes, then has updatePath() build the curve and arrow head from them, which
 * paint() draws. While a DeferredUpdates scope is open, single-node requests are gathered and
 * handled together at its end. A connection registers with its end nodes when built and is taken
 * down through remove().
 */
#include "graph/connection.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/colors.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "graph/graphscene.h"
#include "graph/node.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Slightly less than pi; the fan angles and arrow heads are built on it.
constexpr double halfTurn = 3.1412;
constexpr double fullTurn = 2 * halfTurn;
constexpr double fanSpacing = 16.0;
constexpr double minimumLead = 24.0;

QColor arrowColor(const Node *start, int role, bool plain)
{
    if (const GraphScene *scene = start ? start->graphScene() : nullptr) {
        const QColor color = scene->color(role, false);
        return plain ? color : lightenColor(color);
    }
    return QColor(Qt::black);
}

double connectionThickness(const Node *node)
{
    const GraphScene *scene = node ? node->graphScene() : nullptr;
    return scene ? scene->connectionThickness() : 1.0;
}

} // namespace

// The angles are measured from the y axis, hence atan2(x, y) and the sine for x. With an angle of
// about 60 degrees and size 8, a line pointing right gives corners near (-6.9, -4) and (-6.9, 4)
// from the tip, and the middle of the base near (-6.9, 0).
QPolygonF arrowHead(const QLineF &line, double angle, double size, QPointF *middleOfBase)
{
    const QPointF a = line.p1();
    const QPointF b = line.p2();
    const double direction = std::atan2(b.x() - a.x(), b.y() - a.y());
    const double theta1 = direction + (halfTurn - angle / 2);
    const QPointF p1(b.x() + size * std::sin(theta1), b.y() + size * std::cos(theta1));
    const double theta2 = theta1 + (halfTurn - angle);
    const QPointF p2(p1.x() + size * std::sin(theta2), p1.y() + size * std::cos(theta2));
    if (middleOfBase)
        *middleOfBase = (p1 + p2) / 2;
    return QPolygonF({b, p1, p2, b});
}

Connection::Connection(Node *start, Node *end) : m_start(start), m_end(end)
{
    setFlag(ItemIsSelectable, true);
    setAcceptHoverEvents(true);
    setZValue(std::max(start ? start->zValue() : 0.0, end ? end->zValue() : 0.0));
    if (start)
        start->addLinkedItem(this);
    if (end)
        end->addLinkedItem(this);
}

Connection::~Connection() = default;

void Connection::remove()
{
    // Deleted under the pointer, it gets no hover-leave to undo its highlight.
    if (m_hovered)
        setHoveredWithItems(false);
    if (m_start && m_end) {
        m_start->removeLinkedItem(this);
        m_end->removeLinkedItem(this);
    }
    // The object must live on the heap, and the caller may not touch it after this call.
    delete this;
}

Node *Connection::node(int which) const
{
    switch (which) {
    case 0:
        return m_start;
    case 1:
        return m_end;
    default:
        return nullptr;
    }
}

int Connection::startNodeId() const
{
    return m_start ? m_start->id() : -1;
}

int Connection::endNodeId() const
{
    return m_end ? m_end->id() : -1;
}

namespace {

// A count rather than a flag, so that scopes can nest; only the last to close runs the updates.
int deferringScopes = 0;
// QPointer turns null when a node is deleted while a scope is open, and the flush then skips it.
QList<QPointer<Node>> deferredItems;
QSet<Node *> deferredSet;

} // namespace

Connection::DeferredUpdates::DeferredUpdates()
{
    ++deferringScopes;
}

Connection::DeferredUpdates::~DeferredUpdates()
{
    if (--deferringScopes > 0)
        return;
    QList<Node *> items;
    for (const QPointer<Node> &item : qAsConst(deferredItems)) {
        if (item)
            items.append(item);
    }
    deferredItems.clear();
    deferredSet.clear();
    updateConnections(items);
}

void Connection::updateConnections(Node *item)
{
    if (deferringScopes > 0) {
        if (item && !deferredSet.contains(item)) {
            deferredSet.insert(item);
            deferredItems.append(item);
        }
        return;
    }
    updateConnections(QList<Node *>{item});
}

// Moving one node can change the order of the arrows at its neighbours too. So the fans are redone
// at both ends of every connection of the given nodes, and each visible connection touching those
// ends gets a new path. The lists keep the order; the sets only keep out duplicates.
void Connection::updateConnections(const QList<Node *> &items)
{
    QList<Node *> affectedItems;
    QSet<Node *> seenItems;
    for (const Node *item : items) {
        if (!item)
            continue;
        for (const Connection *connection : item->connections(Node::BothDirections)) {
            for (Node *end : {connection->m_start, connection->m_end}) {
                if (end && !seenItems.contains(end)) {
                    seenItems.insert(end);
                    affectedItems.append(end);
                }
            }
        }
    }
    QList<Connection *> affectedConnections;
    QSet<Connection *> seenConnections;
    for (const Node *item : affectedItems) {
        for (Connection *connection : item->connections(Node::BothDirections)) {
            if (!seenConnections.contains(connection)) {
                seenConnections.insert(connection);
                affectedConnections.append(connection);
            }
        }
    }

    for (Node *item : affectedItems) {
        const double height = item->boundingRect().height();
        for (int side = 0; side <= 1; ++side) {
            QList<QPair<double, Connection *>> fan;
            const QPointF p = item->anchorPoint(side, 0.0, 0.0);
            for (Connection *connection : item->connections(side == 0 ? Node::Outgoing : Node::Incoming)) {
                const Node *other = side == 0 ? connection->m_end : connection->m_start;
                if (!other)
                    continue;
                const QPointF q = item->mapFromItem(other, other->anchorPoint(1 - side, 0.0, 0.0));
                // Both forms put the jump from a full turn to 0 on the side away from the usual
                // partner (right for outgoing, left for incoming), so there the order runs from
                // top to bottom. A partner 100 across and 50 up gives about 153 degrees, one 50
                // down about 207.
                double angle = side == 0 ? std::atan2(p.y() - q.y(), p.x() - q.x())
                                         : fullTurn - std::atan2(q.y() - p.y(), q.x() - p.x());
                while (angle < 0)
                    angle += fullTurn;
                while (angle >= fullTurn)
                    angle -= fullTurn;
                fan.append(qMakePair(angle, connection));
            }
            // Stable, so connections at equal angles keep their listed order.
            std::stable_sort(fan.begin(), fan.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            const int n = fan.size();
            double spacing = fanSpacing;
            // The fan takes at most three quarters of the node's height. Five arrows on a height
            // of 60 need 4 * 16 = 64, more than 45, so they stand 11.25 apart. A single arrow
            // needs 0 and does not reach the division.
            if ((n - 1) * fanSpacing > 0.75 * height)
                spacing = 0.75 * height / (n - 1);
            for (int i = 0; i < n; ++i) {
                Connection *connection = fan.at(i).second;
                // Centred on the anchor: three arrows get offsets of -16, 0 and 16, with leads of
                // 175, 125 and 75.
                const double offset = (i - (n - 1) / 2.0) * spacing;
                const double lead = 75.0 + 50.0 * (n - 1 - i);
                if (connection->m_start == item) {
                    connection->m_startOffset = offset;
                    connection->m_startLead = lead;
                } else if (connection->m_end == item) {
                    connection->m_endOffset = offset;
                    connection->m_endLead = lead;
                }
            }
        }
    }
    for (Connection *connection : affectedConnections) {
        if (connection->isVisible())
            connection->updatePath();
    }
}

void Connection::updatePath()
{
    if (!m_start || !m_end)
        return;
    // This pen serves the item's bounding rectangle; paint() sets its own. The width of 15 leaves
    // room for the line when hovering or selection thickens it.
    QPen boundsPen(arrowColor(m_start, int(ColorRole::Arrow), true), 15.0, Qt::SolidLine, Qt::RoundCap,
                   Qt::MiterJoin);
    setPen(boundsPen);

    const QPointF p0 = mapFromItem(m_start, m_start->anchorPoint(0, m_startOffset, 0.0));
    QPointF tip = mapFromItem(m_end, m_end->anchorPoint(1, m_endOffset, 0.0));
    tip.rx() -= connectionThickness(m_start);
    // Leads are cut to the smaller distance over 2.5, yet not below 24: 200 across and 100 down
    // turns a lead of 75 into 40, and a level pair gets 24.
    const double m = std::min(std::abs(p0.x() - tip.x()), std::abs(p0.y() - tip.y())) / 2.5;
    const double startLead = std::max(std::min(m_startLead, m), minimumLead);
    const double endLead = std::max(std::min(m_endLead, m), minimumLead);
    const QPointF c1 = mapFromItem(m_start, m_start->anchorPoint(0, m_startOffset, startLead));
    const QPointF c2 = mapFromItem(m_end, m_end->anchorPoint(1, m_endOffset, endLead));

    QPointF base;
    // The head points from the last control point to the tip, and the curve ends at the middle of
    // its base, so the line does not run on through the tip.
    m_arrowHead = arrowHead(QLineF(c2, tip), halfTurn / 3, 8.0, &base);

    QPainterPath path(p0);
    if (tip.x() > p0.x()) {
        path.cubicTo(c1, c2, base);
    } else {
        // The end lies left of the start: loop out to the right, cross back
        // at mid-height and enter the end item from its left.
        const QPointF middle = (p0 + base) / 2;
        // The control points on either side of the middle share its height, so the two curves join
        // without a kink.
        path.cubicTo(c1, QPointF(c1.x(), middle.y()), middle);
        path.cubicTo(QPointF(c2.x(), middle.y()), c2, base);
    }
    path.addPolygon(m_arrowHead);
    path.closeSubpath();
    setPath(path);
}

// Clicks and hovering count within 5 units of the path, not across the whole area that the curve
// spans.
QPainterPath Connection::shape() const
{
    QPainterPathStroker stroker;
    stroker.setWidth(10.0);
    return stroker.createStroke(path());
}

void Connection::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const GraphScene *scene = m_start ? m_start->graphScene() : nullptr;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    QColor color;
    // The selection colour comes from the scene. Otherwise the full arrow colour stands for a
    // start node that is up to date, and other states lighten it.
    if (isSelected() && scene)
        color = scene->selectionColor();
    else
        color = arrowColor(m_start, int(ColorRole::Arrow),
                           m_start && m_start->state() == int(ItemStatus::UpToDate));
    double width = connectionThickness(m_start);
    if (isSelected() || m_hovered)
        width += 2.0;
    painter->setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter->drawPath(path());
    // Set after the curve is drawn: with a brush, drawPath() would fill the area the curve spans.
    painter->setBrush(QBrush(color, Qt::SolidPattern));
    painter->drawPolygon(m_arrowHead, Qt::OddEvenFill);
    painter->restore();
}

void Connection::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Drawn across an item's box, the line leaves the click there to the item below.
    const GraphScene *graph = m_start ? m_start->graphScene() : nullptr;
    // The scene offers an ignored press to the next item below; returning before the base handler
    // keeps the connection from being selected.
    if (graph && graph->nodeAt(event->scenePos())) {
        event->ignore();
        return;
    }
    QGraphicsPathItem::mousePressEvent(event);
}

void Connection::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    setHoveredWithItems(true);
}

void Connection::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    setHoveredWithItems(false);
}

void Connection::setHoveredWithItems(bool hovered)
{
    m_hovered = hovered;
    update();
    for (Node *item : {m_start, m_end}) {
        if (item) {
            item->setHighlighted(hovered);
            item->update();
        }
    }
}
