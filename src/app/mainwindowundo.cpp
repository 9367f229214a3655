// Undo and redo on whole copies of the scene, and the auto-recovery snapshot.
#include "app/mainwindow.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "io/autorecovery.h"
#include "io/transformdocument.h"

#include <QStatusBar>

namespace {

// Keeps undo steps as whole scene copies, newest first, and writes recovery snapshots. An edit is
// framed by onPrepareUndo, which copies the scene beforehand, and onFinishUndo, which drops the
// copy if nothing changed. Position -1 means that no undo is in progress; from 0 up, the live
// scene is itself the list entry at that position. Hence each deletion from the list that could
// meet the live scene compares with m_scene first.
constexpr int maximumUndoSteps = 10;

} // namespace

void MainWindow::onPrepareUndo(const QString &hint)
{
    saveAutoRecovery();
    BusyCursor busy;
    // A new edit drops the states that Redo could have brought back.
    if (m_undoPosition >= 0) {
        // Entries 0 up to the position leave the list. The last is the live scene, which is taken
        // out but not deleted, so the window goes on with it.
        for (int i = 0; i <= m_undoPosition && !m_undoList.isEmpty(); ++i) {
            GraphScene *entry = m_undoList.takeFirst();
            if (entry != m_scene)
                delete entry;
        }
        m_undoPosition = -1;
    }
    GraphScene *snapshot = m_scene->clone();
    snapshot->setUndoText(hint);
    m_undoList.prepend(snapshot);
    // The first undo adds a copy too: a full list of 10 then loses its oldest entry, and positions
    // 1 to 9 allow nine steps back.
    while (m_undoList.size() > maximumUndoSteps) {
        GraphScene *entry = m_undoList.takeLast();
        if (entry != m_scene)
            delete entry;
    }
}

void MainWindow::onFinishUndo()
{
    BusyCursor busy;
    if (!m_undoList.isEmpty() && m_undoPosition == -1 && m_undoList.first() != m_scene) {
        if (m_scene->isSameAs(m_undoList.first()))
            delete m_undoList.takeFirst();
        else
            setWindowModified(true); // Every edit that leaves a step changed the document.
    }
    updateUndoRedoActions();
}

void MainWindow::onEditUndo()
{
    if (m_scene->isRunning())
        return;
    BusyCursor busy;
    if (m_undoPosition == -1) {
        // Copies the current state to entry 0 so that Redo can return to it. With one earlier step
        // A and live state B, the list becomes B, A and position 1 restores A.
        onPrepareUndo(QString());
        if (m_undoList.size() >= 2)
            m_undoPosition = 1;
    } else if (m_undoPosition < m_undoList.size() - 1) {
        ++m_undoPosition;
    }
    if (m_undoPosition >= 0 && m_undoPosition < m_undoList.size())
        restoreUndoStep();
    updateUndoRedoActions();
}

void MainWindow::onEditRedo()
{
    if (m_scene->isRunning())
        return;
    BusyCursor busy;
    if (m_undoPosition > 0 && m_undoPosition < m_undoList.size()) {
        --m_undoPosition;
        restoreUndoStep();
    }
    updateUndoRedoActions();
}

// Makes the entry at m_undoPosition the live scene; callers must have checked the range.
void MainWindow::restoreUndoStep()
{
    closeItemPane();
    // A scene in the list is still needed for further steps, so it is only cut off from the
    // window. One outside the list, as at the first undo, has its copy in entry 0 and is deleted.
    if (m_undoList.contains(m_scene))
        m_scene->disconnect(this);
    else
        delete m_scene;
    GraphScene *restored = m_undoList.at(m_undoPosition);
    restored->clearSelection();
    setScene(restored);
    m_scene->setInputWatchActive(true);
    m_graphView->onZoomToFit();
    onGraphSelectionChanged();
    m_graphView->viewport()->update();
    // Each step restarts the delay, so several quick steps lead to one timeout after the last. The
    // setting is multiplied by 1000 for the timer's milliseconds.
    m_undoRedoTimer.stop();
    m_undoRedoTimer.setSingleShot(true);
    m_undoRedoTimer.start(int(settings()->processingDelay() * 1000));
    setWindowModified(true);
}

