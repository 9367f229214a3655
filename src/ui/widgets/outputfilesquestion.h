#pragma once

#include <QStringList>

class QDialog;
class QDialogButtonBox;
class QLabel;

// The dialog's result when the reject button was clicked: a choice, unlike
// Escape or the window's close button, which give QDialog::Rejected.
constexpr int outputFilesQuestionDeclined = 2;

// Fills a question about the files a document's outputs would write: the
// message with the document's path and one file per line, and two buttons:
// one accepts, the other declines (outputFilesQuestionDeclined).
void setUpOutputFilesQuestion(QDialog *dialog, QLabel *label, QDialogButtonBox *buttons,
                              const QString &message, const QString &documentPath,
                              const QStringList &files, const QString &acceptText,
                              const QString &rejectText);
