#pragma once

#include <QStyledItemDelegate>

// Draws a column entry on two lines: the name, and beneath it in a dimmer pen
// the item's user-role text (sample values of the column).
class ColumnComboDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ColumnComboDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static constexpr int leftInset = 10;
};
