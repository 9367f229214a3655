#include "ui/widgets/helpbutton.h"

HelpButton::HelpButton(const QString &topic, QWidget *parent) : QToolButton(parent), m_topic(topic)
{
    setText(QStringLiteral("?"));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { emit helpRequested(m_topic); });
}

void HelpButton::updateIcons()
{
    // Drawn as text: it follows the palette of the current theme by itself.
    update();
}
