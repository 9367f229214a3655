/*
 * Paints table cells in two layers: first a bar whose width comes from a fraction stored on the
 * cell, then the ordinary item, so the text stays readable on top of the bar.
 */
#include "ui/views/bardelegate.h"

#include <QApplication>
#include <QPainter>

BarDelegate::BarDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_brush(QColor(0x3d, 0x7a, 0xff, 128))
{
}

BarDelegate::~BarDelegate() = default;

void BarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    painter->save();
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (m_showBars) {
        painter->setClipRect(option.rect);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_brush);
        // A cell without this data yields 0.0 and so gets no bar; 0.25 in a cell 200 pixels wide
        // gives one of 50 pixels.
        const double fraction = index.data(fractionRole).toDouble();
        QRect bar = option.rect;
        bar.setWidth(int(option.rect.width() * fraction));
        painter->drawRect(bar);
    }
    painter->restore();
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
}
