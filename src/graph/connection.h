#pragma once

#include <QGraphicsPathItem>
#include <QLineF>
#include <QList>
#include <QPolygonF>

class Node;

// The arrow from an upstream item to a downstream item. It registers itself
// with both items when made; the scene owns it as a graphics item and asks
// it to lay out its path whenever items move or connections change.
class Connection : public QGraphicsPathItem
{
public:
    Connection(Node *start, Node *end);
    ~Connection() override;

    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

    // Forgets the connection in both items, then deletes it.
    virtual void remove();

    Node *startNode() const { return m_start; }
    Node *endNode() const { return m_end; }
    Node *node(int which) const;
    int startNodeId() const;
    int endNodeId() const;
    void setHovered(bool hovered) { m_hovered = hovered; }
    bool isHovered() const { return m_hovered; }

    // Lays out the fans of connections around the items and their neighbours,
    // then recomputes the paths.
    static void updateConnections(const QList<Node *> &items);
    static void updateConnections(Node *item);

    // While one lives, updateConnections(item) only notes the item; the last
    // one to go lays out all the noted items' connections once. Moving many
    // items (snapping them all) then costs one layout instead of one per move.
    class DeferredUpdates
    {
    public:
        DeferredUpdates();
        ~DeferredUpdates();
        DeferredUpdates(const DeferredUpdates &) = delete;
        DeferredUpdates &operator=(const DeferredUpdates &) = delete;
    };
    void updatePath();

    double startOffset() const { return m_startOffset; }
    double endOffset() const { return m_endOffset; }
    double startLead() const { return m_startLead; }
    double endLead() const { return m_endLead; }
    QPolygonF arrowHeadPolygon() const { return m_arrowHead; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void setHoveredWithItems(bool hovered);

    bool m_hovered = false;
    Node *m_start = nullptr;
    Node *m_end = nullptr;
    QPolygonF m_arrowHead;
    double m_startOffset = 0.0;
    double m_endOffset = 0.0;
    double m_startLead = 0.0;
    double m_endLead = 0.0;
};

// The head at the end of the line: a triangle with the given tip angle and
// side length; middleOfBase, when given, receives the middle of its base.
QPolygonF arrowHead(const QLineF &line, double angle, double size, QPointF *middleOfBase = nullptr);
