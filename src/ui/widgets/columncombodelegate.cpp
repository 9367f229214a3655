/*
 * Paints an item in two halves, its display text above and its user-role text below, and asks for
 * a size that fits both. The style draws everything but the text, so the item keeps its native
 * look, and leftInset is used in both paint() and sizeHint() so that the measured width matches
 * the drawing.
 */
#include "ui/widgets/columncombodelegate.h"

#include <QApplication>
#include <QPainter>

ColumnComboDelegate::ColumnComboDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

void ColumnComboDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *widget = item.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The style draws background, selection and focus; the two lines are ours.
    const QString name = item.text;
    // Emptied after the copy above, or the style would draw the name a second time, in its own
    // place.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    painter->save();
    // Keeps a long text from running into neighbouring items; restore() lifts the clip again.
    painter->setClipRect(item.rect);
    painter->setFont(item.font);
    // A selected item without the focus keeps the ordinary pens.
    const bool selected = item.state.testFlag(QStyle::State_Selected) && item.state.testFlag(QStyle::State_HasFocus);
    const QPalette::ColorGroup group = item.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal
                                                                                   : QPalette::Disabled;
    const QColor nameColor = item.palette.color(group, selected ? QPalette::BrightText : QPalette::Text);
    const QColor samplesColor = item.palette.color(group, selected ? QPalette::BrightText : QPalette::Mid);
    QRect upper = item.rect.adjusted(leftInset, 0, 0, 0);
    // The lower half takes the odd pixel: a height of 41 gives 20 above and 21 below.
    upper.setHeight(item.rect.height() / 2);
    QRect lower = item.rect.adjusted(leftInset, 0, 0, 0);
    lower.setTop(upper.bottom() + 1);
    painter->setPen(nameColor);
    painter->drawText(upper, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, name);
    painter->setPen(samplesColor);
    painter->drawText(lower, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::UserRole).toString());
    painter->restore();
}

QSize ColumnComboDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics metrics(option.font);
    const int width = std::max(metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                               metrics.horizontalAdvance(index.data(Qt::UserRole).toString()));
    // The wider text decides: 80 and 120 pixels give 130 with the inset. A font height of 16 gives
    // 35, as 35.2 is cut off.
    return QSize(width + leftInset, int(2.2 * metrics.height()));
}
