#include "ui/panels/writemodecombobox.h"

#include "core/enums.h"

#include <QAbstractItemView>

const QColor WriteModeComboBox::disabledColor(0xfc, 0x33, 0x00);

void WriteModeComboBox::paintEvent(QPaintEvent *event)
{
    const bool warn = isEnabled() && currentIndex() == int(WriteMode::Disabled) && !view()->isVisible();
    const QString sheet = warn ? QStringLiteral("QComboBox{ color: %1; }").arg(disabledColor.name()) : QString();
    // A new style sheet repaints: set it only when it differs.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    QComboBox::paintEvent(event);
}
