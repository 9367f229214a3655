#include "ui/widgets/hoverbutton.h"

HoverButton::HoverButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setObjectName(QStringLiteral("ActionButton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HoverButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    emit hoverStatusChange(true);
}

void HoverButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    emit hoverStatusChange(false);
}
