/*
 * Puts the auto-run question into its form: the shared setUpOutputFilesQuestion() receives the
 * label, the button box, the wording and the captions for both answers.
 */
#include "ui/widgets/disableautorundlg.h"

#include "ui/widgets/outputfilesquestion.h"
#include "ui_disableautorundlg.h"

DisableAutoRunDlg::DisableAutoRunDlg(QWidget *parent, const QString &documentPath,
                                     const QStringList &outputFiles)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::DisableAutoRunDlg>())
{
    // Must come first, as it creates the label and button box passed on below.
    m_ui->setupUi(this);
    setUpOutputFilesQuestion(
        this, m_ui->m_messageLabel, m_ui->m_buttonBox,
        QStringLiteral("Output items in '%1' write to these file(s):\n\n%2\n\nDo you wish to disable auto run "
                       "(you can re-enable it any time)?\n\nYou can disable this check in 'Preferences'."),
        documentPath, outputFiles, QStringLiteral("Disable auto run"), QStringLiteral("Keep auto run enabled"));
}

// The form's class is complete only in this file, and the unique_ptr needs that to delete it.
DisableAutoRunDlg::~DisableAutoRunDlg() = default;
