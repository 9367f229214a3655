#pragma once

#include "ui/parameters/lineeditwithinsertcontrolchars.h"
#include "ui/parameters/parameterwidget.h"

// A one-line text; every keystroke commits. Framed in red while empty unless
// the transform switched that off for the parameter.
class TextParameterWidget : public LineEditWithInsertControlChars, public ParameterWidget
{
    Q_OBJECT

public:
    TextParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override { return text(); }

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
