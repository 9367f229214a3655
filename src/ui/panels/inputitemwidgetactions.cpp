// The input panel's actions: reading again after edits, the run and the
// clipboard import buttons, and a new file chosen in the "File:" row.
#include "ui/panels/inputitemwidget.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/clipboarddata.h"
#include "core/enums.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "graph/undocheckpoint.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "ui/panels/browsefilewidget.h"
#include "ui/panels/headerlabel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QToolButton>

// Called while the data pane is built. For items that are not on the clipboard the import button
// stays null, which updateRunButton checks.
void InputItemWidget::addSourceButtons(QBoxLayout *tools)
{
    if (!m_node->isClipboard())
        return;
    m_importButton = addToolButton(tools, QStringLiteral("clipboard-arrow-right-circle@2x.png"),
                                   QStringLiteral("Import from the clipboard.\nDoes not run items downstream."));
    connect(m_importButton, &QToolButton::clicked, this, &InputItemWidget::onClickedImportFromClipboard);
}

void InputItemWidget::parameterChanged(bool startTimer)
{
    requestRun(startTimer, true);
}

void InputItemWidget::updateStatus()
{
    IOItemWidget::updateStatus();
    if (m_hasHeaderCheckBox && m_node) {
        // The item's header flag can differ from the box, for instance after a read. Without the
        // blocker, correcting the box would run its bound edit, adding an undo step and requesting
        // another read.
        const QSignalBlocker blocker(m_hasHeaderCheckBox);
        m_hasHeaderCheckBox->setChecked(m_node->hasHeader());
    }
}

// Tool tips and the import button depend on Auto Run, so this has to run again whenever that
// setting changes.
void InputItemWidget::updateRunButton()
{
    const bool autoRun = isAutoRunChecked();
    const bool clipboard = m_node->isClipboard();
    if (runButton()) {
        QString tip;
        if (clipboard) {
            tip = autoRun ? QStringLiteral("Import from clipboard.")
                          : QStringLiteral("Process data previously imported from the clipboard.\nDoes not run items "
                                           "downstream.\nPress the 'Import from clipboard' button to re-import from "
                                           "the clipboard.");
        } else {
            tip = autoRun ? QStringLiteral("Read from file.")
                          : QStringLiteral("Read from file.\nDoes not run items downstream.");
        }
        runButton()->setToolTip(tip);
    }
    if (m_watchCheckBox) {
        m_watchCheckBox->setToolTip(
            autoRun ? QStringLiteral("Check to automatically re-input the file every time it changes.")
                    : QStringLiteral("Check to automatically set the input to status 'needs update' every time the "
                                     "file changes."));
    }
    // With Auto Run the run button itself imports.
    if (m_importButton)
        m_importButton->setVisible(!autoRun);
}

void InputItemWidget::processSelected()
{
    // This run happens now, so a delayed one still pending would only repeat it.
    if (isAutoRunChecked())
        emit stopTimer();
    // Path and sheet are taken from the chooser before the item is marked, so the run reads what
    // the row shows at this moment.
    if (m_fileChooser)
        m_node->setPathAndSheet(m_fileChooser->path(false), m_fileChooser->sheet());
    markNeedsUpdating(true);
    emit nodeStatusChanged();
    processChanges();
}

void InputItemWidget::onRunButton()
{
    // A clipboard item without Auto Run processes the text it already holds; the clipboard is read
    // again only through the import button.
    if (m_node->isClipboard() && isAutoRunChecked())
        onClickedImportFromClipboard();
    else
        processSelected();
}

// Returns true without asking when the type already matches. It opens no undo step, so callers
// must hold a checkpoint, as both of them do. The combo box is moved silently and the item set
// directly, which avoids a second, nested edit.
bool InputItemWidget::offerFileType(int fileType)
{
    if (fileType == m_node->fileType())
        return true;
    const QString question = QStringLiteral("Change file type to '%1'?").arg(fileFormatName(fileType));
    if (informationBox(this, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    setFileTypeChoice(fileType);
    m_node->setFileType(fileType);
    return true;
}

void InputItemWidget::onClickedImportFromClipboard()
{
    const UndoCheckpoint checkpoint(QStringLiteral("import from clipboard"));
    const QString text = mimeDataText(QApplication::clipboard()->mimeData());
    // A clipboard without text leaves the item's earlier import in place.
    if (text.isEmpty())
        return;
    // Refusing the detected type does not stop the import: the text is then stored and read with
    // the type the item had.
    if (offerFileType(int(detectTextFormat(text))))
        updateOptionRows();
    m_node->setText(text);
    parameterChanged(true);
    // The import is processed at once, not after the delay.
    emit flushTimer();
}

void InputItemWidget::onPathChanged()
{
    const bool autoRun = isAutoRunChecked();
    if (autoRun)
        emit stopTimer();
    {
        // The inner block ends the checkpoint before anything is processed, so the undo step
        // covers the path, type and watching changes but not the run.
        const UndoCheckpoint checkpoint(optionChangeText(m_fileChooser));
        const QString path = m_fileChooser->path(false);
        const QString sheet = m_fileChooser->sheet();
        // The type is looked up only for an existing file. A path that leads nowhere is still
        // stored below, with the type unchanged.
        if (QFileInfo(path).isFile()) {
            if (app())
                app()->setInputFolder(path);
            // The answer is not needed, because the rows are updated below in either case.
            offerFileType(settings()->inputFileType(this, path, int(FileFormat::DelimitedText), false));
        }
        m_node->setPathAndSheet(path, sheet);
        m_node->setWatching(m_watchCheckBox->isChecked());
        header()->setText(m_node->displayName());
        updateOptionRows();
        markNeedsUpdating(true);
        emit nodeStatusChanged();
    }
    if (autoRun) {
        processChanges();
    } else {
        // Without Auto Run nothing is read; only the item and its status display are refreshed.
        m_node->update();
        updateStatus();
    }
    emit changeNeedsSave();
}
