#include "ui/widgets/highlightuncheckedcheckbox.h"

#include "ui/widgets/attentioncolor.h"

HighlightUncheckedCheckBox::HighlightUncheckedCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

void HighlightUncheckedCheckBox::paintEvent(QPaintEvent *event)
{
    const QString sheet = isHighlighted()
        ? QStringLiteral("QCheckBox{ color: %1; }").arg(attentionColor().name())
        : QString();
    if (sheet != styleSheet())
        setStyleSheet(sheet);
    QCheckBox::paintEvent(event);
}
