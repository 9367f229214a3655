// The main window without a display: run control and its menus, undo,
// opening and closing documents.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/undocheckpoint.h"
#include "io/autorecovery.h"
#include "io/inputnode.h"
#include "io/transformdocument.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/logtextedit.h"
#include "ui/widgets/nodestatuswidget.h"
#include "ui/widgets/statusbar.h"

#include "../core/testapplication.h"

#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTemporaryDir>

namespace {

QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

QAction *action(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runMenuFollowsAutoRun();
    void stopDuringAutoRunRefreshesMenu();
    void undoKeepsTenSteps();
    void unchangedEditAddsNoStep();
    void undoRedoTexts();
    void saveAsProposal_data();
    void saveAsProposal();
    void missingInputsQuestion_data();
    void missingInputsQuestion();
    void failedOpenNeverSavesEmptyScene();
    void cancelledCloseKeepsRecovery();
    void runLinesReachLogPane();
    void logActionFollowsPaneHeight();
    void helpCommandsOpenTopics();
    void findWindowFollowsItsAction();
    void recentDocuments();

private:
    std::unique_ptr<MainWindow> makeWindow();
    NoteNode *addNote(MainWindow &window, const QString &hint);

    TestApplication m_application;
    QTemporaryDir m_dir;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

void TestMainWindow::init()
{
    m_answer = QMessageBox::Ok;
    m_application.messages.clear();
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return m_answer;
    });
    removeAutoRecoveryFile();
}

void TestMainWindow::cleanup()
{
    Node::setStopRequest(false);
    m_application.recordMessages();
}

std::unique_ptr<MainWindow> TestMainWindow::makeWindow()
{
    return std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
}

NoteNode *TestMainWindow::addNote(MainWindow &window, const QString &hint)
{
    UndoCheckpoint checkpoint(hint);
    auto *note = new NoteNode;
    window.scene()->addItem(note);
    note->connectToScene(window.scene());
    return note;
}

void TestMainWindow::runMenuFollowsAutoRun()
{
    auto window = makeWindow();
    QMenu *runMenu = window->findChild<QMenu *>(QStringLiteral("m_menuRun"));
    QCOMPARE(menuTexts(runMenu), (QStringList{QStringLiteral("&Auto Run"), QStringLiteral("|"),
                                              QStringLiteral("S&top Run")}));
    action(*window, "m_runAutoAction")->setChecked(false);
    QCOMPARE(menuTexts(runMenu),
             (QStringList{QStringLiteral("&Auto Run"), QStringLiteral("|"), QStringLiteral("Run &Unprocessed"),
                          QStringLiteral("Run &Selected"), QStringLiteral("Run &All"), QStringLiteral("|"),
                          QStringLiteral("S&top Run")}));
    action(*window, "m_runAutoAction")->setChecked(true);
    QCOMPARE(menuTexts(runMenu).size(), 3);
}

void TestMainWindow::stopDuringAutoRunRefreshesMenu()
{
    auto window = makeWindow();
    QMenu *runMenu = window->findChild<QMenu *>(QStringLiteral("m_menuRun"));
    QAction *stop = action(*window, "m_runStopAction");
    GraphScene *scene = window->scene();
    auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("none.csv")), QString(), QStringLiteral("in"));
    scene->addItem(input);
    input->connectToScene(scene);
    // The stop comes while the run holds the window.
    connect(scene, &GraphScene::showStatusBarMessage, stop, &QAction::trigger);
    scene->run(GraphScene::Changes, true);
    QVERIFY(!action(*window, "m_runAutoAction")->isChecked());
    QCOMPARE(menuTexts(runMenu).size(), 7);
    QVERIFY(!stop->isEnabled());
    QVERIFY(action(*window, "m_runEverythingAction")->isEnabled());
}

