#pragma once

#include "ui/panels/ioitemwidget.h"

// The panel of an output item: where and how its dataset is written.
class OutputItemWidget : public IOItemWidget
{
    Q_OBJECT

public:
    OutputItemWidget(QWidget *parent, IONode *node);

    void updateRunButton() override;
    void parameterChanged(bool startTimer) override;

protected:
    QString filePath() const override;
};
