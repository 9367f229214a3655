/*
 * Displays a dataset in a read-only table and offers copying, filtering, navigation and detail
 * windows on it. setDataset() creates the model and has to come before filters, colours and
 * switches, which use it unchecked. refresh() resets the model, fits the columns and keeps the
 * scroll position while the node goes out of date and is updated. Filters hide rows and columns in
 * the view and leave the model alone, so navigation and copying skip hidden cells here. Long
 * filter passes let events through and stop when a newer one has started.
 */
#include "ui/views/datatableview.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/messagebox.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "core/unicodecharacters.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "ui/views/colfrequenciesdialog.h"
#include "ui/views/datasetclipboard.h"
#include "ui/views/datatablemodel.h"
#include "ui/widgets/rowvaluesdialog.h"
#include "ui/widgets/tips.h"
#include "ui/widgets/valuedialog.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPointer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>

#include <limits>

namespace {

// Above this many selected cells the summary gives the count alone; above this many rows, whole
// selected columns get no summary.
const int maxSummaryCells = 100000;
const int maxSummaryRows = 100000;
// A filter over many rows lets the window repaint at least this often.
const qint64 filterEventIntervalMs = 200;

} // namespace

DataTableView::DataTableView(QWidget *parent, bool withFilterActions)
    : QTableView(parent), m_filterActions(withFilterActions), m_noDataText(QStringLiteral("No data"))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    // The font comes before updateRowHeight(), which measures it.
    if (const Settings *store = settings())
        setFont(store->dataFont());
    updateRowHeight();

    setAlternatingRowColors(true);
    // copySelection() relies on this mode: the selection is one rectangle.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    // The long help text is set only while the stored session count is below 3.
    if (settings() && settings()->sessions() < 3) {
        setToolTip(QStringLiteral("Data values.\nSelect cell(s) and %1+C to copy to clipboard.\n"
                                  "Double click the header on the left of a row to display the row "
                                  "values in a new window.\nDouble click the header on the top of a "
                                  "column to display the most frequent column values in a new window.")
                       .arg(QStringLiteral("Ctrl")));
    }
    keepHeaderSizes();
    // With this policy the headers report a right click by signal, so the menus are built in this
    // class.
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(verticalHeader(), &QWidget::customContextMenuRequested, this,
            &DataTableView::onVerticalHeaderRightClicked);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &DataTableView::onHorizontalHeaderRightClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            &DataTableView::onHeaderSectionResized);
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &DataTableView::onVerticalHeaderDoubleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &DataTableView::onHorizontalHeaderDoubleClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &DataTableView::onDoubleClicked);
    // Column widths fit once a resize ends, when the mouse button is let go.
    qApp->installEventFilter(this);
}

DataTableView::~DataTableView()
{
    // The filter was set on the whole application, so it sees events of other widgets until it is
    // removed.
    qApp->removeEventFilter(this);
}

void DataTableView::setDataset(const Dataset *dataset, Node *node, const Dataset *upstreamDataset)
{
    const BusyCursor busy;
    // The view is the model's parent and deletes it with itself.
    m_model = new DataTableModel(this, dataset, node, upstreamDataset);
    setModel(m_model);
    // setModel() creates a new selection model, so the connection has to be made after it, again
    // for each dataset.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DataTableView::selectedDataCellsChanged);
}

void DataTableView::keepHeaderSizes()
{
    // The present size becomes the minimum, so that the headers do not shrink when a reset leaves
    // them with nothing to show.
    horizontalHeader()->setMinimumHeight(horizontalHeader()->height());
    verticalHeader()->setMinimumWidth(verticalHeader()->width());
}