void TestMainWindow::undoKeepsTenSteps()
{
    auto window = makeWindow();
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
    window->onEditUndo();
    QCOMPARE(window->scene()->noteNodes().size(), 1);
    QCOMPARE(action(*window, "m_editRedoAction")->text(), QStringLiteral("&Redo second note"));
    QCOMPARE(action(*window, "m_editUndoAction")->text(), QStringLiteral("&Undo add note"));
    window->onEditUndo();
    QCOMPARE(window->scene()->noteNodes().size(), 0);
    QVERIFY(!action(*window, "m_editUndoAction")->isEnabled());
    window->onEditRedo();
    window->onEditRedo();
    QCOMPARE(window->scene()->noteNodes().size(), 2);
    QVERIFY(!action(*window, "m_editRedoAction")->isEnabled());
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
    QTest::newRow("other suffix") << QStringLiteral("/d/report.csv") << QStringLiteral("/d/report.transform");
    QTest::newRow("capital suffix") << QStringLiteral("/d/a.TRANSFORM") << QStringLiteral("/d/a.TRANSFORM");
    QTest::newRow("no suffix") << QStringLiteral("/d/report") << QStringLiteral("/d/report.transform");
    QTest::newRow("new document") << QString() << QStringLiteral("/docs/MyTransform.transform");
}

void TestMainWindow::saveAsProposal()
{
    QFETCH(QString, path);
    QFETCH(QString, proposal);
    QCOMPARE(MainWindow::saveAsProposal(path, QStringLiteral("/docs/")), proposal);
}

void TestMainWindow::missingInputsQuestion_data()
{
    QTest::addColumn<QStringList>("locations");
    QTest::addColumn<QString>("question");
    QTest::newRow("one") << QStringList{QStringLiteral("/a.csv")}
                         << QStringLiteral("The following input file cannot be found:\n\n/a.csv\n\n"
                                           "Do you wish to choose a new input file?");
    QStringList eight;
    for (int i = 1; i <= 8; ++i)
        eight.append(QStringLiteral("/f%1.csv").arg(i));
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
        GraphScene scene;
        auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("x.csv")), QString(), QStringLiteral("in"));
        scene.addItem(input);
        QString error;
        QVERIFY(saveTransformDocument(scene, QString(), BatchValues(), good, false, &error));
    }
    m_answer = QMessageBox::Cancel;
    QVERIFY(window->openDocument(good));
    QCOMPARE(m_application.messages.last().text,
             MainWindow::missingInputsQuestion({m_dir.filePath(QStringLiteral("x.csv"))}));
    QCOMPARE(window->documentPath(), good);

    const QString broken = m_dir.filePath(QStringLiteral("broken.transform"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    file.close();
    QVERIFY(!window->openDocument(broken));
    // The previous document stays, with its items and its own path.
    QCOMPARE(window->documentPath(), good);
    QCOMPARE(window->scene()->nodes().size(), 1);
}

void TestMainWindow::cancelledCloseKeepsRecovery()
{
    auto window = makeWindow();
    addNote(*window, QStringLiteral("add note"));
    window->setWindowModified(true);
    QFile recovery(autoRecoveryFilePath());
    QVERIFY(recovery.open(QIODevice::WriteOnly));
    recovery.close();
    m_answer = QMessageBox::Cancel;
    QVERIFY(!window->close());
    QVERIFY(QFile::exists(autoRecoveryFilePath()));
    m_answer = QMessageBox::Discard;
    QVERIFY(window->close());
    QVERIFY(!QFile::exists(autoRecoveryFilePath()));
}

void TestMainWindow::runLinesReachLogPane()
{
    auto window = makeWindow();
    GraphScene *scene = window->scene();
    auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("none.csv")), QString(), QStringLiteral("in"));
    scene->addItem(input);
    input->connectToScene(scene);
    QStringList lines;
    const auto record = [&lines](const QString &line) { lines.append(line); };
    connect(scene, &GraphScene::showLogMessage, this, record);
    connect(scene, &GraphScene::showNodeLogMessage, this, record);
    window->onRunEverythingAction();
    QVERIFY(lines.size() >= 3);
    QVERIFY(lines.first().startsWith(QStringLiteral("Started run at: ")));
    LogPane *pane = window->findChild<LogPane *>();
    QCOMPARE(pane->textEdit()->toPlainText(), lines.join(QLatin1Char('\n')));
    // The missing file leaves the one input in error, which the status bar counts.
    StatusBar *bar = window->findChild<StatusBar *>();
    QVERIFY(bar->nodeStatusWidget()->toolTip().startsWith(QStringLiteral("Item status: 1 error.")));
    // Clicking the error icon selects the items in error.
    QVERIFY(!input->isSelected());
    bar->nodeStatusWidget()->button(3)->click();
    QVERIFY(input->isSelected());
    window->setWindowModified(false);
    window->onFileNewAction();
    QVERIFY(pane->textEdit()->toPlainText().isEmpty());
    QVERIFY(!bar->nodeStatusWidget()->isVisibleTo(bar));
}

