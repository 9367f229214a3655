// The main window without a display: run control and its menus, undo,
// opening and closing documents.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/enums.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/undocheckpoint.h"
#include "io/autorecovery.h"
#include "io/batchvalues.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/logtextedit.h"
#include "ui/widgets/nodestatuswidget.h"
#include "ui/widgets/statusbar.h"

#include "../core/testapplication.h"
#include "scenedescription.h"
#include "testwaits.h"

#include <QComboBox>
#include <QLabel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A separator comes back as "|", so one comparison checks the entries, their order and their
// grouping. The texts keep the "&" of their mnemonics, and an expected list must hold it too.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Looks the action up by its object name, which the tests use in place of access to the window's
// members. The result is null for a name no action has, and most callers use it at once, so a
// renamed action has to be renamed here too.
QAction *action(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

} // namespace

// Drives a real MainWindow through its actions, scene and settings. A test makes its own window,
// but the application, its settings and the temporary folder are shared by the whole class, so a
// test first sets or removes what it depends on.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for a test with data
    // around each of its rows.
    void init();
    void cleanup();
    void runMenuFollowsAutoRun();
    void stopDuringAutoRunRefreshesMenu();
    void stopLeavesItsMessages();
    void undoKeepsTenSteps();
    void unchangedEditAddsNoStep();
    void undoRedoTexts();
    void saveAsProposal_data();
    void saveAsProposal();
    void missingInputsQuestion_data();
    void missingInputsQuestion();
    void failedOpenNeverSavesEmptyScene();
    void cancelledCloseKeepsRecovery();
    void everyEditMarksModified_data();
    void everyEditMarksModified();
    void openingAsksBeforeOutputsWrite_data();
    void openingAsksBeforeOutputsWrite();
    void questionsNameTheFilesOfTheCommandLine();
    void runLinesReachLogPane();
    void logActionFollowsPaneHeight();
    void helpCommandsOpenTopics();
    void helpWindowKeepsItsPlace_data();
    void helpWindowKeepsItsPlace();
    void otherWindowsCloseWithTheMainWindow();
    void findWindowFollowsItsAction();
    void findWindowClosesOnEscape_data();
    void findWindowClosesOnEscape();
    void findFieldClearsOnEscape();
    void recentDocuments();

private:
    // The window belongs to the caller and is destroyed at the end of the test, its scene with it.
    std::unique_ptr<MainWindow> makeWindow();
    QWidget *findWindowWithTerms(MainWindow &window);
    // Writes "<name>.transform" of the items described (scenedescription.h),
    // reading m_dir/a.csv and writing into m_dir/out.
    QString writeDocument(const QString &name, const QString &description, bool autoRun);
    // One undoable edit, the step named by the hint. The note returned belongs to the scene.
    NoteNode *addNote(MainWindow &window, const QString &hint);

    // Declared first, so it is constructed before the other members and destroyed after them.
    TestApplication m_application;
    // One folder for all the tests and rows: a file written by one is still there for the next,
    // which is why tests that check for a written file remove it first.
    QTemporaryDir m_dir;
    // What the next message box returns. The handler reads it when the box is asked for, so a test
    // can change it between two steps, as from Cancel to Discard.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

void TestMainWindow::init()
{
    m_answer = QMessageBox::Ok;
    m_application.messages.clear();
    // No message box opens: the handler keeps icon, title and text in the application's list and
    // answers with m_answer. Tests then count the messages or compare their texts. A real box
    // would hold the test until somebody answered it.
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return m_answer;
    });
    // A recovery document left by the test before would otherwise be found by this one.
    removeAutoRecoveryFile();
}

void TestMainWindow::cleanup()
{
    // The stop request is set on the class Node, not on a window, so it outlives the window of a
    // test that stopped a run and would reach the runs of the next test.
    Node::setStopRequest(false);
    m_application.recordMessages();
}

std::unique_ptr<MainWindow> TestMainWindow::makeWindow()
{
    // The program's name is the one argument, so the window starts without a document from the
    // command line.
    return std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
}

NoteNode *TestMainWindow::addNote(MainWindow &window, const QString &hint)
{
    // The checkpoint is a named object and lives to the end of the function, so the note is added
    // and connected within its scope. As an unnamed temporary it would be gone before the edit
    // began.
    UndoCheckpoint checkpoint(hint);
    auto *note = new NoteNode;
    window.scene()->addItem(note);
    note->connectToScene(window.scene());
    return note;
}

void TestMainWindow::runMenuFollowsAutoRun()
{
    auto window = makeWindow();
    // The menu is looked up once and read again after each switch: the window changes the entries
    // of this same menu and does not put another in its place.
    QMenu *runMenu = window->findChild<QMenu *>(QStringLiteral("m_menuRun"));
    QCOMPARE(menuTexts(runMenu), (QStringList{QStringLiteral("&Auto Run"), QStringLiteral("|"),
                                              QStringLiteral("S&top Run")}));
    action(*window, "m_runAutoAction")->setChecked(false);
    QCOMPARE(menuTexts(runMenu),
             (QStringList{QStringLiteral("&Auto Run"), QStringLiteral("|"), QStringLiteral("Run &Unprocessed"),
                          QStringLiteral("Run &Selected"), QStringLiteral("Run &All"), QStringLiteral("|"),
                          QStringLiteral("S&top Run")}));
    action(*window, "m_runAutoAction")->setChecked(true);
    // Back to the three entries of the start: Auto Run, the separator and Stop Run.
    QCOMPARE(menuTexts(runMenu).size(), 3);
}

