#pragma once

#include "ui/parameters/multiplecolumnswidget.h"
#include "ui/parameters/parameterwidget.h"

// The editor of the column-list parameters (columns to use, columns to
// remove): the source's columns, checked by identity, and after them every
// column the value names that the source no longer has, checked and marked
// missing until the user unchecks it.
class MultipleColumnsParameterWidget : public MultipleColumnsWidget, public ParameterWidget
{
    Q_OBJECT

public:
    MultipleColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override { MultipleColumnsWidget::updateIcons(); }
    QVariant value() const override;

    // Rows of the checked entries; rows below the source's column count are its columns.
    QList<int> checkedRows() const;
    void toggleRows(const QList<int> &rows);

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() override;
    void onWand();
};
