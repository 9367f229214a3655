// The right pane of the main window: the panel of the selected item, its
// place in the main splitter, and what the panel tells the window.
#include "app/mainwindow.h"

#include "app/itempane.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "ui/panels/itemwidget.h"
#include "ui/widgets/statusbar.h"

#include <QSplitter>

namespace {

// A width of 0 is a pane the splitter hides: stored, it would stay out of
// sight at every start.
QList<int> visibleWidths(const QList<int> &widths, const QList<int> &fallback)
{
    QList<int> result;
    for (int i = 0; i < fallback.size(); ++i)
        result.append(widths.value(i) > 0 ? widths.at(i) : fallback.at(i));
    return result;
}

} // namespace

void MainWindow::createItemPane()
{
    m_itemPane = new ItemPane(m_mainSplitter);
    m_mainSplitter->addWidget(m_itemPane);
    // A selected item always shows its panel: the pane cannot be dragged shut.
    m_mainSplitter->setCollapsible(m_mainSplitter->indexOf(m_itemPane), false);
    m_paneWidths = visibleWidths(settings()->splitterWidths(), Settings::defaultSplitterWidths());
    m_mainSplitter->setSizes(m_paneWidths);
    connect(m_itemPane, &ItemPane::nodeStatusChanged, this, &MainWindow::onUpdateRunStatus);
    connect(m_itemPane, &ItemPane::nodeCommentChanged, this, &MainWindow::onNodeCommentChange);
    connect(m_itemPane, &ItemPane::closed, this, &MainWindow::onItemPaneClosed);
    connect(m_itemPane, &ItemPane::selectedDataCellsChanged, this, &MainWindow::onUpdateSelectedDataCellsSummary);
    connect(m_itemPane, &ItemPane::changeNeedsSave, this, &MainWindow::onChangeNeedsSave);
    connect(m_itemPane, &ItemPane::warnOverwritingOutputMoreThanOnce, this, &MainWindow::warnSharedOutputFiles);
    // The status shows "Awaiting update" or "Run to update" by the auto-run state.
    connect(m_runAutoAction, &QAction::toggled, m_itemPane, [this] {
        if (ItemWidget *panel = m_itemPane->panel())
            panel->updateStatus();
    });
}

QList<int> MainWindow::rememberPaneWidths()
{
    m_paneWidths = visibleWidths(m_mainSplitter->sizes(), m_paneWidths);
    return m_paneWidths;
}

void MainWindow::updateItemPaneVisibility()
{
    const bool shown = !m_scene->nodes().isEmpty();
    if (isItemPaneDetached() || m_itemPane->isHidden() != shown)
        return;
    // The width it has now is the one it comes back with.
    rememberPaneWidths();
    m_itemPane->setVisible(shown);
    m_mainSplitter->refresh();
}

void MainWindow::connectItemPaneToScene()
{
    // Undo brings back scenes that were connected before.
    connect(m_scene, &GraphScene::nodeDataChanged, m_itemPane, &ItemPane::updateNodeStatus, Qt::UniqueConnection);
}

void MainWindow::showSelectionInItemPane()
{
    m_itemPane->showSelection(m_scene->nodes(true));
    // A new panel has no selected cells yet.
    onUpdateSelectedDataCellsSummary();
}

void MainWindow::closeItemPane()
{
    m_itemPane->closePanel();
}

void MainWindow::onUpdateSelectedDataCellsSummary()
{
    m_statusBar->setSelectionSummary(m_itemPane->selectedCellsSummary());
}