void TestMainWindow::stopDuringAutoRunRefreshesMenu()
{
    auto window = makeWindow();
    QMenu *runMenu = window->findChild<QMenu *>(QStringLiteral("m_menuRun"));
    QAction *stop = action(*window, "m_runStopAction");
    GraphScene *scene = window->scene();
    // Nothing in the tests creates none.csv, so this input cannot be read and the run ends without
    // data.
    auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("none.csv")), QString(), QStringLiteral("in"));
    scene->addItem(input);
    input->connectToScene(scene);
    // The stop comes while the run holds the window.
    connect(scene, &GraphScene::showStatusBarMessage, stop, &QAction::trigger);
    // The stop action is triggered from inside this call, as soon as the scene shows a status bar
    // message. The checks below see the state the run leaves behind, not the state in the middle
    // of it.
    scene->run(GraphScene::Changes, true);
    // A stop during an auto run switches auto run off, so the menu has to show its long form: Auto
    // Run, three run commands, Stop Run and two separators, seven entries in all.
    QVERIFY(!action(*window, "m_runAutoAction")->isChecked());
    QCOMPARE(menuTexts(runMenu).size(), 7);
    QVERIFY(!stop->isEnabled());
    QVERIFY(action(*window, "m_runEverythingAction")->isEnabled());
}

// Stop says what it did and the end of the run what was done. The toolbar
// rearranges itself under the pointer when the run ends, and the command
// the pointer then leaves sends an empty status tip: the message stays.
void TestMainWindow::stopLeavesItsMessages()
{
    auto window = makeWindow();
    window->show();
    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("m_mainToolBar"));
    QAction *stop = action(*window, "m_runStopAction");
    GraphScene *scene = window->scene();
    auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("none.csv")), QString(), QStringLiteral("in"));
    scene->addItem(input);
    input->connectToScene(scene);
    // Collects the messages in the order they were shown. Empty ones only mean that the bar was
    // cleared, and are left out.
    QStringList shown;
    connect(window->statusBar(), &QStatusBar::messageChanged, [&shown](const QString &message) {
        if (!message.isEmpty())
            shown.append(message);
    });
    // The connection is kept so that it can be cut after the run: messages shown later must not
    // click Stop again.
    const auto click = connect(scene, &GraphScene::showStatusBarMessage, [&] {
        // A click on the button and not a trigger of the action, so that the toolbar gets the
        // mouse events it would get from a person.
        QTest::mouseClick(toolBar->widgetForAction(stop), Qt::LeftButton);
    });
    scene->run(GraphScene::Changes, true);
    disconnect(click);
    QVERIFY2(shown.contains(QStringLiteral("Run stopped by user")), qPrintable(shown.join('|')));
    QVERIFY(shown.contains(QStringLiteral("Processing completed")));
    // Whatever the run showed last is the message that must survive the status tip sent below.
    const QString last = window->statusBar()->currentMessage();
    QVERIFY(!last.isEmpty());

    // Null when the action has no button in the toolbar, which would leave nothing to send the
    // event to.
    QWidget *underPointer = toolBar->widgetForAction(action(*window, "m_runChangedAction"));
    QVERIFY(underPointer);
    // An empty tip is what Qt sends when the pointer leaves a command, and a QMainWindow by
    // default answers it by clearing the status bar.
    QStatusTipEvent left{QString()};
    // Sent to the button, the event is passed up through its parents to the main window, the same
    // way as a real one.
    QApplication::sendEvent(underPointer, &left);
    QCOMPARE(window->statusBar()->currentMessage(), last);
}

void TestMainWindow::undoKeepsTenSteps()
{
    auto window = makeWindow();
    // Eleven steps, named 0 to 10, are one more than the window keeps: "add note 0" is dropped,
    // ten remain, and Undo names the newest, "add note 10".
    for (int i = 0; i < 11; ++i)
        addNote(*window, QStringLiteral("add note %1").arg(i));
    QCOMPARE(window->undoCount(), 10);
    QCOMPARE(action(*window, "m_editUndoAction")->text(), QStringLiteral("&Undo add note 10"));
}

void TestMainWindow::unchangedEditAddsNoStep()
{
    auto window = makeWindow();
    addNote(*window, QStringLiteral("add note"));
    {
        // The scope ends without a change to the scene. When the checkpoint is destroyed it must
        // add no step, so the count stays at 1 and Undo still names the note.
        UndoCheckpoint checkpoint(QStringLiteral("nothing"));
    }
    QCOMPARE(window->undoCount(), 1);
    QCOMPARE(action(*window, "m_editUndoAction")->text(), QStringLiteral("&Undo add note"));
}

