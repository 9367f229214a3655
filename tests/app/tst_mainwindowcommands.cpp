// Every command of the main window's menus and tool bar, each triggered on a
// small document and checked for its effect; and the start-up, run feedback
// and hints that go with them.
#include <QtTest>

#include "app/actionpane.h"
#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/memoryceiling.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/timingbar.h"
#include "io/autorecovery.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/localedialog.h"
#include "ui/panels/localewidget.h"
#include "ui/widgets/actionbutton.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/howdoibutton.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/logtextedit.h"
#include "ui/widgets/nodestatuswidget.h"
#include "ui/widgets/panewidgets.h"
#include "ui/widgets/statusbar.h"
#include "ui/widgets/tips.h"

#include "../core/testapplication.h"
#include "testwaits.h"

#include <QComboBox>
#include <QLabel>
#include <QDesktopServices>
#include <QMenuBar>
#include <QShortcut>
#include <QTextFrame>
#include <QTextTable>
#include <QTextBrowser>
#include <QUrlQuery>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// What a command needs before it is triggered.
enum Setup { NoSetup, SelectInput, SelectTransform, AutoRunOff, AutoRunOffUnprocessed, SelectedUnprocessed,
             // DeleteAndUndo starts with the same step as DeleteOutput, so it leaves something to
             // redo. The two Tips setups put the tips setting at a value other than the one the
             // command chooses, because the check looks for a change of value.
             DeleteOutput, DeleteAndUndo, Modified, StopEnabled, TipsDetailed, TipsOff, SecondRecentDocument };

// How its effect shows.
enum Effect { ModalWindow, ToolWindow, HelpTopic, WebPage, Message, ItemCount, SelectedCount, Toggled, Setting,
              // Each effect is a case in everyCommandHasItsEffect(). Unavailable is the exception:
              // it is settled before the command would be triggered.
              NothingUnprocessed, InputUpToDate, LogLine, Saved, ToolBarHidden, ThemeFlipped, ZoomChanged,
              TimingBars, NewProcess, WindowClosed, AutoRunUnchecked, Unavailable };

// Closes the modal windows and menus a command opens, noting their kinds.
class ModalCloser : public QObject
{
public:
    // A modal dialog or a menu runs an event loop of its own and blocks the call that opened it.
    // The timer still fires inside that loop, so a closer created before the command is triggered
    // can end it from within.
    ModalCloser()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Popups go first, since a menu may be open above a dialog. One tick closes at most
            // one window, so nested ones go one after another, 20 ms apart.
            if (QWidget *popup = QApplication::activePopupWidget()) {
                shown.append(QString::fromLatin1(popup->metaObject()->className()));
                popup->close();
            } else if (QWidget *modal = QApplication::activeModalWidget()) {
                shown.append(QString::fromLatin1(modal->metaObject()->className()));
                // reject() ends a dialog's exec() with the cancelled result, so the command
                // changes nothing. Modal widgets that are not dialogs only have close().
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_timer.start();
    }

    // Class names in the order of closing. A window that outlives its first close is noted again
    // on the next tick, so most tests ask whether a name is contained rather than compare the
    // whole list.
    QStringList shown;

private:
    // Stops with the object, so the scope of a ModalCloser is the stretch of a test in which
    // windows are closed automatically.
    QTimer m_timer;
};

// Takes the place of the browser and mail program. QDesktopServices calls the handler through its
// slot name, so openUrl has to stay a slot of a Q_OBJECT class and keep its spelling.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Emptied by init(), so the counts in a test cover only the addresses opened since that test
    // began.
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

// Flattens a menu into its commands, depth first. An action that opens a submenu is replaced by
// the submenu's own actions and doesn't appear itself, as there is nothing to trigger on it.
QList<QAction *> menuActions(const QMenu *menu)
{
    QList<QAction *> actions;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            actions += menuActions(action->menu());
        else
            actions.append(action);
    }
    return actions;
}

// One command with its preparation and its expected effect. Plain strings and enums keep the table
// below easy to extend.
struct CommandRow
{
    // The object name of the QAction. It is looked up with findChild() and also serves as the name
    // of the test row.
    const char *name;
    Setup setup;
    Effect effect;
    // Read according to the effect: a class name for ModalWindow and ToolWindow, a page without
    // its ending for HelpTopic, a part of the address for WebPage, a settings key for Setting, a
    // number for the two counts, the start of the text for Message. Empty where the effect needs
    // nothing more.
    const char *detail;
};

