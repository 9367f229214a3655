// The output panel's actions: writing after edits, the run button, and a new
// file or file type with the questions that keep name and type in step.
#include "ui/panels/outputitemwidget.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/enums.h"
#include "core/fileformatcatalog.h"
#include "core/fileformatkind.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
#include "graph/undocheckpoint.h"
#include "io/fileformat.h"
#include "io/outputnode.h"
#include "ui/panels/browsefilewidget.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

void OutputItemWidget::parameterChanged(bool startTimer)
{
    // An output has nothing downstream to mark.
    requestRun(startTimer, false);
}

void OutputItemWidget::processChanges()
{
    // When nothing ran, the overwrite flag stays set, so the check is held over to the next call
    // that does run.
    if (!runPendingChanges())
        return;
    m_node->update();
    if (m_overwriteWarning) {
        // Cleared before the signal, so a slot that leads back here does not emit it a second
        // time.
        m_overwriteWarning = false;
        emit warnOverwritingOutputMoreThanOnce();
    }
}

void OutputItemWidget::updateStatus()
{
    IOItemWidget::updateStatus();
    // The combo starts out null, so a status update before the rows exist skips it.
    if (m_filesColumnCombo && m_node)
        updateFilesColumnCombo();
}

void OutputItemWidget::updateRunButton()
{
    if (runButton())
        runButton()->setToolTip(QStringLiteral("Write to file."));
}

void OutputItemWidget::processSelected()
{
    // A delayed run still waiting would otherwise follow this immediate one.
    if (isAutoRunChecked())
        emit stopTimer();
    // Takes over what the chooser holds now, even if no edit of it has been reported yet.
    if (m_fileChooser)
        m_node->setPathAndSheet(m_fileChooser->path(false), m_fileChooser->sheet());
    m_node->setState(int(ItemStatus::NeedsUpdating), true);
    updateStatus();
    processChanges();
}

QString OutputItemWidget::filePath() const
{
    // The path really written, its file-name variables filled in.
    return m_node->displayPath(false);
}

void OutputItemWidget::writeOrRefresh()
{
    if (isAutoRunChecked()) {
        processChanges();
    } else {
        m_node->update();
        updateStatus();
    }
}

void OutputItemWidget::onPathChanged()
{
    if (isAutoRunChecked())
        emit stopTimer();
    {
        // The inner block ends the checkpoint before writeOrRefresh(), which keeps the run itself
        // out of the undo step.
        const UndoCheckpoint checkpoint(optionChangeText(m_fileChooser));
        // The chooser has refused blocked extensions already.
        const QString path = m_fileChooser->path(false);
        if (!path.isEmpty() && app())
            app()->setOutputFolder(path);
        const QString sheet = m_fileChooser->sheet();
        const int fileType = settings()->outputFileType(this, path, 0, true);
        // Asks only when the path points to a known type other than the item's; answering No keeps
        // the old type with the new path.
        if (fileType != m_node->fileType() && fileType != FileFormatCatalog::noFileType) {
            const QString question = QStringLiteral("Change file type to '%1'?").arg(fileFormatName(fileType));
            if (informationBox(this, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
                // Selecting silently keeps onFileTypeChanged() from running and asking the reverse
                // question about the extension.
                setFileTypeChoice(fileType);
                m_node->setFileType(fileType);
            }
        }
        m_node->setPathAndSheet(path, sheet);
        // Both updates read the item, so they come after its type and path are set.
        updateHeaderText();
        updateOptionRows();
        // A disabled output writes nothing and so cannot clash with another one.
        if (m_node->writeMode() != int(WriteMode::Disabled))
            m_overwriteWarning = true;
        m_node->setState(int(ItemStatus::NeedsUpdating), true);
        emit nodeStatusChanged();
    }
    writeOrRefresh();
    emit changeNeedsSave();
}

void OutputItemWidget::onFileTypeChanged()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_fileTypeCombo));
    const int fileType = m_fileTypeCombo->currentData().toInt();
    // Set before the questions below, so answering No to either keeps the new type and leaves the
    // path alone.
    m_node->setFileType(fileType);
    const QString path = m_fileChooser->path(false);
    const QString sheet = m_fileChooser->sheet();
    const QString extension = settings()->outputExtensionForType(fileType);
    // An empty path has no name to give another extension.
    if (!path.isEmpty() && settings()->outputFileType(this, path, fileType, true) != fileType
        && !extension.isEmpty()
        && informationBox(this, QStringLiteral("Change file extension to '%1'?").arg(extension),
                          QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes) {
        // Only the last suffix is replaced: "/data/a.b.csv" with extension "xlsx" has the complete
        // base name "a.b" and becomes "/data/a.b.xlsx".
        const QFileInfo info(path);
        const QString newPath =
            QDir::toNativeSeparators(info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.')
                                     + extension);
        if (!QFileInfo::exists(newPath)
            || warningBox(this, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(newPath),
                          QMessageBox::Yes | QMessageBox::No)
                   == QMessageBox::Yes) {
            // Excel paths are shown with the sheet in brackets. The name filled in for an empty
            // sheet is for display only; the item still receives the empty sheet.
            const QString shown = isExcelFormat(fileType)
                                      ? QStringLiteral("%1[%2]").arg(
                                          newPath, sheet.isEmpty() ? QStringLiteral("Dartfold") : sheet)
                                      : newPath;
            {
                // Keeps the chooser from reporting this path as a user's edit; its signals resume
                // when the block ends.
                SignalBlockerList blockers;
                blockers.add(m_fileChooser);
                m_fileChooser->setPath(shown);
            }
            m_node->setPathAndSheet(newPath, sheet);
            updateHeaderText();
        }
    }
    updateOptionRows();
    // Starts the delay rather than writing at once, as a new path does under auto run.
    parameterChanged(true);
}
