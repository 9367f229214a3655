// What opening a document whose auto run is on may do before anything is
// written: ask to turn auto run off, or disable the outputs.
#include "app/mainwindow.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "io/outputnode.h"
#include "ui/widgets/disableautorundlg.h"
#include "ui/widgets/disableoutputsdlg.h"

namespace {

constexpr int summaryLines = 20;

} // namespace

bool MainWindow::disableOutputs(bool ask, const QString &documentPath)
{
    QStringList lines = enabledOutputsSummary(summaryLines);
    if (lines.isEmpty())
        return false;
    if (ask) {
        lines.sort();
        DisableOutputsDlg dialog(this, documentPath, lines);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    bool changed = false;
    for (IONode *node : m_scene->outputNodes()) {
        auto *output = static_cast<OutputNode *>(node);
        if (output->writeMode() != int(WriteMode::Disabled)) {
            output->setWriteMode(int(WriteMode::Disabled));
            changed = true;
        }
    }
    return changed;
}

bool MainWindow::applyOpenAutoRunPolicy(const QString &documentPath, bool *autoRun)
{
    if (!*autoRun)
        return false;
    switch (AutoRunOpenPolicy(settings()->openAutoRun())) {
    case AutoRunOpenPolicy::LeaveAutoRunEnabled:
        return false;
    case AutoRunOpenPolicy::PromptToDisableAutoRun: {
        const QStringList lines = enabledOutputsSummary(summaryLines);
        if (lines.isEmpty())
            return false;
        DisableAutoRunDlg dialog(this, documentPath, lines);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *autoRun = false;
        return true;
    }
    case AutoRunOpenPolicy::PromptToDisableOutputs:
        return disableOutputs(true, documentPath);
    case AutoRunOpenPolicy::DisableOutputs:
        return disableOutputs(false, documentPath);
    case AutoRunOpenPolicy::DisableAutoRun:
        *autoRun = false;
        return true;
    }
    return false;
}
