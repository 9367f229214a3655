// The right pane seen from the main window: on a second screen in two-screen
// mode, full screen, and focused.
#include "app/mainwindow.h"

#include "app/itempane.h"
#include "ui/panels/itemwidget.h"
#include "graph/graphpane.h"
#include "graph/node.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWindow>

namespace {

constexpr int itemPaneIndex = 2;

} // namespace

bool MainWindow::isItemPaneDetached() const
{
    return m_itemPane && !m_itemPane->parentWidget();
}

void MainWindow::onTwoScreenModeToggled(bool on)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!on) {
        if (!isItemPaneDetached())
            return;
        m_itemPane->exitFullScreen();
        attachItemPane();
        m_itemPane->fitColumnWidths();
        return;
    }
    // A panel shown full screen stays where it is.
    const bool fullScreen = m_itemPane->panel() && m_itemPane->panel()->isFullScreenShown();
    if (isItemPaneDetached() || screens.size() < 2 || fullScreen)
        return;
    rememberPaneWidths();
    m_itemPane->setParent(nullptr, Qt::Window);
    // The screen the main window is not on: the second, or the first when the window is on the second.
    QScreen *target = screens.at(windowHandle() && windowHandle()->screen() == screens.at(1) ? 0 : 1);
    m_itemPane->show();
    if (m_itemPane->windowHandle())
        m_itemPane->windowHandle()->setScreen(target);
    m_itemPane->move(target->geometry().topLeft());
    m_itemPane->resize(target->size());
    m_itemPane->showMaximized();
    m_itemPane->fitColumnWidths();
}

void MainWindow::attachItemPane()
{
    if (!isItemPaneDetached())
        return;
    m_mainSplitter->insertWidget(qMin(itemPaneIndex, m_mainSplitter->count()), m_itemPane);
    m_mainSplitter->setCollapsible(m_mainSplitter->indexOf(m_itemPane), false);
    m_itemPane->show();
    m_mainSplitter->setSizes(m_paneWidths);
    // Back in the window, the pane shows only while the document has items.
    updateItemPaneVisibility();
}

void MainWindow::onItemPaneClosed()
{
    m_viewTwoScreensAction->setChecked(false);
}

void MainWindow::changeEvent(QEvent *event)
{
    // Both windows come to the front together.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_viewTwoScreensAction->isChecked()
        && isItemPaneDetached())
        m_itemPane->raise();
    QMainWindow::changeEvent(event);
}

void MainWindow::onShowNodeFullscreen()
{
    m_itemPane->showFullScreen();
}

void MainWindow::onRightPaneFocus()
{
    m_itemPane->focusFirstField();
}

void MainWindow::onNodeCommentChange(Node *node)
{
    if (node)
        node->update();
    m_graphView->clearToolTip();
}
