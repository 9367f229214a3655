#include "ui/parameters/tablewidget.h"

#include "core/windowutils.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

TableWidget::TableWidget(QWidget *parent, bool claimDeleteKeys)
    : QTableWidget(parent), m_claimDeleteKeys(claimDeleteKeys)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight);
    installEventFilter(this);
    viewport()->installEventFilter(this);
}

bool TableWidget::isRowSelected(int row) const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    return std::any_of(ranges.cbegin(), ranges.cend(), [row](const QTableWidgetSelectionRange &range) {
        return row >= range.topRow() && row <= range.bottomRow();
    });
}

QList<int> TableWidget::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowSelected(row))
            rows.append(row);
    }
    return rows;
}

int TableWidget::fullContentHeight() const
{
    const int headerHeight = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    int height = headerHeight + 2 * frameWidth();
    for (int row = 0; row < rowCount(); ++row)
        height += rowHeight(row);
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    const int least = headerHeight + 2 * (verticalHeader()->defaultSectionSize() + frameWidth());
    height = std::max(height, least);
    const int screen = availableScreenHeight(this);
    return screen > 0 ? std::min(height, screen * 9 / 10) : height;
}

bool TableWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (m_claimDeleteKeys && watched == this) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                event->accept();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
        emit userInteraction();
        break;
    default:
        break;
    }
    return QTableWidget::eventFilter(watched, event);
}
