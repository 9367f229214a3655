#pragma once

#include "ui/widgets/editdelay.h"
#include "ui/widgets/highlightemptylineedit.h"

// A line edit that reports the user's typing once per pause of 1000 ms, or
// when it loses the focus; text set by the program is not reported.
class DelayedEditLineEdit : public HighlightEmptyLineEdit
{
    Q_OBJECT

public:
    explicit DelayedEditLineEdit(QWidget *parent = nullptr);

    bool hasPendingChange() const { return m_delay.isPending(); }

signals:
    void delayedEditTextChanged(const QString &text);
    void escapePressed();

public slots:
    void onTextChanged();
    void onTimeOut();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    EditDelay m_delay{1000};
};