void DataTableView::refresh()
{
    if (!m_model)
        return;
    {
        // The block ends the busy cursor and the blocker before the signals go out and a tip may
        // open.
        const BusyCursor busy;
        const UpdateBlocker blocker(this);
        // Saved once when the data goes out of date, since the reset below empties the table and
        // the scroll bars lose their position. Disarming keeps a second refresh in that state from
        // storing the lost position over the good one: 500 stays saved until an up-to-date refresh
        // restores it.
        if (m_scrollRestoreArmed && m_model->nodeState() == int(ItemStatus::NeedsUpdating)) {
            m_savedHorizontalScroll = horizontalScrollBar()->value();
            m_savedVerticalScroll = verticalScrollBar()->value();
            m_scrollRestoreArmed = false;
        }
        m_model->reset();
        keepHeaderSizes();
        const bool hasColumns = !m_model->hasNoColumns();
        horizontalHeader()->setVisible(hasColumns);
        verticalHeader()->setVisible(hasColumns);
        updateGeometry();
        fitColumnWidths();
        if (m_model->nodeState() == int(ItemStatus::UpToDate)) {
            // The scroll bars clamp a value to their range, so pending layout work has to run
            // before the old position can be set.
            QCoreApplication::processEvents();
            horizontalScrollBar()->setValue(m_savedHorizontalScroll);
            verticalScrollBar()->setValue(m_savedVerticalScroll);
            m_scrollRestoreArmed = true;
        }
    }
    // The reset has dropped the current cell, so an old change message no longer applies.
    emit changeMessage(QString());
    if (m_model->hasVerifyResults()) {
        showTipOnce(this, nullptr, TipKeys::hoverVerification, QStringLiteral("Verification"),
                    QStringLiteral("Hover over a cell for details on verification fails."));
    } else if (m_model->supportsDrilldown()) {
        showTipOnce(this, nullptr, TipKeys::drilldown, QStringLiteral("Drilldown"),
                    QStringLiteral("Double click on a cell to drilldown to the original data.\n"
                                   "You may need to check 'allow drilldown' above."));
    }
    emit selectedDataCellsChanged();
}

void DataTableView::setHighlightChanges(bool on)
{
    m_model->setHighlightChanges(on);
}

void DataTableView::setShowVerification(bool on)
{
    m_model->setShowVerification(on);
}

void DataTableView::setShowWhitespace(bool on)
{
    m_model->setShowWhitespace(on);
    // Visible whitespace can change the width of the texts.
    fitColumnWidths();
}

QColor DataTableView::changedColor() const
{
    return m_model->changedColor();
}

void DataTableView::setChangedColor(const QColor &color)
{
    m_model->setChangedColor(color);
}

QColor DataTableView::verifyFailErrorColor() const
{
    return m_model->verifyFailErrorColor();
}

void DataTableView::setVerifyFailErrorColor(const QColor &color)
{
    m_model->setVerifyFailErrorColor(color);
}

QColor DataTableView::verifyFailWarningColor() const
{
    return m_model->verifyFailWarningColor();
}

void DataTableView::setVerifyFailWarningColor(const QColor &color)
{
    m_model->setVerifyFailWarningColor(color);
}

QColor DataTableView::verifyFailInfoColor() const
{
    return m_model->verifyFailInfoColor();
}

void DataTableView::setVerifyFailInfoColor(const QColor &color)
{
    m_model->setVerifyFailInfoColor(color);
}

void DataTableView::setMarkedRows(const QSet<int> &rows, const QColor &foreground,
                                  const QColor &background)
{
    m_model->setMarkedRows(rows, foreground, background);
}

void DataTableView::updateRowHeight()
{
    // Padding counts above and below: a font height of 16 with the fallback of 10 gives rows of
    // 36.
    const int padding = settings() ? settings()->dataFontVerticalPadding() : 10;
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2 * padding);
}

QString DataTableView::overlayText() const
{
    if (!m_model)
        return QString();
    // The state is checked before the counts, because the model reports no rows while an update is
    // due or running and 'No rows' would be wrong then. The size check precedes the row check for
    // the same reason.
    switch (m_model->nodeState()) {
    case int(ItemStatus::NeedsUpdating):
        return isAutoRunChecked() ? QStringLiteral("Awaiting update") : QStringLiteral("Run to update");
    case int(ItemStatus::Updating):
        return QStringLiteral("Processing...");
    default:
        break;
    }
    if (m_model->isTooBig())
        return m_model->tooBigText();
    if (m_model->hasNoColumns())
        return m_noDataText;
    if (m_model->rowCount() == 0)
        return QStringLiteral("No rows");
    return QString();
}

