#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class Dataset;
class MultipleColumnsParameterWidget;

namespace Ui {
class MultipleColumnsSelectDialog;
}

// Checks or unchecks, in the editor that opened it, the columns that match a
// rule about their names or values, after showing which would change. The
// editor commits once, after the dialog has closed.
class MultipleColumnsSelectDialog : public QDialog
{
    Q_OBJECT

public:
    // The dataset is read, never kept beyond the dialog's modal run. checked:
    // the 0-based columns checked in the editor.
    MultipleColumnsSelectDialog(MultipleColumnsParameterWidget *parent, const Dataset *dataset,
                                const QList<int> &checked, bool preferCheck);
    ~MultipleColumnsSelectDialog() override;

    QList<int> matchingColumns() const;
    bool applied() const { return m_applied; }

public slots:
    void onSelectComboChanged();
    void onPreviewChanges();
    void onApply();

private:
    QPushButton *applyButton() const;

    std::unique_ptr<Ui::MultipleColumnsSelectDialog> m_ui;
    MultipleColumnsParameterWidget *m_editor;
    const Dataset *m_dataset;
    QList<int> m_checked;
    QList<int> m_pending;
    bool m_applied = false;
};
