#pragma once

#include <QDialog>

#include <memory>

class QLabel;

namespace Ui {
class CheckUpdatesDlg;
}

// The small window shown while the update check waits for its answer, and for
// the notice that the program is up to date. Never modal, without title bar buttons.
class CheckUpdatesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CheckUpdatesDlg(QWidget *parent);
    ~CheckUpdatesDlg() override;

    QLabel *iconLabel() const;
    QLabel *textLabel() const;

private:
    std::unique_ptr<Ui::CheckUpdatesDlg> m_ui;
};