// Both everyCommandHasItsEffect_data() and everyCommandIsCovered() read this one table, so a row
// added here is run and counted as covered at once.
const QList<CommandRow> &commandRows()
{
    // The counts follow from the three items of the document. Deleting the output leaves 2; undo
    // brings back 3; redo after that undo gives 2 again. New leaves 0, and its Modified setup
    // makes it pass the question about saving, which the message handler answers with Discard.
    static const QList<CommandRow> rows{
        {"m_fileNewAction", Modified, ItemCount, "0"},
        {"m_fileOpenAction", NoSetup, ModalWindow, "QFileDialog"},
        {"m_fileOpenRecentAction", SecondRecentDocument, ModalWindow, "OpenRecentDialog"},
        {"m_fileNewWindowAction", NoSetup, NewProcess, "-new_window"},
        {"m_fileNotesAction", NoSetup, ModalWindow, "TextEditDlg"},
        {"m_fileSaveAction", Modified, Saved, ""},
        {"m_fileSaveAsAction", NoSetup, ModalWindow, "QFileDialog"},
        {"m_fileBatchProcessAction", NoSetup, ModalWindow, "BatchProcessDialog"},
        {"m_fileCommandLineAction", NoSetup, ModalWindow, "CommandLineDialog"},
        {"m_fileExitAction", NoSetup, WindowClosed, ""},
        {"m_editUndoAction", DeleteOutput, ItemCount, "3"},
        {"m_editRedoAction", DeleteAndUndo, ItemCount, "2"},
        {"m_editSnapToGridAction", NoSetup, Toggled, ""},
        {"m_editSelectAllAction", NoSetup, SelectedCount, "3"},
        {"m_editDeleteAction", SelectInput, ItemCount, "2"},
        {"m_editLocaleAction", NoSetup, ModalWindow, "LocaleDialog"},
        {"m_editPreferencesAction", NoSetup, ModalWindow, "PreferencesDialog"},
        {"m_runAutoAction", NoSetup, Toggled, ""},
        {"m_runChangedAction", AutoRunOffUnprocessed, NothingUnprocessed, ""},
        {"m_runSelectedAction", SelectedUnprocessed, InputUpToDate, ""},
        {"m_runEverythingAction", AutoRunOff, LogLine, "Started run at:"},
        {"m_runStopAction", StopEnabled, AutoRunUnchecked, ""},
        {"m_viewZoomFitAction", NoSetup, Toggled, ""},
        {"m_viewZoomInAction", NoSetup, ZoomChanged, ""},
        {"m_viewZoomOutAction", NoSetup, ZoomChanged, ""},
        {"m_viewZoomSelectedAction", SelectInput, ZoomChanged, ""},
        {"m_viewZoomMagnifyAction", NoSetup, Toggled, ""},
        {"m_viewFindAction", NoSetup, ToolWindow, "FindItemsDialog"},
        {"m_viewTimingProfileAction", NoSetup, TimingBars, ""},
        {"m_viewCommentsAction", NoSetup, Setting, "show_comments"},
        {"m_viewChangesAction", NoSetup, Setting, "show_changes"},
        {"m_viewWarningsAction", NoSetup, Setting, "show_warnings"},
        {"m_viewToolTipsOff", TipsDetailed, Setting, "show_center_pane_tips"},
        {"m_viewToolTipsBrief", TipsDetailed, Setting, "show_center_pane_tips"},
        {"m_viewToolTipsDetailed", TipsOff, Setting, "show_center_pane_tips"},
        {"m_viewToolBarAction", NoSetup, ToolBarHidden, ""},
        {"m_viewLogAction", NoSetup, Toggled, ""},
        {"m_viewToggleThemeAction", NoSetup, ThemeFlipped, ""},
        // Offscreen there is one screen: the command is there but not offered.
        {"m_viewTwoScreensAction", NoSetup, Unavailable, ""},
        {"m_helpAction", SelectTransform, HelpTopic, "Case"},
        {"m_helpIntroVideoAction", NoSetup, WebPage, "/intro-video-1-25-0.html"},
        {"m_helpQuickStartAction", NoSetup, HelpTopic, "Quick_start_guide"},
        {"m_helpExpertTipsAction", NoSetup, HelpTopic, "Expert_tips"},
        {"m_helpKeyboardShortcutsAction", NoSetup, HelpTopic, "Keyboard_shortcuts"},
        {"m_helpFAQAction", NoSetup, WebPage, "/faq.html"},
        {"m_helpForumAction", NoSetup, WebPage, "forum."},
        {"m_helpSupportAction", NoSetup, WebPage, "/support.html"},
        {"m_helpCheckForUpdatesAction", NoSetup, Message, "Unable to retrieve updates information."},
        {"m_helpSubscribeToNewsletterAction", NoSetup, WebPage, "/subscribe.html"},
        {"m_helpAboutAction", NoSetup, ModalWindow, "AboutDialog"},
    };
    return rows;
}

// Finds the viewer whether it is showing or not, so callers that want an open help page must also
// ask isVisible(). Returns null as long as no top-level text browser exists.
QTextBrowser *helpViewer()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *viewer = qobject_cast<QTextBrowser *>(widget))
            return viewer;
    }
    return nullptr;
}

} // namespace

// Builds one small flow on disk in initTestCase() and opens it in a fresh window in most tests.
// What tests share beyond that is global: the settings, the default locale, the help viewer, the
// balloon and the stop request. A test that changes one of these in a way init() and cleanup()
// don't undo has to put it back itself.
class TestMainWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyCommandHasItsEffect_data();
    void everyCommandHasItsEffect();
    void everyCommandIsCovered();
    void toolBarEndsWithHelp();
    void helpOfATransformNotRun();
    void zoomCommandsHavePictures_data();
    void zoomCommandsHavePictures();
    void detachedPaneNamesTheDocument();
    void howDoIButtonShowsQuestions();
    void applicationWideKeys();
    void gettingStartedOnlyOnce();
    void installPageOncePerVersion();
    void runLocksTheWholeWindow();
    void memoryShownAfterTheRun();
    void timingProfile();
    void rowsNotice_data();
    void rowsNotice();
    void localeOfTheDocument();
    void localeChangeLeavesNoStaleItem_data();
    void localeChangeLeavesNoStaleItem();
    void itemCommandsAndHints();
    void paletteTips();
    void deletingOnlyConnectionsTip();

private:
    // Returns null when the document can't be opened, so each caller checks the pointer before
    // using it.
    std::unique_ptr<MainWindow> openWindow();
    void prepare(MainWindow &window, Setup setup);
    QString writeFile(const QString &name, const QByteArray &content) const;

    // Declared first, so it is constructed before the other members and destroyed after them. Its
    // message list also collects the boxes answered by the handler that init() sets.
    TestApplication m_application;
    QTemporaryDir m_dir;
    // Registered as handler by address, so it must live until cleanupTestCase() has unset both
    // schemes.
    UrlCatcher m_catcher;
    // Path of the saved flow. Tests open it but save under other names, so that each one starts
    // from the same three items.
    QString m_document;
    // Passed as the first argument of every window, where a program's own path stands, and started
    // by the New Window command.
    QString m_program;
};

