#pragma once

#include <QDialog>
#include <QPoint>

#include <memory>

class Dataset;
class DataTableView;

namespace Ui {
class DataPreviewDialog;
}

// An item's dataset in a small window of its own, opened at the mouse from
// the centre pane; the key that opened it closes it again.
class DataPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    // The dataset is shown, not copied: it must stay unchanged while the window is open.
    DataPreviewDialog(QWidget *parent, const QPoint &position, const QString &title, const Dataset &dataset);
    ~DataPreviewDialog() override;

    DataTableView *tableView() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::DataPreviewDialog> m_ui;
};
