// The commands that depend on the number of items, and the one-time hints
// that lead a new user on as the document grows.
#include "app/mainwindow.h"

#include "app/actionpane.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "ui/widgets/actionbutton.h"
#include "ui/widgets/howdoibutton.h"
#include "ui/widgets/tips.h"

namespace {

// Shared by the three hints below, so that they get the same time: 20000 ms is 20 seconds.
constexpr int hintMs = 20000;

} // namespace

// Brings whatever depends on the number of items in line with the scene, so it has to run after
// items are added or removed. The action pane may be missing, hence the tests on it.
void MainWindow::updateItemActions()
{
    const QList<Node *> items = m_scene->nodes();
    updateItemPaneVisibility();
    if (m_actionPane)
        m_actionPane->setItems(items);
    m_fileBatchProcessAction->setEnabled(!items.isEmpty());
    m_viewNodeSummaryAction->setEnabled(!items.isEmpty());
    updateCommandLineAction();

    const int inputs = m_scene->inputNodes().size();
    const bool mergeHint = inputs >= 2
        && showTipOnce(m_graphView, nullptr, TipKeys::selectMultiple, QStringLiteral("Merge datasets"),
                       QStringLiteral("Select 2 or more dataset items to use Join/Lookup/Intersect/Subtract etc."),
                       QString(), hintMs, true, true);
    // A merge hint that came up ends the call, so the other two wait for a later one. With 2
    // inputs and 1 transform, for example, the three items would also qualify for the "How Do I?"
    // hint.
    if (mergeHint)
        return;
    if (m_howDoIButton && items.size() >= 3)
        showTipOnce(m_howDoIButton, nullptr, TipKeys::howDoI, QStringLiteral("How Do I?"),
                    QStringLiteral("Click here for help with common tasks."), QString(), hintMs, true, true);
    if (m_actionPane && m_scene->transformNodes().size() >= 3)
        showTipOnce(m_actionPane->toFileButton(), m_actionPane, TipKeys::outputButton,
                    QStringLiteral("Ouput transformed dataset"),
                    QStringLiteral("Click the 'To File' button (below the transform buttons) to export the "
                                   "transformed dataset to a file.\nMultiple file formats are supported."),
                    QString(), hintMs, true, true);
}

// The result rests on both the document path and the item count, so call it when either changes.
void MainWindow::updateCommandLineAction()
{
    m_fileCommandLineAction->setEnabled(!m_documentPath.isEmpty() && !m_scene->nodes().isEmpty());
}
