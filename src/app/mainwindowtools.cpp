// Tool windows of the main window: finding items and the document's notes.
#include "app/mainwindow.h"

#include "core/appaccess.h"

#include "graph/graphscene.h"
#include "ui/widgets/finditemsdialog.h"
#include "ui/widgets/texteditdlg.h"

#include <QSignalBlocker>

// Connects the find window and the document notes to their actions; the find window is made on
// first use, hidden when switched off and made anew after it has been destroyed, while the notes
// are edited in a modal dialog.
void MainWindow::connectToolActions()
{
    connect(m_viewFindAction, &QAction::toggled, this, &MainWindow::onViewFindToggled);
    connect(m_fileNotesAction, &QAction::triggered, this, &MainWindow::onFileNotesAction);
}

void MainWindow::onViewFindToggled(bool on)
{
    if (m_scene && m_scene->isRunning())
        return;
    if (!on) {
        // Hiding keeps the window for the next toggle; only its destruction resets the action.
        if (m_findItemsDialog)
            m_findItemsDialog->hide();
        return;
    }
    if (!m_findItemsDialog) {
        m_findItemsDialog = new FindItemsDialog(this, m_scene);
        // Closing deletes the window; the action follows without asking again.
        connect(m_findItemsDialog, &QObject::destroyed, m_viewFindAction, [this] {
            const QSignalBlocker blocker(m_viewFindAction);
            m_viewFindAction->setChecked(false);
        });
    }
    m_findItemsDialog->show();
    m_findItemsDialog->activateWindow();
}

void MainWindow::onFileNotesAction()
{
    TextEditDlg dialog(this, QStringLiteral("Notes"), m_documentNotes, false);
    // Unchanged text is treated like a cancel, so looking at the notes does not mark the document
    // as modified.
    if (dialog.exec() != QDialog::Accepted || dialog.text() == m_documentNotes)
        return;
    m_documentNotes = dialog.text();
    setWindowModified(true);
}
