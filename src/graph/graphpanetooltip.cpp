/*
 * Picks the topmost item under the pointer that has something to say and hands its text to Qt's
 * tool tip. show() walks the items at the view position from the top down and stops at a
 * connection handle or a node. The item and its text stay cached between calls, so resting on one
 * item does not rebuild the text; clear() drops both.
 */
#include "graph/graphpanetooltip.h"

#include "core/enums.h"
#include "graph/node.h"
#include "graph/nodeoverlayitem.h"

#include <QGraphicsView>
#include <QToolTip>

GraphPaneToolTip::GraphPaneToolTip(QGraphicsView *view) : m_view(view)
{
}

GraphPaneToolTip::~GraphPaneToolTip()
{
    clear();
}

// The next show() then builds its text anew. A tip already on screen is not hidden here.
void GraphPaneToolTip::clear()
{
    m_currentItem.clear();
    m_currentText.clear();
}

void GraphPaneToolTip::show(const QPoint &viewPosition, const QPoint &globalPosition, bool detailed)
{
    bool decided = false;
    const QList<QGraphicsItem *> underPointer = m_view->items(viewPosition);
    for (QGraphicsItem *item : underPointer) {
        // Text built with another value of detailed stays in use until clear() or a different item
        // replaces it.
        if (m_currentItem && item == m_currentItem.data()) {
            decided = true;
            break;
        }
        // Handles are children of their item and lie above it, so they come first.
        if (auto *handle = dynamic_cast<ConnectFromNodeOverlayItem *>(item)) {
            m_currentItem = handle;
            m_currentText = QStringLiteral("Click to connect from this item to an existing transform.");
            decided = true;
            break;
        }
        if (auto *handle = dynamic_cast<ConnectToNodeOverlayItem *>(item)) {
            m_currentItem = handle;
            m_currentText = QStringLiteral("Click to connect to this item.");
            decided = true;
            break;
        }
        if (auto *node = dynamic_cast<Node *>(item)) {
            QString text = node->toolTipHtml(detailed);
            if (!text.isEmpty() && isDataNode(node) && node->state() == int(ItemStatus::UpToDate))
                text += QStringLiteral("<br>Press the '%1' key to preview the data.").arg(QLatin1Char('#'));
            m_currentItem = node;
            m_currentText = text;
            decided = true;
            break;
        }
    }
    // Over empty space nothing is decided and the tip hides, yet the cached item remains for the
    // pointer's return.
    m_shown = decided && m_currentItem && !m_currentText.isEmpty();
    if (m_shown) {
        // The area in the viewport's coordinates, so that the tip follows the
        // pointer from item to item and hides when it leaves the item.
        const QRect area = m_view->mapFromScene(m_currentItem->sceneBoundingRect()).boundingRect();
        QToolTip::showText(globalPosition, m_currentText, m_view->viewport(), area);
    } else {
        QToolTip::hideText();
    }
}
