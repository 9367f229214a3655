/*
 * Joins the split-rows controls to the parameter widget interface: changes in the controls go
 * through onChanged to be committed, and refresh and value carry the settings between parameter
 * and controls.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/splitrowswidget.h"

// The editor of a split-rows parameter.
class SplitRowsParameterWidget : public SplitRowsWidget, public ParameterWidget
{
    Q_OBJECT

public:
    SplitRowsParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override {}
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() { commitAndNotify(); }
};
