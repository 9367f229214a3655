#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
namespace Ui {
class AboutDialog;
}

// The product, its version and build, and how many rows it has processed.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    // Widens the field so that its whole text shows.
    static void fitToText(QLineEdit *edit);

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
};