void DataTableView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // Drawn after the table so that the text lies on top of it.
    drawTextInRect(viewport(), overlayText(), false);
}

// Lets pending events run during a long loop. False tells the caller to return at once without
// touching the view: it may have been deleted, a newer filter may have started, or the row count
// may have changed.
bool DataTableView::keepResponsive(QElapsedTimer &clock, int generation, int rows)
{
    if (clock.elapsed() < filterEventIntervalMs)
        return true;
    // User input waits: nothing may remove the view or edit its item meanwhile.
    const QPointer<DataTableView> guard(this);
    // An event handled here can call back into this class, including applyFilter() and refresh().
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    clock.restart();
    // A filter started meanwhile (after a run refreshed the view) takes over.
    return guard && generation == m_filterGeneration && rows == m_model->rowCount();
}

void DataTableView::applyFilter(const QString &text, DataTableFilterMode mode)
{
    // The number identifies this pass. If pass 5 is running and an event starts pass 6, pass 5
    // finds 6 in m_filterGeneration and stops without emitting the signals at the end.
    const int generation = ++m_filterGeneration;
    if (text.isEmpty()) {
        clearFilter();
        return;
    } else if (mode == DataTableFilterMode::RowData) {
        QElapsedTimer clock;
        clock.start();
        for (int row = 0, rows = m_model->rowCount(); row < rows; ++row) {
            const bool hide = !m_model->rowContains(row, text, Qt::CaseInsensitive);
            // setRowHidden() is called for real changes only, as it costs the view layout work.
            if (hide != isRowHidden(row))
                setRowHidden(row, hide);
            // Raised before the loop can be broken off, so that clearFilter() still knows of rows
            // hidden by an unfinished pass.
            m_rowsFiltered = m_rowsFiltered || hide;
            // The clock is read at every 1024th row, which is cheap; events run only when the
            // interval has passed as well.
            if (row % 1024 == 0 && !keepResponsive(clock, generation, rows))
                return;
        }
    } else if (mode == DataTableFilterMode::ColumnName || mode == DataTableFilterMode::ColumnData) {
        const QStringList names = m_model->columnNames();
        QElapsedTimer clock;
        clock.start();
        for (int column = 0, columns = m_model->columnCount(); column < columns; ++column) {
            // Asked before each column, since searching one column can mean reading all its rows.
            if (!keepResponsive(clock, generation, m_model->rowCount()))
                return;
            // value() gives an empty text, not an error, for a column without a name.
            const bool found = mode == DataTableFilterMode::ColumnName
                ? containsText(names.value(column), text, Qt::CaseInsensitive)
                : m_model->columnContains(column, text, Qt::CaseInsensitive);
            if (found == isColumnHidden(column))
                setColumnHidden(column, !found);
            m_columnsFiltered = m_columnsFiltered || !found;
        }
    }
    // Tells the view to lay itself out again, and listeners that the visible cells may have
    // changed.
    emit m_model->layoutChanged();
    emit selectedDataCellsChanged();
}

void DataTableView::clearFilter()
{
    // A new number also stops a filter pass that is waiting in keepResponsive().
    const int generation = ++m_filterGeneration;
    if (m_columnsFiltered) {
        for (int column = 0, columns = m_model->columnCount(); column < columns; ++column) {
            if (isColumnHidden(column))
                setColumnHidden(column, false);
        }
        m_columnsFiltered = false;
    }
    if (m_rowsFiltered) {
        QElapsedTimer clock;
        clock.start();
        for (int row = 0, rows = m_model->rowCount(); row < rows; ++row) {
            if (isRowHidden(row))
                setRowHidden(row, false);
            if (row % 1024 == 0 && !keepResponsive(clock, generation, rows))
                return;
        }
        // Cleared only after a complete pass; if the loop was broken off, the flag stays set and a
        // later call shows the remaining rows.
        m_rowsFiltered = false;
    }
    emit m_model->layoutChanged();
    emit selectedDataCellsChanged();
}

