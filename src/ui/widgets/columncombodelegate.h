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

protected:
    // Where both lines start, counted from the item's left edge.
    virtual int textInset(const QStyleOptionViewItem &option) const;
    // Room added to the wider line in the size hint.
    virtual int extraWidth() const { return comboInset; }

private:
    static constexpr int comboInset = 10;
};

// The two-line entries of a checkable column list: the text starts right of
// the check box.
class ColumnListViewDelegate : public ColumnComboDelegate
{
    Q_OBJECT

public:
    explicit ColumnListViewDelegate(QObject *parent = nullptr);

protected:
    int textInset(const QStyleOptionViewItem &option) const override;
    int extraWidth() const override { return 0; }
};
