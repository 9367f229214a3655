/*
 * Edits a list of column widths in a table whose spin boxes are the one place the widths are kept.
 * Merge, split, insert and delete each copy the widths to a list, change it and hand it to
 * applyWidths, which rebuilds the table and selects the resulting rows. Rebuilding or editing a
 * width ends in onColWidthChange, which refreshes positions, buttons and preview. Selection runs
 * both ways: table changes are passed to the preview, and clicks in the preview select table rows.
 */
#include "ui/panels/fixedwidthmanualdialog.h"

#include "core/busycursor.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "ui/panels/fixedwidthpreviewwidget.h"
#include "ui/widgets/helptopics.h"

#include "ui_fixedwidthmanualdialog.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

namespace {
const QString geometryKey = QStringLiteral("fixed_width_window_geometry");
}

FixedWidthManualDialog::FixedWidthManualDialog(QWidget *parent, const QList<int> &widths, const QStringList &lines)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::FixedWidthManualDialog>())
{
    m_ui->setupUi(this);
    m_ui->m_splitter->setStretchFactor(0, 1);
    m_ui->m_splitter->setStretchFactor(1, 1);
    m_ui->m_previewWidget->setLines(lines);
    m_ui->m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Accept changes."));
    m_ui->m_buttonBox->button(QDialogButtonBox::Cancel)->setToolTip(QStringLiteral("Reject changes."));
    // The action buttons must exist before setWidths below, which ends in onEnableButtons and uses
    // all five.
    m_mergeButton = addActionButton(QStringLiteral("Merge"),
                                    QStringLiteral("Merge the selected columns into 1 column with the same width."));
    m_splitButton = addActionButton(QStringLiteral("Split"),
                                    QStringLiteral("Split the selected column into 2 columns with the same width."));
    m_insertLeftButton = addActionButton(
        QStringLiteral("Insert Left"), QStringLiteral("Insert a new column of width 1 to the left of the selected column(s)."));
    m_insertRightButton = addActionButton(
        QStringLiteral("Insert Right"), QStringLiteral("Insert a new column of width 1 to the right of the selected column(s)."));
    m_deleteButton = addActionButton(QStringLiteral("Delete"), QStringLiteral("Delete the selected column(s)."));

    QTableWidget *table = m_ui->m_tableWidget;
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // selectedRows() ignores ranges that do not span all columns, so it relies on whole rows being
    // selected.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    setWidths(widths);

    connect(table, &QTableWidget::itemSelectionChanged, this, &FixedWidthManualDialog::onSelectionChanged);
    connect(m_mergeButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onMergeClicked);
    connect(m_splitButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onSplitClicked);
    connect(m_insertLeftButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onInsertLeftClicked);
    connect(m_insertRightButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onInsertRightClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onDeleteClicked);
    connect(m_ui->m_previewWidget, &FixedWidthPreviewWidget::colClicked, this,
            &FixedWidthManualDialog::onPreviewColClicked);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::helpRequested, this, &FixedWidthManualDialog::onHelpRequested);

    onEnableButtons();
    restoreWindowGeometry(this, geometryKey);
    // Filling the table has marked the dialog as modified; this clears the mark so that it stands
    // for changes made afterwards.
    setWindowModified(false);
}

// m_ui is destroyed before the QDialog destructor runs, so a slot called from there would use a
// freed form. Cutting the children's connections first prevents that.
FixedWidthManualDialog::~FixedWidthManualDialog()
{
    // A width being typed is taken when the base class hides its spin box.
    disconnectChildren(this);
    saveWindowGeometry(this, geometryKey);
}

QPushButton *FixedWidthManualDialog::addActionButton(const QString &text, const QString &toolTip)
{
    QPushButton *button = m_ui->m_actionsButtonBox->addButton(text, QDialogButtonBox::ActionRole);
    button->setToolTip(toolTip);
    return button;
}

QTableWidget *FixedWidthManualDialog::table() const
{
    return m_ui->m_tableWidget;
}

FixedWidthPreviewWidget *FixedWidthManualDialog::preview() const
{
    return m_ui->m_previewWidget;
}