void MainWindow::onProcessUndoRedoChanges()
{
    m_undoRedoTimer.stop();
    m_scene->runIfAutoRun();
}

void MainWindow::updateUndoRedoActions()
{
    const int n = m_undoList.size();
    const int k = m_undoPosition;
    if (n >= 1 && k < n - 1) {
        // A copy bears the name of the edit made after it. Undo therefore names the entry it goes
        // to, k + 1, while Redo names the one it leaves, k.
        m_editUndoAction->setText(QStringLiteral("&Undo %1").arg(m_undoList.at(k + 1)->undoText()));
        m_editUndoAction->setEnabled(true);
    } else {
        m_editUndoAction->setText(QStringLiteral("&Undo"));
        m_editUndoAction->setEnabled(false);
    }
    if (k > 0 && k < n) {
        m_editRedoAction->setText(QStringLiteral("&Redo %1").arg(m_undoList.at(k)->undoText()));
        m_editRedoAction->setEnabled(true);
    } else {
        m_editRedoAction->setText(QStringLiteral("&Redo"));
        m_editRedoAction->setEnabled(false);
    }
}

void MainWindow::clearUndoList()
{
    while (!m_undoList.isEmpty()) {
        GraphScene *entry = m_undoList.takeFirst();
        if (entry != m_scene)
            delete entry;
    }
    m_undoPosition = -1;
    updateUndoRedoActions();
}

void MainWindow::saveAutoRecovery()
{
    if (m_scene->nodes().isEmpty() || !isWindowModified())
        return;
    // Never over the snapshot that another window left.
    const QString path = m_recoveryClaim ? m_recoveryClaim->snapshotPath() : autoRecoveryFilePath();
    const qint64 age = autoRecoveryFileAgeSeconds(path);
    // Called before each edit, this writes at most about once a minute; a negative age does not
    // hold the save back.
    if (age >= 0 && age <= 60)
        return;
    BusyCursor busy;
    showStatusMessage(QStringLiteral("Saving auto recovery file"), 2000);
    QString error;
    if (!saveTransformDocument(*m_scene, m_documentNotes, m_batchValues, path, m_runAutoAction->isChecked(),
                               &error)) {
        qDebug().noquote() << QStringLiteral("Error saving auto recovery file ") + path + QStringLiteral(" : ")
                                  + error;
        return;
    }
    if (m_recoveryClaim)
        m_recoveryClaim->takeSnapshot(path);
}

void MainWindow::removeOwnAutoRecoveryFile()
{
    if (m_recoveryClaim)
        m_recoveryClaim->removeSnapshot();
}

// Returns true only if a new snapshot was written; an age of 0 means one was saved within the last
// second, and it is kept.
bool MainWindow::saveRecoveryAfterFailure()
{
    if (m_scene->nodes().isEmpty() || !isWindowModified())
        return false;
    const QString path = m_recoveryClaim ? m_recoveryClaim->snapshotPath() : autoRecoveryFilePath();
    const qint64 age = autoRecoveryFileAgeSeconds(path);
    if (age == 0)
        return false;
    QString error;
    // Auto run off: reopening the snapshot must not start the run that failed.
    if (!saveTransformDocument(*m_scene, m_documentNotes, m_batchValues, path, false, &error))
        return false;
    if (m_recoveryClaim)
        m_recoveryClaim->takeSnapshot(path);
    return true;
}

// Drops the data of all items and marks them as needing an update, so their results have to be
// computed again.
void MainWindow::clearAllItemData()
{
    for (Node *node : m_scene->nodes()) {
        node->clearDataset();
        node->setState(int(ItemStatus::NeedsUpdating), false);
    }
}
