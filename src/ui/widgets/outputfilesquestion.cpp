/*
 * Turns a ready-made dialog into a yes-or-no question about output files, with a separate result
 * for declining.
 */
#include "ui/widgets/outputfilesquestion.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>

void setUpOutputFilesQuestion(QDialog *dialog, QLabel *label, QDialogButtonBox *buttons,
                              const QString &message, const QString &documentPath,
                              const QStringList &files, const QString &acceptText,
                              const QString &rejectText)
{
    // Both values go into one arg call, so a "%2" inside the path is not taken for a placeholder.
    label->setText(message.arg(QDir::toNativeSeparators(documentPath), files.join(QLatin1Char('\n'))));
    buttons->clear();
    buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    buttons->addButton(rejectText, QDialogButtonBox::RejectRole);
    // Closing the window without a choice stays apart from the button's answer.
    QObject::disconnect(buttons, &QDialogButtonBox::rejected, dialog, nullptr);
    // Gives 2 where QDialog::reject would give 0.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog,
                     [dialog] { dialog->done(outputFilesQuestionDeclined); });
    dialog->adjustSize();
}
