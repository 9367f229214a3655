#include "ui/panels/outputitemwidget.h"

#include "io/outputnode.h"

#include <QToolButton>

OutputItemWidget::OutputItemWidget(QWidget *parent, IONode *node) : IOItemWidget(parent, node)
{
    createDataPane(QStringLiteral("Open the output file in a local editor.\nChanges made in the editor may later "
                                  "be overwritten by %1.")
                       .arg(QStringLiteral("Dartfold")),
                   QStringLiteral("Open the folder containing the output file."));
    updateFormRows(false);
    updateHeaderColors();
}

void OutputItemWidget::updateRunButton()
{
    if (runButton())
        runButton()->setToolTip(QStringLiteral("Write to file."));
}

void OutputItemWidget::parameterChanged(bool startTimer)
{
    // An output has nothing downstream to mark.
    requestRun(startTimer, false);
}

QString OutputItemWidget::filePath() const
{
    // The path really written, its file-name variables filled in.
    if (const auto *output = qobject_cast<const OutputNode *>(ioNode()))
        return output->displayPath(false);
    return IOItemWidget::filePath();
}
