/*
 * Fits the generic column choice widgets to JSON value types. Each class passes the shared texts
 * to its base and adds at most thin, typed names for the base's value functions, so the behaviour
 * itself lies in the base classes.
 */
#pragma once

#include "ui/panels/columnchoices.h"

// The JSON value type of each column written: automatic, all strings, or
// chosen per column.
const ColumnChoiceTexts &jsonColumnTypeTexts();

class JsonColumnTypesWidget : public ColumnChoicesWidget
{
    Q_OBJECT

public:
    JsonColumnTypesWidget(QWidget *parent, int mode) : ColumnChoicesWidget(parent, jsonColumnTypeTexts(), mode) {}
};

class JsonColumnTypesTableWidget : public ColumnChoicesTableWidget
{
    Q_OBJECT

public:
    explicit JsonColumnTypesTableWidget(QWidget *parent = nullptr)
        : ColumnChoicesTableWidget(parent, jsonColumnTypeTexts())
    {
    }

    QList<int> types() const { return values(); }
    void setRowType(int row, int type) { setRowValue(row, type); }
};

class JsonColumnTypesDialog : public ColumnChoicesDialog
{
    Q_OBJECT

public:
    // The table is created without a parent and handed to the base with the names and types.
    JsonColumnTypesDialog(QWidget *parent, const QStringList &names, const QList<int> &types)
        : ColumnChoicesDialog(parent, jsonColumnTypeTexts(), new JsonColumnTypesTableWidget, names, types)
    {
    }

    QList<int> types() const { return values(); }
};
