#pragma once

#include <QColor>

// What still wants the user's attention is drawn in this colour.
inline QColor attentionColor()
{
    return QColor(0xfc3300);
}