void TestMainWindow::logActionFollowsPaneHeight()
{
    auto window = makeWindow();
    QAction *logAction = action(*window, "m_viewLogAction");
    LogPane *pane = window->findChild<LogPane *>();
    QSignalSpy toggles(logAction, &QAction::toggled);
    logAction->setChecked(true);
    QVERIFY(pane->isVisible());
    QVERIFY(pane->height() >= 200);
    // Dragging the splitter until the pane has no height unchecks the action, without a second toggle.
    auto *splitter = qobject_cast<QSplitter *>(pane->parentWidget());
    splitter->setSizes({splitter->height(), 0});
    QCOMPARE(pane->height(), 0);
    QVERIFY(!logAction->isChecked());
    QCOMPARE(toggles.count(), 1);
    // Showing it again gives it back its height.
    logAction->setChecked(true);
    QCOMPARE(pane->height(), 200);
    logAction->setChecked(false);
    QVERIFY(pane->isHidden());
}

void TestMainWindow::findWindowFollowsItsAction()
{
    auto window = makeWindow();
    auto *action = window->findChild<QAction *>(QStringLiteral("m_viewFindAction"));
    action->setChecked(true);
    auto *dialog = window->findChild<QWidget *>(QStringLiteral("FindItemsDialog"));
    QVERIFY(dialog && dialog->isVisible());
    action->setChecked(false);
    QVERIFY(!dialog->isVisible());
    action->setChecked(true);
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("FindItemsDialog")), dialog);
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!action->isChecked());
    QVERIFY(!window->findChild<QWidget *>(QStringLiteral("FindItemsDialog")));
}

void TestMainWindow::recentDocuments()
{
    Settings *store = m_application.application()->settings();
    store->setValue(QStringLiteral("recent_docs"), QStringList());
    store->setValue(QStringLiteral("recent_docs_window"), QStringList());
    QStringList paths;
    for (int document = 0; document < 8; ++document) {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("doc%1.transform").arg(document));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        paths.append(QDir::toNativeSeparators(path));
    }
    auto window = makeWindow();
    auto *menu = window->findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"));
    auto *openRecent = window->findChild<QAction *>(QStringLiteral("m_fileOpenRecentAction"));
    QVERIFY(!menu->isEnabled());
    QVERIFY(!openRecent->isEnabled());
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
    QCOMPARE(offered.size(), 7);
    QVERIFY(!offered.contains(paths.last()));
    QCOMPARE(offered.last(), QStringLiteral("&Clear Menu"));
    window->setDocumentPath(paths.at(3));
    QCOMPARE(store->value(QStringLiteral("recent_docs")).toStringList().first(), paths.at(3));
    QCOMPARE(store->value(QStringLiteral("recent_docs")).toStringList().count(paths.at(3)), 1);

    menu->actions().last()->trigger();
    QVERIFY(!menu->isEnabled());
    QVERIFY(openRecent->isEnabled());
}

// Without help pages every topic reports itself, naming the topic asked for.
void TestMainWindow::helpCommandsOpenTopics()
{
    auto window = makeWindow();
    const QList<QPair<QString, QString>> commands{{QStringLiteral("m_helpAction"), QStringLiteral("Introduction")},
                                                  {QStringLiteral("m_helpQuickStartAction"), QStringLiteral("Quick_start_guide")},
                                                  {QStringLiteral("m_helpKeyboardShortcutsAction"), QStringLiteral("Keyboard_shortcuts")}};
    for (const auto &command : commands) {
        m_application.messages.clear();
        window->findChild<QAction *>(command.first)->trigger();
        QCOMPARE(m_application.messages.size(), 0);
        QTextBrowser *viewer = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *browser = qobject_cast<QTextBrowser *>(widget))
                viewer = browser;
        }
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->source().fileName(), command.second + QStringLiteral(".html"));
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