void TestMainWindow::undoRedoTexts()
{
    auto window = makeWindow();
    addNote(*window, QStringLiteral("add note"));
    addNote(*window, QStringLiteral("second note"));
    QCOMPARE(window->scene()->noteNodes().size(), 2);
    // Undo takes back the newest step. "second note" moves from the Undo text to the Redo text,
    // and Undo then names the step before it.
    window->onEditUndo();
    QCOMPARE(window->scene()->noteNodes().size(), 1);
    QCOMPARE(action(*window, "m_editRedoAction")->text(), QStringLiteral("&Redo second note"));
    QCOMPARE(action(*window, "m_editUndoAction")->text(), QStringLiteral("&Undo add note"));
    window->onEditUndo();
    QCOMPARE(window->scene()->noteNodes().size(), 0);
    // With both steps taken back nothing is left to undo, and the action is disabled.
    QVERIFY(!action(*window, "m_editUndoAction")->isEnabled());
    window->onEditRedo();
    window->onEditRedo();
    QCOMPARE(window->scene()->noteNodes().size(), 2);
    QVERIFY(!action(*window, "m_editRedoAction")->isEnabled());
    // Puts one state back on the Redo side. Without it the check after the new edit would pass
    // trivially, as Redo was already disabled.
    window->onEditUndo();
    // A new edit drops the states Redo could bring back.
    addNote(*window, QStringLiteral("third note"));
    QVERIFY(!action(*window, "m_editRedoAction")->isEnabled());
    QCOMPARE(action(*window, "m_editUndoAction")->text(), QStringLiteral("&Undo third note"));
}

void TestMainWindow::saveAsProposal_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("proposal");
    // The suffix is replaced, not added to: report.csv gives report.transform and not
    // report.csv.transform.
    QTest::newRow("other suffix") << QStringLiteral("/d/report.csv") << QStringLiteral("/d/report.transform");
    // The suffix is compared without regard to case, and a path that already has it comes back
    // unchanged, capitals included.
    QTest::newRow("capital suffix") << QStringLiteral("/d/a.TRANSFORM") << QStringLiteral("/d/a.TRANSFORM");
    QTest::newRow("no suffix") << QStringLiteral("/d/report") << QStringLiteral("/d/report.transform");
    // An unsaved document has an empty path. This is the one row where the folder given to the
    // function matters; the others stay in the folder of their own path.
    QTest::newRow("new document") << QString() << QStringLiteral("/docs/MyTransform.transform");
}

void TestMainWindow::saveAsProposal()
{
    QFETCH(QString, path);
    QFETCH(QString, proposal);
    // The folder is given with its closing slash: "/docs/" and the default file name make
    // "/docs/MyTransform.transform".
    QCOMPARE(MainWindow::saveAsProposal(path, QStringLiteral("/docs/")), proposal);
}

void TestMainWindow::missingInputsQuestion_data()
{
    QTest::addColumn<QStringList>("locations");
    QTest::addColumn<QString>("question");
    // A single file has its own wording, without a number and with "file" in the singular.
    QTest::newRow("one") << QStringList{QStringLiteral("/a.csv")}
                         << QStringLiteral("The following input file cannot be found:\n\n/a.csv\n\n"
                                           "Do you wish to choose a new input file?");
    QStringList eight;
    for (int i = 1; i <= 8; ++i)
        eight.append(QStringLiteral("/f%1.csv").arg(i));
    // An input without a path still counts and keeps its place in the list, shown as "<unset>".
    // Five of the eight locations are listed, and the last line gives the remaining 8 - 5 = 3.
    eight[1].clear();
    QTest::newRow("eight") << eight
                           << QStringLiteral("The following 8 input files cannot be found:\n\n"
                                             "/f1.csv\n<unset>\n/f3.csv\n/f4.csv\n/f5.csv\n+ 3 more\n\n"
                                             "Do you wish to choose new input files?");
}

void TestMainWindow::missingInputsQuestion()
{
    QFETCH(QStringList, locations);
    QFETCH(QString, question);
    QCOMPARE(MainWindow::missingInputsQuestion(locations), question);
}

void TestMainWindow::failedOpenNeverSavesEmptyScene()
{
    auto window = makeWindow();
    const QString good = m_dir.filePath(QStringLiteral("good.transform"));
    {
        // A scene of its own, gone again before the window opens the document, so the items
        // checked later can only come from the file.
        GraphScene scene;
        auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("x.csv")), QString(), QStringLiteral("in"));
        scene.addItem(input);
        QString error;
        QVERIFY(saveTransformDocument(scene, QString(), BatchValues(), good, false, &error));
    }
    // x.csv does not exist, so opening asks for a new input file. Cancel declines, and the
    // document is opened all the same with its stored path.
    m_answer = QMessageBox::Cancel;
    QVERIFY(window->openDocument(good));
    QStringList texts;
    for (const ShownMessage &message : qAsConst(m_application.messages))
        texts.append(message.text);
    // The question is compared with the text the function itself makes, so this test does not
    // depend on the wording, which missingInputsQuestion() checks.
    QVERIFY(texts.contains(MainWindow::missingInputsQuestion({m_dir.filePath(QStringLiteral("x.csv"))})));
    QCOMPARE(window->documentPath(), good);

    const QString broken = m_dir.filePath(QStringLiteral("broken.transform"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    file.close();
    // A file that cannot be read as a document must fail before the scene in the window is
    // replaced. If the scene were emptied while the path stayed, the next save would write an
    // empty document over the good one.
    QVERIFY(!window->openDocument(broken));
    // The previous document stays, with its items and its own path.
    QCOMPARE(window->documentPath(), good);
    // One node: the input of good.transform, still in the scene.
    QCOMPARE(window->scene()->nodes().size(), 1);
}

void TestMainWindow::cancelledCloseKeepsRecovery()
{
    removeAutoRecoveryFile();
    auto window = makeWindow();
    addNote(*window, QStringLiteral("add note"));
    // The window's own snapshot, written as the next edit begins.
    window->setWindowModified(true);
    // The second edit is there for its beginning: that is when the state after the first note goes
    // into the recovery file.
    addNote(*window, QStringLiteral("add note"));
    QVERIFY(QFile::exists(autoRecoveryFilePath()));
    m_answer = QMessageBox::Cancel;
    // close() returns false when the window refuses to close. Cancel means the work goes on, so
    // the recovery file has to stay as well.
    QVERIFY(!window->close());
    QVERIFY(QFile::exists(autoRecoveryFilePath()));
    m_answer = QMessageBox::Discard;
    // Discard gives the changes up on purpose. The window closes and the recovery file goes with
    // it, so nothing is left to recover.
    QVERIFY(window->close());
    QVERIFY(!QFile::exists(autoRecoveryFilePath()));
}

QString TestMainWindow::writeDocument(const QString &name, const QString &description, bool autoRun)
{
    return writeDescribedDocument(m_dir.path(), name, description, autoRun);
}

void TestMainWindow::everyEditMarksModified_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("modified");
    // The name of the row is also the value that selects the branch in the test; a new edit needs
    // an entry here and a branch there.
    for (const char *edit : {"add note", "delete", "duplicate", "connect", "disconnect"})
        QTest::newRow(edit) << QString::fromLatin1(edit) << true;
    // A run changes results, not the document, so it must leave the window unmarked.
    QTest::newRow("a run alone") << QStringLiteral("run") << false;
}