void TestMainWindowCommands::initTestCase()
{
    // Transforms, file formats, item factory and pane widgets are put in place before the first
    // window is built, because the document made further down already uses an input, a transform
    // and an output.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
    PaneWidgetFactory::install(std::make_unique<PaneWidgets>());
    for (const QString &scheme : {QStringLiteral("https"), QStringLiteral("mailto")})
        QDesktopServices::setUrlHandler(scheme, &m_catcher, "openUrl");
    // New Window starts this stand-in, which leaves its arguments behind.
    m_program = writeFile(QStringLiteral("dartfold.sh"), "#!/bin/sh\necho \"$@\" > \"$0.started\"\n");
    // Without the execute permission the script could not be started as a process. It has to be
    // set after writeFile() has created the file.
    QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Large enough for the items to take measurable time, for the timing profile.
    QByteArray names = "name,town\n";
    // Gives 20,000 rows such as "ann0,leeds" below the header.
    for (int row = 0; row < 20000; ++row)
        names.append("ann").append(QByteArray::number(row)).append(",leeds\n");
    writeFile(QStringLiteral("names.csv"), names);
    removeAutoRecoveryFile();

    // The document: an input, a transform and an output, saved with auto run on.
    settings()->setValue(QStringLiteral("open_auto_run"), 0);
    // A window only for making the document. It goes at the end of this function, and the tests
    // read the flow back from the file.
    MainWindow window({m_program});
    window.inputDataFromFiles({m_dir.filePath(QStringLiteral("names.csv"))}, QPointF(0, 0));
    QCOMPARE(window.scene()->inputNodes().size(), 1);
    window.scene()->inputNodes().first()->setSelected(true);
    // QVERIFY stops the set-up at the first step that fails, and a failed initTestCase() keeps Qt
    // Test from running the tests, which would otherwise all fail for want of a document.
    QVERIFY(window.scene()->addTransform(transformByTypeName(QStringLiteral("Case"))));
    // The path matters later: localeChangeLeavesNoStaleItem() deletes this file and looks whether
    // a run writes it again.
    QVERIFY(window.addOutputToFile(m_dir.filePath(QStringLiteral("out.csv"))));
    // The file name shows in the window title, which detachedPaneNamesTheDocument() compares.
    m_document = m_dir.filePath(QStringLiteral("flow.transform"));
    QVERIFY(window.saveDocumentTo(m_document));
}

void TestMainWindowCommands::cleanupTestCase()
{
    // The handlers are global while the catcher belongs to this object, so they must not outlast
    // it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// Qt Test calls this before every test function and, for tests with data, before every row.
void TestMainWindowCommands::init()
{
    removeAutoRecoveryFile();
    m_application.messages.clear();
    m_catcher.urls.clear();
    // "Save changes?" is answered Discard, everything else OK.
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard : QMessageBox::Ok;
    });
    // The address is not https, so the update check refuses it without asking any server. The
    // Message row relies on the warning and the message that follow.
    settings()->setUpdateCheckUrl(QStringLiteral("http://127.0.0.1:1/updates.php"));
    // The viewer is hidden, not destroyed, so a page left open by the previous row can't satisfy
    // the next row's check for a visible one.
    if (QTextBrowser *viewer = helpViewer())
        viewer->hide();
}

// Runs after every test and row, also after a failed one, so what is undone here need not be
// undone at the end of a test. The theme and the style sheet belong to the application and would
// carry over to the next window.
void TestMainWindowCommands::cleanup()
{
    BalloonTip::hideBalloon();
    settings()->setUiTheme(int(UiTheme::Light));
    qApp->setStyleSheet(QString());
}

// Gives back the full path in the temporary directory. The content is complete on disk once the
// QFile goes out of scope, that is when the caller gets the path.
QString TestMainWindowCommands::writeFile(const QString &name, const QByteArray &content) const
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return file.fileName();
}

std::unique_ptr<MainWindow> TestMainWindowCommands::openWindow()
{
    auto window = std::make_unique<MainWindow>(QStringList{m_program});
    window->setUpdateCheckTiming(10, 0);
    // Room for the flow beside the item pane, so zooming either way is possible.
    window->resize(1400, 900);
    // QVERIFY returns without a value and so can't be used in a function with a result. The
    // failure is passed on as null instead.
    if (!window->openDocument(m_document))
        return nullptr;
    return window;
}

// Brings the window into the state a command needs, working on the scene and the actions directly.
// It must run before everyCommandHasItsEffect() notes the values it compares with, or the
// preparation itself would count as the effect.
void TestMainWindowCommands::prepare(MainWindow &window, Setup setup)
{
    GraphScene *scene = window.scene();
    const auto action = [&window](const char *name) { return window.findChild<QAction *>(QLatin1String(name)); };
    switch (setup) {
    case NoSetup:
        break;
    case SelectInput:
        scene->inputNodes().first()->setSelected(true);
        break;
    case SelectTransform:
        scene->transformNodes().first()->setSelected(true);
        break;
    case AutoRunOff:
        action("m_runAutoAction")->setChecked(false);
        break;
    case AutoRunOffUnprocessed:
        // Auto run goes off first, so that the item marked on the next line is still waiting when
        // the command is triggered.
        action("m_runAutoAction")->setChecked(false);
        scene->inputNodes().first()->setState(int(ItemStatus::NeedsUpdating), true);
        // The state was set on the item directly, so the window is told to look at the run status
        // again. The test requires the command to be enabled before it triggers it.
        window.onUpdateRunStatus();
        break;
    case SelectedUnprocessed:
        action("m_runAutoAction")->setChecked(false);
        scene->inputNodes().first()->setState(int(ItemStatus::NeedsUpdating), true);
        scene->inputNodes().first()->setSelected(true);
        break;
    case DeleteOutput:
        scene->outputNodes().first()->setSelected(true);
        scene->deleteSelected();
        break;
    case DeleteAndUndo:
        // Three items become two here, and the undo below makes them three again with one step
        // left to redo.
        prepare(window, DeleteOutput);
        window.onEditUndo();
        break;
    case Modified:
        window.setWindowModified(true);
        break;
    case StopEnabled:
        // Stop is not enabled while nothing runs, so it is enabled by hand to be triggered without
        // a run.
        action("m_runStopAction")->setEnabled(true);
        break;
    case TipsDetailed:
        action("m_viewToolTipsDetailed")->setChecked(true);
        break;
    case TipsOff:
        action("m_viewToolTipsOff")->setChecked(true);
        break;
    case SecondRecentDocument:
        // Saving under a second name and opening the first again leaves two documents behind, so
        // there is another one to offer besides the open one.
        QVERIFY(window.saveDocumentTo(m_dir.filePath(QStringLiteral("second.transform"))));
        QVERIFY(window.openDocument(m_document));
        break;
    }
}

