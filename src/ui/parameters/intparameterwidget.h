#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QSpinBox>

// A whole number within the parameter's limits. With the parameter's flag a
// zero is framed in red.
class IntParameterWidget : public QSpinBox, public ParameterWidget
{
    Q_OBJECT

public:
    IntParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override { return QSpinBox::value(); }

    bool isHighlighted() const;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() { commitAndNotify(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
