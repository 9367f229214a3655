#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class DisableOutputsDlg;
}

// Asked on opening a document whose outputs would write at once: disable them?
class DisableOutputsDlg : public QDialog
{
    Q_OBJECT

public:
    DisableOutputsDlg(QWidget *parent, const QString &documentPath, const QStringList &outputFiles);
    ~DisableOutputsDlg() override;

private:
    std::unique_ptr<Ui::DisableOutputsDlg> m_ui;
};
