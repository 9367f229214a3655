// The main window's side of the palette in the left pane.
#include "app/mainwindow.h"

#include "app/actionpane.h"
#include "graph/graphscene.h"
#include "transform/transformregistry.h"

#include <QKeySequence>
#include <QShortcut>
#include <QSplitter>

void MainWindow::createActionPane()
{
    m_actionPane = new ActionPane(transformPrototypes(), m_mainSplitter);
    m_mainSplitter->addWidget(m_actionPane);
    connect(m_actionPane, &ActionPane::addedTransform, this, &MainWindow::onAddedTransform);
    // The scene is replaced on undo: hovering always highlights in the current one.
    connect(m_actionPane, &ActionPane::highlightTransformNodes, this, [this](bool on, int transformType) {
        if (m_scene)
            m_scene->onHighlightTransformNodes(on, transformType);
    });
    auto *filterShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), this);
    filterShortcut->setContext(Qt::ApplicationShortcut);
    connect(filterShortcut, &QShortcut::activated, this, &MainWindow::onSetFocusToTransformFilter);
    m_actionPane->updateIcons();
}

// Receivers are the window, so that a scene put aside for undo stops reaching the pane.
void MainWindow::connectActionPane()
{
    if (!m_actionPane)
        return;
    connect(m_scene, &GraphScene::transformNodeAddedByUser, this, [this](const QString &typeName) {
        if (m_actionPane)
            m_actionPane->onTransformNodeAddedByUser(typeName);
    });
    // Later changes reach the pane through updateItemActions.
    m_actionPane->setItems(m_scene->nodes());
}

void MainWindow::onAddedTransform(Transform *transform)
{
    if (transform && m_scene)
        m_scene->addTransform(transform);
}

void MainWindow::onSetFocusToTransformFilter()
{
    if (!m_actionPane)
        return;
    activateWindow();
    m_actionPane->focusFilter();
}