QList<int> FixedWidthManualDialog::widths() const
{
    QList<int> list;
    const int rows = m_ui->m_tableWidget->rowCount();
    list.reserve(rows);
    for (int row = 0; row < rows; ++row)
        list.append(width(row));
    return list;
}

int FixedWidthManualDialog::width(int row) const
{
    const auto *spinBox = qobject_cast<const QSpinBox *>(m_ui->m_tableWidget->cellWidget(row, 0));
    return spinBox ? spinBox->value() : 1;
}

// Collects the rows in ascending order without duplicates. The callers depend on the order:
// first() and last() are the ends of the selection, and removal runs backwards through the list.
QList<int> FixedWidthManualDialog::selectedRows() const
{
    const QTableWidget *table = m_ui->m_tableWidget;
    QList<int> rows;
    for (const QTableWidgetSelectionRange &range : table->selectedRanges()) {
        if (range.leftColumn() != 0 || range.rightColumn() != table->columnCount() - 1)
            continue;
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            if (!rows.contains(row))
                rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rebuilds the table with one row per width: a spin box in column 0 and read-only items for the
// start and end positions in columns 1 and 2. The table's signals are blocked meanwhile, so
// onSelectionChanged does not run on a half-built table.
void FixedWidthManualDialog::setWidths(const QList<int> &widths)
{
    const BusyCursor busy;
    QTableWidget *table = m_ui->m_tableWidget;
    {
        const UpdateBlocker blocker(table);
        const QSignalBlocker signalBlocker(table);
        table->setRowCount(widths.size());
        for (int row = 0; row < widths.size(); ++row) {
            table->setVerticalHeaderItem(row, new QTableWidgetItem(QStringLiteral("Column %1").arg(row + 1)));
            auto *spinBox = new QSpinBox;
            // The range comes before the value, since a new spin box stops at 99 and would cut a
            // larger width. Widths outside 1 to 9999 are moved to the nearest limit.
            spinBox->setRange(1, 9999);
            spinBox->setValue(widths.at(row));
            installMouseWheelFilter(spinBox);
            // Connected after setValue, so filling the rows does not run a full refresh for each
            // one.
            connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                    &FixedWidthManualDialog::onColWidthChange);
            table->setCellWidget(row, 0, spinBox);
            for (int column = 1; column <= 2; ++column) {
                auto *item = new QTableWidgetItem;
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                table->setItem(row, column, item);
            }
        }
        m_ui->m_columnsCountLabel->setText(QStringLiteral("Columns: %1").arg(widths.size()));
    }
    // One refresh for the whole rebuild, after the blockers have ended and all position items
    // exist.
    onColWidthChange();
}

// Recomputes the start and end of each column, counted from 1 with the end included. Widths 4, 2
// and 3 give 1 to 4, 5 to 6 and 7 to 9. It changes item texts but leaves the spin boxes in place,
// so it can run from a spin box's own signal.
void FixedWidthManualDialog::onColWidthChange()
{
    const BusyCursor busy;
    QTableWidget *table = m_ui->m_tableWidget;
    {
        const UpdateBlocker blocker(table);
        int start = 1;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (QTableWidgetItem *item = table->item(row, 1))
                item->setText(QString::number(start));
            start += width(row);
            if (QTableWidgetItem *item = table->item(row, 2))
                item->setText(QString::number(start - 1));
        }
    }
    // A changed width can allow or forbid a split, so the buttons are updated here as well as on
    // selection changes.
    onEnableButtons();
    m_ui->m_previewWidget->setWidths(widths());
    setWindowModified(true);
}

// A column of width 1 cannot be split, as one part would get 1 / 2 = 0, below the spin box
// minimum. Delete is off while the table has a single column.
void FixedWidthManualDialog::onEnableButtons()
{
    const QList<int> rows = selectedRows();
    const int count = m_ui->m_tableWidget->rowCount();
    m_mergeButton->setEnabled(rows.size() >= 2);
    m_splitButton->setEnabled(rows.size() == 1 && width(rows.first()) > 1);
    m_insertLeftButton->setEnabled(!rows.isEmpty());
    m_insertRightButton->setEnabled(!rows.isEmpty());
    m_deleteButton->setEnabled(!rows.isEmpty() && count > 1);
}

