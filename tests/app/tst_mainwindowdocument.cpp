// A new or opened document brings every command, the right pane, the
// palette's grey buttons and the zoom in step with it, although the scene
// empties itself without a word; and the palette follows a change of the
// grey-buttons preference at once.
#include <QtTest>

#include "app/actionpane.h"
#include "app/actionpanewidgets.h"
#include "app/itempane.h"
#include "app/mainwindow.h"
#include "app/transformbutton.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/itemfactory.h"
#include "io/autorecovery.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/widgets/preferencesdialog.h"

#include "../core/filesizelimit.h"
#include "../core/testapplication.h"
#include "../ui/modalwatcher.h"
#include "testwaits.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Drives one MainWindow per test row through creating, opening and saving documents, then compares
// its commands, panes, title, status bar and message boxes with what the row expects. Qt Test
// calls initTestCase once and wraps init and cleanup around each row, so the window is fresh while
// m_application, the settings and the files in m_dir carry over. The tests mostly build a scene,
// save it, clear the modified flag and then replace the document. Dialogs block the call that
// opens them, so their answers are set up beforehand, through a ModalWatcher or a message box
// handler.
class TestMainWindowDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsFollowTheNewDocument_data();
    void commandsFollowTheNewDocument();
    void grayButtonsFollowTheNewDocument_data();
    void grayButtonsFollowTheNewDocument();
    void grayButtonsFollowThePreference();
    void zoomToFitComesBackWithTheDocument_data();
    void zoomToFitComesBackWithTheDocument();
    void failedOpenKeepsTheDocument_data();
    void failedOpenKeepsTheDocument();
    void unwritableDocumentAsksBeforeOpening_data();
    void unwritableDocumentAsksBeforeOpening();
    void saveAsRefusesUnwritableFolder();
    void saveAsRefusesWhatIsNotAFile();
    void failedSaveKeepsTheDocument_data();
    void failedSaveKeepsTheDocument();
    void equalLocaleShowsNothing_data();
    void equalLocaleShowsNothing();
    void missingInputLabelFollowsTheNewFile();
    void aliasOfLongFileNameIsWhole();