void DataTableView::goToNextChange()
{
    goToChange(true);
}

void DataTableView::goToPrevChange()
{
    goToChange(false);
}

void DataTableView::goToChange(bool forward)
{
    if (!m_model || m_model->hasNoColumns())
        return;
    QModelIndex found = currentIndex();
    // The model knows nothing of hidden rows and columns, so hidden hits are skipped here. The
    // search ends at the first or last cell and leaves the current cell as it was when nothing is
    // found.
    do {
        found = forward ? m_model->nextChange(found) : m_model->previousChange(found);
    } while (found.isValid() && isIndexHidden(found));
    if (!found.isValid())
        return;
    setCurrentIndex(found);
    scrollTo(found, QAbstractItemView::EnsureVisible);
    setFocus();
}

void DataTableView::goToNextMarkedRow()
{
    goToMarkedRow(true);
}

void DataTableView::goToPrevMarkedRow()
{
    goToMarkedRow(false);
}

void DataTableView::goToMarkedRow(bool forward)
{
    if (!m_model || m_model->hasNoColumns() || !m_model->hasMarkedRows())
        return;
    QModelIndex found = currentIndex();
    do {
        found = forward ? m_model->nextMarkedRow(found) : m_model->previousMarkedRow(found);
    } while (found.isValid() && isRowHidden(found.row()));
    if (!found.isValid())
        return;
    setCurrentIndex(found);
    const QItemSelection row(m_model->index(found.row(), 0),
                             m_model->index(found.row(), m_model->columnCount() - 1));
    // setCurrentIndex() selected one cell; the selection now becomes the whole row.
    selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
    // scrollTo() may move the table sideways as well, so the horizontal position is put back
    // afterwards. The target has to be a visible column; the loop stops at the last one even if
    // all are hidden.
    const int horizontal = horizontalScrollBar()->value();
    int firstVisible = 0;
    while (firstVisible < m_model->columnCount() - 1 && isColumnHidden(firstVisible))
        ++firstVisible;
    scrollTo(m_model->index(found.row(), firstVisible), QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(horizontal);
    setFocus();
}

void DataTableView::currentChanged(const QModelIndex &current, const QModelIndex &)
{
    // The base is not called on purpose: it would scroll to the cell by itself.
    if (!m_model || !m_model->highlightChanges())
        return;
    // Stays empty for a cell that is unchanged or has no upstream counterpart, and the emit then
    // clears the earlier message.
    QString message;
    const Dataset *upstream = m_model->upstreamDataset();
    if (current.isValid() && upstream && current.row() < upstream->rowCount()
        && current.column() < upstream->columnCount()) {
        QString shown = m_model->cellText(current.row(), current.column());
        QString before = upstream->cell(DataIndex(current.row()), DataIndex(current.column()));
        if (m_model->showWhitespace()) {
            showInvisibleCharacters(shown);
            showInvisibleCharacters(before);
        }
        if (before != shown)
            message = QStringLiteral("'%1'->'%2'").arg(clipText(before, 75, true), clipText(shown, 75, true));
    }
    emit changeMessage(message);
}

void DataTableView::copySelection(bool withHeader, bool withRows)
{
    const QModelIndex current = currentIndex();
    if (!m_model || !selectionModel() || !selectionModel()->hasSelection() || !current.isValid())
        return;
    const QItemSelectionModel *selection = selectionModel();
    auto selected = [this, selection](int row, int column) {
        return selection->isSelected(m_model->index(row, column));
    };
    // The selection is one rectangle, so walking from the current cell along its row and column
    // finds the edges. With cells (2, 1) to (4, 3) selected and (3, 2) current, left is 1, right
    // 3, top 2 and bottom 4.
    int left = current.column();
    while (left > 0 && selected(current.row(), left - 1))
        --left;
    int right = current.column();
    while (right < m_model->columnCount() - 1 && selected(current.row(), right + 1))
        ++right;
    int top = current.row();
    while (top > 0 && selected(top - 1, current.column()))
        --top;
    int bottom = current.row();
    while (bottom < m_model->rowCount() - 1 && selected(bottom + 1, current.column()))
        ++bottom;

    // Hidden columns and rows can lie inside the rectangle but are not copied. Without rows the
    // list stays empty, so a header-only copy has 0 cells and is not asked about.
    QList<int> columns;
    for (int column = left; column <= right; ++column) {
        if (!isColumnHidden(column))
            columns.append(column);
    }
    QList<int> rows;
    if (withRows) {
        for (int row = top; row <= bottom; ++row) {
            if (!isRowHidden(row))
                rows.append(row);
        }
    }
    if (!confirmLargeCopy(this, rows.size(), columns.size()))
        return;

    // A dataset of just the selected cells, so that toMimeData() treats it like a full one.
    Dataset block;
    block.setColumnCount(columns.size());
    block.setRowCount(rows.size());
    if (withHeader) {
        QStringList names;
        for (const int column : qAsConst(columns))
            names.append(m_model->columnName(column));
        block.setHeader(names);
        block.setHasHeader(true);
    } else {
        block.setHasHeader(false);
    }
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns.size(); ++column)
            block.setValue(DataIndex(row), DataIndex(column),
                           m_model->cellText(rows.at(row), columns.at(column)));
    }
    const int format = settings() ? settings()->copyDataAs() : 0;
    QApplication::clipboard()->setMimeData(block.toMimeData(format));
}