// Without the mark, closing would neither ask nor keep the recovery document.
void TestMainWindow::everyEditMarksModified()
{
    QFETCH(QString, edit);
    QFETCH(bool, modified);
    auto window = makeWindow();
    // One input and two outputs, with the input connected to "out" and "other" left free.
    // "disconnect" needs the connected output, "connect" the free one.
    QVERIFY(window->openDocument(writeDocument(QStringLiteral("edits"), QStringLiteral("I:in;O:out:1;O:other:1;0>1"),
                                               false)));
    // Opening must not set the mark itself, or the rows below would prove nothing about their
    // edit.
    QVERIFY(!window->isWindowModified());
    GraphScene *scene = window->scene();
    Node *input = scene->inputNodes().first();
    Node *out = nullptr;
    Node *other = nullptr;
    // The order of the outputs is not relied on: the conditional picks which of the two pointers
    // is assigned, by the alias.
    for (IONode *output : scene->outputNodes())
        (output->alias() == QStringLiteral("out") ? out : other) = output;
    if (edit == QStringLiteral("add note")) {
        addNote(*window, edit);
    } else if (edit == QStringLiteral("delete")) {
        other->setSelected(true);
        scene->deleteSelected();
    } else if (edit == QStringLiteral("duplicate")) {
        input->setSelected(true);
        window->onDuplicateBranch();
    } else if (edit == QStringLiteral("connect")) {
        scene->startConnecting(input);
        scene->connectTo(other);
    } else if (edit == QStringLiteral("disconnect")) {
        out->setSelected(true);
        // Should a question be asked here, the handler answers it with OK, the value init() has
        // set.
        window->disconnectWithConfirmation(int(GraphScene::DisconnectMode::Selected));
    } else {
        window->onRunEverythingAction();
    }
    QCOMPARE(window->isWindowModified(), modified);
    m_answer = QMessageBox::Cancel;
    // The mark decides what closing does. A marked window asks, gets Cancel and stays open, so
    // close() returns false; an unmarked one closes without asking and returns true.
    QCOMPARE(window->close(), !modified);
}

void TestMainWindow::openingAsksBeforeOutputsWrite_data()
{
    QTest::addColumn<int>("policy");
    // How the question is answered: "accept" or "decline" clicks a button, "close" shuts the
    // dialog without a choice, and empty stands for a row in which no question is expected.
    QTest::addColumn<QString>("answer");
    // The class name of the dialog expected, empty where none may appear.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<bool>("outputsEnabled");
    QTest::addColumn<bool>("modified");

    QTest::newRow("leave auto run") << 0 << "" << "" << true << true << false;
    // The document counts as modified when the answer changed it. Yes switches auto run off and
    // marks it; No leaves it as stored and unmarked.
    QTest::newRow("ask to disable auto run, yes") << 1 << "accept" << "DisableAutoRunDlg" << false << true << true;
    QTest::newRow("ask to disable auto run, no") << 1 << "decline" << "DisableAutoRunDlg" << true << true << false;
    // Closed without a choice: nothing is written, and the document is as it was.
    QTest::newRow("ask to disable auto run, closed") << 1 << "close" << "DisableAutoRunDlg" << false << true << false;
    // Here auto run stays on and the run takes place, but the outputs are disabled and write
    // nothing.
    QTest::newRow("ask to disable outputs, yes") << 2 << "accept" << "DisableOutputsDlg" << true << false << true;
    QTest::newRow("ask to disable outputs, no") << 2 << "decline" << "DisableOutputsDlg" << true << true << false;
    // Closing this dialog has the same result as closing the other one: auto run is off for now,
    // the outputs keep their mode and the document is not marked.
    QTest::newRow("ask to disable outputs, closed") << 2 << "close" << "DisableOutputsDlg" << false << true << false;
    // Policies 3 and 4 act without asking. They change the document as a Yes would, so it is
    // marked as modified.
    QTest::newRow("disable outputs") << 3 << "" << "" << true << false << true;
    QTest::newRow("disable auto run") << 4 << "" << "" << false << true << true;
}

