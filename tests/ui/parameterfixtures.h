// What the editor tests share: a window that records undo steps, a source
// item whose state can be set, and a look at the attention marks.
#pragma once

#include "../graph/testnodes.h"
#include "core/enums.h"
#include "ui/widgets/attentioncolor.h"

#include <QImage>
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

// Whether the widget's text is shown in the attention colour (after a paint).
inline bool showsAttentionText(QWidget *widget)
{
    widget->grab();
    return widget->styleSheet().contains(attentionColor().name());
}