// The enums travel as int, since QFETCH needs types known to Qt's meta-type system and these are
// local to this file. The test casts them back.
void TestMainWindowCommands::everyCommandHasItsEffect_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("setup");
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("detail");
    for (const CommandRow &row : commandRows())
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << int(row.setup) << int(row.effect)
                                << QString::fromLatin1(row.detail);
}

// Each command on a fresh window with the small document: none is dead.
void TestMainWindowCommands::everyCommandHasItsEffect()
{
    QFETCH(QString, name);
    QFETCH(int, setup);
    QFETCH(int, effect);
    QFETCH(QString, detail);
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    prepare(*window, Setup(setup));
    QAction *action = window->findChild<QAction *>(name);
    QVERIFY(action);
    GraphPane *pane = window->graphPane();
    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("m_mainToolBar"));
    // The state before the trigger is noted here, after prepare(). Toggled, Setting, ZoomChanged
    // and ThemeFlipped ask only for a difference from these values, so they hold whatever the
    // start value is.
    const bool checkedBefore = action->isChecked();
    const QVariant settingBefore = settings()->value(detail);
    const double zoomBefore = pane->zoomFactor();
    const int themeBefore = window->appliedUiTheme();
    // Opening the document may already have logged a run. With the log empty, a line found
    // afterwards comes from the command.
    window->findChild<LogPane *>()->clear();
    if (effect == Unavailable) {
        // With one screen the command must be disabled, with two or more enabled. Either way it is
        // not triggered.
        QCOMPARE(action->isEnabled(), QGuiApplication::screens().size() >= 2);
        return;
    }
    // Has to be announced before the trigger. Qt Test also fails the test if the announced warning
    // doesn't come, so this checks the refusal as well.
    if (effect == Message)
        QTest::ignoreMessage(QtWarningMsg, "Couldn't download url, only https addresses are asked");
    QVERIFY2(action->isEnabled(), qPrintable(name));
    // Must exist before trigger(), which may not return until the window it opens has been closed.
    ModalCloser closer;
    action->trigger();
    // Lets work the command has queued take place before the effect is checked.
    QCoreApplication::processEvents();
    // Undo and redo put another scene in place.
    GraphScene *scene = window->scene();

    switch (Effect(effect)) {
    case ModalWindow:
        // Waits, because a command may open its window only after trigger() has returned. On
        // failure the message lists the windows that did appear.
        QTRY_VERIFY2_WITH_TIMEOUT(closer.shown.contains(detail), qPrintable(closer.shown.join(QLatin1Char(','))),
                                  testWaitMs);
        break;
    // A tool window is not modal, so the closer leaves it open and it can be looked for among the
    // visible top-level widgets.
    case ToolWindow: {
        const QWidget *found = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (detail == QLatin1String(widget->metaObject()->className()) && widget->isVisible())
                found = widget;
        }
        QVERIFY(found);
        break;
    }
    case HelpTopic:
        QVERIFY(helpViewer() && helpViewer()->isVisible());
        // The detail "Quick_start_guide", for example, expects the page Quick_start_guide.html.
        QCOMPARE(helpViewer()->source().fileName(), detail + QStringLiteral(".html"));
        // The pages share one style sheet: a table's header cells take its colour.
        for (QTextFrame *frame : helpViewer()->document()->rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor(0xe8, 0xe8, 0xe8));
        }
        break;
    case WebPage:
        // Exactly one address: a command that opened its page twice would fail here too.
        QCOMPARE(m_catcher.urls.size(), 1);
        QVERIFY2(m_catcher.urls.first().toString().contains(detail), qPrintable(m_catcher.urls.first().toString()));
        break;
    case Message:
        QVERIFY(!m_application.messages.isEmpty());
        QVERIFY(m_application.messages.last().text.startsWith(detail));
        break;
    case ItemCount:
        QCOMPARE(scene->nodes().size(), detail.toInt());
        break;
    case SelectedCount:
        QCOMPARE(scene->nodes(true).size(), detail.toInt());
        break;
    case Toggled:
        QCOMPARE(action->isChecked(), !checkedBefore);
        break;
    case Setting:
        QVERIFY(settings()->value(detail) != settingBefore);
        break;
    case NothingUnprocessed:
        // There is no waiting here or in the next case, so the run has to be finished by the time
        // trigger() and the one round of events are over.
        QVERIFY(scene->nodesInState(int(ItemStatus::NeedsUpdating)).isEmpty());
        break;
    case InputUpToDate:
        QCOMPARE(scene->inputNodes().first()->state(), int(ItemStatus::UpToDate));
        break;
    case LogLine:
        QVERIFY(window->findChild<LogPane *>()->textEdit()->toPlainText().contains(detail));
        break;
    case Saved:
        QVERIFY(!window->isWindowModified());
        break;
    case ToolBarHidden:
        // isHidden() tells that the tool bar itself was hidden. isVisible() would also be false if
        // merely the window around it were not showing.
        QVERIFY(toolBar->isHidden());
        QVERIFY(!action->isChecked());
        break;
    case ThemeFlipped:
        QVERIFY(window->appliedUiTheme() != themeBefore);
        break;
    case ZoomChanged:
        QVERIFY(!qFuzzyCompare(pane->zoomFactor(), zoomBefore));
        break;
    case TimingBars: {
        // One visible bar is enough; timingProfile() checks which items have none.
        bool shown = false;
        for (Node *node : scene->nodes())
            shown = shown || (node->timingBar() && node->timingBar()->isVisible());
        QVERIFY(shown);
        break;
    }
    case NewProcess: {
        // The script writes its arguments to a file named after itself. Until the new process has
        // done so the file is missing or empty, which gives an empty array, and the check below
        // tries again.
        const auto arguments = [this] {
            QFile started(m_program + QStringLiteral(".started"));
            return started.open(QIODevice::ReadOnly) ? started.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(arguments().contains(detail.toUtf8()), testWaitMs);
        break;
    }
    case WindowClosed:
        QVERIFY(!window->isVisible());
        break;
    case AutoRunUnchecked:
        QVERIFY(!window->findChild<QAction *>(QStringLiteral("m_runAutoAction"))->isChecked());
        // The stop request is one flag for all items, not one per window. Left set, it would reach
        // into the runs of later tests.
        Node::setStopRequest(false);
        break;
    case Unavailable:
        break;
    }
}

