/*
 * Makes a palette button from a transform prototype and builds its tool tip from that prototype
 * and the palette's current state whenever the text is asked for.
 */
#include "app/transformbutton.h"

#include "app/actionpanewidgets.h"
#include "transform/transform.h"

TransformButton::TransformButton(Transform *transform, QWidget *parent)
    : ActionButton(parent, transform->displayName(), QString(), transform->typeName(), QString()),
      m_transform(transform)
{
}

QString TransformButton::toolTipText() const
{
    const bool hasIcon = !m_transform->iconFileName().isEmpty();
    QString tip = m_transform->description();
    if (hasIcon)
        tip += QLatin1Char('\n') + m_transform->iconHtml();
    tip += QLatin1Char('\n') + m_transform->inputsText();
    tip += moreDetailsText();
    if (const auto *palette = qobject_cast<const ActionPaneWidgets *>(parentWidget())) {
        if (!palette->isShowAdvancedChecked())
            tip += QStringLiteral("\nCheck '%1' (above) to see all transforms.").arg(palette->showAdvancedText());
    }
    // The icon's HTML makes the whole tip rich text, where a newline counts as a mere space. Done
    // last so that the breaks in all the parts added above are converted.
    if (hasIcon)
        tip.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return tip;
}
