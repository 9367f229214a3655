/*
 * Lets the table paint itself as usual and then draws a dark line over it at the top of the border
 * rows that are not hidden.
 */
#include "ui/widgets/tablewidgetwithborders.h"

#include <QHeaderView>
#include <QPainter>

TableWidgetWithBorders::TableWidgetWithBorders(QWidget *parent) : QTableWidget(parent)
{
}

void TableWidgetWithBorders::paintEvent(QPaintEvent *event)
{
    QTableWidget::paintEvent(event);
    if (m_borderRows.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Dark), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (const int row : qAsConst(m_borderRows)) {
        if (isRowHidden(row))
            continue;
        // A pen two pixels wide straddles its coordinate, so the shift by one keeps the line
        // inside this row.
        const int y = verticalHeader()->sectionViewportPosition(row) + 1;
        painter.drawLine(0, y, width(), y);
    }
}
