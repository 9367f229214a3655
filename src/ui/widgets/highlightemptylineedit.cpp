/*
 * A line edit that paints an attention frame over itself while isHighlighted() holds, tested
 * afresh at each paint.
 */
#include "ui/widgets/highlightemptylineedit.h"

#include "ui/widgets/attentioncolor.h"


HighlightEmptyLineEdit::HighlightEmptyLineEdit(QWidget *parent) : QLineEdit(parent)
{
}

bool HighlightEmptyLineEdit::isHighlighted() const
{
    return isEnabled() && m_highlightWhenEmpty && text().isEmpty();
}

void HighlightEmptyLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Selected before the base class handles the key, so a typed character replaces the old text.
    if (m_selectAllOnKeyPress)
        selectAll();
    QLineEdit::keyPressEvent(event);
}

void HighlightEmptyLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!isHighlighted())
        return;
    drawAttentionFrame(this, rect().adjusted(2, 2, -2, -2));
}
