/*
 * Refits the text at each resize, cutting from m_fullText and not from the shown text, so a
 * widened label regains its words.
 */
#include "ui/widgets/labelwithellipsis.h"

LabelWithEllipsis::LabelWithEllipsis(const QString &text, QWidget *parent)
    : QLabel(text, parent), m_fullText(text)
{
}

void LabelWithEllipsis::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const QString elided = fontMetrics().elidedText(m_fullText, Qt::ElideRight, width() - 2);
    setText(elided);
    setToolTip(elided == m_fullText ? QString() : m_fullText);
}
