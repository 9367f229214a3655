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

private:
    std::unique_ptr<Ui::TextEditDlg> m_ui;
};
