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
#include "ui/widgets/outputfilesquestion.h"

namespace {

constexpr int summaryLines = 20;

} // namespace

bool MainWindow::disableOutputs(bool ask, const QString &documentPath)
{
    return disableOutputs(ask, documentPath, nullptr);
}

bool MainWindow::disableOutputs(bool ask, const QString &documentPath, bool *dismissed)
{
    QStringList lines = enabledOutputsSummary(summaryLines);
    if (lines.isEmpty())
        return false;
    if (ask) {
        lines.sort();
        DisableOutputsDlg dialog(this, documentPath, lines);
        const int answer = dialog.exec();
        if (dismissed)
            *dismissed = answer == QDialog::Rejected;
        if (answer != QDialog::Accepted)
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

// A question closed without a choice (Escape, the close button) writes
// nothing: auto run stays off for this opening, and the document is unchanged.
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
        const int answer = dialog.exec();
        if (answer == outputFilesQuestionDeclined)
            return false;
        *autoRun = false;
        return answer == QDialog::Accepted;
    }
    case AutoRunOpenPolicy::PromptToDisableOutputs: {
        bool dismissed = false;
        const bool changed = disableOutputs(true, documentPath, &dismissed);
        if (dismissed)
            *autoRun = false;
        return changed;
    }
    case AutoRunOpenPolicy::DisableOutputs:
        return disableOutputs(false, documentPath);
    case AutoRunOpenPolicy::DisableAutoRun:
        *autoRun = false;
        return true;
    }
    return false;
}
