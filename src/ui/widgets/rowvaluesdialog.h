#pragma once

#include <QDialog>

#include <memory>

class DataTableModel;
namespace Ui {
class RowValuesDialog;
}

// One row of a dataset as a table of column names and values, with a row
// number to type and buttons to the first, previous, next and last row.
class RowValuesDialog : public QDialog
{
    Q_OBJECT

public:
    // row is 0-based.
    RowValuesDialog(QWidget *parent, DataTableModel *model, int row);
    ~RowValuesDialog() override;

public slots:
    void onRowChanged(int row);
    void onFirstClicked();
    void onUpClicked();
    void onDownClicked();
    void onLastClicked();

private:
    void fillTable();
    void updateButtons();

    std::unique_ptr<Ui::RowValuesDialog> m_ui;
    DataTableModel *m_model;
};
