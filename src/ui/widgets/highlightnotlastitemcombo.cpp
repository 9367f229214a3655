#include "ui/widgets/highlightnotlastitemcombo.h"

#include "ui/widgets/attentioncolor.h"

#include <QAbstractItemView>

HighlightNotLastItemCombo::HighlightNotLastItemCombo(QWidget *parent) : QComboBox(parent)
{
}

bool HighlightNotLastItemCombo::isHighlighted() const
{
    return isEnabled() && currentIndex() != count() - 1 && view() && !view()->isVisible();
}

void HighlightNotLastItemCombo::paintEvent(QPaintEvent *event)
{
    const QString sheet = isHighlighted()
        ? QStringLiteral("QComboBox{ color: %1; }").arg(attentionColor().name())
        : QString();
    // Setting an equal sheet again would repaint without end.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
    QComboBox::paintEvent(event);
}
