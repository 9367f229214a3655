#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

namespace Ui {
class FixedWidthManualDialog;
}
class FixedWidthPreviewWidget;
class QPushButton;
class QTableWidget;

// Edits the column widths of a fixed-width input as a table, one row per
// column, with merge, split, insert and delete, over a preview of the
// item's sample lines with the columns marked.
class FixedWidthManualDialog : public QDialog
{
    Q_OBJECT

public:
    FixedWidthManualDialog(QWidget *parent, const QList<int> &widths, const QStringList &lines);
    ~FixedWidthManualDialog() override;

    QList<int> widths() const;
    // The row's width; 1 for a row that does not exist.
    int width(int row) const;
    // Rows of the selection ranges that span every column, ascending.
    QList<int> selectedRows() const;
    void setWidths(const QList<int> &widths);

    QTableWidget *table() const;
    FixedWidthPreviewWidget *preview() const;
    QPushButton *mergeButton() const { return m_mergeButton; }
    QPushButton *splitButton() const { return m_splitButton; }
    QPushButton *insertLeftButton() const { return m_insertLeftButton; }
    QPushButton *insertRightButton() const { return m_insertRightButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }

public slots:
    void onColWidthChange();
    void onMergeClicked();
    void onSplitClicked();
    void onInsertLeftClicked();
    void onInsertRightClicked();
    void onDeleteClicked();
    void onSelectionChanged();
    void onEnableButtons();
    void onPreviewColClicked(int col, bool shift);
    void onHelpRequested();

private:
    QPushButton *addActionButton(const QString &text, const QString &toolTip);
    // The widths changed by an operation, then the rows to select.
    void applyWidths(const QList<int> &widths, const QList<int> &rowsToSelect);
    void selectRows(int first, int last);

    std::unique_ptr<Ui::FixedWidthManualDialog> m_ui;
    QPushButton *m_mergeButton = nullptr;
    QPushButton *m_splitButton = nullptr;
    QPushButton *m_insertLeftButton = nullptr;
    QPushButton *m_insertRightButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};