void FixedWidthManualDialog::onSelectionChanged()
{
    onEnableButtons();
    m_ui->m_previewWidget->setSelectedColumns(selectedRows());
}

// The table is rebuilt first because rowsToSelect refers to rows of the new table, which may not
// exist in the old one.
void FixedWidthManualDialog::applyWidths(const QList<int> &widths, const QList<int> &rowsToSelect)
{
    setWidths(widths);
    m_ui->m_tableWidget->clearSelection();
    for (const int row : rowsToSelect)
        selectRows(row, row);
    onEnableButtons();
}

// Adds the rows to the current selection, so callers that want a fresh one clear it first. A range
// reaching outside the table is ignored as a whole, not trimmed.
void FixedWidthManualDialog::selectRows(int first, int last)
{
    QTableWidget *table = m_ui->m_tableWidget;
    if (first < 0 || last >= table->rowCount())
        return;
    table->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, table->columnCount() - 1), true);
}

// The first selected column receives the sum and the others are removed, even if they are not
// adjacent. Widths 4, 2, 3 with rows 0 and 2 selected become 7, 2.
void FixedWidthManualDialog::onMergeClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.size() < 2)
        return;
    QList<int> list = widths();
    int sum = 0;
    for (const int row : rows)
        sum += list.at(row);
    list[rows.first()] = sum;
    // Removes from the back so that the remaining row numbers stay valid; row 0 is left out
    // because it holds the sum.
    for (int i = rows.size() - 1; i >= 1; --i)
        list.removeAt(rows.at(i));
    applyWidths(list, {rows.first()});
}

void FixedWidthManualDialog::onSplitClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.size() != 1)
        return;
    const int row = rows.first();
    QList<int> list = widths();
    const int old = list.at(row);
    // The left part takes the larger half of an odd width.
    list[row] = old / 2;
    // Inserting at the same row pushes the smaller half to the right: a width of 5 first becomes
    // 2, then 3, 2.
    list.insert(row, old - old / 2);
    applyWidths(list, {row, row + 1});
}

void FixedWidthManualDialog::onInsertLeftClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> list = widths();
    // The new column takes the place of the first selected one, so that row number is the one to
    // select.
    list.insert(rows.first(), 1);
    applyWidths(list, {rows.first()});
}

void FixedWidthManualDialog::onInsertRightClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> list = widths();
    // With the last row selected this equals the list size, which insert accepts as appending.
    list.insert(rows.last() + 1, 1);
    applyWidths(list, {rows.last() + 1});
}

void FixedWidthManualDialog::onDeleteClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> list = widths();
    for (int i = rows.size() - 1; i >= 0; --i)
        list.removeAt(rows.at(i));
    // Selects the column that moved into the first gap. If the deleted rows were at the end, that
    // row no longer exists and nothing is selected.
    applyWidths(list, {rows.first()});
}

// Selects the clicked column in the table; the table's selection signal then updates the preview.
// With shift, the selection grows to one unbroken run: rows 2 and 5 with a click on 3 give rows 2
// to 5. Without it, the click replaces the selection.
void FixedWidthManualDialog::onPreviewColClicked(int col, bool shift)
{
    QTableWidget *table = m_ui->m_tableWidget;
    if (shift) {
        QList<int> rows = selectedRows();
        if (rows.isEmpty()) {
            selectRows(col, col);
        } else {
            rows.append(col);
            std::sort(rows.begin(), rows.end());
            selectRows(rows.first(), rows.last());
        }
    } else {
        table->clearSelection();
        selectRows(col, col);
    }
    // Column 0 holds a spin box and no item, so the start position item serves as the scroll
    // target. It is null for a column outside the table.
    if (QTableWidgetItem *item = table->item(col, 1))
        table->scrollToItem(item, QAbstractItemView::EnsureVisible);
    // Scrolling to the item may also move the view sideways; this brings the width column back
    // into sight.
    table->horizontalScrollBar()->setValue(0);
}

void FixedWidthManualDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Fixed_width_format"), this);
}
