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

void MainWindow::createItemPane()
{
    m_itemPane = new ItemPane(m_mainSplitter);
    m_mainSplitter->addWidget(m_itemPane);
    m_mainSplitter->setSizes(settings()->splitterWidths());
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