QString DataTableView::selectionSummary() const
{
    if (!m_model || !selectionModel() || !selectionModel()->hasSelection())
        return QString();
    const QItemSelectionModel *selection = selectionModel();
    // With whole columns of a large dataset selected, the summary is left out.
    if (m_model->rowCount() > maxSummaryRows
        && !selection->selectedColumns(currentIndex().row()).isEmpty())
        return QString();
    // Counted and read block by block: a list of every selected cell would
    // take seconds and gigabytes for a block over millions of rows.
    const QItemSelection blocks = selection->selection();
    qint64 count = 0;
    for (const QItemSelectionRange &block : blocks)
        count += qint64(block.width()) * block.height();
    // A single cell needs no summary.
    if (count < 2)
        return QString();

    QStringList parts{QStringLiteral("Selected: %1").arg(formatInt(count, true))};
    if (count <= maxSummaryCells) {
        int empty = 0;
        int numeric = 0;
        double sum = 0.0;
        // Start values that the first number replaces; lowest() is used because min() of a double
        // is the smallest positive normal one.
        double minimum = std::numeric_limits<double>::max();
        double maximum = std::numeric_limits<double>::lowest();
        for (const QItemSelectionRange &block : blocks) {
            for (int row = block.top(); row <= block.bottom(); ++row) {
                for (int column = block.left(); column <= block.right(); ++column) {
                    const QString text = m_model->cellText(row, column);
                    // Cells '2', '4', '' and 'x' give Empty 1, Numeric 2, Sum 6, Average 3, Min 2
                    // and Max 4; 'x' counts only in the total.
                    if (text.isEmpty()) {
                        ++empty;
                        continue;
                    }
                    bool ok = false;
                    const double value = textToDouble(text, false, false, &ok);
                    if (!ok)
                        continue;
                    ++numeric;
                    sum += value;
                    minimum = qMin(minimum, value);
                    maximum = qMax(maximum, value);
                }
            }
        }
        auto number = [](double value) { return formatDouble(value, true, 3, true); };
        parts << QStringLiteral("Empty: %1").arg(formatInt(empty, true))
              << QStringLiteral("Numeric: %1").arg(formatInt(numeric, true));
        if (numeric > 0) {
            parts << QStringLiteral("Sum: %1").arg(number(sum));
            // With a sum of 0 the average is left out.
            if (sum != 0.0)
                parts << QStringLiteral("Average: %1").arg(number(sum / numeric));
            parts << QStringLiteral("Min: %1").arg(number(minimum))
                  << QStringLiteral("Max: %1").arg(number(maximum));
        }
    }
    return clipText(parts.join(QLatin1Char(' ')), 100, true);
}

