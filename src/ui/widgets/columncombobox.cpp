/*
 * Shows column names through a two-line delegate and draws an attention frame over the combo while
 * its first entry is current. The frame is worked out anew at each paint from the highlight flag,
 * the enabled state and the current index.
 */
#include "ui/widgets/columncombobox.h"

#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "ui/widgets/attentioncolor.h"
#include "ui/widgets/columncombodelegate.h"

ColumnComboBox::ColumnComboBox(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installMouseWheelFilter(this);
    setItemDelegate(new ColumnComboDelegate(this));
    setMinimumWidth(100);
}

void ColumnComboBox::setHighlight(bool on)
{
    if (m_highlight == on)
        return;
    m_highlight = on;
    update();
}

bool ColumnComboBox::isHighlighted() const
{
    return m_highlight && isEnabled() && currentIndex() == 0;
}

void ColumnComboBox::setItems(const QStringList &texts, const QStringList &data, int index)
{
    SignalBlockerList blockers;
    blockers.add(this);
    clear();
    // Where data is shorter than texts, value(i) gives an empty string.
    for (int i = 0; i < texts.size(); ++i)
        addItem(QIcon(), texts.at(i), data.value(i));
    // With three items, index 5 becomes 0; with none it becomes -1. A negative index goes to the
    // other branch and selects nothing.
    if (index >= count())
        setCurrentIndex(count() > 0 ? 0 : -1);
    else
        setCurrentIndex(index);
}

void ColumnComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    if (isHighlighted())
        drawAttentionFrame(this, rect().adjusted(2, 2, -2, -2));
}
