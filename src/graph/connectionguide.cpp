/*
 * Draws a straight line with a filled arrow head at its end, rebuilding the whole path when the
 * line is set.
 */
#include "graph/connectionguide.h"

#include "graph/connection.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

ConnectionGuide::ConnectionGuide(const QLineF &line, const QColor &color, double width) : m_line(line)
{
    setZValue(99999.0);
    setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    setBrush(QBrush(color, Qt::SolidPattern));
    rebuildPath();
}

void ConnectionGuide::setLine(const QLineF &line)
{
    m_line = line;
    rebuildPath();
}

void ConnectionGuide::rebuildPath()
{
    QPainterPath path(m_line.p1());
    path.lineTo(m_line.p2());
    // The tip angle is just under 60 degrees, so the head is almost equilateral.
    path.addPolygon(arrowHead(m_line, 3.1412 / 3, 8.0));
    path.closeSubpath();
    setPath(path);
}
