/*
 * Each letter or deletion changes the filter text, and updateFilter() then hides the entries that
 * do not match and chooses the active one. The move back to the anchor is queued, because it needs
 * the geometry of the menu after the entries have changed.
 */
#include "ui/widgets/typeablemenu.h"

#include "core/unicodecharacters.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Without case by the one rule, as every search ignores it.
QString spacelessKey(const QString &text)
{
    QString result = caseKey(text, false);
    result.remove(QLatin1Char(' '));
    return result;
}

} // namespace

// The initial filter is only stored here: updateFilter() must run after the actions are added for
// it to take effect.
TypeableMenu::TypeableMenu(const QPoint &anchor, const QString &title, QWidget *parent, const QString &filter)
    : QMenu(title, parent), m_anchor(anchor), m_filterText(QString(filter).remove(QLatin1Char(' ')))
{
}

void TypeableMenu::keyPressEvent(QKeyEvent *event)
{
    QMenu::keyPressEvent(event);
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    const int key = event->key();
    // The codes of these keys equal the capital letters A to Z, so the key converts straight to a
    // character; updateFilter() evens out the case.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        m_filterText.append(QChar(key));
        updateFilter();
    } else if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && !m_filterText.isEmpty()) {
        m_filterText.chop(1);
        updateFilter();
    }
}

void TypeableMenu::updateFilter()
{
    const QString filter = caseKey(m_filterText, false);
    if (filter.isEmpty()) {
        for (QAction *action : actions())
            action->setVisible(true);
        setActiveAction(nullptr);
    } else {
        QAction *firstVisible = nullptr;
        QAction *firstStarting = nullptr;
        for (QAction *action : actions()) {
            const QString text = spacelessKey(action->text());
            // Separators have no text, so an active filter hides them too.
            const bool visible = text.contains(filter);
            action->setVisible(visible);
            if (!visible)
                continue;
            if (!firstVisible)
                firstVisible = action;
            if (!firstStarting && text.startsWith(filter))
                firstStarting = action;
        }
        QAction *active = activeAction();
        // A visible active entry stays active. Otherwise a text that starts with the filter wins
        // over one that merely contains it: for "so", "Sort" is chosen even if "Resort" comes
        // first.
        if (!active || !active->isVisible())
            setActiveAction(firstStarting ? firstStarting : firstVisible);
    }
    // Hiding entries changes the menu's size: place it once that is done.
    QTimer::singleShot(0, this, &TypeableMenu::onSizeChanged);
}

void TypeableMenu::onSizeChanged()
{
    QAction *active = activeAction();
    // Raises the menu by the active entry's offset, so that this entry lands on the anchor: with
    // the anchor at y 300 and the entry at 44, the menu's top goes to 256.
    const int raise = active ? actionGeometry(active).y() : 0;
    move(m_anchor - QPoint(0, raise));
    setActiveAction(active);
}
