#pragma once

#include <QGraphicsObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QGraphicsView;

// The tool tip of the centre pane: the summary of the item under the
// pointer, or the instruction of a connection handle. The text of an item is
// built once while the pointer rests on it.
class GraphPaneToolTip
{
public:
    explicit GraphPaneToolTip(QGraphicsView *view);
    virtual ~GraphPaneToolTip();

    void clear();
    // Shows or hides Qt's tool tip for the view position.
    void show(const QPoint &viewPosition, const QPoint &globalPosition, bool detailed);

    QGraphicsItem *currentItem() const { return m_currentItem.data(); }
    QString currentText() const { return m_currentText; }
    // Whether the last show call showed the tip (Qt hides it after a delay).
    bool isShown() const { return m_shown; }

private:
    Q_DISABLE_COPY_MOVE(GraphPaneToolTip)

    QGraphicsView *m_view;
    // Guarded: an item deleted behind our back reads as none, never as a
    // dangling pointer that a new item could take the place of.
    QPointer<QGraphicsObject> m_currentItem;
    QString m_currentText;
    bool m_shown = false;
};
