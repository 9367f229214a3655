#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TextEditDlg;
}

// Edits a named text (the document's notes), or shows one read-only.
class TextEditDlg : public QDialog
{
    Q_OBJECT

public:
    TextEditDlg(QWidget *parent, const QString &what, const QString &text, bool readOnly);
    ~TextEditDlg() override;

    QString text() const;

    // Makes this dialog, read-only, the question a one-file-per-value output
    // asks before it writes: the list of files scrolls, OK goes on.
    static void installMultiFileConfirmation();

private:
    std::unique_ptr<Ui::TextEditDlg> m_ui;
};
