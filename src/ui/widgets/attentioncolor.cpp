/*
 * Marks a widget that wants attention, either by a text colour set through its style sheet or by a
 * painted frame.
 */
#include "ui/widgets/attentioncolor.h"

#include <QPainter>
#include <QWidget>

void showAttentionText(QWidget *widget, const QString &selector, bool on)
{
    // Off gives an empty sheet, which replaces any other style sheet set on the widget.
    const QString sheet = on ? QStringLiteral("%1{ color: %2; }").arg(selector, attentionColor().name()) : QString();
    if (sheet != widget->styleSheet())
        widget->setStyleSheet(sheet);
}

void drawAttentionFrame(QWidget *device, const QRect &rect)
{
    QPainter painter(device);
    painter.setPen(QPen(attentionColor(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel outline reaches one pixel past the rectangle's size: 100 by 20 covers 101 by 21.
    painter.drawRect(rect);
}
