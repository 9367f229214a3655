/*
 * Shows a source's columns as a checkable list and reports what the user flips. The check states
 * of the items are the only store of the selection: setColumns() and setCheckedNumbers() write
 * them, checkedNumbers() reads them back as 1-based numbers, and filter() merely hides rows. A
 * click and the Space key both go through flip() and then emit itemToggled(). While nothing is
 * checked, paintEvent() draws an attention frame around the viewport.
 */
#include "ui/parameters/columnslistwidget.h"

#include "core/unicodecharacters.h"
#include "core/windowutils.h"
#include "ui/widgets/attentioncolor.h"
#include "ui/widgets/columncombodelegate.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

namespace {

constexpr int shownRows = 3;
constexpr int leastHeight = 50;

} // namespace

ColumnsListWidget::ColumnsListWidget(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new ColumnListViewDelegate(this));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnsListWidget::onScrollChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnsListWidget::onScrollChanged);
    connect(this, &QListWidget::itemClicked, this, &ColumnsListWidget::onItemClicked);
}

void ColumnsListWidget::setColumns(const QStringList &names, const QStringList &samples,
                                   const QList<int> &checkedNumbers)
{
    // A set, so that the lookup for each name stays cheap with many columns.
    const QSet<int> checked(checkedNumbers.cbegin(), checkedNumbers.cend());
    // Numbering goes on after the rows already there: with 3 rows present, the first new name is
    // column 4.
    const int first = count();
    for (int i = 0; i < names.size(); ++i) {
        // Not user-checkable: the view would flip the box itself and a click would count twice.
        auto *item = new QListWidgetItem(names.at(i));
        // value() gives an empty string when there are fewer samples than names.
        item->setData(Qt::UserRole, samples.value(i));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        item->setCheckState(checked.contains(first + i + 1) ? Qt::Checked : Qt::Unchecked);
        addItem(item);
    }
    updateMinimumHeight();
}

QList<int> ColumnsListWidget::checkedNumbers() const
{
    QList<int> numbers;
    // Hidden rows count too, so a filter doesn't change the selection.
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() != Qt::Unchecked)
            numbers.append(row + 1);
    }
    return numbers;
}

int ColumnsListWidget::checkedCount() const
{
    int checked = 0;
    for (int row = 0; row < count(); ++row) {
        if (isChecked(item(row)))
            ++checked;
    }
    return checked;
}

// Replaces the whole selection: rows not listed are unchecked, and numbers beyond the last row
// have no effect. itemToggled() is not emitted, as it reports only clicks and Space.
void ColumnsListWidget::setCheckedNumbers(const QList<int> &numbers)
{
    const QSet<int> checked(numbers.cbegin(), numbers.cend());
    for (int row = 0; row < count(); ++row)
        item(row)->setCheckState(checked.contains(row + 1) ? Qt::Checked : Qt::Unchecked);
}

void ColumnsListWidget::filter(const QString &text)
{
    const QString wanted = text.trimmed();
    for (int row = 0; row < count(); ++row) {
        const bool hide = !wanted.isEmpty() && !containsText(item(row)->text(), wanted, Qt::CaseInsensitive);
        if (isRowHidden(row) != hide)
            setRowHidden(row, hide);
    }
}

void ColumnsListWidget::flip(QListWidgetItem *item)
{
    item->setCheckState(isChecked(item) ? Qt::Unchecked : Qt::Checked);
}

void ColumnsListWidget::onItemClicked(QListWidgetItem *listItem)
{
    if (!listItem)
        return;
    flip(listItem);
    emit itemToggled(listItem);
}

void ColumnsListWidget::onScrollChanged()
{
    // The frame belongs to the viewport's edge, not to the scrolled contents.
    if (wantsFrame())
        viewport()->update();
}

void ColumnsListWidget::keyPressEvent(QKeyEvent *event)
{
    // The base class runs first, so any move of the current item is done before Space flips it.
    QListWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Space && currentItem()) {
        flip(currentItem());
        emit itemToggled(currentItem());
    }
}

void ColumnsListWidget::paintEvent(QPaintEvent *event)
{
    // The text and the frame come after the base class, which would otherwise paint over them.
    QListWidget::paintEvent(event);
    if (count() == 0)
        drawTextInRect(viewport(), QStringLiteral("No columns"), false);
    if (isEnabled() && wantsFrame())
        drawAttentionFrame(viewport(), viewport()->rect().adjusted(1, 1, -1, -1));
}

bool ColumnsListWidget::wantsFrame() const
{
    return count() == 0 || checkedCount() == 0;
}

void ColumnsListWidget::updateMinimumHeight()
{
    // Room for up to three rows as tall as the first: at 30 pixels a row, ten columns ask for 3 *
    // 30 + 2 = 92, and one column asks for 32, which is raised to 50.
    int height = sizeHintForRow(0) * std::min(count(), shownRows) + 2;
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    setMinimumHeight(std::max(height, leastHeight));
}
