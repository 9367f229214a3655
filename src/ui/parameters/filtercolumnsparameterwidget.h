/*
 * Ties a parameter to the widgets that edit it: refresh() loads them from the parameter, value()
 * gathers their state, and onChanged() commits an edit and announces it.
 */
#pragma once

#include "ui/parameters/editortoolbuttons.h"
#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class FilterColumnsTableWidget;
class QComboBox;
class QLabel;
class QToolButton;

// The editor of a filter-terms parameter: the terms table with its tools,
// keep or remove, all or any, and the filter summed up in words.
class FilterColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    FilterColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override;
    QVariant value() const override;

    // The table is a child of this widget and goes away with it.
    FilterColumnsTableWidget *table() const { return m_table; }
    QString summaryText() const;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged();
    // Also called by refresh() and onChanged(), as it depends on the number of rows as well as on
    // the selection.
    void onSelectionChanged();

private:
    // mayShowTip is true only after an edit, never while loading.
    void updateMatchComboBox(bool mayShowTip);
    void updateSummary();

    FilterColumnsTableWidget *m_table = nullptr;
    // Holds the same buttons as the pointers below, each paired with its icon file.
    EditorToolButtons m_buttons;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_pasteButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    QComboBox *m_keepComboBox = nullptr;
    QComboBox *m_matchComboBox = nullptr;
    QLabel *m_summaryLabel = nullptr;
};
