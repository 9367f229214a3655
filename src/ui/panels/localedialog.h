#pragma once

#include <QDialog>
#include <QLocale>

#include <memory>

class LocaleWidget;

namespace Ui {
class LocaleDialog;
}

// The locale of the open document: how its numbers and dates are read and
// written.
class LocaleDialog : public QDialog
{
    Q_OBJECT

public:
    LocaleDialog(QWidget *parent, const QLocale &current);
    ~LocaleDialog() override;

    QLocale locale() const;
    LocaleWidget *localeWidget() const;

public slots:
    void onModified();
    void onHelpRequested();

private:
    std::unique_ptr<Ui::LocaleDialog> m_ui;
};
