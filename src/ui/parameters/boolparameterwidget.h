#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QCheckBox>

// A flag; the panel gives the check box its text. Red text while checked when
// the parameter asks for it.
class BoolParameterWidget : public QCheckBox, public ParameterWidget
{
    Q_OBJECT

public:
    BoolParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override { return isChecked(); }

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