// A document whose auto run is on writes its outputs as soon as it is opened;
// "open_auto_run" decides whether the user is asked first.
void TestMainWindow::openingAsksBeforeOutputsWrite()
{
    QFETCH(int, policy);
    QFETCH(QString, answer);
    QFETCH(QString, dialog);
    QFETCH(bool, autoRun);
    QFETCH(bool, outputsEnabled);
    QFETCH(bool, modified);

    const QString path = writeDocument(QStringLiteral("auto"), QStringLiteral("I:in;O:out:1:written;0>1"), true);
    const QString written = m_dir.filePath(QStringLiteral("out/written.csv"));
    // The rows share the folder, and a file written for the row before would be taken for one
    // written now.
    QFile::remove(written);
    // Set before the document is opened, as the policy is applied during the opening.
    m_application.application()->settings()->setOpenAutoRun(policy);
    auto window = makeWindow();
    QString shown;
    // A modal dialog holds openDocument() until it is answered, so the answer has to come from a
    // timer, which goes on firing in the dialog's own event loop.
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&] {
        auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // No dialog yet: the timer keeps running and looks again at its next tick.
        if (!open)
            return;
        // The class is read from the meta-object, so the test needs no header of the dialogs.
        shown = QString::fromLatin1(open->metaObject()->className());
        // Stopped before the answer, so that no later tick answers a second time.
        answering.stop();
        if (answer == QLatin1String("close")) {
            open->close();
            return;
        }
        const auto *box = open->findChild<QDialogButtonBox *>();
        const auto role = answer == QLatin1String("accept") ? QDialogButtonBox::AcceptRole
                                                            : QDialogButtonBox::RejectRole;
        // The button is found by its role and not its text, so the same code answers both dialogs,
        // whatever their buttons say.
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == role)
                button->click();
        }
    });
    answering.start(10);
    QVERIFY(window->openDocument(path));
    // Still empty when no dialog came, which is what the rows without a question expect.
    QCOMPARE(shown, dialog);
    QCOMPARE(window->isAutoRun(), autoRun);
    const auto *output = static_cast<const OutputNode *>(window->scene()->outputNodes().first());
    QCOMPARE(output->writeMode() != int(WriteMode::Disabled), outputsEnabled);
    // The file is there only if the run took place and the output was enabled. In "disable auto
    // run" the output is enabled but nothing has run, so there must be no file.
    QCOMPARE(QFile::exists(written), autoRun && outputsEnabled);
    QCOMPARE(window->isWindowModified(), modified);
    window->setWindowModified(false);
}

// "-file" gives the files before the questions of the opening are asked:
// they name the files the run will read and write, not those stored.
void TestMainWindow::questionsNameTheFilesOfTheCommandLine()
{
    writeDocument(QStringLiteral("unused"), QStringLiteral("I:in"), false); // a.csv and out/
    // The stored input is gone; the command line names one that is there.
    const QString path = m_dir.filePath(QStringLiteral("overridden.transform"));
    {
        // The aliases "in" and "out" given to the nodes here are what the "-file" arguments below
        // refer to.
        GraphScene scene;
        auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("gone.csv")), QString(), QStringLiteral("in"));
        auto *output = new OutputNode(0, m_dir.filePath(QStringLiteral("out/never.csv")), QString(), QStringLiteral("out"));
        // The output has to be one that writes, or there would be no file for the question to
        // name.
        output->setWriteMode(int(WriteMode::Overwrite));
        scene.addItem(input);
        scene.addItem(output);
        output->setCentre({240, 0});
        scene.addItem(new Connection(input, output));
        QString error;
        QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), path, true, &error), qPrintable(error));
    }
    const QString precious = m_dir.filePath(QStringLiteral("out/precious.csv"));
    QFile::remove(precious);
    // Policy 1 asks whether to disable auto run, the question whose text is examined here.
    m_application.application()->settings()->setOpenAutoRun(1);
    // A question about the stored input would be declined, and is counted.
    m_answer = QMessageBox::Cancel;
    QString question;
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&] {
        auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!open)
            return;
        // The texts of all the dialog's labels are joined, so it does not matter which of them
        // names the files.
        for (const QLabel *label : open->findChildren<QLabel *>())
            question += label->text();
        answering.stop();
        // Accepting disables auto run, so the test ends without a run.
        const auto *box = open->findChild<QDialogButtonBox *>();
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->click();
        }
    });
    // Started before the window is made: the document is opened inside the constructor, which does
    // not return until the question is answered.
    answering.start(10);
    MainWindow window({QStringLiteral("dartfold"), path, QStringLiteral("-file"),
                       QStringLiteral("in=%1").arg(m_dir.filePath(QStringLiteral("a.csv"))), QStringLiteral("-file"),
                       QStringLiteral("out=%1").arg(precious)});
    // Both directions are checked: the path from the command line is in the question, and the
    // stored one is not there beside it.
    QVERIFY2(question.contains(QStringLiteral("precious.csv")), qPrintable(question));
    QVERIFY2(!question.contains(QStringLiteral("never.csv")), qPrintable(question));
    // No question about the stored input that is gone.
    QCOMPARE(m_application.messages.size(), 0);
    QCOMPARE(static_cast<const InputNode *>(window.scene()->inputNodes().first())->path(),
             m_dir.filePath(QStringLiteral("a.csv")));
    window.setWindowModified(false);
}

