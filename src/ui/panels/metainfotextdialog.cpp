/*
 * Edits one line of text and a column name, with a combo box that inserts variables into the text.
 * The combo serves as a menu: a pick is inserted at the cursor and the combo returns to its first
 * entry. Nothing is written back by the dialog; the caller reads text() and columnName() after it
 * is accepted.
 */
#include "ui/panels/metainfotextdialog.h"

#include "core/windowutils.h"
#include "io/metainfo.h"
#include "ui/widgets/helptopics.h"

#include "ui_metainfotextdialog.h"

namespace {
const QString geometryKey = QStringLiteral("meta_info_window_geometry");
}

// With showColumnName false the name's label and field are only hidden, so columnName() still
// returns the name passed in.
MetaInfoTextDialog::MetaInfoTextDialog(QWidget *parent, const QString &text, const QString &columnName,
                                       bool withFileVariables, bool showColumnName)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::MetaInfoTextDialog>())
{
    m_ui->setupUi(this);
    installMouseWheelFilter(m_ui->m_metaInfoComboBox);
    m_ui->m_textEdit->setText(text);
    m_ui->m_newColNameLineEdit->setText(columnName);
    // Entry 0 is a prompt and not a variable. onVariableSelected relies on it being first.
    m_ui->m_metaInfoComboBox->addItem(QStringLiteral("<select>"));
    m_ui->m_metaInfoComboBox->addItems(MetaInfo::variables(withFileVariables));
    m_ui->m_newColNameLabel->setVisible(showColumnName);
    m_ui->m_newColNameLineEdit->setVisible(showColumnName);
    connect(m_ui->m_cleaPushButton, &QPushButton::clicked, this, &MetaInfoTextDialog::onClearClicked);
    connect(m_ui->m_metaInfoComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MetaInfoTextDialog::onVariableSelected);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::helpRequested, this, &MetaInfoTextDialog::onHelpRequested);
    restoreWindowGeometry(this, geometryKey);
}

MetaInfoTextDialog::~MetaInfoTextDialog()
{
    saveWindowGeometry(this, geometryKey);
}

QString MetaInfoTextDialog::text() const
{
    return m_ui->m_textEdit->text();
}

QString MetaInfoTextDialog::columnName() const
{
    return m_ui->m_newColNameLineEdit->text();
}

QLineEdit *MetaInfoTextDialog::textEdit() const
{
    return m_ui->m_textEdit;
}

QLineEdit *MetaInfoTextDialog::columnNameEdit() const
{
    return m_ui->m_newColNameLineEdit;
}

QComboBox *MetaInfoTextDialog::variableCombo() const
{
    return m_ui->m_metaInfoComboBox;
}

void MetaInfoTextDialog::onVariableSelected()
{
    QComboBox *combo = m_ui->m_metaInfoComboBox;
    // Skips the prompt at index 0 and the -1 of an empty selection.
    if (combo->currentIndex() < 1)
        return;
    {
        const QSignalBlocker blocker(m_ui->m_textEdit);
        // The insertion goes to the cursor and replaces any selected text.
        m_ui->m_textEdit->insert(combo->currentText());
    }
    m_ui->m_textEdit->setFocus(Qt::OtherFocusReason);
    // Back to the prompt, so that the same variable can be picked twice running. This calls the
    // slot again with index 0, which returns at the check above.
    combo->setCurrentIndex(0);
}

void MetaInfoTextDialog::onClearClicked()
{
    m_ui->m_textEdit->clear();
}

void MetaInfoTextDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Meta_info"), this);
}
