// Documents: new, open, save, and the checks made on opening.
#include "app/mainwindow.h"

#include "app/actionpane.h"
#include "app/itempane.h"
#include "core/application.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/filedialogs.h"
#include "core/messagebox.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systeminfo.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/node.h"
#include "io/autorecovery.h"
#include "io/documenthold.h"
#include "io/excelsheetlist.h"
#include "io/outputnode.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "core/textutilities.h"
#include "io/transformdocument.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/noticequeue.h"
#include "ui/widgets/statusbar.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>

namespace {

// Gives the open and save dialogs one entry, the product name followed by "(*.transform)".
QString documentFilter()
{
    return QStringLiteral("%1 (*.%2)").arg(productName(), QStringLiteral("transform"));
}

const QString cannotWriteText = QStringLiteral(
    "Cannot open '%1' to write.\nYou may have insufficient access, it may be read-only or it may be open in another "
    "application.");

// Never opened: a pipe there would wait without end.
QString lockNotAFileText(const QString &document)
{
    // Appended as a second sentence to the open and save messages, so it names the lock file and
    // not the document.
    return QStringLiteral("Its lock file '%1' is not a regular file.")
        .arg(QDir::toNativeSeparators(DocumentHold::lockFilePath(document)));
}

} // namespace

// True means the caller may drop the current document: it had no changes, the user discarded them,
// or the save succeeded. Cancel gives false, and so does choosing Save and then failing or backing
// out of the file dialog, because the result of saveDocument() is passed on.
bool MainWindow::maybeSave()
{
    if (!isWindowModified())
        return true;
    const auto answer = warningBox(this, QStringLiteral("Save changes?"),
                                   QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                   QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return saveDocument();
    return answer == QMessageBox::Discard;
}

// Empties the scene and then calls each update by hand. It doesn't touch the document path, the
// hold or the undo list; onFileNewAction() deals with those around this call.
void MainWindow::clearDocument()
{
    closeItemPane();
    m_logPane->clear();
    // They are about the program, not the document: they stay in view.
    for (const QString &notice : qAsConst(m_settingsNotices))
        m_logPane->appendMessage(notice);
    // The scene says nothing while it empties: everything that follows the
    // items and the selection is brought up to date here.
    m_scene->deleteAllItems();
    if (m_actionPane)
        m_actionPane->resetFilter();
    m_batchValues.clear();
    updateNodeStatusCounts();
    updateItemActions();
    // The window is left marked as modified. A caller that wants a clean document must clear the
    // mark afterwards, as onFileNewAction() does.
    setWindowModified(true);
    onGraphSelectionChanged();
    updateWindowTitle();
    m_statusBar->updateLocaleLabel();
    m_statusBar->updateMemoryUsage();
}

void MainWindow::onFileNewAction()
{
    // The running check comes first, so during a run the user isn't asked about saving for an
    // action that won't happen.
    if (m_scene->isRunning() || !maybeSave())
        return;
    m_undoRedoTimer.stop();
    BusyCursor busy;
    clearUndoList();
    m_documentHold.release();
    // An empty path makes the next Save go through saveDocumentAs(), so the new flow can't be
    // written over the file that was open before.
    setDocumentPath(QString());
    clearDocument();
    m_documentNotes.clear();
    onUpdateRunStatus();
    applyStoredLocale();
    m_statusBar->updateLocaleLabel();
    m_statusBar->updateMemoryUsage();
    m_viewZoomFitAction->setChecked(true);
    // Must follow clearDocument(), which sets the mark. Otherwise an untouched new document would
    // ask to be saved on the next New or Open.
    setWindowModified(false);
    removeOwnAutoRecoveryFile();
}

void MainWindow::onFileNewWindowAction()
{
    // The new window is a separate process, so it shares no scene or document state with this one.
    // Nothing happens when the program path isn't known.
    if (!m_programPath.isEmpty())
        QProcess::startDetached(m_programPath, {QStringLiteral("-new_window")});
}

void MainWindow::onFileOpenAction()
{
    if (m_scene->isRunning() || !maybeSave())
        return;
    const QString path = chooseOpenFileName(this, QStringLiteral("Open"), app()->documentFolder(),
                                                      documentFilter(), nullptr, fileDialogOptions());
    app()->processEvents();
    // A cancelled dialog gives an empty path, and a failed or declined open gives false. In both
    // cases the recovery file is kept.
    if (!path.isEmpty() && openDocument(QDir::toNativeSeparators(path)))
        removeOwnAutoRecoveryFile();
}

void MainWindow::onFileOpen(const QString &path)
{
    if (m_scene->isRunning() || !maybeSave())
        return;
    if (openDocument(path))
        removeOwnAutoRecoveryFile();
}

// Loads a document into the existing scene and returns true once it is open. The steps run in a
// fixed order: hold the file, read it, take over hold and fingerprint, adjust inputs, set the
// path, start any automatic run, then set the modified mark. Declining to open a file that can't
// be held returns false before the scene is touched. Callers must have called maybeSave() first,
// since nothing here asks about unsaved changes.
bool MainWindow::openDocument(const QString &path)
{
    // A relative path is resolved against the application folder, not the working directory of the
    // process.
    const QString absolute = absolutePathFrom(path, app()->applicationFolder());
    // Nothing comes between loading the document and its questions: the
    // notices it raises show once it is open.
    const NoticeQueue::Hold noticesWait;
    showStatusMessage(QStringLiteral("Loading %1").arg(absolute), 2000);
    // The document open so far stays held until this one has opened.
    DocumentHold opened;
    // No new hold is requested for a recovery file, nor for the document this window holds
    // already. Reopening the current document therefore doesn't run into its own lock.
    const DocumentHold::Result hold = isAutoRecoveryFile(absolute) || m_documentHold.holds(absolute)
                                          ? DocumentHold::Result::Held
                                          : opened.hold(absolute);
    if (hold != DocumentHold::Result::Held) {
        QString text = cannotWriteText.arg(absolute);
        if (hold == DocumentHold::Result::NotAFile)
            text += QLatin1Char('\n') + lockNotAFileText(absolute);
        text += QStringLiteral("\nOpen it read-only and select 'File'>Save as...' to save it to a "
                               "different filename/folder.");
        // OK goes on without a hold, so the document can still be read. Cancel leaves the current
        // document as it was.
        if (criticalMessage(this, text, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return false;
    }
    m_undoRedoTimer.stop();
    // Taken before the reader reads: a change made meanwhile is one this
    // window has not seen, and Save asks before writing over it.
    const QByteArray fingerprint = fileFingerprint(absolute);
    DocumentContent content;
    QString error;
    {
        BusyCursor busy;
        if (!loadTransformDocument(m_scene, absolute, &content, &error)) {
            criticalMessage(this, error);
            // A document that could not be read never leaves its file behind as
            // the one a later Save would overwrite with an empty flow; one the
            // reader left alone stays open as it was.
            if (content.sceneCleared) {
                m_documentHold.release();
                setDocumentPath(QString());
                setWindowModified(false);
            }
            return false;
        }
    }
    // When the same document is reopened, its hold is kept, as "opened" was never used. In other
    // cases the previous document's hold is replaced, even if "opened" holds nothing because the
    // user went on read-only or the file is a recovery file.
    if (!m_documentHold.holds(absolute))
        m_documentHold = std::move(opened);
    // Stored only after a successful load, so a file that the reader left alone doesn't disturb
    // the fingerprint of the document that stays open.
    m_documentFingerprint = fingerprint;
    {
        // Ticking the action only mirrors what the document says. With its signals blocked,
        // nothing connected to it reacts as if the user had clicked.
        const QSignalBlocker blocker(m_editSnapToGridAction);
        m_editSnapToGridAction->setChecked(m_scene->snapToGrid());
    }
    m_documentNotes = content.notes;
    m_batchValues = content.batchValues;
    m_scene->updateSceneRect();
    emit m_scene->nodesAdded();
    if (!content.locale.isEmpty())
        applyDocumentLocale(QLocale(content.locale), true);
    if (!content.warnings.isEmpty())
        warningBox(this, content.warnings);

    // Before the questions about its files: they name the files that "-file" gives.
    const bool inputReplaced = applyFileOverrides();
    const bool inputChosen = chooseMissingInputFiles(absolute);
    bool autoRun = content.autoRun;
    // The policy may change autoRun through the pointer. Its return value counts as a change to
    // the document when the modified mark is set below.
    const bool autoRunChecked = applyOpenAutoRunPolicy(absolute, &autoRun);
    // For a recovery file this clears the path, so Save asks for a name and doesn't write to the
    // recovery file.
    setDocumentPath(absolute);
    if (!isAutoRecoveryFile(absolute))
        app()->setDocumentFolder(absolute);
    else if (m_recoveryClaim)
        // Its work is this window's now.
        m_recoveryClaim->takeSnapshot(absolute);
    // Clears the moved flag that nodes may carry from loading, before the document is handed to
    // the user.
    for (Node *node : m_scene->nodes())
        node->setMoved(false);

    app()->processEvents();
    // setChecked() emits toggled only when the state changes. If the action already has the wanted
    // state, no signal would come, so the scene is asked directly.
    if (m_runAutoAction->isChecked() == autoRun)
        m_scene->runIfAutoRun();
    else
        m_runAutoAction->setChecked(autoRun);
    warnSharedOutputFiles();
    onGraphSelectionChanged();
    // Set after the steps above so that it has the last word. A plain open ends unmodified, while
    // replaced inputs, an auto run setting reported as changed or a recovered document leave
    // something to save.
    setWindowModified(inputReplaced || inputChosen || autoRunChecked || isAutoRecoveryFile(absolute));
    if (content.laterVersion) {
        const QString text = QStringLiteral(
            "This document was created with a later version of the software.\n"
            "Some information may not be readable and information may be lost if you overwrite the existing document.\n"
            "It is recommended that you click 'Save' and save to a new document before continuing.");
        if (warningBox(this, text, QMessageBox::Save | QMessageBox::Cancel) == QMessageBox::Save)
            saveDocumentAs();
    }
    m_statusBar->updateLocaleLabel();
    m_statusBar->updateMemoryUsage();
    m_viewZoomFitAction->setChecked(true);
    // Done last, so that nothing from the previous document or from the adjustments made while
    // opening can be undone.
    clearUndoList();
    return true;
}

void MainWindow::applyDocumentLocale(const QLocale &locale, bool warn)
{
    // Compared as the user sees them: the C locale and the system's C locale
    // differ in their number options only.
    const QLocale current;
    if (locale.language() == current.language() && locale.country() == current.country())
        return;
    // setDefault() affects QLocale objects created from now on, while setLocale() changes this
    // window and the child widgets that inherit from it. Both are needed for the two to agree.
    QLocale::setDefault(locale);
    setLocale(locale);
    if (warn && settings()->warnOnLocaleChange()) {
        const QString text = QStringLiteral("The locale has changed to %1.\nYou can turn off this warning in "
                                            "'Preferences'.")
                                 .arg(QLocale::languageToString(locale.language()) + QLatin1Char('/')
                                      + QLocale::countryToString(locale.country()));
        // Shown at once: it belongs to the document's own questions, before
        // those about its inputs and outputs.
        informationBox(this, text);
    }
}

// Keeps the path absolute and with native separators, or empty for a new or recovered document.
// mayWriteDocument() compares paths as plain strings, so its check for outside changes relies on
// this form.
void MainWindow::setDocumentPath(const QString &path)
{
    if (path.isEmpty() || isAutoRecoveryFile(path))
        m_documentPath.clear();
    else
        m_documentPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    updateWindowTitle();
    updateCommandLineAction();
    if (m_documentPath.isEmpty())
        onUpdateRecentDocs();
    else
        addRecentDocument(m_documentPath);
}

void MainWindow::updateWindowTitle()
{
    QString title;
    const QString fileName = QFileInfo(m_documentPath).fileName();
    if (!m_documentPath.isEmpty() && !fileName.isEmpty())
        title = QStringLiteral("%1 - ").arg(fileName);
    title += QStringLiteral("%1 %2").arg(productName(), versionText());
    // Qt shows "[*]" as an asterisk while the window is modified and hides it otherwise. A saved
    // flow.transform gives "flow.transform - " before the product name and version.
    setWindowTitle(title + QStringLiteral("[*]"));
    // Shown only while the pane is a window of its own, on the second screen.
    if (m_itemPane)
        m_itemPane->setWindowTitle(title + QStringLiteral(" (2)"));
}

void MainWindow::onFileSaveAction()
{
    if (!m_scene->isRunning() && saveDocument())
        removeOwnAutoRecoveryFile();
}

void MainWindow::onFileSaveAsAction()
{
    if (!m_scene->isRunning() && saveDocumentAs())
        removeOwnAutoRecoveryFile();
}

void MainWindow::onFileExitAction()
{
    close();
}

// A document without a path, whether new or recovered, has to be given a name first. Returns false
// if the user cancels or the write fails.
bool MainWindow::saveDocument()
{
    if (m_documentPath.isEmpty())
        return saveDocumentAs();
    return saveDocumentTo(m_documentPath);
}

// Turns the current path into a name ending in .transform: "data" and "data.csv" both become
// "data.transform", and "Flow.TRANSFORM" stays as it is because case is ignored. Only the last
// suffix is replaced, so "a.csv.csv" gives "a.csv.transform".
QString MainWindow::saveAsProposal(const QString &path, const QString &documentFolder)
{
    QString proposal = path;
    const QString suffix = QFileInfo(proposal).suffix();
    if (!proposal.isEmpty() && suffix.toLower() != QStringLiteral("transform")) {
        if (suffix.isEmpty())
            proposal += QStringLiteral(".transform");
        else
            proposal.replace(QRegularExpression(QStringLiteral("\\.%1$").arg(QRegularExpression::escape(suffix))),
                             QStringLiteral(".transform"));
    }
    // Nothing is put between folder and name, so documentFolder has to end with its separator.
    if (proposal.isEmpty())
        proposal = QStringLiteral("%1%2.%3").arg(documentFolder, QStringLiteral("MyTransform"), QStringLiteral("transform"));
    return proposal;
}

bool MainWindow::saveDocumentAs()
{
    const QString proposal = saveAsProposal(m_documentPath, app()->documentFolder());
    QString path = chooseSaveFileName(this, QStringLiteral("Save"), proposal, documentFilter(), nullptr,
                                                fileDialogOptions());
    path = QDir::toNativeSeparators(path);
    app()->processEvents();
    if (path.isEmpty())
        return false;
    // A name without a suffix gets one: "flow" and "flow." both become "flow.transform". Another
    // suffix that the user typed, as in "flow.txt", is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("transform") : QStringLiteral(".transform");
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        criticalMessage(this, QStringLiteral("Folder '%1' does not exist.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // A file this window already holds skips the test, so Save as onto the open document isn't
    // refused because of its own lock.
    if (!m_documentHold.holds(path) && !DocumentHold::canHold(path)) {
        criticalMessage(this, cannotWriteText.arg(path));
        return false;
    }
    return saveDocumentTo(path);
}

// Common end of Save and Save as. The hold, fingerprint, path and modified mark change only after
// the write has succeeded, so a failed save leaves the window tied to its former document with its
// changes still unsaved.
bool MainWindow::saveDocumentTo(const QString &path)
{
    onShowTempMessage(QStringLiteral("Saving %1").arg(path));
    DocumentHold target;
    if (!mayWriteDocument(path, &target))
        return false;
    QString error;
    bool saved = false;
    {
        BusyCursor busy;
        saved = saveTransformDocument(*m_scene, m_documentNotes, m_batchValues, path, m_runAutoAction->isChecked(),
                                      &error);
    }
    if (!saved) {
        criticalMessage(this, QStringLiteral("Unable to save '%1'. %2").arg(path, error));
        return false;
    }
    // If the path was held already, target was never filled, and moving it in would replace the
    // live hold with an empty one.
    if (!m_documentHold.holds(path))
        m_documentHold = std::move(target);
    // Taken again after writing, as the old fingerprint describes the former contents. Without
    // this the next Save would report this window's own save as a change by another program.
    m_documentFingerprint = fileFingerprint(path);
    setDocumentPath(path);
    app()->setDocumentFolder(path);
    showStatusMessage(QStringLiteral("Saved %1").arg(path), 2000);
    setWindowModified(false);
    return true;
}

// Decides whether path may be written, asking the user where needed. target receives a hold only
// if this window doesn't have one on that path; the caller must keep it alive during the write and
// take it over afterwards.
bool MainWindow::mayWriteDocument(const QString &path, DocumentHold *target)
{
    const DocumentHold::Result hold = m_documentHold.holds(path) ? DocumentHold::Result::Held : target->hold(path);
    if (hold == DocumentHold::Result::HeldElsewhere) {
        criticalMessage(this, QStringLiteral("Unable to save '%1'. %2")
                                  .arg(path, QStringLiteral("It is open in another application.")));
        return false;
    }
    if (hold == DocumentHold::Result::NotAFile) {
        criticalMessage(this, QStringLiteral("Unable to save '%1'. %2").arg(path, lockNotAFileText(path)));
        return false;
    }
    // A lock that stays says the file is held: the file is not written under it.
    if (hold == DocumentHold::Result::LeftBehind) {
        const QString reason = QStringLiteral("Its lock file '%1' was left by a program that has ended, and you "
                                              "may not delete it.")
                                   .arg(QDir::toNativeSeparators(DocumentHold::lockFilePath(path)));
        criticalMessage(this, QStringLiteral("Unable to save '%1'. %2").arg(path, reason));
        return false;
    }
    // The comparison makes sense only for the file this window opened or last saved. For a
    // different path, or when no fingerprint was taken, there is nothing to compare with.
    if (path != m_documentPath || m_documentFingerprint.isEmpty())
        return true;
    const QByteArray onDisk = fileFingerprint(path);
    // An empty fingerprint from the disk doesn't block the save; the question is asked only when
    // there are two fingerprints and they differ.
    if (onDisk.isEmpty() || onDisk == m_documentFingerprint)
        return true;
    const QString question = QStringLiteral("'%1' has been changed by another program since it was opened or last "
                                            "saved here.\nDo you wish to save over those changes?")
                                 .arg(path);
    return warningBox(this, question, QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel)
           == QMessageBox::Save;
}

// Collects the location of each output that writes one file by overwriting or appending, then
// names those used more than once. It only warns: the document opens all the same.
void MainWindow::warnSharedOutputFiles()
{
    const QList<IONode *> outputs = m_scene->outputNodes();
    if (outputs.size() < 2)
        return;
    QStringList locations;
    for (const IONode *node : outputs) {
        const auto *output = static_cast<const OutputNode *>(node);
        const int mode = output->writeMode();
        if (output->writesMultipleFiles()
            || (mode != int(WriteMode::Overwrite) && mode != int(WriteMode::Append)))
            continue;
        QString location = output->IONode::displayPath(false);
        if (location.isEmpty())
            continue;
        // The sheet becomes part of the location here, so two outputs to different sheets of one
        // workbook aren't reported. With other settings the whole workbook counts as one location.
        if (output->isExcel() && output->overwriteSheet() == 1)
            location = appendBracketed(location, output->sheetName());
        locations.append(location);
    }
    QStringList lines;
    QSet<QString> reported;
    for (const QString &location : locations) {
        // For a.csv, b.csv, a.csv the count of a.csv is 2 both times it comes up. The set of
        // reported names keeps it to one line, "'a.csv' (2 times)".
        const int count = locations.count(location);
        if (count > 1 && !reported.contains(location)) {
            reported.insert(location);
            lines.append(QStringLiteral("'%1' (%2 times)").arg(location).arg(count));
        }
    }
    if (lines.isEmpty())
        return;
    const QString text = QStringLiteral("The following files are written to by more than one output:\n\n%1\n\n"
                                        "This could cause unpredictable results.")
                             .arg(lines.join(QLatin1Char('\n')));
    if (m_commandLineMode)
        logWarning(text);
    else
        warningBox(this, text);
}

// Lists at most five locations. With seven, five are shown, then "+ 2 more", and the text still
// gives the full number of 7. The list must not be empty.
QString MainWindow::missingInputsQuestion(const QStringList &locations)
{
    QStringList lines;
    for (int i = 0; i < locations.size() && i < 5; ++i)
        lines.append(locations.at(i).isEmpty() ? QStringLiteral("<unset>") : locations.at(i));
    if (locations.size() > 5)
        lines.append(QStringLiteral("+ %1 more").arg(locations.size() - 5));
    if (locations.size() == 1)
        return QStringLiteral("The following input file cannot be found:\n\n%1\n\nDo you wish to choose a new input file?")
            .arg(lines.first());
    return QStringLiteral("The following %1 input files cannot be found:\n\n%2\n\nDo you wish to choose new input files?")
        .arg(locations.size())
        .arg(lines.join(QLatin1Char('\n')));
}

// Asks once whether to replace missing files, then goes through the inputs one by one. Skipping
// one input leaves it unchanged and goes on to the next. Returns true if at least one input was
// changed, which openDocument() uses to mark the document as modified.
bool MainWindow::chooseMissingInputFiles(const QString &documentPath)
{
    QList<IONode *> missing;
    QStringList locations;
    for (IONode *input : m_scene->inputNodes()) {
        if (!input->isFile() || QFileInfo::exists(input->displayPath(false)))
            continue;
        missing.append(input);
        // Inputs that share a file are listed once in the question, but each stays in "missing"
        // because each node has to be updated.
        if (!locations.contains(input->displayPath(false)))
            locations.append(input->displayPath(false));
    }
    if (missing.isEmpty()
        || warningBox(this, missingInputsQuestion(locations), QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    QHash<QString, QString> replacements;
    QString lastFolder;
    bool changed = false;
    for (IONode *input : missing) {
        const QString oldLocation = input->displayPath(true);
        // If an earlier input had the same old location, its replacement is reused and no file
        // dialog appears.
        QString newLocation = replacements.value(oldLocation);
        if (newLocation.isEmpty()) {
            const QFileInfo old(input->displayPath(false));
            // The dialog starts at the old file if its folder still exists, otherwise in the
            // folder last chosen with the old file name, otherwise in the document's folder. If
            // D:/old is gone and the last pick came from E:/new, then D:/old/a.csv starts at
            // E:/new/a.csv.
            QString start = lastFolder.isEmpty() ? QFileInfo(documentPath).absolutePath() : lastFolder;
            if (old.dir().exists())
                start = old.absoluteFilePath();
            else if (!lastFolder.isEmpty())
                start = QDir(lastFolder).filePath(old.fileName());
            const QString chosen = chooseOpenFileName(this, QStringLiteral("Input alias=%1").arg(input->alias()),
                                                                start, settings()->inputFileDialogFilter(), nullptr,
                                                                fileDialogOptions());
            if (chosen.isEmpty())
                continue;
            newLocation = chosen;
            lastFolder = QFileInfo(chosen).absolutePath();
        }
        const QString path = withoutBracketedPart(newLocation);
        const int fileType = settings()->inputFileType(this, path, int(FileFormat::NoFormat), true);
        if (fileType == int(FileFormat::NoFormat))
            continue;
        QString sheet = textInBrackets(newLocation);
        // A location with a bracket already names its sheet, as a reused replacement may, so the
        // sheet is asked for only when there is none.
        if (isExcelFormat(fileType) && !newLocation.contains(QLatin1Char('['))) {
            const QString previous = input->sheetName();
            const QStringList sheets = listExcelSheets(this, FileFormat(fileType), path, true,
                                                       QStringLiteral(" (previously '%1')").arg(previous), previous);
            if (sheets.isEmpty())
                continue;
            sheet = sheets.first();
        }
        input->setFileType(fileType);
        input->setPathAndSheet(path, sheet);
        // Stored under the location read before the change and only after type and sheet are
        // settled. A choice abandoned halfway is thus not passed on to later inputs.
        replacements.insert(oldLocation, input->displayPath(true));
        changed = true;
    }
    return changed;
}
