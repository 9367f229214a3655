#pragma once

#include "core/dataindex.h"
#include "core/dataset.h"

#include <QDialog>

#include <memory>

namespace Ui {
class DrilldownDialog;
}

// The rows of a source dataset behind a result cell or a value, each
// labelled with its row number in the source.
class DrilldownDialog : public QDialog
{
    Q_OBJECT

public:
    DrilldownDialog(QWidget *parent, const Dataset &source, const QList<DataIndex> &rows);
    ~DrilldownDialog() override;

    const Dataset &shownDataset() const { return m_dataset; }

public slots:
    void onClickedClipboard();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::DrilldownDialog> m_ui;
    Dataset m_dataset;
};
