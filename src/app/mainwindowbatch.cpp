// Batch processing: the checks before the batch dialog opens.
#include "app/mainwindow.h"

#include "app/batchitems.h"
#include "app/batchprocessdialog.h"
#include "core/messagebox.h"
#include "graph/graphscene.h"

#include <memory>

void MainWindow::onBatchProcessAction()
{
    // A run in progress ends the command silently; a refusal from BatchItems is shown to the user
    // instead.
    if (m_scene->isRunning())
        return;
    const QString refusal = BatchItems::refusalText(*m_scene);
    if (!refusal.isEmpty()) {
        criticalMessage(this, refusal, QMessageBox::Ok);
        return;
    }
    auto dialog = std::make_unique<BatchProcessDialog>(this, m_scene, &m_batchValues, documentPath());
    dialog->exec();
    // The dialog's own modified flag carries over to the document; it is never cleared here, so
    // earlier unsaved changes stay marked.
    if (dialog->isWindowModified())
        setWindowModified(true);
}
