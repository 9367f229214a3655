/*
 * Puts the question about disabling outputs into its form, leaving the label and buttons to
 * setUpOutputFilesQuestion() and supplying only the wording, the document's path, the files and
 * the captions.
 */
#include "ui/widgets/disableoutputsdlg.h"

#include "ui/widgets/outputfilesquestion.h"
#include "ui_disableoutputsdlg.h"

DisableOutputsDlg::DisableOutputsDlg(QWidget *parent, const QString &documentPath,
                                     const QStringList &outputFiles)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::DisableOutputsDlg>())
{
    // The label and button box exist only after this call, so it precedes their use below.
    m_ui->setupUi(this);
    setUpOutputFilesQuestion(
        this, m_ui->m_messageLabel, m_ui->m_buttonBox,
        QStringLiteral("Output items in '%1' write to these file(s):\n\n%2\n\nDo you wish to disable all output "
                       "items (you can re-enable them at any time)?\n\nYou can disable this check in 'Preferences'."),
        documentPath, outputFiles, QStringLiteral("Disable output(s)"), QStringLiteral("Write to output(s)"));
}

// Kept out of the header, where the form's class is merely declared and could not be deleted.
DisableOutputsDlg::~DisableOutputsDlg() = default;
