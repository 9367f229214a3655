#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class DisableAutoRunDlg;
}

// Asked on opening a document whose outputs would write at once: switch auto run off?
class DisableAutoRunDlg : public QDialog
{
    Q_OBJECT

public:
    DisableAutoRunDlg(QWidget *parent, const QString &documentPath, const QStringList &outputFiles);
    ~DisableAutoRunDlg() override;

private:
    std::unique_ptr<Ui::DisableAutoRunDlg> m_ui;
};
