// The main window's commands that open the windows exploring the items'
// datasets: the comparisons, the item summary and the data preview keys.
#include "app/mainwindow.h"

#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "ui/widgets/nodesummarydialog.h"

#include <QKeyEvent>

void MainWindow::connectExplorationActions()
{
    connect(m_viewCompareDataAction, &QAction::triggered, this, &MainWindow::onCompareDatasets);
    connect(m_viewCompareHeadersAction, &QAction::triggered, this, &MainWindow::onCompareHeaders);
    connect(m_viewNodeSummaryAction, &QAction::triggered, this, &MainWindow::onViewNodeSummary);
}

void MainWindow::onCompareDatasets()
{
    if (!m_scene->isRunning())
        m_scene->onCompareDatasets();
}

void MainWindow::onCompareHeaders()
{
    if (!m_scene->isRunning())
        m_scene->onCompareHeaders();
}

void MainWindow::onViewNodeSummary()
{
    if (m_scene->isRunning())
        return;
    NodeSummaryDialog dialog(this, m_scene);
    dialog.exec();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    QMainWindow::keyPressEvent(event);
    const QString text = event->text();
    if (m_graphView->isVisible() && (text == QLatin1String("#") || text == QLatin1String("=")))
        m_graphView->showDataPreviewUnderCursor();
}
