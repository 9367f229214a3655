// The main window's commands that open the windows exploring the items'
// datasets: the comparisons, the item summary and the data preview keys.
#include "app/mainwindow.h"

#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "ui/widgets/nodesummarydialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool isDataPreviewKey(const QKeyEvent *event)
{
    const QString text = event->text();
    return text == QLatin1String("#") || text == QLatin1String("=");
}

// In a widget that takes typed text, "#" and "=" are text.
bool takesText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return false;
}

} // namespace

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
    if (m_graphView->isVisible() && isDataPreviewKey(event))
        m_graphView->showDataPreviewUnderCursor();
}

bool MainWindow::previewDataForKey(QObject *receiver, QEvent *event)
{
    // Other widgets, such as the data tables of the right pane, would use
    // the keys themselves (to search), so they never reach keyPressEvent.
    QWidget *focus = QApplication::focusWidget();
    if (event->type() != QEvent::KeyPress || !focus || receiver != focus || !m_graphView
        || QApplication::activeModalWidget())
        return false;
    // The centre pane hands the keys it leaves to this window's keyPressEvent.
    if (focus == m_graphView || m_graphView->isAncestorOf(focus))
        return false;
    if (!isDataPreviewKey(static_cast<QKeyEvent *>(event)) || takesText(focus) || !m_graphView->isVisible()
        || !m_graphView->isPointerOverPane())
        return false;
    m_graphView->showDataPreviewUnderCursor();
    return true;
}
