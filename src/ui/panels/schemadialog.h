#pragma once

#include "io/schema.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class SchemaDialog;
}
class QComboBox;
class QToolButton;
class TableWidget;

// Edits an input schema: the expected column names in order, each with the
// value that fills it when the input lacks it, and what to do with missing,
// re-ordered and extra columns.
class SchemaDialog : public QDialog
{
    Q_OBJECT

public:
    // inputColumnNames: the columns the item read last, offered for import.
    SchemaDialog(QWidget *parent, const Schema &schema, const QStringList &inputColumnNames);
    ~SchemaDialog() override;

    Schema schema() const;
    // Refuses blank names: the dialog stays open on the first one.
    void accept() override;
    // Inserts below the last selected row, or at the end.
    void insertRows(const QStringList &names, const QStringList &values, bool select);

    TableWidget *table() const;
    QComboBox *missingColsCombo() const;
    QComboBox *reorderedColsCombo() const;
    QComboBox *extraColsCombo() const;
    QToolButton *toolButton(const char *objectName) const;

public slots:
    void onImportClicked();
    void onAddClicked();
    void onUpClicked();
    void onDownClicked();
    void onSortAscendingClicked();
    void onSortDescendingClicked();
    void onDelClicked();
    void onCopyClicked();
    void onPasteClicked();
    void onClearClicked();
    void onUpdateButtons();
    void onUpdateTableCols();
    void onShowTip();
    void onHelpRequested();
    void onModified();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sortRows(Qt::SortOrder order);
    // Every row change ends so.
    void rowsChanged();

    std::unique_ptr<Ui::SchemaDialog> m_ui;
    QStringList m_inputColumnNames;
};
