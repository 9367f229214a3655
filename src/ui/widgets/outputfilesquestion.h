#pragma once

#include <QStringList>

class QDialog;
class QDialogButtonBox;
class QLabel;

// Fills a question about the files a document's outputs would write: the
// message with the document's path and one file per line, and two buttons
// that accept and reject.
void setUpOutputFilesQuestion(QDialog *dialog, QLabel *label, QDialogButtonBox *buttons,
                              const QString &message, const QString &documentPath,
                              const QStringList &files, const QString &acceptText,
                              const QString &rejectText);
