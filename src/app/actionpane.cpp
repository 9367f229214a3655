/*
 * Wraps the palette widget in a scroll area and stands between it and its users. The constructor
 * builds the sections from top to bottom and then passes the palette's signals on as the pane's
 * own. Calls in the other direction are handed to m_widgets, which holds all the state.
 */
#include "app/actionpane.h"

#include "app/actionpanewidgets.h"
#include "core/updateblocker.h"

#include <QStyle>

ActionPane::ActionPane(const QList<Transform *> &transforms, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ActionPane"));
    setWidgetResizable(true);
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Minimum);
    policy.setHorizontalStretch(0);
    setSizePolicy(policy);
    {
        // The blocker covers this block only, so it is gone before the first selection is applied.
        UpdateBlocker blocker(this);
        m_widgets = new ActionPaneWidgets(this);
        m_widgets->createInputSection();
        m_widgets->createTransformSection(transforms);
        m_widgets->createOutputSection();
        m_widgets->addBottomStretch();
        setWidget(m_widgets);
        // The size has to be settled first: the minimum width is the palette's width plus room for
        // a vertical scroll bar, which would otherwise take its space from the buttons.
        m_widgets->adjustSize();
        setMinimumWidth(m_widgets->width() + 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    // Gives the buttons the state that fits an empty selection until a real one is reported.
    m_widgets->updateSelection({}, {});
    connect(m_widgets, &ActionPaneWidgets::inputFileClicked, this, &ActionPane::inputFileClicked);
    connect(m_widgets, &ActionPaneWidgets::inputClipboardClicked, this, &ActionPane::inputClipboardClicked);
    connect(m_widgets, &ActionPaneWidgets::addedTransform, this, &ActionPane::addedTransform);
    connect(m_widgets, &ActionPaneWidgets::outputFileClicked, this, &ActionPane::outputFileClicked);
    connect(m_widgets, &ActionPaneWidgets::highlightTransformNodes, this, &ActionPane::highlightTransformNodes);
}

void ActionPane::resetFilter()
{
    m_widgets->resetFilter();
}

void ActionPane::setItems(const QList<Node *> &nodes)
{
    m_widgets->setItems(nodes);
}

void ActionPane::updateSelection(const QList<Node *> &nodes, const QList<Connection *> &connections)
{
    m_widgets->updateSelection(nodes, connections);
}

void ActionPane::focusFilter()
{
    m_widgets->focusFilter();
}

void ActionPane::showInputTip()
{
    m_widgets->showInputTip();
}

void ActionPane::updateColors()
{
    m_widgets->updateColors();
}

void ActionPane::updateIcons()
{
    m_widgets->updateIcons();
}

ActionButton *ActionPane::toFileButton() const
{
    return m_widgets->toFileButton();
}

void ActionPane::onTransformNodeAddedByUser(const QString &internalTransformName)
{
    m_widgets->recordTransformAdded(internalTransformName);
}
