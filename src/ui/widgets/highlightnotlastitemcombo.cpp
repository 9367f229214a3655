/*
 * A combo box that sets its text colour from isHighlighted() just before each paint.
 */
#include "ui/widgets/highlightnotlastitemcombo.h"

#include "ui/widgets/attentioncolor.h"

#include <QAbstractItemView>

HighlightNotLastItemCombo::HighlightNotLastItemCombo(QWidget *parent) : QComboBox(parent)
{
}

bool HighlightNotLastItemCombo::isHighlighted() const
{
    // An empty box has index -1 and count() - 1 = -1, so it is not highlighted.
    return isEnabled() && currentIndex() != count() - 1 && view() && !view()->isVisible();
}

void HighlightNotLastItemCombo::paintEvent(QPaintEvent *event)
{
    showAttentionText(this, QStringLiteral("QComboBox"), isHighlighted());
    QComboBox::paintEvent(event);
}
