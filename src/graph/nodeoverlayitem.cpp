/*
 * Implements a small child item that paints itself, shows a pointing hand while the pointer is
 * over it and answers a press and release with a clicked signal carrying its node. It starts
 * hidden, so its creator has to place it and call show(). One flag, shared by hover enter, hover
 * leave and the destructor, records whether the handle set the application's cursor, so that it
 * takes back only its own.
 */
#include "graph/nodeoverlayitem.h"

#include "graph/node.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

NodeOverlayItem::NodeOverlayItem(Node *node) : QGraphicsObject(node), m_node(node)
{
    // Z values order siblings, so this puts the handle above the node's other children, not above
    // other nodes.
    setZValue(9999.0);
    setAcceptHoverEvents(true);
    hide();
}

NodeOverlayItem::~NodeOverlayItem()
{
    // A handle deleted under the pointer gives its cursor back.
    if (m_setCursor && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

QRectF NodeOverlayItem::boundingRect() const
{
    return QRectF(0, 0, 40, 40);
}

void NodeOverlayItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen = painter->pen();
    pen.setCapStyle(Qt::RoundCap);
    pen.setColor(Qt::white);
    pen.setWidth(3);
    painter->setPen(pen);
    painter->setOpacity(0.9);
    // Inset by half the pen width of 3, so that the white ring stays inside the bounding
    // rectangle.
    QRectF r = boundingRect().adjusted(1.5, 1.5, -1.5, -1.5);
    QBrush brush = painter->brush();
    brush.setStyle(Qt::SolidPattern);
    brush.setColor(QColor(75, 75, 75, 255));
    painter->setBrush(brush);
    painter->drawEllipse(r);
    brush.setStyle(Qt::NoBrush);
    painter->setBrush(brush);
    painter->drawEllipse(r);
    painter->setOpacity(1.0);
    // The plus leaves 30% free on each side: of a circle 37 wide, about 15 remain for its arms.
    const double m = 0.3 * r.width();
    const QRectF s = r.adjusted(m, m, -m, -m);
    painter->drawLine(int(s.x()), int(s.y() + s.height() / 2), int(s.x() + s.width()), int(s.y() + s.height() / 2));
    painter->drawLine(int(s.x() + s.width() / 2), int(s.y() + s.height()), int(s.x() + s.width() / 2), int(s.y()));
    r = r.adjusted(-1.5, -1.5, 1.5, 1.5);
    pen.setWidth(1);
    pen.setColor(QColor(75, 75, 75, 255));
    painter->setPen(pen);
    painter->drawEllipse(r);
    painter->restore();
}

void NodeOverlayItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    // Override cursors form a stack. Nothing is pushed when one is already set, so a busy cursor
    // stays visible.
    if (!QApplication::overrideCursor()) {
        QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
        m_setCursor = true;
    }
}

void NodeOverlayItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    // Only the cursor the handle set: a busy cursor shown meanwhile stays.
    if (m_setCursor && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_setCursor = false;
}

void NodeOverlayItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepted, so that the release comes here.
    event->accept();
}

void NodeOverlayItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    emit clicked(m_node);
}