void TestMainWindow::runLinesReachLogPane()
{
    auto window = makeWindow();
    GraphScene *scene = window->scene();
    auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("none.csv")), QString(), QStringLiteral("in"));
    scene->addItem(input);
    input->connectToScene(scene);
    QStringList lines;
    // One recorder for both signals, so the run's lines and the items' lines end up in a single
    // list in the order they were sent.
    const auto record = [&lines](const QString &line) { lines.append(line); };
    connect(scene, &GraphScene::showLogMessage, this, record);
    connect(scene, &GraphScene::showNodeLogMessage, this, record);
    window->onRunEverythingAction();
    QVERIFY(lines.size() >= 3);
    QVERIFY(lines.first().startsWith(QStringLiteral("Started run at: ")));
    LogPane *pane = window->findChild<LogPane *>();
    // The pane must show the same lines in the same order, with none lost, doubled or added.
    QCOMPARE(pane->textEdit()->toPlainText(), lines.join(QLatin1Char('\n')));
    // The missing file leaves the one input in error, which the status bar counts.
    StatusBar *bar = window->findChild<StatusBar *>();
    QVERIFY(bar->nodeStatusWidget()->toolTip().startsWith(QStringLiteral("Item status: 1 error.")));
    // Clicking the error icon selects the items in error.
    QVERIFY(!input->isSelected());
    // The buttons of the status widget are reached by index; 3 is the one for errors.
    bar->nodeStatusWidget()->button(3)->click();
    QVERIFY(input->isSelected());
    window->setWindowModified(false);
    // A new document starts with an empty log and no item status.
    window->onFileNewAction();
    QVERIFY(pane->textEdit()->toPlainText().isEmpty());
    // isVisibleTo() asks whether the widget itself is hidden, whether or not the status bar is on
    // the screen at that moment.
    QVERIFY(!bar->nodeStatusWidget()->isVisibleTo(bar));
}

void TestMainWindow::logActionFollowsPaneHeight()
{
    auto window = makeWindow();
    QAction *logAction = action(*window, "m_viewLogAction");
    LogPane *pane = window->findChild<LogPane *>();
    // Counts the toggles from here on, the first of them being the one made by the next line.
    QSignalSpy toggles(logAction, &QAction::toggled);
    logAction->setChecked(true);
    QVERIFY(pane->isVisible());
    QVERIFY(pane->height() >= 200);
    // Dragging the splitter until the pane has no height unchecks the action, without a second toggle.
    auto *splitter = qobject_cast<QSplitter *>(pane->parentWidget());
    // setSizes() stands in for the drag and gives all the height to the part above. The action has
    // to follow the height of the pane, as nobody clicked it.
    splitter->setSizes({splitter->height(), 0});
    QCOMPARE(pane->height(), 0);
    QVERIFY(!logAction->isChecked());
    // The count is still that of the first setChecked(true). A toggle sent on unchecking would run
    // the action's own handling for a pane the person has just dragged shut.
    QCOMPARE(toggles.count(), 1);
    // Showing it again gives it back its height.
    logAction->setChecked(true);
    // A pane dragged to nothing must not come back with no height; it gets 200 pixels.
    QCOMPARE(pane->height(), 200);
    logAction->setChecked(false);
    QVERIFY(pane->isHidden());
}

void TestMainWindow::findWindowFollowsItsAction()
{
    auto window = makeWindow();
    // This local name hides the helper action() for the rest of the function.
    auto *action = window->findChild<QAction *>(QStringLiteral("m_viewFindAction"));
    action->setChecked(true);
    auto *dialog = window->findChild<QWidget *>(QStringLiteral("FindItemsDialog"));
    QVERIFY(dialog && dialog->isVisible());
    // Unchecking only hides the window: the next check brings back the same object, as the
    // comparison below shows.
    action->setChecked(false);
    QVERIFY(!dialog->isVisible());
    action->setChecked(true);
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("FindItemsDialog")), dialog);
    dialog->close();
    // Closing, unlike unchecking, deletes the window, and the deletion is a posted event. No event
    // loop runs here to deliver it, so it is delivered by hand before the window is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!action->isChecked());
    QVERIFY(!window->findChild<QWidget *>(QStringLiteral("FindItemsDialog")));
}

// Ctrl+F in the window, then the person turns to the find window and types
// two terms; null when the window does not come.
QWidget *TestMainWindow::findWindowWithTerms(MainWindow &window)
{
    // Shortcuts and keyboard focus work only in an active window, so each step waits for the
    // activation to arrive.
    if (!QTest::qWaitForWindowActive(&window, testWaitMs))
        return nullptr;
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    auto *dialog = window.findChild<QWidget *>(QStringLiteral("FindItemsDialog"));
    if (!dialog || !dialog->isVisible())
        return nullptr;
    dialog->activateWindow();
    if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, testWaitMs))
        return nullptr;
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("m_findLineEdit"));
    // The field can already hold the terms of an earlier find window, and typing would add to
    // them.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("sales 2023"));
    return dialog;
}

void TestMainWindow::findWindowClosesOnEscape_data()
{
    // The widget that gets the focus, given by its object name or, for a push button, by its text.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("tabs");
    // The number of presses after which the window must be closed, and not earlier.
    QTest::addColumn<int>("escapes");
    QTest::newRow("check box") << "m_inIdsCheckBox" << 0 << 1;
    QTest::newRow("Select All") << "Select &All" << 0 << 1;
    // The first Escape closes only the open list.
    QTest::newRow("open list of the matching box") << "m_matchingComboBox" << 0 << 2;
    // Tab passes the field's clear button by.
    QTest::newRow("Tab from the search field") << "m_findLineEdit" << 1 << 1;
}

