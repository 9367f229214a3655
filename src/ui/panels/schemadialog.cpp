/*
 * Edits a copy of a schema: the constructor loads it into a two-column table and three combo
 * boxes, and schema() builds a new one from them, so the caller's schema changes only if it takes
 * that result. While the dialog is open the table is the only store of names and fill values.
 * Slots that change rows end in rowsChanged(), which refreshes the buttons and marks the window
 * modified. Moving, sorting and accepting first clear the current cell, so that a cell still being
 * edited is committed before its row is read or moved.
 */
#include "ui/panels/schemadialog.h"

#include "core/busycursor.h"
#include "core/clipboarddata.h"
#include "core/dataset.h"
#include "core/delimitedline.h"
#include "core/messagebox.h"
#include "core/theme.h"
#include "core/windowutils.h"
#include "ui/parameters/tablewidget.h"
#include "ui/widgets/helptopics.h"
#include "ui/widgets/tips.h"

#include "ui_schemadialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

// The geometry key of this dialog, shared by no other.
const QString geometryKey = QStringLiteral("sample_dialog_setting");
enum Column { NameColumn = 0, ValueColumn = 1 };

// A cell without an item reads as an empty string, so callers need no null check.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

SchemaDialog::SchemaDialog(QWidget *parent, const Schema &schema, const QStringList &inputColumnNames)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::SchemaDialog>()), m_inputColumnNames(inputColumnNames)
{
    const BusyCursor busy;
    m_ui->setupUi(this);
    m_ui->m_hLayout->setSpacing(4);
    const QList<QPair<QToolButton *, const char *>> icons{
        {m_ui->m_importToolButton, "document-corner-arrow-right-circle_2@2x.png"},
        {m_ui->m_addToolButton, "add-button@2x.png"},
        {m_ui->m_upToolButton, "arrow-up@2x.png"},
        {m_ui->m_downToolButton, "arrow-down@2x.png"},
        {m_ui->m_sortAscendingToolButton, "sort-down@2x.png"},
        {m_ui->m_sortDescendingToolButton, "sort-up@2x.png"},
        {m_ui->m_delToolButton, "remove-button@2x.png"},
        {m_ui->m_copyToolButton, "clipboard-arrow-right-circle_2@2x.png"},
        {m_ui->m_pasteToolButton, "clipboard-arrow-right-circle@2x.png"},
        {m_ui->m_clearToolButton, "cancel@2x.png"},
    };
    for (const auto &icon : icons)
        icon.first->setIcon(themedIcon(QLatin1String(icon.second)));
    // The schema stores these three actions as combo box positions, and schema() reads them back
    // the same way. Reordering the entries in the form would change what existing schemas mean.
    m_ui->m_missingColsComboBox->setCurrentIndex(schema.missingCols);
    m_ui->m_reorderedColsComboBox->setCurrentIndex(schema.reorderCols);
    m_ui->m_extraColsComboBox->setCurrentIndex(schema.extraCols);

    TableWidget *table = m_ui->m_tableWidget;
    table->setColumnCount(2);
    table->setRowCount(0);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setHorizontalHeaderLabels({QStringLiteral("Expected columns"), QStringLiteral("Missing column value")});
    // A new schema starts from the columns the input has.
    if (!schema.columnNames.isEmpty())
        insertRows(schema.columnNames, schema.missingValues, false);
    else if (!schema.inUse)
        insertRows(m_inputColumnNames, {}, false);
    table->setTabKeyNavigation(false);
    // Both slots are called by hand because their signals are connected only further down;
    // otherwise the buttons and the value column would keep the form's initial state.
    onUpdateButtons();
    onUpdateTableCols();
    m_ui->m_importToolButton->setEnabled(!m_inputColumnNames.isEmpty());

    connect(m_ui->m_importToolButton, &QToolButton::clicked, this, &SchemaDialog::onImportClicked);
    connect(m_ui->m_addToolButton, &QToolButton::clicked, this, &SchemaDialog::onAddClicked);
    connect(m_ui->m_upToolButton, &QToolButton::clicked, this, &SchemaDialog::onUpClicked);
    connect(m_ui->m_downToolButton, &QToolButton::clicked, this, &SchemaDialog::onDownClicked);
    connect(m_ui->m_sortAscendingToolButton, &QToolButton::clicked, this, &SchemaDialog::onSortAscendingClicked);
    connect(m_ui->m_sortDescendingToolButton, &QToolButton::clicked, this, &SchemaDialog::onSortDescendingClicked);
    connect(m_ui->m_delToolButton, &QToolButton::clicked, this, &SchemaDialog::onDelClicked);
    connect(m_ui->m_copyToolButton, &QToolButton::clicked, this, &SchemaDialog::onCopyClicked);
    connect(m_ui->m_pasteToolButton, &QToolButton::clicked, this, &SchemaDialog::onPasteClicked);
    connect(m_ui->m_clearToolButton, &QToolButton::clicked, this, &SchemaDialog::onClearClicked);
    connect(table, &QTableWidget::itemSelectionChanged, this, &SchemaDialog::onUpdateButtons);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::helpRequested, this, &SchemaDialog::onHelpRequested);
    connect(m_ui->m_missingColsComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SchemaDialog::onUpdateTableCols);
    // Connected after the combo boxes and the table have been filled, so loading the schema does
    // not count as an edit.
    for (QComboBox *combo : {m_ui->m_missingColsComboBox, m_ui->m_reorderedColsComboBox, m_ui->m_extraColsComboBox})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SchemaDialog::onModified);
    connect(table, &QTableWidget::itemChanged, this, &SchemaDialog::onModified);

    restoreWindowGeometry(this, geometryKey);
    setWindowModified(false);
}

