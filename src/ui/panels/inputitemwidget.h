#pragma once

#include "ui/panels/ioitemwidget.h"

// The panel of an input item: how its file or clipboard text is read.
class InputItemWidget : public IOItemWidget
{
    Q_OBJECT

public:
    InputItemWidget(QWidget *parent, IONode *node);

    void updateRunButton() override;
    void parameterChanged(bool startTimer) override;
};
