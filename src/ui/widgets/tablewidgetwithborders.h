#pragma once

#include <QList>
#include <QTableWidget>

// A table that draws a thicker line above chosen rows, so that a long table
// of values falls into visible groups.
class TableWidgetWithBorders : public QTableWidget
{
    Q_OBJECT

public:
    explicit TableWidgetWithBorders(QWidget *parent = nullptr);

    // Takes effect at the next repaint; callers fill the table afterwards.
    void setBorderRows(const QList<int> &rows) { m_borderRows = rows; }
    QList<int> borderRows() const { return m_borderRows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_borderRows;
};
