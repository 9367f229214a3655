#include "ui/widgets/highlightuncheckedcheckbox.h"

#include <QEvent>

HighlightUncheckedCheckBox::HighlightUncheckedCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    connect(this, &QCheckBox::toggled, this, &HighlightUncheckedCheckBox::updateHighlight);
    updateHighlight();
}

bool HighlightUncheckedCheckBox::isHighlighted() const
{
    return isEnabled() && !isChecked();
}

void HighlightUncheckedCheckBox::updateHighlight()
{
    // Start from the inherited palette so that a theme change is followed.
    QPalette palette = parentWidget() ? parentWidget()->palette() : QPalette();
    if (isHighlighted())
        palette.setColor(QPalette::WindowText, highlightColor());
    setPalette(palette);
    update();
}

void HighlightUncheckedCheckBox::changeEvent(QEvent *event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateHighlight();
}
