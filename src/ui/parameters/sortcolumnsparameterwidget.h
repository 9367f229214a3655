#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class QToolButton;
class SortColumnsTableWidget;

// The editor of sort levels and pivot levels: levels added, ordered and
// removed in a table, each naming a source column by identity.
class SortColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    SortColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override;
    void setValueOptional(bool optional) override;
    QVariant value() const override;

    SortColumnsTableWidget *table() const { return m_table; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged();
    void onSelectionChanged();

private:
    bool isPivot() const;
    void fitPivotHeight();
    void updateHighlight();

    SortColumnsTableWidget *m_table = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    bool m_valueOptional = false;
};