void TestMainWindow::findWindowClosesOnEscape()
{
    QFETCH(QString, focus);
    QFETCH(int, tabs);
    QFETCH(int, escapes);
    auto window = makeWindow();
    // The QPointer turns null when the dialog is deleted, which is how the test sees that it has
    // closed. A plain pointer would dangle.
    QPointer<QWidget> dialog = findWindowWithTerms(*window);
    QVERIFY(dialog);
    QWidget *target = dialog->findChild<QWidget *>(focus);
    // "Select &All" is a text and not an object name, so findChild() does not find it and the
    // buttons are searched by what they show.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == focus)
            target = button;
    }
    QVERIFY(target && target->isVisible());
    target->setFocus();
    for (int tab = 0; tab < tabs; ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus must not have landed on a child of the target: for the search field that child is
    // its clear button, which Tab has to skip.
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->parentWidget() != target);
    if (auto *box = qobject_cast<QComboBox *>(target)) {
        box->showPopup();
        QVERIFY(QApplication::activePopupWidget());
    }
    for (int press = 1; press <= escapes; ++press) {
        // Checked before each press. For the open list, press 1 must leave the window standing and
        // press 2 closes it; had it gone at once, the message would name Escape 1.
        QVERIFY2(dialog, qPrintable(QStringLiteral("closed by Escape %1").arg(press - 1)));
        QWidget *popup = QApplication::activePopupWidget();
        // While a list is open it takes the keys, so Escape goes to the popup's focus widget, or
        // to the popup itself if it has none. Otherwise it goes to the widget with the focus.
        QWidget *receiver = popup ? popup->focusWidget() : QApplication::focusWidget();
        QTest::keyClick(receiver ? receiver : popup, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!dialog);
    QVERIFY(!action(*window, "m_viewFindAction")->isChecked());
    // Opened again, it holds the terms it was closed with.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), testWaitMs));
    // The find window of before has been deleted, so this is another object, and its terms must
    // have been kept outside it.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    dialog = window->findChild<QWidget *>(QStringLiteral("FindItemsDialog"));
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("m_findLineEdit"))->text(), QStringLiteral("sales 2023"));
    dialog->close();
}

// The search field is a search field: Escape clears its terms and the window
// stays until Close.
void TestMainWindow::findFieldClearsOnEscape()
{
    auto window = makeWindow();
    QPointer<QWidget> dialog = findWindowWithTerms(*window);
    QVERIFY(dialog);
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("m_findLineEdit"));
    // The button QLineEdit puts inside itself for clearing. It shows while there is text, so its
    // visibility follows the terms.
    auto *clearButton = field->findChild<QToolButton *>();
    QVERIFY(clearButton && clearButton->isVisible());
    QTest::keyClick(field, Qt::Key_Escape);
    // Had Escape closed the window, its deletion would be carried out here and the QPointer would
    // be null in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(field->text(), QString());
    QVERIFY(!clearButton->isVisible());
    QVERIFY(action(*window, "m_viewFindAction")->isChecked());

    QPushButton *close = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close);
    // The Close button is the way out that remains from the field; it deletes the window and
    // unchecks the action.
    QTest::mouseClick(close, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QVERIFY(!action(*window, "m_viewFindAction")->isChecked());
}

void TestMainWindow::recentDocuments()
{
    Settings *store = m_application.application()->settings();
    // The settings are shared with the other tests, which open documents too, so both lists are
    // emptied before the window is made.
    store->setValue(QStringLiteral("recent_docs"), QStringList());
    store->setValue(QStringLiteral("recent_docs_window"), QStringList());
    QStringList paths;
    for (int document = 0; document < 8; ++document) {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("doc%1.transform").arg(document));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Kept in the form with native separators, the one the paths are compared in below.
        paths.append(QDir::toNativeSeparators(path));
    }
    auto window = makeWindow();
    auto *menu = window->findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"));
    auto *openRecent = window->findChild<QAction *>(QStringLiteral("m_fileOpenRecentAction"));
    QVERIFY(!menu->isEnabled());
    QVERIFY(!openRecent->isEnabled());
    // Each call makes its document the newest. After eight of them the menu's list holds seven,
    // doc7 first and doc0 dropped, while the list of the recent documents window still has all
    // eight.
    for (const QString &path : qAsConst(paths))
        window->setDocumentPath(path);
    QStringList menuList = store->value(QStringLiteral("recent_docs")).toStringList();
    QCOMPARE(menuList.size(), 7);
    QCOMPARE(store->value(QStringLiteral("recent_docs_window")).toStringList().size(), 8);
    QCOMPARE(menuList.first(), paths.last());

    // The open document is not offered; reopening moves a document to the front.
    QStringList offered;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            offered.append(action->text());
    }
    // Seven entries again, but made up differently: the seven stored documents less the open one
    // are six, and "Clear Menu" is the seventh.
    QCOMPARE(offered.size(), 7);
    QVERIFY(!offered.contains(paths.last()));
    QCOMPARE(offered.last(), QStringLiteral("&Clear Menu"));
    // doc3 is already in the list. It has to move to the front and not be entered a second time.
    window->setDocumentPath(paths.at(3));
    QCOMPARE(store->value(QStringLiteral("recent_docs")).toStringList().first(), paths.at(3));
    QCOMPARE(store->value(QStringLiteral("recent_docs")).toStringList().count(paths.at(3)), 1);

    menu->actions().last()->trigger();
    QVERIFY(!menu->isEnabled());
    // Clearing the menu leaves the longer list of the window alone, so that command stays enabled.
    QVERIFY(openRecent->isEnabled());
}

