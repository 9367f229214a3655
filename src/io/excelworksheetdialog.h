#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class ExcelWorksheetDialog;
}

// Lets the user pick one sheet of a workbook from a combo box.
class ExcelWorksheetDialog : public QDialog
{
    Q_OBJECT

public:
    // The label gets appendText after its own text; preselect is the index
    // shown first, or -1 for the first item.
    ExcelWorksheetDialog(QWidget *parent, const QStringList &labels, const QString &appendText,
                         int preselect);
    ~ExcelWorksheetDialog() override;

    // The label shown in the combo box.
    QString sheet() const;

private:
    std::unique_ptr<Ui::ExcelWorksheetDialog> m_ui;
};