// A command added without a row above would go untested: the table covers
// every command of the menus and the tool bar, but for the few that other
// work builds.
void TestMainWindowCommands::everyCommandIsCovered()
{
    // Actions named here may lack a row in the table. Once one gets a row, its entry here no
    // longer has any effect and can go.
    const QSet<QString> notYetBuilt{
        QStringLiteral("m_viewCompareHeadersAction"), // built with the exploration windows
        QStringLiteral("m_viewCompareDataAction"),    // built with the exploration windows
        QStringLiteral("m_viewNodeSummaryAction"),    // built with the exploration windows
    };
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    QList<QAction *> actions;
    // Only the menus directly below the menu bar are taken, as menuActions() goes down into the
    // submenus itself.
    for (const QMenu *menu : window->menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        actions += menuActions(menu);
    // Actions that are in both a menu and the tool bar appear twice in the list, which does no
    // harm as only their names are looked up.
    actions += window->findChild<QToolBar *>(QStringLiteral("m_mainToolBar"))->actions();
    QSet<QString> covered;
    for (const CommandRow &row : commandRows())
        covered.insert(QString::fromLatin1(row.name));
    QStringList untested;
    for (QAction *action : qAsConst(actions)) {
        if (action->isSeparator())
            continue;
        // The recent documents and the How Do I? button have tests of their own.
        if (action->parent() == window->findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"))
            || qobject_cast<QWidgetAction *>(action))
            continue;
        const QString name = action->objectName();
        // An action without an object name can't match any row, so it is always reported, by its
        // text.
        if (!covered.contains(name) && !notYetBuilt.contains(name))
            untested.append(name.isEmpty() ? action->text() : name);
    }
    QCOMPARE(untested, QStringList());
}

void TestMainWindowCommands::toolBarEndsWithHelp()
{
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    // The order is checked from the end: help last, the How Do I? button before it, and a
    // separator before that.
    const QList<QAction *> actions = window->findChild<QToolBar *>(QStringLiteral("m_mainToolBar"))->actions();
    QCOMPARE(actions.last()->objectName(), QStringLiteral("m_helpAction"));
    QVERIFY(qobject_cast<QWidgetAction *>(actions.at(actions.size() - 2)));
    QVERIFY(actions.at(actions.size() - 3)->isSeparator());
    QCOMPARE(window->howDoIButton()->text(), QStringLiteral("How Do I?"));
    // The shortcut is named in the tool tip of the tool bar's commands.
    QVERIFY(actions.last()->toolTip().endsWith(QLatin1String(" (F1)")));
    // Every icon-only button has a picture.
    for (const QAction *action : actions) {
        if (!action->isSeparator() && !qobject_cast<const QWidgetAction *>(action))
            QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
    }
}

void TestMainWindowCommands::zoomCommandsHavePictures_data()
{
    QTest::addColumn<QString>("action");
    // Checked by name, so a zoom command needs its picture whether or not it is on the tool bar.
    for (const char *name : {"m_viewZoomFitAction", "m_viewZoomInAction", "m_viewZoomOutAction",
                             "m_viewZoomSelectedAction", "m_viewZoomMagnifyAction"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMainWindowCommands::zoomCommandsHavePictures()
{
    QFETCH(QString, action);
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    QVERIFY(!window->findChild<QAction *>(action)->icon().isNull());
}

void TestMainWindowCommands::detachedPaneNamesTheDocument()
{
    // The pane becomes a window of its own in two-screen mode, titled after the main window.
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    const QString title = window->windowTitle();
    QVERIFY(title.startsWith(QLatin1String("flow.transform - Dartfold ")));
    // The last three characters, the length of Qt's "[*]" marker for modified documents, are cut
    // off before the suffix is added. The title is checked without going into two-screen mode.
    QCOMPARE(window->itemPane()->windowTitle(), title.chopped(3) + QStringLiteral(" (2)"));
}

void TestMainWindowCommands::howDoIButtonShowsQuestions()
{
    // Starts from false, so that the true at the end can only come from the click.
    settings()->setHowDoIClicked(false);
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    ModalCloser closer;
    window->howDoIButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(closer.shown.contains(QStringLiteral("QMenu")), testWaitMs);
    QVERIFY(settings()->howDoIClicked());
}

// The panel of a transform that waits for a run is greyed, its help button
// with it; F1 still opens the transform's topic.
void TestMainWindowCommands::helpOfATransformNotRun()
{
    // The setting is needed only while the document opens. It is put back straight afterwards,
    // before any check can leave the function early.
    const int policy = settings()->openAutoRun();
    settings()->setOpenAutoRun(int(AutoRunOpenPolicy::DisableAutoRun));
    std::unique_ptr<MainWindow> window = openWindow();
    settings()->setOpenAutoRun(policy);
    QVERIFY(window);
    QVERIFY(!window->isAutoRun());
    Node *transform = window->scene()->transformNodes().first();
    QCOMPARE(transform->state(), int(ItemStatus::NeedsUpdating));
    window->show();
    // Key presses reach shortcuts only in an active window, so the window is shown and waited for
    // before F1 is sent.
    QVERIFY(QTest::qWaitForWindowActive(window.get(), testWaitMs));
    transform->setSelected(true);
    // Gives the window time to react to the selection, so that the key meets the greyed panel.
    QTest::qWait(50);
    QTest::keyClick(window.get(), Qt::Key_F1);
    QTRY_VERIFY_WITH_TIMEOUT(helpViewer() && helpViewer()->isVisible(), testWaitMs);
    QCOMPARE(helpViewer()->source().fileName(), QStringLiteral("Case.html"));
    window->setWindowModified(false);
}

void TestMainWindowCommands::applicationWideKeys()
{
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    QStringList keys;
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        // Every QShortcut below the window must work application-wide, so that the keys also act
        // while another of the program's windows has the focus.
        QCOMPARE(shortcut->context(), Qt::ApplicationShortcut);
        // The portable form spells the keys the same on every platform, so they can be compared
        // with the plain strings below.
        keys.append(shortcut->key().toString(QKeySequence::PortableText));
    }
    for (const char *key : {"Ctrl+D", "Alt+Left", "Alt+Right", "Ctrl+K", "Ctrl+1", "Ctrl+Shift+9", "Ctrl+Left"})
        QVERIFY2(keys.contains(QLatin1String(key)), key);
    const QList<QPair<const char *, const char *>> actionKeys{{"m_editLocaleAction", "Ctrl+Alt+L"},
                                                             {"m_viewZoomMagnifyAction", "Ctrl+M"},
                                                             {"m_viewCompareHeadersAction", "Ctrl+H"},
                                                             {"m_viewCompareDataAction", "Alt+D"},
                                                             {"m_editUndoAction", "Ctrl+Z"},
                                                             {"m_editRedoAction", "Ctrl+Y"}};
    for (const auto &actionKey : actionKeys)
        QCOMPARE(window->findChild<QAction *>(QLatin1String(actionKey.first))->shortcut(),
                 QKeySequence(QLatin1String(actionKey.second)));
}

void TestMainWindowCommands::gettingStartedOnlyOnce()
{
    settings()->setShowGettingStarted(true);
    {
        // The constructor itself opens the dialog and returns only after it is closed, so the
        // closer comes first and the list can be compared without waiting.
        ModalCloser closer;
        MainWindow window({m_program});
        QCOMPARE(closer.shown, QStringList{QStringLiteral("GettingStartedDialog")});
    }
    QVERIFY(!settings()->showGettingStarted());
    ModalCloser closer;
    MainWindow again({m_program});
    QVERIFY(closer.shown.isEmpty());
    // Never in a command-line run.
    settings()->setShowGettingStarted(true);
    // The flag was set again just before. That it is still set afterwards shows the command-line
    // run neither opened the dialog nor used up its one showing.
    MainWindow commandLine({m_program, QStringLiteral("-cli"), m_document});
    QVERIFY(closer.shown.isEmpty());
    QVERIFY(settings()->showGettingStarted());
    settings()->setShowGettingStarted(false);
}

void TestMainWindowCommands::installPageOncePerVersion()
{
    const QString key = QStringLiteral("show_install_page_v290");
    // True means that the page is still to be shown.
    settings()->setCachedValue(key, true);
    // Never at the end of a command-line run.
    {
        MainWindow commandLine({m_program, QStringLiteral("-cli"), m_document});
        // The command-line run takes place inside the constructor, so it is already over here.
        QVERIFY(commandLine.isCommandLineFinished());
    }
    QVERIFY(m_catcher.urls.isEmpty());
    // The fallback is the opposite of the expected value, here and at the end of the test, so a
    // missing entry can't pass for a stored one.
    QVERIFY(settings()->cachedValue(key, false).toBool());
    // The first window of this version opens it as it goes; later ones do not.
    for (int session = 0; session < 2; ++session) {
        // The first round opens the page and brings the count to 1. The second must add nothing,
        // so the same comparison holds for both.
        auto window = std::make_unique<MainWindow>(QStringList{m_program});
        QVERIFY(window->close());
        window.reset();
        QCOMPARE(m_catcher.urls.size(), 1);
    }
    const QUrl page = m_catcher.urls.first();
    QCOMPARE(page.scheme(), QStringLiteral("https"));
    QCOMPARE(page.path(), QStringLiteral("/installed.html"));
    QCOMPARE(QUrlQuery(page).queryItemValue(QStringLiteral("v")), QStringLiteral("2_9_0"));
    QVERIFY(!settings()->cachedValue(key, true).toBool());
}

void TestMainWindowCommands::runLocksTheWholeWindow()
{
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    auto *palette = window->findChild<ActionPane *>();
    QVERIFY(palette);
    // Called directly in place of a run, so the locked state can be looked at for as long as
    // needed. Stop works the other way round from the rest: enabled while locked, disabled
    // afterwards.
    window->onAllowUserInteraction(false);
    QVERIFY(!palette->isEnabled());
    QVERIFY(!window->graphPane()->isEnabled());
    QVERIFY(!window->howDoIButton()->isEnabled());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("m_runStopAction"))->isEnabled());
    window->onAllowUserInteraction(true);
    QVERIFY(palette->isEnabled());
    QVERIFY(window->howDoIButton()->isEnabled());
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("m_runStopAction"))->isEnabled());
}