QString DataTableView::singleSelectedText() const
{
    if (!m_model || !selectionModel())
        return QString();
    // Several selected cells give no text, which the callers treat like an empty cell.
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.size() != 1)
        return QString();
    return m_model->cellText(cells.first().row(), cells.first().column());
}

void DataTableView::onFilterRowContains()
{
    // The full text is read again here, as the menu shows a clipped one.
    const QString text = singleSelectedText();
    if (!text.isEmpty())
        emit filterRowColContains(text, true);
}

void DataTableView::onFilterColContains()
{
    const QString text = singleSelectedText();
    if (!text.isEmpty())
        emit filterRowColContains(text, false);
}

void DataTableView::onCopySelectedWithHeader()
{
    copySelection(true, true);
}

void DataTableView::onCopySelectedWithoutHeader()
{
    copySelection(false, true);
}

void DataTableView::onCopySelectedHeaderOnly()
{
    copySelection(true, false);
}

void DataTableView::addCopyActions(QMenu *menu, bool withHeaderOnly)
{
    // The actions stay visible but disabled without a selection, as copySelection() would do
    // nothing.
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    QAction *withHeader = menu->addAction(QStringLiteral("&Copy Selected With Header\tCtrl+C"), this,
                                          &DataTableView::onCopySelectedWithHeader);
    QAction *withoutHeader = menu->addAction(QStringLiteral("Copy Selected &Without Header\tCtrl+Shift+C"),
                                             this, &DataTableView::onCopySelectedWithoutHeader);
    withHeader->setEnabled(hasSelection);
    withoutHeader->setEnabled(hasSelection);
    if (withHeaderOnly) {
        QAction *headerOnly = menu->addAction(QStringLiteral("Copy Selected &Header Only"), this,
                                              &DataTableView::onCopySelectedHeaderOnly);
        headerOnly->setEnabled(hasSelection);
    }
}

void DataTableView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    showTipOnce(this, nullptr, TipKeys::clickDataPane, QStringLiteral("The Data pane"),
                QStringLiteral("You can view a dataset in this pane, but you can't change it here.\n"
                               "Add transform items to the Center pane to transform your data."));
}

void DataTableView::mouseReleaseEvent(QMouseEvent *event)
{
    // The menu opens on release, after the base class has finished the click, so the selection it
    // acts on is settled.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton || !m_model)
        return;
    QMenu menu(this);
    if (m_model->supportsDrilldown()) {
        menu.addAction(QStringLiteral("&Drilldown..."), this, &DataTableView::onDrilldown)
            ->setEnabled(m_model->canDrilldownAt(currentIndex()));
    }
    addCopyActions(&menu, false);
    const QString cut = clipText(singleSelectedText(), 30, true);
    if (m_filterActions && !cut.isEmpty()) {
        menu.addAction(QStringLiteral("Filter on &row contains '%1'").arg(cut), this,
                       &DataTableView::onFilterRowContains);
        menu.addAction(QStringLiteral("&Filter on column contains '%1'").arg(cut), this,
                       &DataTableView::onFilterColContains);
    }
    menu.addAction(QStringLiteral("Show &Value...\tSpace"), this, &DataTableView::onShowValue)
        ->setEnabled(selectionModel() && selectionModel()->hasSelection());
    menu.exec(event->globalPos());
}

