/*
 * Keeps a value-to-rows map and a dataset that is rebuilt from it whenever the selection changes.
 */
#pragma once

#include "core/dataindex.h"
#include "core/dataset.h"

#include <QDialog>
#include <QMap>

#include <memory>

namespace Ui {
class DrilldownDuplicatesDialog;
}

// Duplicate values with their counts; selecting one shows the source rows that hold it.
class DrilldownDuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    DrilldownDuplicatesDialog(QWidget *parent, const Dataset &source,
                              const QMap<QString, QList<DataIndex>> &duplicates);
    ~DrilldownDuplicatesDialog() override;

    const Dataset &shownDataset() const { return m_dataset; }

public slots:
    void onClickedClipboard();
    void onItemSelectionChanged();

private:
    std::unique_ptr<Ui::DrilldownDuplicatesDialog> m_ui;
    // Held by reference, not copied: the source must outlive the dialog, since each selection
    // reads rows from it.
    const Dataset &m_source;
    QMap<QString, QList<DataIndex>> m_duplicates;
    Dataset m_dataset;
};
