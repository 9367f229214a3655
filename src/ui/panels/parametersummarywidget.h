#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QLabel>

// The row of a parameter whose kind has no editor of its own yet: its value
// summed up in one read-only line, so that every parameter still shows.
class ParameterSummaryWidget : public QLabel, public ParameterWidget
{
    Q_OBJECT

public:
    ParameterSummaryWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;
};
