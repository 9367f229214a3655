#pragma once

#include <QDialog>
#include <QModelIndex>

#include <memory>

class DataTableModel;
namespace Ui {
class ValueDialog;
}

// One cell value in full, with its invisible characters shown on demand and
// buttons that move to the neighbouring, first or last cell.
class ValueDialog : public QDialog
{
    Q_OBJECT

public:
    ValueDialog(QWidget *parent, DataTableModel *model, const QModelIndex &index);
    ~ValueDialog() override;

    QModelIndex currentIndex() const { return m_index; }

public slots:
    void onCopy();
    void onPopulateText();
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onScrollTop();
    void onScrollUp();
    void onScrollDown();
    void onScrollBottom();
    void onUpdateDataScrollButtons();

private:
    void moveTo(int row, int column);

    std::unique_ptr<Ui::ValueDialog> m_ui;
    DataTableModel *m_model;
    QModelIndex m_index;
    QString m_value;
};
