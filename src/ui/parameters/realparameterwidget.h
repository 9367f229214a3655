/*
 * Declares a spin box that edits a real parameter, with the number kept by its QDoubleSpinBox base
 * and the tie to the parameter by its ParameterWidget base.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QDoubleSpinBox>

// A real number within the parameter's limits, shown with two decimals.
class RealParameterWidget : public QDoubleSpinBox, public ParameterWidget
{
    Q_OBJECT

public:
    RealParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    // Qualified, since a plain value() would call this override again without end.
    QVariant value() const override { return QDoubleSpinBox::value(); }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() { commitAndNotify(); }
};
