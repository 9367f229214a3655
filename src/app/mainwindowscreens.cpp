// The right pane seen from the main window: on a second screen in two-screen
// mode, full screen, focused, and told about comments. The pane is built on
// its own: the window finds it by its object name and reaches its operations
// by name.
#include "app/mainwindow.h"

#include "graph/graphpane.h"
#include "graph/node.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QScreen>
#include <QSplitter>
#include <QWindow>

namespace {

constexpr int itemPaneIndex = 2;

} // namespace

QWidget *MainWindow::itemPane() const
{
    if (m_detachedItemPane)
        return m_detachedItemPane;
    return m_mainSplitter ? m_mainSplitter->findChild<QWidget *>(QStringLiteral("ItemPane"),
                                                                 Qt::FindDirectChildrenOnly)
                          : nullptr;
}

bool MainWindow::isItemPaneDetached() const
{
    return m_detachedItemPane && !m_detachedItemPane->parentWidget();
}

bool MainWindow::callItemPane(const char *signature, QGenericArgument argument) const
{
    QWidget *pane = itemPane();
    if (!pane)
        return false;
    const QMetaObject *meta = pane->metaObject();
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature).constData());
    return index >= 0 && meta->method(index).invoke(pane, Qt::DirectConnection, argument);
}

void MainWindow::connectItemPane()
{
    QWidget *pane = itemPane();
    if (!pane)
        return;
    const QMetaObject *meta = pane->metaObject();
    if (meta->indexOfSignal("nodeCommentChanged(Node*)") >= 0)
        connect(pane, SIGNAL(nodeCommentChanged(Node*)), this, SLOT(onNodeCommentChange(Node*)),
                Qt::UniqueConnection);
    if (meta->indexOfSignal("closed()") >= 0)
        connect(pane, SIGNAL(closed()), this, SLOT(onItemPaneClosed()), Qt::UniqueConnection);
}

void MainWindow::onTwoScreenModeToggled(bool on)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QWidget *pane = itemPane();
    if (!on) {
        if (!isItemPaneDetached())
            return;
        callItemPane("exitFullScreen()");
        attachItemPane();
        callItemPane("fitColumnWidths()");
        return;
    }
    if (!pane || isItemPaneDetached() || screens.size() < 2)
        return;
    m_splitterSizesBeforeDetaching = m_mainSplitter->sizes();
    m_detachedItemPane = pane;
    pane->setParent(nullptr, Qt::Window);
    // The screen the main window is not on: the second, or the first when the window is on the second.
    QScreen *target = screens.at(windowHandle() && windowHandle()->screen() == screens.at(1) ? 0 : 1);
    pane->show();
    if (pane->windowHandle())
        pane->windowHandle()->setScreen(target);
    pane->move(target->geometry().topLeft());
    pane->resize(target->size());
    pane->showMaximized();
    connectItemPane();
    callItemPane("fitColumnWidths()");
}

void MainWindow::attachItemPane()
{
    QWidget *pane = m_detachedItemPane;
    m_detachedItemPane = nullptr;
    if (!pane)
        return;
    m_mainSplitter->insertWidget(qMin(itemPaneIndex, m_mainSplitter->count()), pane);
    pane->show();
    if (m_splitterSizesBeforeDetaching.size() == m_mainSplitter->count())
        m_mainSplitter->setSizes(m_splitterSizesBeforeDetaching);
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
        m_detachedItemPane->raise();
    QMainWindow::changeEvent(event);
}

void MainWindow::onShowNodeFullscreen()
{
    callItemPane("showFullScreen()");
}

void MainWindow::onRightPaneFocus()
{
    callItemPane("focusFirstField()");
}

void MainWindow::onNodeCommentChange(Node *node)
{
    if (node)
        node->update();
    m_graphView->clearToolTip();
}
