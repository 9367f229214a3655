#pragma once

#include <QPushButton>

// A flat push button that tells when the pointer enters or leaves it, so that
// a pane can point out what the button concerns while the user hovers it.
class HoverButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HoverButton(const QString &text, QWidget *parent = nullptr);

signals:
    void hoverStatusChange(bool on);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