private:
    // Two inputs reading in.csv, both run, both selected.
    void addTwoSelectedInputs();
    // A document of one input reading in.csv, saved with auto run off.
    QString writeOneInputDocument();
    // File > New, or opening the document.
    void replaceDocument(const QString &how, const QString &document);
    QAction *action(const char *name) const;
    QList<TransformButton *> transformButtons() const;
    // Triggers the File menu's command and answers its file dialog with path.
    void chooseThroughMenu(const char *command, const QString &path);
    void openThroughMenu(const QString &document) { chooseThroughMenu("m_fileOpenAction", document); }
    QStringList shownTexts() const;

    // Declared before the window, so it is destroyed after it: members go in reverse order.
    TestApplication m_application;
    // One folder for the whole run. What a test writes stays there for the later ones, so a file
    // name used by two tests or rows has to bear being overwritten.
    QTemporaryDir m_dir;
    // Set by init and null again after cleanup.
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowDocument::initTestCase()
{
    // The local QFile flushes and closes when this function returns, before a test reads the file.
    QFile csv(m_dir.filePath(QStringLiteral("in.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("id,name\n1,Ann\n2,Bob\n");
    // The palette shows a button per registered kind.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
}

void TestMainWindowDocument::init()
{
    // Set before the window is built, so the palette starts out without the preference; a test
    // that wants it turns it on itself.
    settings()->setGrayLeftPaneButtons(false);
    // Comes before the constructor, so the window does not start beside a recovery file from an
    // earlier test.
    removeAutoRecoveryFile();
    m_window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    m_window->resize(1400, 900);
    // The state the tests start from. writeOneInputDocument turns it off for the save and on again
    // afterwards.
    action("m_runAutoAction")->setChecked(true);
}

// The modified flag is cleared before the window is destroyed, so a test may leave unsaved changes
// behind. Some tests set a message box handler of their own, while others read the recorded
// messages without setting one; recording is therefore set up again and emptied between tests.
void TestMainWindowDocument::cleanup()
{
    m_window->setWindowModified(false);
    m_window.reset();
    settings()->setGrayLeftPaneButtons(false);
    m_application.recordMessages();
    m_application.messages.clear();
}

// The watcher has to exist before trigger(), which comes back only after the dialog has been
// answered. It also needs its name: an unnamed temporary would be gone before the next line.
void TestMainWindowDocument::chooseThroughMenu(const char *command, const QString &path)
{
    const ModalWatcher watcher(choosingFile(path));
    action(command)->trigger();
}

// Keeps the order in which the boxes appeared; callers rely on it when they ask for the first or
// the last text.
QStringList TestMainWindowDocument::shownTexts() const
{
    QStringList texts;
    for (const ShownMessage &message : m_application.messages)
        texts.append(message.text);
    return texts;
}

// Looks the action up by object name. An unknown name gives null, and the callers use the result
// without a check, so the strings must match the window's object names exactly.
QAction *TestMainWindowDocument::action(const char *name) const
{
    return m_window->findChild<QAction *>(QLatin1String(name));
}

QList<TransformButton *> TestMainWindowDocument::transformButtons() const
{
    auto *pane = m_window->findChild<ActionPane *>(QStringLiteral("ActionPane"));
    // Without the pane the list is empty, and a loop of checks over an empty list passes. That is
    // why grayButtonsFollowTheNewDocument first verifies that there are buttons.
    return pane ? pane->widgets()->transformButtons() : QList<TransformButton *>();
}

// Needs an empty scene, since it expects exactly two inputs afterwards; writeOneInputDocument
// leaves one, so it may be called first. Passing the same path twice makes two separate inputs.
void TestMainWindowDocument::addTwoSelectedInputs()
{
    const QString path = m_dir.filePath(QStringLiteral("in.csv"));
    m_window->inputDataFromFiles({path, path}, QPointF());
    GraphScene *scene = m_window->scene();
    // A failed check in a helper marks the test as failed but returns from the helper only; the
    // calling test goes on.
    QCOMPARE(scene->inputNodes().size(), 2);
    scene->run(GraphScene::Everything, true);
    for (Node *node : scene->inputNodes())
        node->setSelected(true);
}

// Builds the document in the test's own window, saves it and empties the window again with File >
// New. The result is the path, or an empty string when the save fails; in that case the input
// stays in the scene and auto run stays off. The path is the same in each call, so a later call
// saves over the earlier document.
QString TestMainWindowDocument::writeOneInputDocument()
{
    m_window->inputDataFromFiles({m_dir.filePath(QStringLiteral("in.csv"))}, QPointF());
    action("m_runAutoAction")->setChecked(false);
    const QString path = m_dir.filePath(QStringLiteral("one.transform"));
    if (!m_window->saveDocumentTo(path))
        return QString();
    // Unmodified, so that File > New has no changes to ask about.
    m_window->setWindowModified(false);
    m_window->onFileNewAction();
    action("m_runAutoAction")->setChecked(true);
    return path;
}

// Any value of how other than "open" means File > New, and document is then not used. The modified
// flag is cleared first so that no question about unsaved changes comes between.
void TestMainWindowDocument::replaceDocument(const QString &how, const QString &document)
{
    m_window->setWindowModified(false);
    if (how == QLatin1String("open"))
        QVERIFY(m_window->openDocument(document));
    else
        action("m_fileNewAction")->trigger();
}

void TestMainWindowDocument::commandsFollowTheNewDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hasItems");
    QTest::newRow("new") << "new" << false;
    QTest::newRow("open") << "open" << true;
}

void TestMainWindowDocument::commandsFollowTheNewDocument()
{
    QFETCH(QString, how);
    QFETCH(bool, hasItems);
    // Written before the two inputs are added, because writing it ends with an empty scene.
    const QString document = how == QLatin1String("open") ? writeOneInputDocument() : QString();
    addTwoSelectedInputs();
    // All of these must be enabled beforehand; otherwise finding some of them disabled later would
    // not show that the new document changed anything.
    for (const char *name : {"m_fileBatchProcessAction", "m_viewNodeSummaryAction", "m_viewCompareHeadersAction",
                             "m_viewCompareDataAction", "m_editDeleteAction"})
        QVERIFY2(action(name)->isEnabled(), name);

    replaceDocument(how, document);
    QCOMPARE(m_window->scene()->nodes().isEmpty(), !hasItems);
    // Holds for both rows: the input of an opened document is there, but it is not selected.
    QVERIFY(m_window->scene()->nodes(true).isEmpty());
    // With one unselected input the commands part ways: batch processing and the node summary need
    // just an item, while comparing and deleting need a selection. In the "new" row there is
    // neither, so all five are disabled.
    QCOMPARE(action("m_fileBatchProcessAction")->isEnabled(), hasItems);
    QCOMPARE(action("m_viewNodeSummaryAction")->isEnabled(), hasItems);
    for (const char *name : {"m_viewCompareHeadersAction", "m_viewCompareDataAction", "m_editDeleteAction"})
        QVERIFY2(!action(name)->isEnabled(), name);
    // A document without items has no right pane to prompt for a selection.
    QCOMPARE(m_window->itemPane()->isVisibleTo(m_window.get()), hasItems);
    // Nothing is selected in either row, so there is no item whose panel could be shown.
    QVERIFY(!m_window->itemPane()->panel());
}

void TestMainWindowDocument::grayButtonsFollowTheNewDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("new") << "new";
    QTest::newRow("open") << "open";
}

void TestMainWindowDocument::grayButtonsFollowTheNewDocument()
{
    QFETCH(QString, how);
    // Set on the settings directly, before any selection is made; grayButtonsFollowThePreference
    // takes the way through the dialog instead.
    settings()->setGrayLeftPaneButtons(true);
    const QString document = how == QLatin1String("open") ? writeOneInputDocument() : QString();
    QVERIFY(!transformButtons().isEmpty());
    // With two inputs selected, the kinds that take two inputs are enabled.
    addTwoSelectedInputs();
    // One enabled button is enough, since not every kind accepts two inputs. The check gives the
    // later one its meaning: the buttons must go from enabled to grey.
    bool anyEnabled = false;
    for (const TransformButton *button : transformButtons())
        anyEnabled = anyEnabled || button->isButtonEnabled();
    QVERIFY(anyEnabled);

    replaceDocument(how, document);
    // Nothing is selected in the new document: no transform fits.
    for (const TransformButton *button : transformButtons())
        QVERIFY2(!button->isButtonEnabled(), qPrintable(button->transform()->displayName()));
}

void TestMainWindowDocument::grayButtonsFollowThePreference()
{
    addTwoSelectedInputs();
    // The selection is cleared while the preference is still off, so the buttons stay enabled.
    // Accepting the dialog is then the only change that can turn them grey.
    m_window->scene()->clearSelection();
    for (const TransformButton *button : transformButtons())
        QVERIFY(button->isButtonEnabled());
    // Ticks the box and accepts the dialog as a person would, while the trigger() below is still
    // waiting for it. Any other modal widget is left alone.
    ModalWatcher watcher([](QWidget *modal) {
        auto *dialog = qobject_cast<PreferencesDialog *>(modal);
        if (!dialog)
            return;
        dialog->findChild<QCheckBox *>(QStringLiteral("m_grayLeftPaneButtonsCheckBox"))->setChecked(true);
        dialog->accept();
    });
    action("m_editPreferencesAction")->trigger();
    // Exactly one modal widget may have opened, and it must be the preferences dialog.
    QCOMPARE(watcher.opened, QStringList{QStringLiteral("PreferencesDialog")});
    QVERIFY(settings()->grayLeftPaneButtons());
    // Nothing is selected: no transform fits.
    for (const TransformButton *button : transformButtons())
        QVERIFY2(!button->isButtonEnabled(), qPrintable(button->transform()->displayName()));
}

void TestMainWindowDocument::zoomToFitComesBackWithTheDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("new") << "new";
    QTest::newRow("open") << "open";
}