// m_ui is destroyed before the QDialog base tears down the child widgets. A late signal from the
// table that still reached onUpdateButtons() would use a form that is gone, hence the disconnect
// first.
SchemaDialog::~SchemaDialog()
{
    // An open cell editor commits when the base class hides the table.
    disconnectChildren(this);
    saveWindowGeometry(this, geometryKey);
}

TableWidget *SchemaDialog::table() const
{
    return m_ui->m_tableWidget;
}

QComboBox *SchemaDialog::missingColsCombo() const
{
    return m_ui->m_missingColsComboBox;
}

QComboBox *SchemaDialog::reorderedColsCombo() const
{
    return m_ui->m_reorderedColsComboBox;
}

QComboBox *SchemaDialog::extraColsCombo() const
{
    return m_ui->m_extraColsComboBox;
}

// Looks a button up by its object name in the form; an unknown name gives null.
QToolButton *SchemaDialog::toolButton(const char *objectName) const
{
    return findChild<QToolButton *>(QLatin1String(objectName));
}

void SchemaDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero timer runs the tip once control is back in the event loop, after this show event
    // has been handled.
    QTimer::singleShot(0, this, &SchemaDialog::onShowTip);
}

void SchemaDialog::onShowTip()
{
    showTipOnce(m_ui->m_tableWidget, nullptr, TipKeys::useSchema, QStringLiteral("Use schema"),
                QStringLiteral("Use a schema to handle changes to columns in the input."));
}

// Reads the rows from top to bottom, so row order becomes column order and both lists have one
// entry per row. Fill values are read even while their column is hidden.
Schema SchemaDialog::schema() const
{
    const TableWidget *table = m_ui->m_tableWidget;
    Schema result;
    for (int row = 0; row < table->rowCount(); ++row) {
        result.columnNames.append(cellText(table, row, NameColumn));
        result.missingValues.append(cellText(table, row, ValueColumn));
    }
    result.missingCols = m_ui->m_missingColsComboBox->currentIndex();
    result.reorderCols = m_ui->m_reorderedColsComboBox->currentIndex();
    result.extraCols = m_ui->m_extraColsComboBox->currentIndex();
    // Use is derived from the rows alone: accepting an empty table yields a schema that is not in
    // use, whatever the combo boxes say.
    result.inUse = !result.columnNames.isEmpty();
    return result;
}

