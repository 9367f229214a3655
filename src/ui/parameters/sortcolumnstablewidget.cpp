/*
 * Keeps the levels in the cell widgets of the rows, not in a list of its own: setLevels and onAdd
 * build the rows through setupRow, and levels reads them back. The names and samples of the last
 * setLevels that had any are kept so that onAdd can build a row later. Signals are blocked while a
 * row is built, so that an added row is announced by one contentChanged.
 */
#include "ui/parameters/sortcolumnstablewidget.h"

#include "core/signalblockerlist.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/sourcecolumns.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// The position is the meaning: levels and setupRow take index 0 for ascending and 1 for
// descending.
const QStringList orderChoices{QStringLiteral("Ascending"), QStringLiteral("Descending")};
// The identity a row's chooser keeps while it names a missing column.
const char *const missingProperty = "missingColumn";

} // namespace

SortColumnsTableWidget::SortColumnsTableWidget(QWidget *parent, ParameterKind kind)
    : TableWidget(parent, true), m_kind(kind)
{
    setColumnCount(2);
    setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Column")));
    setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Order")));
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    applyKind();
}

void SortColumnsTableWidget::applyKind()
{
    horizontalHeader()->setVisible(!isPivot());
    // Pivot rows still get an order box; it is hidden, and levels needs it to accept the row.
    setColumnHidden(1, isPivot());
}

void SortColumnsTableWidget::setLevels(ParameterKind kind, const QStringList &names, const QStringList &samples,
                                       const QList<Level> &levels)
{
    m_kind = kind;
    applyKind();
    if (names.isEmpty())
        return;
    m_names = names;
    m_samples = samples;
    setRowCount(levels.size());
    for (int row = 0; row < levels.size(); ++row)
        setupRow(row, levels.at(row));
}

QList<SortColumnsTableWidget::Level> SortColumnsTableWidget::levels() const
{
    QList<Level> result;
    for (int row = 0; row < rowCount(); ++row) {
        const auto *chooser = qobject_cast<const SingleColumnFilteredWidget *>(cellWidget(row, 0));
        const auto *order = qobject_cast<const QComboBox *>(cellWidget(row, 1));
        if (!chooser || !order)
            continue;
        Level level;
        level.ascending = order->currentIndex() == 0;
        level.missing = ColumnId::fromVariant(chooser->property(missingProperty));
        // A missing column stands first in its chooser, before the source's columns.
        level.column = level.missing.isNull() ? chooser->currentIndex() + 1 : chooser->currentIndex();
        result.append(level);
    }
    return result;
}

void SortColumnsTableWidget::setupRow(int row, const Level &level)
{
    if (row < 0 || row >= rowCount())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    const int index = level.column - 1;
    SingleColumnFilteredWidget *chooser = nullptr;
    if (!level.missing.isNull()) {
        // One name more than samples makes setColumns treat the first name as the empty choice, so
        // the filter box does not offer the missing column.
        chooser = setCellWidgetConnected(row, 0, QStringList{missingColumnName()} + m_names, m_samples, 0);
        chooser->setProperty(missingProperty, level.missing.toVariant());
        chooser->setHighlight(true);
    } else if (index >= 0 && index < m_names.size()) {
        chooser = setCellWidgetConnected(row, 0, m_names, m_samples, index);
        chooser->setHighlight(false);
    }
    if (chooser) {
        chooser->setToolTip(isPivot() ? QStringLiteral("The column to pivot by.")
                                      : QStringLiteral("The column to sort by."));
    }
    setCellCombo(row, 1, orderChoices, level.ascending ? 0 : 1);
}

void SortColumnsTableWidget::setHighlightEmpty(bool on)
{
    m_highlightEmpty = on;
    // The flag takes effect in paintEvent, so a repaint is needed to show it.
    viewport()->update();
}

void SortColumnsTableWidget::onAdd()
{
    if (m_names.isEmpty())
        return;
    {
        SignalBlockerList blockers;
        blockers.add(this);
        const int row = rowCount();
        insertRow(row);
        // A default Level is column 1, ascending.
        setupRow(row, Level());
        scrollToBottom();
        setFocus();
        setCurrentCell(row, 0);
    }
    updateGeometry();
    emit contentChanged();
}

void SortColumnsTableWidget::onUp()
{
    moveSelectionUp();
    emit contentChanged();
}

void SortColumnsTableWidget::onDown()
{
    moveSelectionDown();
    emit contentChanged();
}

void SortColumnsTableWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        onAdd();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // The key is consumed even with no selection, so the base class does not get it.
        if (selectedRowCount() > 0)
            onDel();
        return;
    default:
        TableWidget::keyPressEvent(event);
    }
}

void SortColumnsTableWidget::paintEvent(QPaintEvent *event)
{
    TableWidget::paintEvent(event);
    paintEmptyTable(isPivot() ? QStringLiteral("Add pivot columns") : QStringLiteral("Add sort columns"),
                    m_highlightEmpty);
}
