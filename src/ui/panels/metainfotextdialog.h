#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class MetaInfoTextDialog;
}
class QComboBox;
class QLineEdit;

// Edits the meta information of an input: the text, into which the user
// inserts "$(name)" variables from a list, and the name of the new column.
class MetaInfoTextDialog : public QDialog
{
    Q_OBJECT

public:
    MetaInfoTextDialog(QWidget *parent, const QString &text, const QString &columnName, bool withFileVariables,
                       bool showColumnName);
    ~MetaInfoTextDialog() override;

    QString text() const;
    QString columnName() const;
    QLineEdit *textEdit() const;
    QLineEdit *columnNameEdit() const;
    QComboBox *variableCombo() const;

public slots:
    void onVariableSelected();
    void onClearClicked();
    void onHelpRequested();

private:
    std::unique_ptr<Ui::MetaInfoTextDialog> m_ui;
};