void SchemaDialog::accept()
{
    TableWidget *table = m_ui->m_tableWidget;
    // Leaving the current cell commits an open editor, so the loop below checks the text the user
    // last typed.
    table->clearCurrentCell();
    for (int row = 0; row < table->rowCount(); ++row) {
        // Spaces are a name: the schema compares names as they are.
        if (!cellText(table, row, NameColumn).isEmpty())
            continue;
        warningBox(this, QStringLiteral("Column names in the schema cannot be blank."));
        table->clearSelection();
        table->selectRow(row);
        table->scrollToItem(table->item(row, NameColumn));
        table->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

// The new rows go in as one block, in the order of names. With rows 1 and 3 selected the block
// starts at row 4; with no selection it goes to the end. The values list may be shorter than
// names, or empty: value(i) gives an empty string for what is lacking.
void SchemaDialog::insertRows(const QStringList &names, const QStringList &values, bool select)
{
    TableWidget *table = m_ui->m_tableWidget;
    const QList<int> selected = table->selectedRows();
    int position = selected.isEmpty() ? table->rowCount() : selected.last() + 1;
    const int first = position;
    // The old selection has already been read into position, so it can go; only the new block
    // should end up selected.
    table->clearSelection();
    table->clearCurrentCell();
    for (int i = 0; i < names.size(); ++i) {
        table->insertRow(position);
        table->setItem(position, NameColumn, new QTableWidgetItem(names.at(i)));
        table->setItem(position, ValueColumn, new QTableWidgetItem(values.value(i)));
        ++position;
    }
    // An empty list must stop here, because position would still equal first and the range would
    // end before it starts.
    if (!select || names.isEmpty())
        return;
    table->setRangeSelected(QTableWidgetSelectionRange(first, 0, position - 1, table->columnCount() - 1), true);
    table->scrollToItem(table->item(first, NameColumn));
    table->setFocus(Qt::OtherFocusReason);
}

void SchemaDialog::rowsChanged()
{
    onUpdateButtons();
    // Set here rather than left to itemChanged, which a removal of rows does not raise and
    // sortRows() blocks.
    setWindowModified(true);
}

void SchemaDialog::onImportClicked()
{
    // Import replaces the whole table, so fill values typed earlier are lost along with the names.
    m_ui->m_tableWidget->removeAllRows();
    insertRows(m_inputColumnNames, {}, false);
    rowsChanged();
}

void SchemaDialog::onAddClicked()
{
    // Adds one row with a blank name, which accept() refuses until it is filled in.
    insertRows({QString()}, {}, true);
    rowsChanged();
}

void SchemaDialog::onUpClicked()
{
    // Commits an open cell editor while its row is still in place, before the selected rows move.
    m_ui->m_tableWidget->clearCurrentCell();
    m_ui->m_tableWidget->moveSelectionUp();
    rowsChanged();
}

void SchemaDialog::onDownClicked()
{
    m_ui->m_tableWidget->clearCurrentCell();
    m_ui->m_tableWidget->moveSelectionDown();
    rowsChanged();
}

// Sorts copies of the rows as name and value pairs, so each fill value stays with its name, then
// writes the texts back into the existing items. Names compare by character code: "B" comes before
// "a", and "10" before "9".
void SchemaDialog::sortRows(Qt::SortOrder order)
{
    TableWidget *table = m_ui->m_tableWidget;
    table->clearCurrentCell();
    QList<QPair<QString, QString>> rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append({cellText(table, row, NameColumn), cellText(table, row, ValueColumn)});
    // Descending order swaps the operands instead of reversing the result, so rows with equal
    // names keep their order both ways: a=1, a=2, b=3 becomes b=3, a=1, a=2.
    std::stable_sort(rows.begin(), rows.end(), [order](const auto &a, const auto &b) {
        return order == Qt::AscendingOrder ? a.first < b.first : b.first < a.first;
    });
    // Keeps the writes below from raising itemChanged for every cell. The model still notifies the
    // view, so the new texts are drawn; the callers report the change once through rowsChanged().
    const QSignalBlocker blocker(table);
    for (int row = 0; row < rows.size(); ++row) {
        // Needs an item in both cells of the row, which insertRows() provides.
        table->item(row, NameColumn)->setText(rows.at(row).first);
        table->item(row, ValueColumn)->setText(rows.at(row).second);
    }
}

void SchemaDialog::onSortAscendingClicked()
{
    sortRows(Qt::AscendingOrder);
    rowsChanged();
}

void SchemaDialog::onSortDescendingClicked()
{
    sortRows(Qt::DescendingOrder);
    rowsChanged();
}

void SchemaDialog::onDelClicked()
{
    m_ui->m_tableWidget->removeSelectedRows();
    rowsChanged();
}

void SchemaDialog::onCopyClicked()
{
    QStringList names;
    for (int row = 0; row < m_ui->m_tableWidget->rowCount(); ++row)
        names.append(cellText(m_ui->m_tableWidget, row, NameColumn));
    // The names go out as one comma-delimited line, the form onPasteClicked() reads; fill values
    // are not copied.
    QApplication::clipboard()->setText(joinDelimitedLine(names, QStringLiteral(","), 0));
}

void SchemaDialog::onPasteClicked()
{
    QString text = mimeDataText(QApplication::clipboard()->mimeData());
    // The stream works through a pointer to the string, so text has to be a named variable that
    // outlives the stream.
    QTextStream stream(&text, QIODevice::ReadOnly);
    const Dataset pasted(stream, QLatin1Char(','), 0, false, false, true);
    if (!pasted.hasRows())
        return;
    // Only the first parsed row is used, one name per field. The fill values start empty, and the
    // new rows are left selected so that they can be moved or deleted together.
    insertRows(pasted.constRow(DataIndex(0)), {}, true);
    rowsChanged();
}

void SchemaDialog::onClearClicked()
{
    m_ui->m_tableWidget->removeAllRows();
    rowsChanged();
}

// Works from the table's current rows and selection, so it must run after either changes:
// selection changes arrive by signal, row changes through rowsChanged().
void SchemaDialog::onUpdateButtons()
{
    const TableWidget *table = m_ui->m_tableWidget;
    const bool hasRows = table->rowCount() > 0;
    m_ui->m_upToolButton->setEnabled(table->canMoveSelectionUp());
    m_ui->m_downToolButton->setEnabled(table->canMoveSelectionDown());
    m_ui->m_sortAscendingToolButton->setEnabled(hasRows);
    m_ui->m_sortDescendingToolButton->setEnabled(hasRows);
    m_ui->m_copyToolButton->setEnabled(hasRows);
    m_ui->m_clearToolButton->setEnabled(hasRows);
    m_ui->m_delToolButton->setEnabled(table->selectedRowCount() > 0);
}

void SchemaDialog::onUpdateTableCols()
{
    // Fill values are shown only for the first choice of the missing columns action. Hiding the
    // column keeps its texts, so they return when that choice is picked again.
    m_ui->m_tableWidget->setColumnHidden(ValueColumn, m_ui->m_missingColsComboBox->currentIndex() != 0);
}

void SchemaDialog::onModified()
{
    setWindowModified(true);
}

void SchemaDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Schemas"), this);
}
