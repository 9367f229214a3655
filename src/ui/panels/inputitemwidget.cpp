#include "ui/panels/inputitemwidget.h"

#include "core/appaccess.h"
#include "graph/ionode.h"

#include <QToolButton>

InputItemWidget::InputItemWidget(QWidget *parent, IONode *node) : IOItemWidget(parent, node)
{
    createDataPane(QStringLiteral("Open the input file in a local editor.\nChanges made to the file in the editor "
                                  "will cause the input to be updated if 'watch file' is selected."),
                   QStringLiteral("Open the folder containing the input file."));
    updateFormRows(false);
    updateHeaderColors();
}

void InputItemWidget::updateRunButton()
{
    if (!runButton())
        return;
    const bool autoRun = isAutoRunChecked();
    QString tip;
    if (ioNode()->isClipboard()) {
        tip = autoRun ? QStringLiteral("Import from clipboard.")
                      : QStringLiteral("Process data previously imported from the clipboard.\nDoes not run items "
                                       "downstream.\nPress the 'Import from clipboard' button to re-import from the "
                                       "clipboard.");
    } else {
        tip = autoRun ? QStringLiteral("Read from file.")
                      : QStringLiteral("Read from file.\nDoes not run items downstream.");
    }
    runButton()->setToolTip(tip);
}

void InputItemWidget::parameterChanged(bool startTimer)
{
    requestRun(startTimer, true);
}
