/*
 * Edits a date parameter in a plain date field: a changed date goes through onChanged() to
 * commitAndNotify(), and value() supplies the date on display.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QDateEdit>

class DateParameterWidget : public QDateEdit, public ParameterWidget
{
    Q_OBJECT

public:
    DateParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override { return date(); }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() { commitAndNotify(); }
};
