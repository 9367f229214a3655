#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class ExcelWorksheetsDialog;
}

// Lets the user check several sheets of a workbook in a list.
class ExcelWorksheetsDialog : public QDialog
{
    Q_OBJECT

public:
    // Every sheet starts checked; the label gets appendText after its own text.
    ExcelWorksheetsDialog(QWidget *parent, const QStringList &labels, const QString &appendText);
    ~ExcelWorksheetsDialog() override;

    // The labels of the checked items, in list order.
    QStringList checkedSheets() const;

public slots:
    void onChanged();
    void onSelectAll();
    void onUnselectAll();

private:
    void setAllChecked(Qt::CheckState state);

    std::unique_ptr<Ui::ExcelWorksheetsDialog> m_ui;
};
