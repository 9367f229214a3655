/*
 * Fills a combo box with the labels in the constructor and reads the choice straight from that
 * widget, so no separate copy is kept.
 */
#include "io/excelworksheetdialog.h"

#include "core/windowutils.h"

#include "ui_excelworksheetdialog.h"

ExcelWorksheetDialog::ExcelWorksheetDialog(QWidget *parent, const QStringList &labels,
                                           const QString &appendText, int preselect)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::ExcelWorksheetDialog>())
{
    m_ui->setupUi(this);
    installMouseWheelFilter(m_ui->m_comboBox);
    if (!appendText.isEmpty())
        m_ui->m_label->setText(m_ui->m_label->text() + appendText);
    m_ui->m_comboBox->addItems(labels);
    // An index out of range, such as -1 or 3 with three labels, leaves the entry the combo box
    // chose itself.
    if (preselect >= 0 && preselect < m_ui->m_comboBox->count())
        m_ui->m_comboBox->setCurrentIndex(preselect);
}

ExcelWorksheetDialog::~ExcelWorksheetDialog() = default;

QString ExcelWorksheetDialog::sheet() const
{
    return m_ui->m_comboBox->currentText();
}
