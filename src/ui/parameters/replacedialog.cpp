/*
 * Feeds the replace form's four inputs to the rename table. An edit of an input runs the inherited
 * onEdited, and change() reads the form afresh on each call, so no copy of the inputs can go
 * stale.
 */
#include "ui/parameters/replacedialog.h"

#include "ui/parameters/renamecolumnstablewidget.h"
#include "ui_replacedialog.h"

ReplaceDialog::ReplaceDialog(RenameColumnsTableWidget *table)
    : RenameToolDialog(table, QStringLiteral("replace_col_names_window_geometry")),
      m_ui(std::make_unique<Ui::ReplaceDialog>())
{
    m_ui->setupUi(this);
    setUpPreview(m_ui->m_resultsLabel, m_ui->m_buttonBox);
    connect(m_ui->m_replaceTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ReplaceDialog::onEdited);
    connect(m_ui->m_replaceLineEdit, &QLineEdit::textEdited, this, &ReplaceDialog::onEdited);
    connect(m_ui->m_withLineEdit, &QLineEdit::textEdited, this, &ReplaceDialog::onEdited);
    connect(m_ui->m_caseSensitiveCheckBox, &QCheckBox::toggled, this, &ReplaceDialog::onEdited);
}

// Defined here, where Ui::ReplaceDialog is a complete type, as the unique_ptr needs to delete it.
ReplaceDialog::~ReplaceDialog() = default;

int ReplaceDialog::change(bool apply, QString &example) const
{
    // The combo box index goes out as the replace type, so the form's entry order is part of the
    // contract with replaceInNames.
    return table()->replaceInNames(m_ui->m_replaceTypeComboBox->currentIndex(), m_ui->m_replaceLineEdit->text(),
                                   m_ui->m_withLineEdit->text(), m_ui->m_caseSensitiveCheckBox->isChecked(),
                                   apply, example);
}
