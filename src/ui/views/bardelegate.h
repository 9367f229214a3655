#pragma once

#include <QBrush>
#include <QStyledItemDelegate>

// Draws a translucent bar behind a cell, as wide as the fraction held in the
// cell's Qt::UserRole + 1 data (1.0 fills the cell).
class BarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static const int fractionRole = Qt::UserRole + 1;

    explicit BarDelegate(QObject *parent);
    ~BarDelegate() override;

    void setShowBars(bool on) { m_showBars = on; }
    bool showBars() const { return m_showBars; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QBrush m_brush;
    bool m_showBars = true;
};