// Without help pages every topic reports itself, naming the topic asked for.
void TestMainWindow::helpCommandsOpenTopics()
{
    auto window = makeWindow();
    // An action's object name and the topic it must open, which is the name of the page without
    // its suffix.
    const QList<QPair<QString, QString>> commands{{QStringLiteral("m_helpAction"), QStringLiteral("Introduction")},
                                                  {QStringLiteral("m_helpQuickStartAction"), QStringLiteral("Quick_start_guide")},
                                                  {QStringLiteral("m_helpKeyboardShortcutsAction"), QStringLiteral("Keyboard_shortcuts")}};
    for (const auto &command : commands) {
        // Counts anew for each command, so a message can be traced to the command that caused it.
        m_application.messages.clear();
        window->findChild<QAction *>(command.first)->trigger();
        QCOMPARE(m_application.messages.size(), 0);
        QTextBrowser *viewer = nullptr;
        // The help window is a top-level window and not a child of the main one, so it is looked
        // for among all the windows of the application.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *browser = qobject_cast<QTextBrowser *>(widget))
                viewer = browser;
        }
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->source().fileName(), command.second + QStringLiteral(".html"));
    }
}

namespace {

// Returns the first top-level text browser, or null if there is none. It is found by its type, so
// a test that needs a new help window deletes the old one first.
QTextBrowser *helpWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *browser = qobject_cast<QTextBrowser *>(widget))
            return browser;
    }
    return nullptr;
}

} // namespace

void TestMainWindow::helpWindowKeepsItsPlace_data()
{
    QTest::addColumn<bool>("firstShow");
    // Whether help has never been shown before; the test sets this in the settings and expects it
    // to be false afterwards in every row.
    QTest::addColumn<QRect>("stored");

    QTest::newRow("first topic ever") << true << QRect();
    // A default QRect is not valid and stands for "nothing stored".
    QTest::newRow("a later session, no place stored") << false << QRect();
    QTest::newRow("the place of the last session") << false << QRect(40, 30, 500, 400);
    // As if saved on a screen that is no longer there: the window must keep its size but be moved
    // to where it can be seen.
    QTest::newRow("a place off the screen") << false << QRect(5000, 4000, 500, 400);
}

// Each session starts with a new help window: where does it open?
void TestMainWindow::helpWindowKeepsItsPlace()
{
    QFETCH(bool, firstShow);
    QFETCH(QRect, stored);

    Settings *store = m_application.application()->settings();
    store->setFirstHelpShow(firstShow);
    store->setValue(QStringLiteral("help_window_geometry"), QByteArray());
    if (stored.isValid()) {
        // A browser that is never shown turns the rectangle into the bytes saveGeometry() makes,
        // the same form the program stores.
        QTextBrowser earlier;
        earlier.setGeometry(stored);
        store->setValue(QStringLiteral("help_window_geometry"), earlier.saveGeometry());
    }
    // A help window left by an earlier test or row would be used again with its old place.
    // Deleting null does nothing, so this also holds when there is none.
    delete helpWindow();
    auto window = makeWindow();
    QAction *help = action(*window, "m_helpAction");
    help->trigger();
    QTextBrowser *viewer = helpWindow();
    QVERIFY(viewer && viewer->isVisible());
    const QRect area = viewer->screen()->availableGeometry();
    // The frame is checked and not just the contents, so that the title bar stays within reach
    // too.
    QVERIFY(area.contains(viewer->frameGeometry()));
    if (stored.isValid())
        QCOMPARE(viewer->size(), stored.size());
    // The exact place is expected only where it fits: 40,30 with 500 by 400 ends near 540,430 and
    // lies inside an ordinary screen, 5000,4000 does not. An invalid rectangle is not contained
    // either, so those rows skip this.
    if (area.contains(stored))
        QCOMPARE(viewer->geometry(), stored);
    if (!stored.isValid()) {
        // Inside the main window, at least 800 by 600 as far as the screen allows.
        QVERIFY(viewer->frameGeometry().width() >= qMin(800, area.width()));
        QVERIFY(viewer->frameGeometry().height() >= qMin(600, area.height()));
    }
    QVERIFY(!store->firstHelpShow());

    // Where the person leaves it is where the next session opens it.
    const QRect chosen(60, 50, 520, 380);
    viewer->setGeometry(chosen);
    // Closed first and deleted after, so that the place is stored as at the end of a session. The
    // next trigger then has to make a new window and read the place back.
    viewer->close();
    delete viewer;
    help->trigger();
    QVERIFY(helpWindow());
    QCOMPARE(helpWindow()->geometry(), chosen);
    window->setWindowModified(false);
}

void TestMainWindow::otherWindowsCloseWithTheMainWindow()
{
    auto window = makeWindow();
    action(*window, "m_helpAction")->trigger();
    QTextBrowser *viewer = helpWindow();
    QVERIFY(viewer && viewer->isVisible());
    // Watches the main window's own signal, which must come exactly once although a second window
    // is closed along with it.
    QSignalSpy closed(window.get(), &MainWindow::closed);
    // Without unsaved changes closing asks nothing, so its result does not hang on an answer.
    window->setWindowModified(false);
    QVERIFY(window->close());
    // Nothing is left open to keep the program running.
    QVERIFY(!viewer->isVisible());
    QCOMPARE(closed.size(), 1);
}

DARTFOLD_TEST_APPLESS_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
