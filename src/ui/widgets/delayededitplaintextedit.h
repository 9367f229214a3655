#pragma once

#include "ui/widgets/editdelay.h"

#include <QPlainTextEdit>

// A text box that reports changes once per pause of 1000 ms, or when it loses the focus.
class DelayedEditPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    DelayedEditPlainTextEdit(QWidget *parent, const QString &text);

    bool hasPendingChange() const { return m_delay.isPending(); }

signals:
    void delayedEditTextChanged();

public slots:
    void onTextChanged();
    void onTimeOut();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    EditDelay m_delay{1000};
};
