#include "ui/widgets/actionbutton.h"

#include "ui/widgets/helpbutton.h"
#include "ui/widgets/hoverbutton.h"

#include <QHBoxLayout>
#include <QKeySequence>

ActionButton::ActionButton(QWidget *parent, const QString &text, const QString &toolTip, const QString &helpTopic,
                           const QString &shortcut)
    : QWidget(parent),
      m_hoverButton(new HoverButton(text, this)),
      m_helpButton(new HelpButton(helpTopic, this)),
      m_toolTip(toolTip),
      m_shortcut(shortcut)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hoverButton);
    layout->addWidget(m_helpButton);
    if (!m_shortcut.isEmpty())
        m_hoverButton->setShortcut(QKeySequence(m_shortcut));
    connect(m_hoverButton, &QPushButton::clicked, this, &ActionButton::clicked);
    connect(m_hoverButton, &HoverButton::hoverStatusChange, this, &ActionButton::hoverStatusChange);
    connect(m_helpButton, &HelpButton::helpRequested, this, &ActionButton::helpRequested);
}

QString ActionButton::text() const
{
    return m_hoverButton->text();
}

QString ActionButton::helpTopic() const
{
    return m_helpButton->topic();
}

void ActionButton::setButtonEnabled(bool enabled)
{
    m_hoverButton->setEnabled(enabled);
}

bool ActionButton::isButtonEnabled() const
{
    return m_hoverButton->isEnabled();
}

void ActionButton::refreshToolTip()
{
    const QString tip = toolTipText();
    m_hoverButton->setToolTip(tip);
    m_helpButton->setToolTip(tip);
}

void ActionButton::updateIcons()
{
    refreshToolTip();
    m_helpButton->updateIcons();
}

QString ActionButton::toolTipText() const
{
    QString tip = m_toolTip;
    tip.replace(QLatin1String("%1"), shortcutText());
    return tip + QStringLiteral("\nClick the ? button for more details.");
}

QString ActionButton::shortcutText() const
{
    return QKeySequence(m_shortcut).toString(QKeySequence::NativeText);
}
