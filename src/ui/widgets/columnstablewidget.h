#pragma once

#include "ui/parameters/tablewidget.h"

// The base of the editable column tables: every cell edits on any trigger,
// no row numbers, and "No columns" with the attention frame while empty.
class ColumnsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    explicit ColumnsTableWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
