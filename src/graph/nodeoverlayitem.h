#pragma once

#include <QGraphicsObject>

class Node;

// The round handle with a plus sign on an item's edge from which a
// connection is drawn (output side) or on which it ends (input side).
class NodeOverlayItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit NodeOverlayItem(Node *node);
    ~NodeOverlayItem() override;

    Node *node() const { return m_node; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void clicked(Node *node);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    Node *m_node;
    bool m_setCursor = false;
};

// The handle on the output side, from which a connection starts.
class ConnectFromNodeOverlayItem : public NodeOverlayItem
{
public:
    using NodeOverlayItem::NodeOverlayItem;
};

// The handle on the input side of an item that can take the connection being drawn.
class ConnectToNodeOverlayItem : public NodeOverlayItem
{
public:
    using NodeOverlayItem::NodeOverlayItem;
};