void TestMainWindowDocument::zoomToFitComesBackWithTheDocument()
{
    QFETCH(QString, how);
    const QString document = writeOneInputDocument();
    addTwoSelectedInputs();
    QAction *zoomToFit = action("m_viewZoomFitAction");
    QVERIFY(zoomToFit->isChecked());
    QVERIFY(action("m_viewZoomInAction")->isEnabled());
    // Zooming by hand has to leave zoom-to-fit both in the action's check mark and in the graph
    // pane. The two are checked separately, here and after the document is replaced, because one
    // could change without the other.
    action("m_viewZoomInAction")->trigger();
    QVERIFY(!zoomToFit->isChecked());
    QVERIFY(!m_window->graphPane()->isZoomToFit());

    // Keeps a question about unsaved changes from opening, where the watcher for the file dialog
    // would meet it first.
    m_window->setWindowModified(false);
    if (how == QLatin1String("open")) {
        openThroughMenu(document);
        QCOMPARE(m_window->documentPath(), QDir::toNativeSeparators(document));
    } else {
        action("m_fileNewAction")->trigger();
        QVERIFY(m_window->scene()->nodes().isEmpty());
    }
    QVERIFY(zoomToFit->isChecked());
    QVERIFY(m_window->graphPane()->isZoomToFit());
}

