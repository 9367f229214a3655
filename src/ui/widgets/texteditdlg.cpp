/*
 * A dialog around one plain text field, either editable or read-only. The caller creates it with
 * the text, runs it and reads text() back; installMultiFileConfirmation() reuses it as a yes-or-no
 * question.
 */
#include "ui/widgets/texteditdlg.h"

#include "ui_texteditdlg.h"

#include "core/appaccess.h"
#include "io/multifileconfirmation.h"

#include <QMainWindow>

TextEditDlg::TextEditDlg(QWidget *parent, const QString &what, const QString &text, bool readOnly)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TextEditDlg>())
{
    m_ui->setupUi(this);
    setWindowTitle(readOnly ? what : QStringLiteral("Edit the %1.").arg(what));
    // Tab moves the focus on instead of typing a tab character into the text.
    m_ui->m_plainTextEdit->setTabChangesFocus(true);
    m_ui->m_plainTextEdit->setToolTip(readOnly ? what : QStringLiteral("Edit the %1.").arg(what.toLower()));
    m_ui->m_plainTextEdit->setPlainText(text);
    m_ui->m_plainTextEdit->setReadOnly(readOnly);
}

TextEditDlg::~TextEditDlg() = default;

QString TextEditDlg::text() const
{
    return m_ui->m_plainTextEdit->toPlainText();
}

void TextEditDlg::installMultiFileConfirmation()
{
    // The main window is looked up at each question, not when the function is installed. Closing
    // the dialog counts as a refusal.
    setMultiFileConfirmation([](const QString &title, const QString &message) {
        TextEditDlg dialog(mainWindow(), title, message, true);
        return dialog.exec() == QDialog::Accepted;
    });
}
