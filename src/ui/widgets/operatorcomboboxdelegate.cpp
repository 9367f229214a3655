/*
 * Paints the rows of an operator drop-down with full operator texts while the model keeps its
 * short symbols. install ties the delegate to a combo and sets the list's minimum width, and paint
 * swaps the text for each row.
 */
#include "ui/widgets/operatorcomboboxdelegate.h"

#include "core/enums.h"
#include "core/enumtexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

namespace {

constexpr int operatorCount = 21;
// Its full text is the widest.
constexpr ComparisonOperator widestOperator = ComparisonOperator::DoesNotMatchRegex;

} // namespace

OperatorComboBoxDelegate::OperatorComboBoxDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

OperatorComboBoxDelegate *OperatorComboBoxDelegate::install(QComboBox *combo)
{
    auto *delegate = new OperatorComboBoxDelegate(combo);
    combo->setItemDelegate(delegate);
    // The two extra letters leave some room beside the text.
    const QString widest = comparisonOperatorText(widestOperator) + QStringLiteral("xx");
    combo->view()->setMinimumWidth(combo->fontMetrics().boundingRect(widest).width());
    return delegate;
}

void OperatorComboBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The row number is taken as the operator's number, so the combo must list operators in that
    // order. Later rows keep their own text.
    if (index.row() < operatorCount)
        item.text = comparisonOperatorText(toComparisonOperator(index.row()));
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, nullptr);
}