void TestMainWindowDocument::failedOpenKeepsTheDocument_data()
{
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<bool>("modified");

    QTest::newRow("a document with an item") << true << false;
    // The modified row can bring up a question about unsaved changes before the file is read; the
    // handler in the test answers it with Discard.
    QTest::newRow("a modified document without items") << false << true;
}

// A file that is not a document leaves the open one as it was: its path, its
// title, its "*" and its items; and the loading message goes away.
void TestMainWindowDocument::failedOpenKeepsTheDocument()
{
    QFETCH(bool, withItem);
    QFETCH(bool, modified);

    if (withItem)
        m_window->inputDataFromFiles({m_dir.filePath(QStringLiteral("in.csv"))}, QPointF());
    const QString kept = m_dir.filePath(QStringLiteral("kept.transform"));
    QVERIFY(m_window->saveDocumentTo(kept));
    // Set after the save, so the row alone decides the flag.
    m_window->setWindowModified(modified);
    const QString title = m_window->windowTitle();
    // The title holds the literal placeholder "[*]", which Qt turns into a star or nothing when it
    // draws the title. The string is thus the same in both rows, and the flag has to be compared
    // on its own.
    QCOMPARE(title, QStringLiteral("kept.transform - Dartfold v2.9.0[*]"));
    const int items = m_window->scene()->nodes().size();

    const QString broken = m_dir.filePath(QStringLiteral("broken.transform"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    // Closed here so the text is on disk before the window reads it.
    file.close();
    m_application.messages.clear();
    // Takes the place of the recording handler, so it appends the messages itself. It picks
    // Discard wherever a box offers that button, and OK otherwise.
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard : QMessageBox::Ok;
    });
    openThroughMenu(broken);

    // The last text, because a question about unsaved changes may stand before it.
    QVERIFY2(shownTexts().last().startsWith(QStringLiteral("Format error")), qPrintable(shownTexts().join('|')));
    QCOMPARE(m_window->documentPath(), kept);
    QCOMPARE(m_window->windowTitle(), title);
    QCOMPARE(m_window->isWindowModified(), modified);
    QCOMPARE(m_window->scene()->nodes().size(), items);
    // The loading message is still there right after the failed open and then has to vanish by
    // itself; the next check waits up to testWaitMs for that.
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Loading %1").arg(broken));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->statusBar()->currentMessage(), QString(), testWaitMs);
}

