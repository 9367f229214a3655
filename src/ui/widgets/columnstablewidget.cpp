/*
 * Sets up a table for editing and, after the normal painting, has paintEmptyTable() draw its
 * notice on top.
 */
#include "ui/widgets/columnstablewidget.h"

#include <QHeaderView>

ColumnsTableWidget::ColumnsTableWidget(QWidget *parent) : TableWidget(parent, false)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
}

void ColumnsTableWidget::paintEvent(QPaintEvent *event)
{
    TableWidget::paintEvent(event);
    paintEmptyTable(QStringLiteral("No columns"), true);
}