// The memory the items held during a run and gave back no longer shows once
// the run has ended.
void TestMainWindowCommands::memoryShownAfterTheRun()
{
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), testWaitMs));
    GraphScene *scene = window->scene();
    // Without auto run, the only run observed is the one started by F5 below.
    window->findChild<QAction *>(QStringLiteral("m_runAutoAction"))->setChecked(false);
    auto *bar = window->findChild<StatusBar *>();
    QVERIFY(bar);
    const double limit = settings()->maxMemoryUsage();
    // Each item holds memory while it works and gives it back when it ends.
    MemoryCeiling::setReader([scene, limit] {
        const bool working = !scene->nodesInState(int(ItemStatus::Updating)).isEmpty();
        return working ? limit * 0.9 : limit * 0.1;
    });
    // The reader holds a pointer to the scene. The guard is declared after the window and so acts
    // before the window is destroyed, also when a check returns early.
    const auto resetReader = qScopeGuard([] { MemoryCeiling::setReader(nullptr); });
    // Made by the function that formats the label, so the test doesn't depend on the wording or
    // the units.
    const QString whileWorking = StatusBar::memoryText(limit * 0.9, limit, nullptr, nullptr);
    // The label refreshes on the run's heartbeats, however few a busy
    // machine leaves it: while the first item works, the test gives it
    // heartbeats until the label shows that item's memory.
    bool shownWhileRunning = false;
    // The wait below handles events, during which another item may start and call this lambda
    // again. The flag turns such a nested call away.
    bool waiting = false;
    for (Node *node : scene->nodes()) {
        connect(node, &Node::processingStart, this, [&] {
            if (shownWhileRunning || waiting)
                return;
            waiting = true;
            // The wait takes place inside the item's start signal, which holds that item in its
            // working state until the label has caught up or the time is over.
            shownWhileRunning = QTest::qWaitFor(
                [&] {
                    app()->processEvents();
                    return bar->memoryLabel()->text() == whileWorking;
                },
                testWaitMs);
            waiting = false;
        });
    }
    QTest::keyClick(window.get(), Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(!scene->isRunning(), testWaitMs);
    QVERIFY2(shownWhileRunning, qPrintable(bar->memoryLabel()->text()));
    // The label may be refreshed only after the run has ended, so the lower value is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(bar->memoryLabel()->text(), StatusBar::memoryText(limit * 0.1, limit, nullptr, nullptr),
                              testWaitMs);
}