namespace {

// Makes a file or folder unwritable; for root, whom permission bits don't
// stop, through the immutable flag.
bool setWritable(const QString &path, bool writable)
{
    // An ordinary user is stopped by the permission bits. The call replaces the whole set, leaving
    // rights for the owner alone: a file goes to 0400 and back to 0600, a folder to 0500 and back
    // to 0700. A folder keeps its execute bit so that paths inside it can still be looked up.
    if (geteuid() != 0) {
        const bool folder = QFileInfo(path).isDir();
        QFile::Permissions permissions = QFile::ReadOwner | (folder ? QFile::ExeOwner : QFile::Permissions());
        return QFile::setPermissions(path, writable ? permissions | QFile::WriteOwner : permissions);
    }
    // The flags are reached through an open descriptor. Read-only access is enough, and it also
    // works for folders and for files already made unwritable; O_NONBLOCK keeps the open from
    // waiting on something like a pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    // Reads the flags, changes the one bit and writes them back, so the other flags survive. When
    // reading fails nothing is written. A file system without these flags, or a root without the
    // right to set them, gives false, and the callers then skip their test.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = writable ? flags & ~FS_IMMUTABLE_FL : flags | FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

} // namespace

void TestMainWindowDocument::unwritableDocumentAsksBeforeOpening_data()
{
    QTest::addColumn<int>("answer");

    QTest::newRow("Cancel ends the open") << int(QMessageBox::Cancel);
    QTest::newRow("OK opens it read-only") << int(QMessageBox::Ok);
}

void TestMainWindowDocument::unwritableDocumentAsksBeforeOpening()
{
    QFETCH(int, answer);

    const QString document = writeOneInputDocument();
    QVERIFY(!document.isEmpty());
    if (!setWritable(document, false))
        QSKIP("This file system cannot make a file unwritable.");
    // Runs on every way out from here, including a failed check. The next row saves over the same
    // path, and m_dir could not delete an immutable file at the end.
    const auto restore = qScopeGuard([&document] { setWritable(document, true); });
    m_window->setWindowModified(false);
    m_application.messages.clear();
    // The row's answer goes to the read-only question alone; other boxes, such as the failed save
    // further down, get OK.
    setMessageBoxHandler([this, answer](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return text.startsWith(QStringLiteral("Cannot open")) ? QMessageBox::StandardButton(answer) : QMessageBox::Ok;
    });
    // Dropped on the flow, which opens it as File > Open does.
    emit m_window->scene()->fileOpen(document);
    const QString question = QStringLiteral(
        "Cannot open '%1' to write.\nYou may have insufficient access, it may be read-only or it may be open in "
        "another application.\nOpen it read-only and select 'File'>Save as...' to save it to a different "
        "filename/folder.").arg(document);
    // value(0) gives an empty string when no box was shown, so the comparison fails with a
    // readable message instead of reading past the end of the list.
    QCOMPARE(shownTexts().value(0), question);
    QCOMPARE(m_application.messages.value(0).icon, QMessageBox::Critical);
    if (answer == QMessageBox::Cancel) {
        // The window still holds the empty document that writeOneInputDocument left behind.
        QVERIFY(m_window->documentPath().isEmpty());
        QVERIFY(m_window->scene()->nodes().isEmpty());
    } else {
        QCOMPARE(m_window->documentPath(), document);
        QCOMPARE(m_window->scene()->nodes().size(), 1);
        // Marked as modified so that the last check can tell that the failed save did not clear
        // the flag.
        m_window->setWindowModified(true);
        action("m_fileSaveAction")->trigger();
        // With the system's reason.
        QCOMPARE(shownTexts().last(), QStringLiteral("Unable to save '%1'. Can't open file '%1' to write: Existing "
                                                     "file %1 is not writable").arg(document));
        QVERIFY(m_window->isWindowModified());
    }
}

void TestMainWindowDocument::saveAsRefusesUnwritableFolder()
{
    m_window->inputDataFromFiles({m_dir.filePath(QStringLiteral("in.csv"))}, QPointF());
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    if (!setWritable(folder, false))
        QSKIP("This file system cannot make a folder unwritable.");
    // Makes the folder writable again so that m_dir can be removed after the run.
    const auto restore = qScopeGuard([&folder] { setWritable(folder, true); });
    const QString target = QDir(folder).filePath(QStringLiteral("new.transform"));
    m_application.messages.clear();
    chooseThroughMenu("m_fileSaveAsAction", target);
    // Comparing the whole list also proves that this is the only box: the refusal comes without a
    // second message from a save attempt, and without the offer to open read-only.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("Cannot open '%1' to write.\nYou may have insufficient "
                                                      "access, it may be read-only or it may be open in another "
                                                      "application.").arg(target)});
    QVERIFY(m_window->documentPath().isEmpty());
    QVERIFY(!QFile::exists(target));
}

