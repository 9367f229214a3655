/*
 * Turns a text list of questions into a pop-up menu and opens the help topic of the question
 * picked. The constructor parses the list once: m_texts keeps the questions in file order and
 * m_topics maps each to its topic. A click builds a fresh menu from both, and each action carries
 * its topic as data from fillMenu to onMenuItemSelected.
 */
#include "ui/widgets/howdoibutton.h"

#include "core/appaccess.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/theme.h"
#include "ui/widgets/attentioncolor.h"
#include "ui/widgets/helptopics.h"
#include "ui/widgets/tips.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTextStream>

namespace {

// New users see the button in the attention colour during their first sessions.
constexpr int highlightedSessions = 10;

} // namespace

HowDoIButton::HowDoIButton(QWidget *parent, const QString &topicListPath) : QPushButton(parent)
{
    setText(QStringLiteral("How Do I?"));
    setToolTip(QStringLiteral("Click to show answers to common questions."));
    setFocusPolicy(Qt::NoFocus);
    updateIcons();
    connect(this, &QPushButton::clicked, this, &HowDoIButton::onClick);
    readTopicList(topicListPath);
    const Settings *store = settings();
    // The tenth session still highlights the button, the eleventh no longer does, and one click
    // ends it for good through the stored flag.
    if (store && store->sessions() <= highlightedSessions && !store->howDoIClicked())
        setHighlighted(true);
}

QString HowDoIButton::defaultTopicListPath()
{
    initDartfoldResources();
    return QStringLiteral(":/howdoi.txt");
}

void HowDoIButton::readTopicList(const QString &path)
{
    QFile file(path);
    // Without the list the menu is simply empty.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // A line such as "win^Sort rows^sort" gives three fields. A "^" inside the question would
        // make four, and the line is dropped.
        const QStringList fields = line.split(QLatin1Char('^'));
        if (fields.size() != 3)
            continue;
        const QString platform = fields.at(0).trimmed().toLower();
        if (platform != QLatin1String("win") && platform != QLatin1String("all"))
            continue;
        const QString text = fields.at(1).trimmed();
        m_texts.append(text);
        m_topics.insert(text, fields.at(2).trimmed());
    }
}

void HowDoIButton::fillMenu(QMenu *menu)
{
    for (const QString &text : qAsConst(m_texts)) {
        const QString topic = m_topics.value(text);
        // A line such as "all^Sort rows^" passes the parser with an empty topic, so it is in
        // texts() but gets no menu entry.
        if (topic.isEmpty())
            continue;
        QAction *action = menu->addAction(themedIcon(QStringLiteral("question-mark-button@2x.png")), text);
        action->setData(topic);
        connect(action, &QAction::triggered, this, &HowDoIButton::onMenuItemSelected);
    }
}

void HowDoIButton::setHighlighted(bool on)
{
    setStyleSheet(on ? QStringLiteral("QPushButton{ color: %1; }").arg(attentionColor().name()) : QString());
}

void HowDoIButton::updateIcons()
{
    setIcon(themedIcon(QStringLiteral("menu_button_arrow.png")));
}

void HowDoIButton::onClick()
{
    setStyleSheet(QString());
    if (Settings *store = settings())
        store->setHowDoIClicked(true);
    markTipShown(TipKeys::howDoI);
    QMenu menu;
    fillMenu(&menu);
    // exec returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(mapToGlobal(rect().bottomLeft()));
}

void HowDoIButton::onMenuItemSelected()
{
    // sender() is an action only when the slot runs through the triggered signal; a direct call
    // does nothing.
    if (const auto *action = qobject_cast<QAction *>(sender()))
        showHelpTopic(action->data().toString(), this);
}
