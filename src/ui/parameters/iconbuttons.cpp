/*
 * Builds the editors' tool buttons and their shared size policy. Each button carries its icon's
 * file name as a dynamic property, which reloadIconButtons reads back.
 */
#include "ui/parameters/iconbuttons.h"

#include "core/theme.h"

#include <QBoxLayout>
#include <QToolButton>

namespace {

const char *const iconFileProperty = "iconFile";

} // namespace

QToolButton *addIconButton(QWidget *owner, QBoxLayout *layout, const QString &iconFile, const QString &toolTip)
{
    auto *button = new QToolButton(owner);
    // Focus by Tab only, so a click leaves it where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(toolTip);
    button->setProperty(iconFileProperty, iconFile);
    button->setIcon(themedIcon(iconFile));
    layout->addWidget(button);
    return button;
}

void reloadIconButtons(QWidget *owner)
{
    const QList<QToolButton *> buttons = owner->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        const QString iconFile = button->property(iconFileProperty).toString();
        // findChildren also returns tool buttons made elsewhere; lacking the property, they read
        // as empty and keep their icon.
        if (!iconFile.isEmpty())
            button->setIcon(themedIcon(iconFile));
    }
}

QSizePolicy stretchingPolicy()
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    return policy;
}