// Save As never puts a regular file in place of a pipe or a device.
void TestMainWindowDocument::saveAsRefusesWhatIsNotAFile()
{
    m_window->inputDataFromFiles({m_dir.filePath(QStringLiteral("in.csv"))}, QPointF());
    const QString target = m_dir.filePath(QStringLiteral("pipe.transform"));
    QFile::remove(target);
    // Mode 0600 lets the owner read and write the pipe, so permissions cannot be the reason for
    // the refusal, only the kind of file.
    QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    m_application.messages.clear();
    chooseThroughMenu("m_fileSaveAsAction", target);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("Unable to save '%1'. Can't open file '%1' to write: it is "
                                                      "not a regular file.").arg(target)});
    // The pipe must still be there and still not be a regular file.
    QVERIFY(QFileInfo(target).exists() && !QFileInfo(target).isFile());
    QVERIFY(m_window->documentPath().isEmpty());
    QFile::remove(target);
}

void TestMainWindowDocument::failedSaveKeepsTheDocument_data()
{
    QTest::addColumn<bool>("saveAs");
    // The file size limit in bytes during the save. The document has to be larger than 512 bytes
    // for the first two rows to fail, which the test verifies.
    QTest::addColumn<int>("room");

    // Room for the lock file that holds a document, not for the document.
    QTest::newRow("Ctrl+S over the document") << false << 512;
    QTest::newRow("Save As to a new name") << true << 512;
    QTest::newRow("Save As, no room for a lock file") << true << 64;
}

// A save on a full disk leaves the document as it was and makes no new one;
// the window says why and keeps its "*".
void TestMainWindowDocument::failedSaveKeepsTheDocument()
{
    QFETCH(bool, saveAs);
    QFETCH(int, room);

    // A folder of its own for each row, named after the row, so that the listing at the end holds
    // nothing from other tests. mkpath(".") creates that folder.
    const QDir folder(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    m_window->inputDataFromFiles({m_dir.filePath(QStringLiteral("in.csv"))}, QPointF());
    const QString document = folder.filePath(QStringLiteral("kept.transform"));
    QVERIFY(m_window->saveDocumentTo(document));
    QFile saved(document);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The bytes on disk before the failing save, compared again afterwards.
    const QByteArray before = saved.readAll();
    saved.close();
    QVERIFY(before.size() > 512);
    m_window->setWindowModified(true);
    // A key press reaches a shortcut only in the active window, so the window has to be shown and
    // active before Ctrl+S is sent.
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), testWaitMs));
    const QString target = saveAs ? folder.filePath(QStringLiteral("renamed.transform")) : document;
    m_application.messages.clear();
    {
        // Lives for this block only, so the limit covers the save and not the checks after it.
        const FileSizeLimit limit{rlim_t(room)};
        QVERIFY(limit.isSet());
        if (saveAs) {
            chooseThroughMenu("m_fileSaveAsAction", target);
        } else {
            // No widget may have the focus; the window itself then receives the keys.
            QWidget *focus = QApplication::focusWidget();
            QTest::keySequence(focus ? focus : m_window.get(), QKeySequence(QStringLiteral("Ctrl+S")));
        }
    }
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("Unable to save '%1'. Can't commit to file. %2")
                                           .arg(target, FileSizeLimit::reason())});
    QCOMPARE(m_application.messages.last().icon, QMessageBox::Critical);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), before);
    // The full listing shows that neither renamed.transform nor a lock or temporary file for it
    // was left. The lock of kept.transform stays because that document is still open; QDir::Hidden
    // is needed to list its dotted name.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral(".kept.transform.lock"), QStringLiteral("kept.transform")}));
    QCOMPARE(m_window->documentPath(), document);
    QVERIFY(m_window->isWindowModified());
    QVERIFY(!m_window->statusBar()->currentMessage().startsWith(QStringLiteral("Saved")));
}

