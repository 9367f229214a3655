#pragma once

#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"

// The editor of a single-column parameter: the columns of the source item
// by name, chosen by 1-based number and stored as the column's identity.
class SingleColumnFilteredParameterWidget : public SingleColumnFilteredWidget, public ParameterWidget
{
    Q_OBJECT

public:
    SingleColumnFilteredParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return isInteracting(); }
    void updateIcons() override { SingleColumnFilteredWidget::updateIcons(); }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() { commitAndNotify(); }
};
