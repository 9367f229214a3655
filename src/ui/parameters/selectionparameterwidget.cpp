/*
 * Offers a parameter's options in a combo box and draws the text in the attention colour while the
 * first option still stands. Refreshing rebuilds the entries with signals blocked, so only later
 * changes of the index reach onChanged.
 */
#include "ui/parameters/selectionparameterwidget.h"

#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "transform/parameter.h"
#include "ui/widgets/attentioncolor.h"

#include <QAbstractItemView>

SelectionParameterWidget::SelectionParameterWidget(QWidget *parent, Parameter *parameter)
    : QComboBox(parent), ParameterWidget(parameter)
{
    installMouseWheelFilter(this);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    refresh();
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SelectionParameterWidget::onChanged);
}

void SelectionParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    // The old entries go first, as addItems appends; the index is set last, once the entries it
    // refers to exist.
    clear();
    addItems(parameter()->options().toStringList());
    setCurrentIndex(parameter()->selectedIndex());
    showToolTipOn(this);
}

bool SelectionParameterWidget::isPopupOpen() const
{
    return view() && view()->isVisible();
}

bool SelectionParameterWidget::isHighlighted() const
{
    // Index 0 counts as not yet chosen. The highlight is off while the list is open or the box is
    // disabled.
    return parameter() && parameter()->highlightSelection() && isEnabled() && currentIndex() == 0 && !isPopupOpen();
}

void SelectionParameterWidget::paintEvent(QPaintEvent *event)
{
    // Worked out at each paint, since opening the list or disabling the box changes it without a
    // new index.
    showAttentionText(this, QStringLiteral("QComboBox"), isHighlighted());
    QComboBox::paintEvent(event);
}