void TestMainWindowDocument::equalLocaleShowsNothing_data()
{
    QTest::addColumn<QLocale>("saved");
    QTest::addColumn<QLocale>("current");
    QTest::addColumn<bool>("notice");

    // The C locale of the system and the one named "C" differ in their number options only.
    QLocale systemC = QLocale::c();
    systemC.setNumberOptions(QLocale::DefaultNumberOptions);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("C, other number options") << QLocale::c() << systemC << false;
    QTest::newRow("the same language and country") << german << german << false;
    QTest::newRow("another locale") << german << QLocale(QLocale::English, QLocale::UnitedStates) << true;
}

void TestMainWindowDocument::equalLocaleShowsNothing()
{
    QFETCH(QLocale, saved);
    QFETCH(QLocale, current);
    QFETCH(bool, notice);

    // A default-constructed QLocale takes the current default, which is put back below before the
    // first check, so a failing check cannot leave another locale to later tests.
    const QLocale before;
    QLocale::setDefault(saved);
    // Written while the saved locale is the default and opened under the current one, so the two
    // differ exactly as the row says.
    const QString document = writeOneInputDocument();
    QLocale::setDefault(current);
    settings()->setWarnOnLocaleChange(true);
    m_application.messages.clear();
    m_window->setWindowModified(false);
    openThroughMenu(document);
    QLocale::setDefault(before);
    QCOMPARE(m_window->documentPath(), document);
    // Looks for the notice among all the boxes, since others may be shown too.
    bool shown = false;
    for (const QString &text : shownTexts())
        shown = shown || text.startsWith(QStringLiteral("The locale has changed to"));
    QVERIFY2(shown == notice, qPrintable(shownTexts().join('|')));
}

