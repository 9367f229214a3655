#pragma once

#include <QDialog>

#include <memory>

class QMovie;
namespace Ui {
class MovieDlg;
}

// Shown once: an animation of how transform buttons are used. It shows the
// arrow cursor even while the program is busy.
class MovieDlg : public QDialog
{
    Q_OBJECT

public:
    explicit MovieDlg(QWidget *parent);
    ~MovieDlg() override;

private:
    std::unique_ptr<Ui::MovieDlg> m_ui;
    QMovie *m_movie;
};