void TestMainWindowCommands::timingProfile()
{
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    GraphScene *scene = window->scene();
    window->findChild<QAction *>(QStringLiteral("m_viewTimingProfileAction"))->setChecked(true);
    // An item that is not up to date has no bar.
    scene->outputNodes().first()->setState(int(ItemStatus::NeedsUpdating), false);
    // The state was changed after the bars had been made, so they are worked out anew before the
    // check.
    window->showTimingProfile();
    QVERIFY(!scene->outputNodes().first()->timingBar());
    window->findChild<QAction *>(QStringLiteral("m_viewTimingProfileAction"))->setChecked(false);
    for (Node *node : scene->nodes())
        QVERIFY(!node->timingBar());
}

// The exponent is the power of ten from which the next notice is due, 6 standing for 1,000,000.
// After a notice it is one more than the power announced.
void TestMainWindowCommands::rowsNotice_data()
{
    QTest::addColumn<qulonglong>("rows");
    QTest::addColumn<int>("nextExponent");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("storedExponent");
    QTest::newRow("below a million") << qulonglong(999999) << 6 << "" << 6;
    // The largest power of ten within 25,000,000 is 10,000,000, or 7 as an exponent. That is
    // announced, and 8 is stored.
    QTest::newRow("25 million") << qulonglong(25000000) << 6 << "10,000,000 rows of data in Dartfold.\nMaybe have a lie down?"
                                << 8;
    // The next notice is due at 100,000,000, so 25,000,000 rows show nothing and the exponent
    // stays.
    QTest::newRow("already announced") << qulonglong(25000000) << 8 << "" << 8;
    // 999,999,999,999 lies just below the twelfth power, so 11 is announced. The steps from 8 to
    // 10 are passed over without a notice of their own.
    QTest::newRow("level 11") << qulonglong(999999999999) << 8 << "100,000,000,000 rows of data in Dartfold.\nTo infinity, and beyond!"
                              << 12;
}

void TestMainWindowCommands::rowsNotice()
{
    QFETCH(qulonglong, rows);
    QFETCH(int, nextExponent);
    QFETCH(QString, shown);
    QFETCH(int, storedExponent);
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    // A default-constructed QLocale is a copy of the current default, kept here to be put back at
    // the end.
    const QLocale before;
    // The expected texts group digits with commas, so the locale is fixed and not taken from the
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BalloonTip::hideBalloon();
    // The rows of the document's own run are counted first.
    GraphScene::flushRowsProcessed();
    // Set after the flush above, as rows still waiting to be counted would otherwise be added to
    // this total.
    settings()->setTotalRowsProcessed(rows);
    settings()->setTotalNextExpRowsToNotify(nextExponent);
    window->onCompletedTransforms();
    QCOMPARE(settings()->totalNextExpRowsToNotify(), storedExponent);
    // A row with an empty text expects no balloon at all, which is why older balloons were hidden
    // before.
    QCOMPARE(BalloonTip::isBalloonVisible(), !shown.isEmpty());
    if (!shown.isEmpty())
        QVERIFY(BalloonTip::currentBalloon()->accessibleDescription().endsWith(shown));
    settings()->setTotalRowsProcessed(0);
    QLocale::setDefault(before);
}

void TestMainWindowCommands::localeOfTheDocument()
{
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Cleared first, so that the modified mark found below comes from the change of locale.
    window->setWindowModified(false);
    // Queued before the trigger, because trigger() blocks while the dialog is open. The shot then
    // fires in the dialog's own event loop, chooses the language and accepts.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<LocaleDialog *>(QApplication::activeModalWidget())) {
            dialog->localeWidget()->languageCombo()->setCurrentText(QStringLiteral("German"));
            dialog->accept();
        }
    });
    window->findChild<QAction *>(QStringLiteral("m_editLocaleAction"))->trigger();
    QCOMPARE(QLocale(), QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(window->isWindowModified());
    QLocale::setDefault(before);
}

void TestMainWindowCommands::localeChangeLeavesNoStaleItem_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("auto run on: everything runs again") << true;
    QTest::newRow("auto run off: everything waits") << false;
}

