#include "ui/panels/headerlabel.h"

HeaderLabel::HeaderLabel(const QString &text, const QColor &background, const QColor &textColor,
                         const QColor &thirdColor, QWidget *parent)
    : QLabel(text, parent)
{
    setColors(background, textColor, thirdColor);
}

void HeaderLabel::setColors(const QColor &background, const QColor &textColor, const QColor &thirdColor)
{
    m_background = background;
    m_textColor = textColor;
    m_thirdColor = thirdColor;
    updateStyleSheet();
}

void HeaderLabel::updateStyleSheet()
{
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-weight: 500; }")
                      .arg(m_background.name(), m_textColor.name()));
}
