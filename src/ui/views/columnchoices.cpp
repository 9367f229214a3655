#include "ui/views/columnchoices.h"

#include "core/dataset.h"

#include <QComboBox>
#include <QPainter>
#include <QSignalBlocker>

namespace {

const QColor attentionColor(0xfc, 0x33, 0x00);

} // namespace

void fillColumnCombo(QComboBox *combo, const Dataset &dataset, bool noneEntry)
{
    const QSignalBlocker blocker(combo);
    const int current = combo->currentIndex();
    combo->clear();
    if (noneEntry)
        combo->addItem(QStringLiteral("<None selected>"));
    const QStringList names = dataset.columnNames();
    const QStringList samples = dataset.valuesText(3, 20);
    for (int column = 0; column < names.size(); ++column) {
        combo->addItem(names.at(column));
        combo->setItemData(combo->count() - 1, samples.value(column), Qt::ToolTipRole);
    }
    combo->setCurrentIndex(current >= 0 && current < combo->count() ? current : 0);
}

ColumnCheckList::ColumnCheckList(QWidget *parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, &ColumnCheckList::onItemChanged);
}

void ColumnCheckList::setColumns(const QStringList &names, const QStringList &samples,
                                 const QList<int> &checked)
{
    {
        const QSignalBlocker blocker(this);
        clear();
        for (int column = 0; column < names.size(); ++column) {
            auto *entry = new QListWidgetItem(names.at(column), this);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            entry->setCheckState(checked.contains(column + 1) ? Qt::Checked : Qt::Unchecked);
            entry->setToolTip(samples.value(column));
        }
        setMinimumHeight(qMax(50, 3 * sizeHintForRow(0) + 2 * frameWidth()));
    }
    viewport()->update();
}

QList<int> ColumnCheckList::checkedColumns() const
{
    QList<int> columns;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            columns.append(row + 1);
    }
    return columns;
}

void ColumnCheckList::setCheckedColumns(const QList<int> &columns)
{
    {
        const QSignalBlocker blocker(this);
        for (int row = 0; row < count(); ++row)
            item(row)->setCheckState(columns.contains(row + 1) ? Qt::Checked : Qt::Unchecked);
    }
    onItemChanged();
}

void ColumnCheckList::onItemChanged()
{
    viewport()->update();
    emit checkedChanged();
}

void ColumnCheckList::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (!checkedColumns().isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(attentionColor, 2));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}
