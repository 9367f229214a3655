/*
 * A check box that sets its attention colour just before the base class paints, so the colour
 * follows its current state.
 */
#include "ui/widgets/highlightuncheckedcheckbox.h"

#include "ui/widgets/attentioncolor.h"

HighlightUncheckedCheckBox::HighlightUncheckedCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

void HighlightUncheckedCheckBox::paintEvent(QPaintEvent *event)
{
    showAttentionText(this, QStringLiteral("QCheckBox"), isHighlighted());
    QCheckBox::paintEvent(event);
}
