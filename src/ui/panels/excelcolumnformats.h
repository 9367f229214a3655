/*
 * Binds the general column choice classes to the Excel texts. The three classes add no state or
 * behaviour of their own, just the texts and method names that speak of formats.
 */
#pragma once

#include "ui/panels/columnchoices.h"

// The Excel cell format of each column written: automatic, "General" for all,
// or chosen per column.
const ColumnChoiceTexts &excelColumnFormatTexts();

class ExcelColumnFormatsWidget : public ColumnChoicesWidget
{
    Q_OBJECT

public:
    ExcelColumnFormatsWidget(QWidget *parent, int mode) : ColumnChoicesWidget(parent, excelColumnFormatTexts(), mode) {}
};

class ExcelColumnFormatsTableWidget : public ColumnChoicesTableWidget
{
    Q_OBJECT

public:
    explicit ExcelColumnFormatsTableWidget(QWidget *parent = nullptr)
        : ColumnChoicesTableWidget(parent, excelColumnFormatTexts())
    {
    }

    QList<int> formats() const { return values(); }
    void setRowFormat(int row, int format) { setRowValue(row, format); }
};

class ExcelColumnFormatsDialog : public ColumnChoicesDialog
{
    Q_OBJECT

public:
    // The table is created without a parent because the dialog does not exist yet when the
    // arguments are evaluated; the base constructor adopts it.
    ExcelColumnFormatsDialog(QWidget *parent, const QStringList &names, const QList<int> &formats)
        : ColumnChoicesDialog(parent, excelColumnFormatTexts(), new ExcelColumnFormatsTableWidget, names, formats)
    {
    }

    QList<int> formats() const { return values(); }
};
