/*
 * Draws a framed bar above an item, filled from the left by its fraction and coloured by the same
 * number.
 */
#include "graph/timingbar.h"

#include "core/colorutils.h"
#include "graph/graphscene.h"
#include "graph/node.h"

#include <QPainter>

#include <cmath>

TimingBar::TimingBar(Node *node) : QGraphicsObject(node), m_node(node)
{
    // Centres the bar on the node: a width of 271 gives x 50. It is 15.3 high, which leaves 3.825
    // below it.
    moveBy((node->boundingRect().width() - 171.0) * 0.5, -19.125);
}

QColor TimingBar::shareColor(double fraction)
{
    // Hue 120 is green and 0 is red. The power turns the colour early: 0.5 already gives hue 21,
    // an orange. The fraction must lie within 0 to 1.
    return QColor::fromHsv(int(120 * std::pow(1.0 - fraction, 2.5)), 255, 255, 255);
}

QRectF TimingBar::boundingRect() const
{
    return QRectF(0, 0, 171.0, 15.3);
}

void TimingBar::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const GraphScene *scene = m_node->graphScene();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen = painter->pen();
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setColor(scene ? scene->color(int(ColorRole::Arrow), true) : QColor(Qt::black));
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(QBrush(scene ? scene->color(int(ColorRole::Background), true) : QColor(Qt::white)));
    const double half = pen.widthF() / 2;
    const QRectF frame = boundingRect().adjusted(half, half, -half, -half);
    painter->drawRect(frame);
    painter->setBrush(QBrush(shareColor(m_fraction)));
    painter->drawRect(QRectF(frame.left(), frame.top(), frame.width() * m_fraction, frame.height()));
    painter->restore();
}
