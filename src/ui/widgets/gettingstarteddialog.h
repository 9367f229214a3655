#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class GettingStartedDialog;
}

// Shown at the first start: the introduction video, the quick start guide, or on.
class GettingStartedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GettingStartedDialog(QWidget *parent);
    ~GettingStartedDialog() override;

public slots:
    void onVideo();
    void onQuickStart();
    void onContinue();

private:
    std::unique_ptr<Ui::GettingStartedDialog> m_ui;
};
