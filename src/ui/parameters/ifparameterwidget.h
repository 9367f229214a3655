#pragma once

#include "ui/parameters/editortoolbuttons.h"
#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class IfTableWidget;
class QToolButton;

// The editor of IF / ELSE IF / ELSE rules: clauses and their AND conditions
// added, ordered and removed in a table, each change one undo step.
class IfParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    IfParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override;
    QVariant value() const override;

    IfTableWidget *table() const { return m_table; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged();
    void onSelectionChanged();

private:
    IfTableWidget *m_table = nullptr;
    EditorToolButtons m_buttons;
    QToolButton *m_addIfButton = nullptr;
    QToolButton *m_addAndButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
};
