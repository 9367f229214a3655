/*
 * Carries out the row, cell and sizing operations shared by the table editors. Deleting, moving
 * and selecting work on whole rows, as selectedRows() defines them. onDel() and onClear() run
 * through changeRows(), which ends in one contentChanged(); the move methods do not emit it, so a
 * caller that wants a move reported has to do that itself. Widgets made by the two cell setters
 * forward their own changes to contentChanged(), which stays silent while the table's signals are
 * blocked.
 */
#include "ui/parameters/tablewidget.h"

#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/widgets/attentioncolor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

TableWidget::TableWidget(QWidget *parent, bool acceptDeleteKeys)
    : QTableWidget(parent), m_acceptDeleteKeys(acceptDeleteKeys)
{
    // The Maximum policy makes sizeHint() the upper limit of the height: the table may shrink but
    // not grow past it. A changed row count therefore needs updateGeometry().
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->setMinimumSectionSize(defaultRowHeight);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize());
    // Mouse events arrive at the viewport, keys and focus at the table.
    installEventFilter(this);
    viewport()->installEventFilter(this);
}

TableWidget::~TableWidget() = default;

QList<int> TableWidget::selectedRows() const
{
    QList<int> rows;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    for (const QTableWidgetSelectionRange &range : ranges) {
        // A range that leaves out the first or last column does not count, so selecting single
        // cells of a wider table yields no rows.
        if (range.leftColumn() != 0 || range.rightColumn() != columnCount() - 1)
            continue;
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.append(row);
    }
    // Ranges come in no promised order and may overlap; removeSelectedRows() needs ascending rows
    // without duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool TableWidget::isRowSelected(int row) const
{
    return selectedRows().contains(row);
}

QList<int> TableWidget::allRows() const
{
    QList<int> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        rows.append(row);
    return rows;
}

void TableWidget::clearCurrentCell()
{
    // Changing the current index can change the selection too, so the ranges are read before and
    // selected again after.
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    setCurrentIndex(QModelIndex());
    for (const QTableWidgetSelectionRange &range : ranges)
        setRangeSelected(range, true);
}

void TableWidget::removeAllRows()
{
    while (rowCount() > 0)
        removeRow(rowCount() - 1);
}

void TableWidget::removeSelectedRows()
{
    // Read before any row goes, because removing rows can move the current cell.
    const int row = currentRow();
    const int column = currentColumn();
    const QList<int> rows = selectedRows();
    // From the bottom up, so the numbers of the rows still to go stay valid: removing row 2 before
    // row 4 would then take the old row 5.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        removeRow(*it);
    setFocus();
    clearSelection();
    // The cursor stays at its row number or moves to the new last row: with row 4 current and rows
    // 3 and 4 of five removed, min(4, 2) gives 2. An emptied table, or no current row (-1), gives
    // a negative number and leaves no current cell.
    const int kept = std::min(row, rowCount() - 1);
    if (kept < 0) {
        setCurrentIndex(QModelIndex());
        return;
    }
    selectRow(kept);
    setCurrentCell(kept, column);
}

void TableWidget::onDel()
{
    changeRows(&TableWidget::removeSelectedRows);
}

void TableWidget::onClear()
{
    changeRows(&TableWidget::removeAllRows);
}

void TableWidget::changeRows(void (TableWidget::*change)())
{
    {
        // The blockers live in this inner scope so that they are gone before contentChanged() is
        // emitted below.
        SignalBlockerList blockers;
        blockers.add(this);
        (this->*change)();
    }
    updateGeometry();
    emit contentChanged();
}

void TableWidget::moveRowUp(int row)
{
    moveRowTo(row, row - 1);
}

void TableWidget::moveRowTo(int from, int to)
{
    // Moves go upwards only; a target of -1, as moveRowUp(0) asks for, changes nothing.
    if (to < 0 || from <= to || from >= rowCount())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    // Inserting first gives the cells a place to go. Moving row 3 to 1 puts the blank row at 1 and
    // the source at 4; removing row 4 at the end restores the row count.
    insertRow(to);
    // The row to move is now at from + 1.
    const int source = from + 1;
    // The column after the last copied span: a span of 3 from column 1 sets it to 4, so columns 2
    // and 3 do not set the span again.
    int spanEnd = 0;
    for (int column = 0; column < columnCount(); ++column) {
        // Every cell of a span reports it: copy it once, from its first cell.
        const int span = columnSpan(source, column);
        if (span > 1 && column >= spanEnd) {
            setSpan(to, column, 1, span);
            spanEnd = column + span;
        }
        if (QTableWidgetItem *item = takeItem(source, column)) {
            setItem(to, column, item);
        } else if (QWidget *widget = cellWidget(source, column)) {
            // Re-parented by the new cell; removing the old row then finds it gone.
            setCellWidget(to, column, widget);
        }
    }
    removeRow(source);
}

void TableWidget::moveSelectionUp()
{
    QList<int> moved;
    // Top to bottom, so a selected block keeps its order: of rows 2 and 3, row 2 goes to 1, then
    // row 3 to 2. Rows not yet visited keep their selection during a move, so it can be asked for
    // row by row.
    for (int row = 1; row < rowCount(); ++row) {
        if (isRowSelected(row)) {
            moveRowUp(row);
            moved.append(row - 1);
        }
    }
    selectRowsAfterMove(moved);
    if (!moved.isEmpty()) {
        if (QTableWidgetItem *lowest = item(moved.last(), 0))
            scrollToItem(lowest);
    }
}

void TableWidget::moveSelectionDown()
{
    QList<int> moved;
    // A row goes down by lifting the one below over it, and the block is taken from its bottom.
    // With rows 2 and 3 selected, row 4 is first lifted to 3, then from 3 to 2, which leaves the
    // block at 3 and 4.
    for (int row = rowCount() - 2; row >= 0; --row) {
        if (isRowSelected(row)) {
            moveRowUp(row + 1);
            moved.append(row + 1);
        }
    }
    selectRowsAfterMove(moved);
    if (!moved.isEmpty()) {
        // The list was filled from the bottom up, so its first entry is the lowest row. A row
        // without an item in column 0, such as one with just a cell widget there, is not scrolled
        // to.
        if (QTableWidgetItem *lowest = item(moved.first(), 0))
            scrollToItem(lowest);
    }
}

void TableWidget::selectRowsAfterMove(const QList<int> &rows)
{
    setFocus();
    clearSelection();
    // Adds to the selection, so separate rows end up selected together; the range spans all
    // columns, as selectedRows() requires.
    for (int row : rows)
        setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), true);
}

