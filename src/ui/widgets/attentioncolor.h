#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

// What still wants the user's attention is drawn in this colour.
inline QColor attentionColor()
{
    return QColor(0xfc3300);
}

// Turns the widget's text red while on through a style sheet "<selector>{ color: ... }";
// call it before the base painting. An equal sheet is not set again, which would
// repaint without end.
void showAttentionText(QWidget *widget, const QString &selector, bool on);
// The 1-pixel attention frame, drawn on device (the widget or its viewport) after the base painting.
void drawAttentionFrame(QWidget *device, const QRect &rect);
