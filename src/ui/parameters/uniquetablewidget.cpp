/*
 * Fills a two-column table with a name and an option combo box per row, hides rows by a filter
 * text and reads the options back in row order. setColumns() also keeps each option on the row's
 * name item, because an option without a menu entry leaves the combo box with no selection;
 * options() then falls back to that copy. The filter text outlives a refill: both setColumns() and
 * setFilter() end in applyFilter().
 */
#include "ui/parameters/uniquetablewidget.h"

#include "core/busycursor.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/signalblockerlist.h"
#include "core/unicodecharacters.h"
#include "core/updateblocker.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace {

enum Column { NameCell = 0, OptionCell = 1 };

// The stored option of a row, for an option that no menu entry shows.
constexpr int storedOptionRole = Qt::UserRole;

QStringList aggregateMenuTexts()
{
    QStringList texts;
    const QList<int> values = aggregateValues();
    for (int value : values)
        texts.append(aggregateText(value));
    return texts;
}

} // namespace

UniqueTableWidget::UniqueTableWidget(QWidget *parent) : ColumnsTableWidget(parent)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Option")});
    horizontalHeader()->setSectionResizeMode(NameCell, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(OptionCell, QHeaderView::Stretch);
}

void UniqueTableWidget::setColumns(const QStringList &names, const QList<int> &options)
{
    SignalBlockerList blockers;
    blockers.add(this);
    // The shorter list sets the row count: five names with three options give three rows, and the
    // last two names are dropped.
    const int rows = std::min(names.size(), options.size());
    setRowCount(rows);
    const QStringList texts = aggregateMenuTexts();
    for (int row = 0; row < rows; ++row) {
        auto *item = new QTableWidgetItem(names.at(row));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setData(storedOptionRole, options.at(row));
        setItem(row, NameCell, item);
        setCellCombo(row, OptionCell, texts, aggregateMenuIndex(options.at(row)));
        // A negative index means that the menu lacks this option. Clearing the selection makes
        // options() return the stored value instead of a menu entry.
        if (aggregateMenuIndex(options.at(row)) < 0)
            optionCombo(row)->setCurrentIndex(-1);
    }
    applyFilter();
}

void UniqueTableWidget::setFilter(const QString &text)
{
    m_filter = text;
    applyFilter();
}

void UniqueTableWidget::applyFilter()
{
    BusyCursor busy;
    UpdateBlocker blocker(this);
    SignalBlockerList blockers;
    blockers.add(this);
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem *name = item(row, NameCell);
        const bool shown = m_filter.isEmpty() || (name && containsText(name->text(), m_filter, Qt::CaseInsensitive));
        setRowHidden(row, !shown);
        // What is hidden must not be changed by "Selected".
        if (!shown)
            selectionModel()->select(model()->index(row, NameCell),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

QComboBox *UniqueTableWidget::optionCombo(int row) const
{
    return qobject_cast<QComboBox *>(cellWidget(row, OptionCell));
}

QList<int> UniqueTableWidget::options() const
{
    QList<int> result;
    result.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const QComboBox *combo = optionCombo(row);
        // A menu choice wins over the stored option, which stays as setColumns() left it when the
        // user picks an entry. A row without a name item counts as KeepFirst, so the result has
        // one value per row.
        if (combo && combo->currentIndex() >= 0)
            result.append(aggregateAtMenuIndex(combo->currentIndex()));
        else
            result.append(item(row, NameCell) ? item(row, NameCell)->data(storedOptionRole).toInt()
                                              : int(Aggregate::KeepFirst));
    }
    return result;
}

int UniqueTableWidget::keyColumnCount() const
{
    // Rows hidden by the filter count too, since options() walks every row.
    const QList<int> values = options();
    return int(std::count(values.cbegin(), values.cend(), int(Aggregate::KeepUnique)));
}

void UniqueTableWidget::setRowOption(int row, int option)
{
    if (QComboBox *combo = optionCombo(row))
        combo->setCurrentIndex(aggregateMenuIndex(option));
}
