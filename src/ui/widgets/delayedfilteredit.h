#pragma once

#include "ui/widgets/editdelay.h"
#include "ui/widgets/filteredit.h"

// A filter field that reports its text 400 ms after the last change.
class DelayedFilterEdit : public FilterEdit
{
    Q_OBJECT

public:
    DelayedFilterEdit(QWidget *parent, const QString &hintText, bool small = false);

    bool hasPendingChange() const { return m_delay.isPending(); }

signals:
    void delayedEditTextChanged();

public slots:
    void onTextChanged();
    void onTimeOut();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    EditDelay m_delay{400};
};