// A document whose input file is gone: the person picks the new file as the
// document opens, and the centre pane shows its name without a click.
void TestMainWindowDocument::missingInputLabelFollowsTheNewFile()
{
    const QString gone = m_dir.filePath(QStringLiteral("gone.csv"));
    const QString found = m_dir.filePath(QStringLiteral("found.csv"));
    // QFile::copy does not overwrite an existing file, so both names must be new in m_dir.
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("in.csv")), gone));
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("in.csv")), found));
    m_window->inputDataFromFiles({gone}, QPointF());
    action("m_runAutoAction")->setChecked(false);
    const QString document = m_dir.filePath(QStringLiteral("gone.transform"));
    QVERIFY(m_window->saveDocumentTo(document));
    m_window->setWindowModified(false);
    m_window->onFileNewAction();
    // Removed only after the document has been saved and closed, so the loss is first noticed on
    // opening.
    QVERIFY(QFile::remove(gone));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), testWaitMs));

    {
        // A single trigger leads to two file dialogs, told apart by their titles: the File menu's
        // own gets the document, and the one asking for the missing input gets found.csv.
        const ModalWatcher watcher([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return;
            const bool forInput = dialog->windowTitle().startsWith(QLatin1String("Input alias="));
            // Behind the dialog the window shows the document with the old name.
            if (forInput)
                m_window->graphPane()->viewport()->repaint();
            choosingFile(forInput ? found : document)(modal);
        });
        action("m_fileOpenAction")->trigger();
    }
    // The scene's repaint is queued, and the view's after it.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    QCOMPARE(m_window->scene()->inputNodes().size(), 1);
    IONode *input = m_window->scene()->inputNodes().first();
    QCOMPARE(input->path(), found);

    // What the screen shows of the item, against a fresh paint of it.
    GraphPane *pane = m_window->graphPane();
    QWidget *viewport = pane->viewport();
    // The item's rectangle in viewport coordinates, clipped to the part that is in view, as only
    // that can be on the screen.
    const QRect area = pane->mapFromScene(input->sceneBoundingRect()).boundingRect().intersected(viewport->rect());
    QVERIFY(!area.isEmpty());
    // grabWindow counts from the window's corner, not the viewport's.
    const QPoint origin = viewport->mapTo(m_window.get(), area.topLeft());
    // Reads the pixels from the screen. Grabbing the widget would paint it afresh and so hide an
    // outdated label.
    auto shown = [&] {
        return m_window->windowHandle()
            ->screen()
            ->grabWindow(m_window->winId(), origin.x(), origin.y(), area.width(), area.height())
            .toImage();
    };
    // Has to come before the repaint below: this image shows what the window displayed by itself,
    // the second what it ought to display.
    const QImage onScreen = shown();
    QVERIFY(!onScreen.isNull());
    viewport->repaint();
    QCOMPARE(onScreen, shown());
}

// An input saved without an alias takes its file's base name when the
// document opens, cut on a whole character: its panel shows the alias.
void TestMainWindowDocument::aliasOfLongFileNameIsWhole()
{
    // The character after the 29 letters takes two UTF-16 units, numbers 30 and 31. A cut after 30
    // units would split it, so the whole-character alias expected below has 29.
    const QString file = m_dir.filePath(QString::fromUtf8("aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\U0001FAE0tail.csv"));
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("in.csv")), file));
    m_window->inputDataFromFiles({file}, QPointF());
    // Emptied before the save, so that opening has to derive the alias from the file name.
    m_window->scene()->inputNodes().first()->setAlias(QString());
    action("m_runAutoAction")->setChecked(false);
    const QString document = m_dir.filePath(QStringLiteral("long.transform"));
    QVERIFY(m_window->saveDocumentTo(document));
    m_window->setWindowModified(false);
    m_window->onFileNewAction();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openDocument(document));

    IONode *input = m_window->scene()->inputNodes().first();
    // Leaves the input as the only selected item, so that the pane shows its panel.
    m_window->scene()->clearSelection();
    input->setSelected(true);
    const QString alias(29, QLatin1Char('a'));
    QLineEdit *shown = nullptr;
    // Finds the alias field by its tool tip among the visible line edits. The wait below calls it
    // again and again, because the panel may not be up right after the selection.
    const auto findAlias = [&] {
        for (QLineEdit *edit : m_window->itemPane()->findChildren<QLineEdit *>()) {
            if (edit->isVisible() && edit->toolTip().startsWith(QLatin1String("Alias for command line")))
                shown = edit;
        }
        return shown != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findAlias(), testWaitMs);
    QCOMPARE(shown->text(), alias);
    QVERIFY(!shown->text().contains(QChar(QChar::ReplacementCharacter)));
}

// The class brings its own application in m_application. The include below is needed because a
// class with Q_OBJECT is declared in a .cpp file.
DARTFOLD_TEST_APPLESS_MAIN(TestMainWindowDocument)
#include "tst_mainwindowdocument.moc"

