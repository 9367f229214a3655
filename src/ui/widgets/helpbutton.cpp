/*
 * A flat tool button that holds one help topic and opens its page when clicked. A click announces
 * the topic through helpRequested() first and then calls showHelpTopic().
 */
#include "ui/widgets/helpbutton.h"

#include "core/theme.h"
#include "ui/widgets/helptopics.h"

HelpButton::HelpButton(const QString &topic, QWidget *parent) : QToolButton(parent), m_topic(topic)
{
    setText(QStringLiteral("?"));
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    updateIcons();
    connect(this, &QToolButton::clicked, this, &HelpButton::onClicked);
}

void HelpButton::onClicked()
{
    // A button without a topic stays silent: no signal and no message about a missing page.
    if (m_topic.isEmpty())
        return;
    emit helpRequested(m_topic);
    showHelpTopic(m_topic, this);
}

void HelpButton::updateIcons()
{
    // Without the image the "?" text shows.
    setIcon(themedIcon(QStringLiteral("question-mark-button@2x.png")));
}
