#pragma once

#include <QStyledItemDelegate>

class QComboBox;

// The comparison-operator combo boxes hold the short symbols, which the
// closed combo shows; their drop-down list shows each operator's full text.
class OperatorComboBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Makes the delegate the combo's item delegate and widens its list to the
    // longest operator text.
    static OperatorComboBoxDelegate *install(QComboBox *combo);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    explicit OperatorComboBoxDelegate(QObject *parent);
};
