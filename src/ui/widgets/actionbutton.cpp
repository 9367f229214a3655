/*
 * Joins a command button and its help button in one row and makes them look like a single widget
 * to the outside. Clicks, hover changes and help requests of the two children are passed on as
 * this widget's own signals, and both children get the same tool tip from the virtual
 * toolTipText(). The children belong to this widget as their Qt parent, so nothing deletes them by
 * hand.
 */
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
    // Built here the virtual call reaches this class's own text; kinds of button refresh theirs later.
    refreshToolTip();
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

// Also false while a parent widget is disabled, whatever setButtonEnabled() last set.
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

// The tool tip is rebuilt as well, so a subclass text that depends on changing state is brought up
// to date here.
void ActionButton::updateIcons()
{
    refreshToolTip();
    m_helpButton->updateIcons();
}

// With the shortcut "Ctrl+S" the template "Save (%1)" becomes "Save (Ctrl+S)", followed by the
// line about the ? button. An override that does not call this version has to append
// moreDetailsText() itself.
QString ActionButton::toolTipText() const
{
    // Without a shortcut the template stays as it is, "%1" included.
    const QString tip = m_shortcut.isEmpty() ? m_toolTip : m_toolTip.arg(shortcutText());
    return tip + moreDetailsText();
}

QString ActionButton::moreDetailsText()
{
    return QStringLiteral("\nClick the ? button for more details.");
}

// Native text follows the platform's way of writing keys, so the result can differ from the string
// passed to the constructor.
QString ActionButton::shortcutText() const
{
    return QKeySequence(m_shortcut).toString(QKeySequence::NativeText);
}
