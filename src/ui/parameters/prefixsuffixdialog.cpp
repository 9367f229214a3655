/*
 * Collects the options for adding a prefix or suffix to column names and leaves the renaming to
 * the table. Edits of the controls go to onEdited(), and change() passes their current state on.
 */
#include "ui/parameters/prefixsuffixdialog.h"

#include "ui/parameters/renamecolumnstablewidget.h"
#include "ui_prefixsuffixdialog.h"

PrefixSuffixDialog::PrefixSuffixDialog(RenameColumnsTableWidget *table)
    : RenameToolDialog(table, QStringLiteral("prefix_suffix_col_names_window_geometry")),
      m_ui(std::make_unique<Ui::PrefixSuffixDialog>())
{
    m_ui->setupUi(this);
    setUpPreview(m_ui->m_resultsLabel, m_ui->m_buttonBox);
    connect(m_ui->m_typeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PrefixSuffixDialog::onEdited);
    connect(m_ui->m_lineEdit, &QLineEdit::textEdited, this, &PrefixSuffixDialog::onEdited);
    connect(m_ui->m_ignoreAlreadyCheckBox, &QCheckBox::toggled, this, &PrefixSuffixDialog::onEdited);
}

PrefixSuffixDialog::~PrefixSuffixDialog() = default;

int PrefixSuffixDialog::change(bool apply, QString &example) const
{
    // The flag apply is handed through unchanged, so a preview and the real change use the same
    // options. The combo's first entry gives true, any other false.
    return table()->addPrefixSuffix(m_ui->m_typeComboBox->currentIndex() == 0, m_ui->m_lineEdit->text(),
                                    m_ui->m_ignoreAlreadyCheckBox->isChecked(), apply, example);
}
