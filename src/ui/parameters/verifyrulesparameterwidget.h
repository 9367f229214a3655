#pragma once

#include "ui/parameters/editortoolbuttons.h"
#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class QLabel;
class QToolButton;
class VerifyRulesWidget;

// The editor of a verification's rules: the rules tree with its expand,
// collapse and uncheck buttons and the count of checked rules.
class VerifyRulesParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    VerifyRulesParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override;
    QVariant value() const override;

    VerifyRulesWidget *tree() const { return m_tree; }
    QLabel *countLabel() const { return m_countLabel; }
    // Shown while the upstream item has no result: its columns, and so the column rules, are unknown.
    QLabel *columnRulesNote() const { return m_columnRulesNote; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() { commitAndNotify(); }
    void onExpandAll();
    void onCollapseAll();
    void onUncheckAll();
    void onUpdateLabel(int numChecked);

private:
    VerifyRulesWidget *m_tree = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_columnRulesNote = nullptr;
    EditorToolButtons m_buttons;
    QToolButton *m_expandButton = nullptr;
    QToolButton *m_collapseButton = nullptr;
    QToolButton *m_uncheckButton = nullptr;
};