void TestMainWindowCommands::localeChangeLeavesNoStaleItem()
{
    QFETCH(bool, autoRun);
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto action = [&window](const char *name) { return window->findChild<QAction *>(QLatin1String(name)); };
    // Everything is brought up to date first, so an item found waiting later was made so by the
    // change of locale.
    action("m_runEverythingAction")->trigger();
    GraphScene *scene = window->scene();
    QCOMPARE(scene->nodesInState(int(ItemStatus::UpToDate)).size(), scene->nodes().size());
    action("m_runAutoAction")->setChecked(autoRun);
    const QString output = m_dir.filePath(QStringLiteral("out.csv"));
    // With the file gone, its existence afterwards shows whether the output has run again.
    QVERIFY(QFile::remove(output));

    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<LocaleDialog *>(QApplication::activeModalWidget())) {
            dialog->localeWidget()->languageCombo()->setCurrentText(QStringLiteral("German"));
            dialog->accept();
        }
    });
    action("m_editLocaleAction")->trigger();
    // Put back before the checks, so a failing one doesn't leave the changed locale to the tests
    // that follow.
    QLocale::setDefault(before);

    // The output is written again in the new locale, or shows that it waits for it.
    QCOMPARE(QFile::exists(output), autoRun);
    const int expected = int(autoRun ? ItemStatus::UpToDate : ItemStatus::NeedsUpdating);
    for (Node *node : scene->nodes())
        QCOMPARE(node->state(), expected);
    // The status bar and the run commands say so without a click on an item.
    const auto *counts = window->findChild<NodeStatusWidget *>();
    QVERIFY(counts);
    // Only the first line of the tool tip holds the summary of the states. It is read afresh at
    // each call, so it can be waited for.
    const auto statusLine = [counts] { return counts->toolTip().section(QLatin1Char('\n'), 0, 0); };
    if (autoRun) {
        QVERIFY2(!statusLine().contains(QStringLiteral("update")), qPrintable(statusLine()));
        QVERIFY(!action("m_runChangedAction")->isEnabled());
        return;
    }
    // All three items wait: the input and the transform as well as the output.
    QTRY_COMPARE_WITH_TIMEOUT(statusLine(), QStringLiteral("Item status: 3 need update."), testWaitMs);
    QVERIFY(action("m_runChangedAction")->isEnabled());
    action("m_runChangedAction")->trigger();
    for (Node *node : scene->nodes())
        QCOMPARE(node->state(), int(ItemStatus::UpToDate));
    QVERIFY2(!statusLine().contains(QStringLiteral("update")), qPrintable(statusLine()));
}

void TestMainWindowCommands::itemCommandsAndHints()
{
    MainWindow window({m_program});
    const auto action = [&window](const char *name) { return window.findChild<QAction *>(QLatin1String(name)); };
    // A new document: nothing to batch, summarise or run from the command line.
    QVERIFY(!action("m_fileBatchProcessAction")->isEnabled());
    QVERIFY(!action("m_viewNodeSummaryAction")->isEnabled());
    QVERIFY(!action("m_fileCommandLineAction")->isEnabled());
    // The hints are shown once and then remembered. Clearing the marks makes this window treat
    // them as not yet seen.
    settings()->setCachedValue(TipKeys::selectMultiple, false);
    settings()->setCachedValue(TipKeys::howDoI, false);
    const QString names = m_dir.filePath(QStringLiteral("names.csv"));
    window.inputDataFromFiles({names}, QPointF(0, 0));
    QVERIFY(action("m_fileBatchProcessAction")->isEnabled());
    // Unsaved, the command line has no document to name.
    QVERIFY(!action("m_fileCommandLineAction")->isEnabled());
    // The second input is what brings up the merge hint. The inputs are placed 240 apart so that
    // they don't lie on top of each other.
    window.inputDataFromFiles({names}, QPointF(0, 240));
    // The merge hint comes first; the How Do I? hint waits for a later change.
    QVERIFY(settings()->boolValue(TipKeys::selectMultiple));
    QVERIFY(!settings()->boolValue(TipKeys::howDoI));
    // The balloon is taken away before the next change, so the first hint isn't in the way of the
    // second.
    BalloonTip::hideBalloon();
    window.inputDataFromFiles({names}, QPointF(0, 480));
    QVERIFY(settings()->boolValue(TipKeys::howDoI));
    QVERIFY(window.saveDocumentTo(m_dir.filePath(QStringLiteral("three.transform"))));
    QVERIFY(action("m_fileCommandLineAction")->isEnabled());
}

void TestMainWindowCommands::paletteTips()
{
    // Both marks are cleared before the window is built, as the first tip is due in the
    // constructor.
    settings()->setCachedValue(TipKeys::inputButton, false);
    settings()->setCachedValue(TipKeys::transformButton, false);
    MainWindow window({m_program});
    auto *palette = window.findChild<ActionPane *>();
    QVERIFY(palette);
    // The first tip of a new user points at From File.
    QVERIFY(settings()->boolValue(TipKeys::inputButton));
    BalloonTip::hideBalloon();
    // Data without a transform: how transforms are added, once.
    {
        ModalCloser closer;
        window.inputDataFromFiles({m_dir.filePath(QStringLiteral("names.csv"))}, QPointF(0, 0));
        // Compared as a whole list: one MovieDlg and no other window.
        QTRY_COMPARE_WITH_TIMEOUT(closer.shown, QStringList{QStringLiteral("MovieDlg")}, testWaitMs);
        window.inputDataFromFiles({m_dir.filePath(QStringLiteral("names.csv"))}, QPointF(0, 240));
        QCoreApplication::processEvents();
        // Still the one window from the first input, so the second input opened nothing.
        QCOMPARE(closer.shown.size(), 1);
    }
    QVERIFY(settings()->boolValue(TipKeys::transformButton));
}

void TestMainWindowCommands::deletingOnlyConnectionsTip()
{
    settings()->setCachedValue(TipKeys::deleteConnection, false);
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    BalloonTip::hideBalloon();
    // Only the connection is selected, no item, since the tip is meant for that case alone.
    window->scene()->connections().first()->setSelected(true);
    window->scene()->deleteSelected();
    QVERIFY(settings()->boolValue(TipKeys::deleteConnection));
    QVERIFY(BalloonTip::isBalloonVisible());
}

// The moc file is included below because classes with Q_OBJECT are defined in this source file and
// not in a header.
DARTFOLD_TEST_APPLESS_MAIN(TestMainWindowCommands)
#include "tst_mainwindowcommands.moc"
