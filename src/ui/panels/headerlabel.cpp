/*
 * Draws a label whose background and text colours come from a style sheet and whose optional frame
 * is painted by hand on top. setColors stores all three colours and rebuilds the sheet; the frame
 * colour is not part of it and is read at paint time.
 */
#include "ui/panels/headerlabel.h"

#include <QPainter>

namespace {

constexpr int maximumMinimumWidth = 250;

} // namespace

HeaderLabel::HeaderLabel(const QString &text, const QColor &background, const QColor &textColor,
                         const QColor &frameColor, QWidget *parent)
    : QLabel(QStringLiteral(" %1").arg(text), parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    setContentsMargins(3, 3, 3, 3);
    setFrameStyle(QFrame::Panel | QFrame::Plain);
    setAutoFillBackground(false);
    setColors(background, textColor, frameColor);
}

void HeaderLabel::setColors(const QColor &background, const QColor &textColor, const QColor &frameColor)
{
    m_background = background;
    m_textColor = textColor;
    m_frameColor = frameColor;
    applyStyle();
}

void HeaderLabel::applyStyle()
{
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-weight: 500; }")
                      .arg(m_background.name(), m_textColor.name()));
}

QSize HeaderLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    // A hint of 400 becomes 250 and one of 120 stays as it is.
    hint.setWidth(qMin(hint.width(), maximumMinimumWidth));
    return hint;
}

void HeaderLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // An invalid colour, such as a default QColor, means no frame.
    if (!m_frameColor.isValid())
        return;
    QPainter painter(this);
    // A height of 24 gives a pen 6 wide, centred on the edge, so about half of it is clipped.
    painter.setPen(QPen(m_frameColor, height() / 4));
    painter.drawRect(rect());
}
