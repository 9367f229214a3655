#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QComboBox>

// One of the parameter's fixed options, stored as its text. With the
// parameter's flag the first option is shown in red: it still needs a choice.
class SelectionParameterWidget : public QComboBox, public ParameterWidget
{
    Q_OBJECT

public:
    SelectionParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override {}
    QVariant value() const override { return currentText(); }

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
