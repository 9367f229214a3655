#pragma once

#include <QGraphicsObject>

class Node;

// The bar above an item showing its share of the last run's processing time.
class TimingBar : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit TimingBar(Node *node);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction) { m_fraction = fraction; }
    // Green for a small share, red for the whole run.
    static QColor shareColor(double fraction);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    Node *m_node;
    double m_fraction = 0.0;
};
