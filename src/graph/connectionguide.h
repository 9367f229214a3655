#pragma once

#include <QGraphicsPathItem>
#include <QLineF>

// The straight arrow from an item to the pointer while a connection is drawn.
class ConnectionGuide : public QGraphicsPathItem
{
public:
    ConnectionGuide(const QLineF &line, const QColor &color, double width);

    QLineF line() const { return m_line; }
    void setLine(const QLineF &line);

private:
    void rebuildPath();

    QLineF m_line;
};