void TableWidget::emptyCell(int row, int column)
{
    if (QWidget *widget = cellWidget(row, column)) {
        removeCellWidget(row, column);
        // Deletion waits for the event loop, because the widget's own signal may have led here;
        // hiding it keeps it off the screen until then.
        widget->hide();
        widget->deleteLater();
    }
    // takeItem() hands over ownership, and deleting the null pointer of an empty cell does
    // nothing.
    delete takeItem(row, column);
}

QComboBox *TableWidget::setCellCombo(int row, int column, const QStringList &items, int currentIndex)
{
    emptyCell(row, column);
    auto *combo = new QComboBox(this);
    combo->setAttribute(Qt::WA_MacSmallSize);
    combo->addItems(items);
    // An index outside the list, such as -1, leaves the combo box on its first entry.
    if (currentIndex >= 0 && currentIndex < combo->count())
        combo->setCurrentIndex(currentIndex);
    setCellWidget(row, column, combo);
    installMouseWheelFilter(combo);
    // Connected after the start index is set, so building the cell does not report a change.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TableWidget::contentChanged);
    return combo;
}

SingleColumnFilteredWidget *TableWidget::setCellWidgetConnected(int row, int column, const QStringList &names,
                                                                const QStringList &samples, int index)
{
    emptyCell(row, column);
    auto *chooser = new SingleColumnFilteredWidget(this, true);
    chooser->setColumns(names, samples, index);
    setCellWidget(row, column, chooser);
    connect(chooser, &SingleColumnFilteredWidget::currentIndexChanged, this, &TableWidget::contentChanged);
    return chooser;
}

bool TableWidget::isColumnPopupOpen(int column) const
{
    for (int row = 0; row < rowCount(); ++row) {
        QWidget *widget = cellWidget(row, column);
        if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            if (combo->view() && combo->view()->isVisible())
                return true;
        } else if (const auto *chooser = qobject_cast<const SingleColumnFilteredWidget *>(widget)) {
            if (chooser->isPopupVisible())
                return true;
        }
    }
    return false;
}

void TableWidget::updateCellWidgetIcons()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (auto *chooser = qobject_cast<SingleColumnFilteredWidget *>(cellWidget(row, column)))
                chooser->updateIcons();
        }
    }
}

bool TableWidget::canMoveSelectionUp() const
{
    // Check this before moveSelectionUp(), which starts at row 1 and would drop a selected row 0
    // from the selection it restores.
    return rowCount() > 0 && selectedRowCount() > 0 && !isRowSelected(0);
}

bool TableWidget::canMoveSelectionDown() const
{
    return rowCount() > 0 && selectedRowCount() > 0 && !isRowSelected(lastRow());
}

int TableWidget::fullContentHeight() const
{
    const int headerHeight = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    int height = headerHeight + 2 * frameWidth();
    for (int row = 0; row < rowCount(); ++row)
        height += rowHeight(row);
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    // With a header of 30, rows of 32 and a frame of 1, the least height is 30 + 2 * (32 + 1) =
    // 96, which also leaves an empty table room for its hint.
    const int least = headerHeight + 2 * (verticalHeader()->defaultSectionSize() + frameWidth());
    height = std::max(height, least);
    const int screen = availableScreenHeight(this);
    // A screen height of 0 or less sets no upper limit.
    return screen > 0 ? std::min(height, screen) : height;
}

int TableWidget::preferredHeight() const
{
    // With a header of 30 and seven rows of 32, the result is 30 + 2 + 5 * 32 = 192, plus a
    // visible scroll bar.
    int height = horizontalHeader()->height() + 2;
    const int shown = std::min(rowCount(), 5);
    for (int row = 0; row < shown; ++row)
        height += rowHeight(row);
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    return height;
}

QSize TableWidget::sizeHint() const
{
    return QSize(QAbstractScrollArea::sizeHint().width(), fullContentHeight());
}

bool TableWidget::event(QEvent *event)
{
    // Qt sends ShortcutOverride before it looks for a matching shortcut; once accepted, the key
    // arrives as an ordinary key press.
    if (m_acceptDeleteKeys && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            event->accept();
            return true;
        }
    }
    return QTableWidget::event(event);
}

bool TableWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The event is just reported here and still goes on to the base class.
    if (isUserInteractionEvent(event))
        emit userInteraction();
    return QTableWidget::eventFilter(watched, event);
}

void TableWidget::paintEmptyTable(const QString &hint, bool withFrame)
{
    if (rowCount() > 0)
        return;
    // Painting on the viewport works only during its paint event, and has to follow the base
    // class's painting, which would otherwise cover the hint.
    drawTextInRect(viewport(), hint, false);
    if (withFrame && isEnabled())
        drawAttentionFrame(viewport(), viewport()->rect().adjusted(1, 1, -1, -1));
}
