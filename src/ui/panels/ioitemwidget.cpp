#include "ui/panels/ioitemwidget.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "graph/ionode.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

IOItemWidget::IOItemWidget(QWidget *parent, IONode *node) : ItemWidget(parent, node), m_ioNode(node)
{
}

void IOItemWidget::createDataPane(const QString &editTip, const QString &folderTip)
{
    createTabs();
    auto *tools = new QHBoxLayout;
    addRunButton(tools);
    updateRunButton();
    addClipboardButton(tools);
    if (m_ioNode->isFile()) {
        m_editButton = addToolButton(tools, QStringLiteral("edit@2x.png"), editTip);
        connect(m_editButton, &QToolButton::clicked, this, &IOItemWidget::onClickedEditFile);
        m_folderButton = addToolButton(tools, QStringLiteral("folder@2x.png"), folderTip);
        connect(m_folderButton, &QToolButton::clicked, this, &IOItemWidget::onClickedShowFolder);
    }
    addDataViewButtons(tools);
    dataTabLayout()->addLayout(tools);
    createDataView(m_ioNode);
}

QString IOItemWidget::filePath() const
{
    return m_ioNode->displayPath(false);
}

void IOItemWidget::onClickedEditFile()
{
    openFileInEditor(this, filePath());
}

void IOItemWidget::onClickedShowFolder()
{
    openFolder(this, filePath());
}

void IOItemWidget::processChanges()
{
    if (runPendingChanges())
        m_ioNode->update();
}

void IOItemWidget::processSelected()
{
    if (isAutoRunChecked())
        emit stopTimer();
    markNeedsUpdating(true);
    emit nodeStatusChanged();
    processChanges();
}

void IOItemWidget::updateDataButtons()
{
    enableResultButtons({clipboardButton(), showWhitespaceButton(), filterButton()});
}

void IOItemWidget::requestRun(bool startTimer, bool propagate)
{
    if (startTimer && isAutoRunChecked())
        emit restartTimer();
    if (app())
        app()->processEvents();
    markNeedsUpdating(propagate);
    emit nodeStatusChanged();
    emit changeNeedsSave();
}
