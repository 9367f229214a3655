/*
 * Fits a plain label into the common editor interface, so read-only text can be refreshed and
 * queried like the editors that take input.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QLabel>

// A read-only text among a transform's options; it never commits.
class LabelParameterWidget : public QLabel, public ParameterWidget
{
    Q_OBJECT

public:
    LabelParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    // Returns the text on display, as refresh last set it.
    QVariant value() const override { return text(); }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() { commitAndNotify(); }
};
