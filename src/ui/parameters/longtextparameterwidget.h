#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QPlainTextEdit>

// A text of several lines; every change commits. Framed in red while empty
// unless the transform switched that off for the parameter.
class LongTextParameterWidget : public QPlainTextEdit, public ParameterWidget
{
    Q_OBJECT

public:
    LongTextParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override { return toPlainText(); }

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
