// What the editor tests share: a window that records undo steps, a source
// item whose state can be set, and a look at the attention marks.
#pragma once

#include "../graph/testnodes.h"
#include "core/enums.h"
#include "ui/widgets/attentioncolor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QToolButton>
#include <QWidget>

// A source item of named columns, two rows of values, in any state.
class StateSource : public FakeSource
{
public:
    explicit StateSource(const QStringList &names, int state = int(ItemStatus::UpToDate))
        : FakeSource(names, 7), m_state(state)
    {
        appendRows(2);
    }
    int state() const override { return m_state; }
    void setState(int state) { m_state = state; }

private:
    int m_state;
};

// The source's columns as they are after an upstream change: names and
// identities in their new order.
inline void reshapeSource(StateSource &source, const QStringList &names, const QList<ColumnId> &ids)
{
    Dataset &dataset = source.mutableDataset();
    dataset.clear();
    dataset.setColumnCount(names.size());
    dataset.setHeader(names);
    dataset.setHasHeader(true);
    dataset.setColumnIds(ids);
    source.appendRows(2);
}

// A parameter's value text as a document holds it: elements joined by U+001F.
inline QString documentText(const QStringList &elements)
{
    return elements.join(QChar(0x1F));
}

inline void setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

inline QString clipboardText()
{
    return QApplication::clipboard()->text();
}

// An editor's tool button, found by the start of its tool tip.
inline QToolButton *toolButton(const QWidget *editor, const QString &toolTipStart)
{
    const QList<QToolButton *> buttons = editor->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        if (button->toolTip().startsWith(toolTipStart))
            return button;
    }
    return nullptr;
}

// Whether the widget, painted as it stands, shows a pixel of the attention colour.
inline bool showsAttentionFrame(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QRgb wanted = attentionColor().rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == wanted)
                return true;
        }
    }
    return false;
}

// Whether the wheel, turned over the combo without giving it the focus, changes its entry.
inline bool wheelTurnsCombo(QComboBox *combo)
{
    combo->clearFocus();
    const int before = combo->currentIndex();
    const QPoint centre = combo->rect().center();
    QWheelEvent wheel(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    const bool turned = combo->currentIndex() != before;
    combo->setCurrentIndex(before);
    return turned;
}

// Whether the widget's text is shown in the attention colour (after a paint).
inline bool showsAttentionText(QWidget *widget)
{
    widget->grab();
    return widget->styleSheet().contains(attentionColor().name());
}