void DataTableView::onHorizontalHeaderRightClicked(const QPoint &position)
{
    // Kept for onShowColData(), which gets no argument from the menu. Outside the columns it is
    // -1.
    m_menuColumn = horizontalHeader()->logicalIndexAt(position);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Show &Column Values"), this, &DataTableView::onShowColData)
        ->setEnabled(m_menuColumn >= 0);
    addCopyActions(&menu, true);
    menu.exec(horizontalHeader()->mapToGlobal(position));
}

void DataTableView::onVerticalHeaderRightClicked(const QPoint &position)
{
    m_menuRow = verticalHeader()->logicalIndexAt(position);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Show &Row Data"), this, &DataTableView::onShowRowData)
        ->setEnabled(m_menuRow >= 0);
    addCopyActions(&menu, true);
    menu.exec(verticalHeader()->mapToGlobal(position));
}

void DataTableView::keyPressEvent(QKeyEvent *event)
{
    // Handled before the base class, which has its own copy of the current cell on Ctrl+C. Shift
    // leaves the header out.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        copySelection(!(event->modifiers() & Qt::ShiftModifier), true);
        return;
    }
    QTableView::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The view has to scroll by itself here, since currentChanged() does not call the base
        // class that would do it.
        if (currentIndex().isValid())
            scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
        break;
    case Qt::Key_Space:
        onShowValue();
        break;
    default:
        break;
    }
}

void DataTableView::onVerticalHeaderDoubleClicked(int row)
{
    if (!m_model || row < 0)
        return;
    // Unlike the column window, this one is opened without a check for a node.
    RowValuesDialog dialog(this, m_model, row);
    dialog.exec();
}

void DataTableView::onShowRowData()
{
    onVerticalHeaderDoubleClicked(m_menuRow);
}

void DataTableView::showColumnFrequencies(int column)
{
    // The column may come from a remembered menu position, so it is checked against the present
    // count.
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return;
    ColFrequenciesDialog dialog(this, m_model, column);
    dialog.exec();
}

void DataTableView::onHorizontalHeaderDoubleClicked(int column)
{
    // The windows of an item's data need the item; a view of a loose dataset opens none.
    if (m_model && m_model->node())
        showColumnFrequencies(column);
}

void DataTableView::onShowColData()
{
    if (m_menuColumn >= 0 && m_model && m_model->node())
        showColumnFrequencies(m_menuColumn);
}

void DataTableView::onShowValue()
{
    if (!m_model || !currentIndex().isValid())
        return;
    ValueDialog dialog(this, m_model, currentIndex());
    dialog.exec();
}

void DataTableView::onDoubleClicked(const QModelIndex &index)
{
    // drilldown() does nothing for a cell without source rows, so no check is needed.
    if (m_model)
        m_model->drilldown(index, this);
}

void DataTableView::onDrilldown()
{
    onDoubleClicked(currentIndex());
}

void DataTableView::hideEvent(QHideEvent *event)
{
    QTableView::hideEvent(event);
    // Hiding is reported like a selection change, so listeners can look at the view again.
    emit selectedDataCellsChanged();
}

bool DataTableView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_model && !m_model->hasVerifyResults()
        && !m_model->highlightChanges()) {
        // Without markings a tool tip only repeats a text that is cut off.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && sizeHintForIndex(index).width() <= visualRect(index).width()) {
            // Returning true ends the event here, so the model is not asked for a tool tip.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

QSize DataTableView::sizeHint() const
{
    // Adds up the header and at most 100 rows, then limits the height to the screen and to at
    // least 132. A header of 30 and two rows of 36 give 104 with the 2 extra, so 132 is returned;
    // 100 such rows give 3632 and are cut to the available height.
    int height = horizontalHeader()->height();
    const int rows = m_model ? qMin(m_model->rowCount(), 100) : 0;
    for (int row = 0; row < rows; ++row)
        height += verticalHeader()->sectionSize(row);
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    height += 2;
    const int available = availableScreenHeight(this);
    if (available > 0)
        height = qMin(height, available);
    return QSize(QTableView::sizeHint().width(), qMax(height, 132));
}
