// Every command of the View menu and of the centre pane's context menu, each
// triggered on a small document: it must open its window or change the state
// it stands for. The data preview keys of the centre pane as well.
#include <QtTest>

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "core/theme.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/undocheckpoint.h"
#include "io/autorecovery.h"
#include "io/inputnode.h"
#include "io/ioitemfactory.h"
#include "io/outputnode.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/itemwidget.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/finditemsdialog.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/panewidgets.h"

#include "../core/testapplication.h"
#include "../ui/modalwatcher.h"
#include "testwaits.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Commands whose effect comes with the main window's remaining commands and
// the item pane; each names what it waits for.
const QStringList viewActionsBuiltLater{
    QStringLiteral("m_viewTimingProfileAction"), // timing profile
    QStringLiteral("m_viewToolBarAction"),       // tool bar toggle
    QStringLiteral("m_viewTwoScreensAction"),    // two-screen mode
};
// Entry texts as entryTexts and findEntry see them. They are added to the expected list in
// everyCentrePaneEntryIsCovered, so an entry named here must be in the menu but has no row that
// triggers it.
const QStringList paneEntriesBuiltLater{
    QStringLiteral("Show fullscreen"), // the item pane shown full screen
};

// Each View command with the state it changes, or the window it opens.
struct ViewCommand
{
    // Object name used with findChild; it is also the name of the data row.
    const char *action;
    // Either snapshot keys joined by '|', where a change in one of them is enough, or a name
    // ending in "Dialog", which must be exactly what the ModalWatcher reports.
    const char *effect;
};
// Feeds both viewActions_data and everyViewActionIsCovered, so a row added here is tested and
// counted as covered at once.
const ViewCommand viewCommands[] = {
    {"m_viewZoomFitAction", "zoomToFit"},
    {"m_viewZoomInAction", "zoom"},
    {"m_viewZoomOutAction", "zoom"},
    {"m_viewZoomSelectedAction", "zoom|zoomToFit"},
    {"m_viewZoomMagnifyAction", "magnifier"},
    {"m_viewFindAction", "find"},
    {"m_viewCompareHeadersAction", "CompareHeadersDialog"},
    {"m_viewCompareDataAction", "CompareDatasetsDialog"},
    {"m_viewNodeSummaryAction", "NodeSummaryDialog"},
    {"m_viewCommentsAction", "comments"},
    {"m_viewChangesAction", "changes"},
    {"m_viewWarningsAction", "warnings"},
    {"m_viewToolTipsOff", "tips"},
    {"m_viewToolTipsBrief", "tips"},
    {"m_viewToolTipsDetailed", "tips"},
    {"m_viewLogAction", "log"},
    {"m_viewToggleThemeAction", "theme"},
};

// Each setup has both inputs. OneInput and TwoInputs differ only in the selection; Linked joins
// left to an output, LinkedOutput does the same but selects the output, Stale marks both inputs as
// needing an update, and FreeOutput leaves the output unconnected. The value travels through the
// data table as an int.
enum class Setup { OneInput, TwoInputs, Linked, LinkedOutput, Stale, FreeOutput };

// The window is owned here, the nodes are plain pointers into its scene. After a command such as
// Delete they must not be relied on, which is why snapshot reads only through the window.
struct Document
{
    std::unique_ptr<MainWindow> window;
    InputNode *left = nullptr;
    InputNode *right = nullptr;
    // Stays null for OneInput, TwoInputs and Stale.
    OutputNode *output = nullptr;
};

// The state the commands change, by name.
QVariantMap snapshot(const Document &document)
{
    MainWindow &window = *document.window;
    GraphScene *scene = window.scene();
    GraphPane *pane = window.graphPane();
    const Settings *store = settings();
    QVariantList states;
    // One state per node in scene order, so a command that changes a single node already makes the
    // lists differ.
    for (const Node *node : scene->nodes())
        states.append(node->state());
    // The dialog may not exist yet; a null result counts as not visible.
    const auto *find = window.findChild<FindItemsDialog *>();
    // The keys are the vocabulary of the effect columns. A misspelt name there yields an invalid
    // value both before and after, so it never counts as a change.
    return {
        {QStringLiteral("items"), scene->nodes().size()},
        {QStringLiteral("connections"), scene->connections(false).size()},
        {QStringLiteral("states"), states},
        {QStringLiteral("zoom"), pane->zoomFactor()},
        {QStringLiteral("zoomToFit"), pane->isZoomToFit()},
        {QStringLiteral("magnifier"), pane->isMagnifierOn()},
        {QStringLiteral("connecting"), scene->isConnecting()},
        {QStringLiteral("find"), find && find->isVisible()},
        {QStringLiteral("tips"), store->showCenterPaneTips()},
        {QStringLiteral("comments"), store->showComments()},
        {QStringLiteral("changes"), store->showChanges()},
        {QStringLiteral("warnings"), store->showWarnings()},
        {QStringLiteral("log"), window.findChild<LogPane *>()->isVisible()},
        {QStringLiteral("theme"), store->uiTheme()},
        {QStringLiteral("clipboard"), QApplication::clipboard()->text()},
    };
}

// Follows a path one level per call: "&Input/From File" matches "&Input" here, then looks for
// "From File" in its submenu. Texts are compared whole, ampersands included, so a path must carry
// the mnemonics as the menu does.
QAction *findEntry(QMenu *menu, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (QAction *action : menu->actions()) {
        if (action->text() != parts.first())
            continue;
        if (parts.size() == 1)
            return action;
        // The first matching submenu decides: a null result from it is returned as is, without
        // trying later entries of the same text.
        if (action->menu())
            return findEntry(action->menu(), parts.mid(1).join(QLatin1Char('/')));
    }
    return nullptr;
}

// A submenu's first enabled entry.
QAction *firstEnabled(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        // A separator can be enabled too, so it has to be excluded by itself. With nothing left
        // the result is null, which the caller checks before triggering.
        if (action->isEnabled() && !action->isSeparator())
            return action;
    }
    return nullptr;
}

QStringList entryTexts(QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

} // namespace

// Each row builds its own window through makeDocument and compares snapshots around one command.
// The two coverage tests compare the menus with the tables, so a command added to a menu fails
// until it is listed.
class TestMenuActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void viewActions_data();
    void viewActions();
    void everyViewActionIsCovered();
    void centrePaneEntries_data();
    void centrePaneEntries();
    void everyCentrePaneEntryIsCovered();
    void previewKeysOverAnItem_data();
    void previewKeysOverAnItem();
    void previewKeysWithFocusInTheRightPane_data();
    void previewKeysWithFocusInTheRightPane();

private:
    Document makeDocument(Setup setup);
    InputNode *addInput(MainWindow &window, const QString &name, double x, const QStringList &lines);
    std::unique_ptr<QMenu> contextMenuAt(Document &document, Node *node);

    // Declared first, so it is constructed before the registry and destroyed after it. Its
    // messages list is also what the Help row counts.
    TestApplication m_application;
    TransformRegistry m_registry;
    // Supplies paths for the nodes; addInput writes no file there but puts the rows straight into
    // the dataset.
    QTemporaryDir m_dir;
};

void TestMenuActions::initTestCase()
{
    // The registry must be filled before its prototypes are installed on the application.
    registerTransformKinds(m_registry);
    m_registry.installPrototypes(*m_application.application());
    ItemFactory::install(std::make_unique<IOItemFactory>());
}

// Runs before every data row, not just every test function, so settings changed by one row, such
// as the theme or the tip level, do not reach the next. The widget factory has to be in place
// before makeDocument creates a window.
void TestMenuActions::init()
{
    PaneWidgetFactory::install(std::make_unique<PaneWidgets>());
    Settings *store = settings();
    store->setShowCenterPaneTips(1);
    store->setUiTheme(int(UiTheme::Light));
    store->setCompareDataByIndex(0);
    removeAutoRecoveryFile();
}

void TestMenuActions::cleanup()
{
    // The style sheet belongs to the application and would outlive the window of the row that
    // switched the theme.
    qApp->setStyleSheet(QString());
    m_application.recordMessages();
}

// Builds an input that looks already read: header, rows and an up-to-date state are set by hand.
InputNode *TestMenuActions::addInput(MainWindow &window, const QString &name, double x, const QStringList &lines)
{
    UndoCheckpoint checkpoint(QStringLiteral("add input"));
    auto *input = new InputNode(0, m_dir.filePath(name), QString(), QString());
    window.scene()->addItem(input);
    input->connectToScene(window.scene());
    input->setPos(x, 0);
    input->dataset().setColumnCount(2);
    input->dataset().setHeader({QStringLiteral("id"), QStringLiteral("name")});
    // A plain split on commas without quoting: "1,a" becomes the two cells "1" and "a". Each line
    // needs two fields to match the column count set above.
    for (const QString &line : lines)
        input->dataset().appendRow(line.split(QLatin1Char(',')), true);
    input->setState(int(ItemStatus::UpToDate), false);
    return input;
}

Document TestMenuActions::makeDocument(Setup setup)
{
    Document document;
    document.window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    MainWindow &window = *document.window;
    // Switched off before any node exists. Otherwise stale inputs could be processed on their own,
    // and the Run rows would see no change of their own making.
    window.findChild<QAction *>(QStringLiteral("m_runAutoAction"))->setChecked(false);
    window.resize(1200, 800);
    window.show();
    document.left = addInput(window, QStringLiteral("left.csv"), 0, {"1,a", "2,b"});
    document.right = addInput(window, QStringLiteral("right.csv"), 0, {"1,a", "3,c"});
    // addInput places items at y 0, so without this move the right input would lie on top of the
    // left one, and menus or keys aimed at the left one's centre could hit the wrong item.
    document.right->setPos(0, 200);
    if (setup == Setup::Linked || setup == Setup::LinkedOutput || setup == Setup::FreeOutput) {
        UndoCheckpoint checkpoint(QStringLiteral("add output"));
        document.output = new OutputNode(0, m_dir.filePath(QStringLiteral("out.csv")), QString(), QString());
        window.scene()->addItem(document.output);
        document.output->connectToScene(window.scene());
        document.output->setPos(300, 0);
        if (setup != Setup::FreeOutput)
            window.scene()->addItem(new Connection(document.left, document.output));
    }
    // addInput leaves both inputs up to date, which would give the Run commands nothing to do.
    if (setup == Setup::Stale) {
        document.left->setState(int(ItemStatus::NeedsUpdating), false);
        document.right->setState(int(ItemStatus::NeedsUpdating), false);
    }
    // Starts from an empty selection, so that exactly the nodes chosen below are selected,
    // whatever adding the items did.
    window.scene()->clearSelection();
    if (setup == Setup::LinkedOutput) {
        document.output->setSelected(true);
    } else {
        document.left->setSelected(true);
        if (setup == Setup::TwoInputs)
            document.right->setSelected(true);
    }
    // Items placed straight into the scene: the window refreshes its item commands as after an edit.
    window.onNodesChanged();
    return document;
}

std::unique_ptr<QMenu> TestMenuActions::contextMenuAt(Document &document, Node *node)
{
    // The scene position of the node's centre is turned into view coordinates, as a click there
    // would give. Callers declare the menu after the document, so it is destroyed before the
    // window.
    GraphPane *pane = document.window->graphPane();
    return pane->createContextMenu(pane->mapFromScene(node->sceneBoundingRect().center()));
}

void TestMenuActions::viewActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("effect");
    for (const ViewCommand &command : viewCommands)
        QTest::newRow(command.action) << QString::fromLatin1(command.action) << QString::fromLatin1(command.effect);
}

void TestMenuActions::viewActions()
{
    QFETCH(QString, action);
    QFETCH(QString, effect);
    // Both inputs are selected because the compare commands work on a pair.
    Document document = makeDocument(Setup::TwoInputs);
    QAction *command = document.window->findChild<QAction *>(action);
    QVERIFY(command);
    // A level already chosen changes nothing: choose another first.
    if (command->actionGroup() && command->isChecked()) {
        // Triggers the first other action of the group, so that the command under test has a
        // change to make. This comes before the first snapshot and so is not mistaken for its
        // effect.
        for (QAction *other : command->actionGroup()->actions()) {
            if (other != command) {
                other->trigger();
                break;
            }
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(command->isEnabled(), testWaitMs);
    // An ignored message that never arrives fails the test, so the warning is announced only when
    // the style sheet resource is absent.
    if (action == QLatin1String("m_viewToggleThemeAction") && !QFile::exists(QStringLiteral(":qdarkstyle/style.qss")))
        QTest::ignoreMessage(QtWarningMsg, "Unable to set dark stylesheet, file not found");
    const QVariantMap before = snapshot(document);
    // Must exist before the trigger, since a modal dialog can run its own event loop inside
    // trigger().
    ModalWatcher watcher;
    command->trigger();
    // Waits for the first sign of any effect; whether it is the right one is decided below.
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.opened.isEmpty() || snapshot(document) != before, testWaitMs);
    if (effect.endsWith(QLatin1String("Dialog"))) {
        QCOMPARE(watcher.opened, QStringList({effect}));
        return;
    }
    const QVariantMap after = snapshot(document);
    bool changed = false;
    // One changed field suffices. For "zoom|zoomToFit", a zoom factor that stays the same still
    // passes if the fit mode flips.
    for (const QString &field : effect.split(QLatin1Char('|')))
        changed = changed || after.value(field) != before.value(field);
    QVERIFY2(changed, qPrintable(effect));
}

void TestMenuActions::everyViewActionIsCovered()
{
    Document document = makeDocument(Setup::OneInput);
    auto *menu = document.window->findChild<QMenu *>(QStringLiteral("m_menuView"));
    QStringList names;
    // A std::function, because the lambda calls itself by name for submenus. The action that opens
    // a submenu is not counted, only the entries inside it.
    std::function<void(QMenu *)> collect = [&](QMenu *from) {
        for (QAction *action : from->actions()) {
            if (action->menu())
                collect(action->menu());
            else if (!action->isSeparator())
                names.append(action->objectName());
        }
    };
    collect(menu);
    QStringList covered = viewActionsBuiltLater;
    for (const ViewCommand &command : viewCommands)
        covered.append(QString::fromLatin1(command.action));
    // Menu order and table order differ, so both lists are sorted. The comparison then catches
    // missing, surplus and repeated names: 17 table rows and 3 later commands must meet 20 menu
    // actions.
    names.sort();
    covered.sort();
    QCOMPARE(names, covered);
}

// An effect starting with a lower-case letter lists snapshot keys, or the extra words "messages"
// and "windows"; one starting with a capital names the window that must open.
void TestMenuActions::centrePaneEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("effect");
    const int one = int(Setup::OneInput);
    QTest::newRow("help") << "Help" << one << "messages|windows";
    QTest::newRow("input from file") << "&Input/From File" << one << "QFileDialog";
    QTest::newRow("input from clipboard") << "&Input/From Clipboard" << one << "items";
    // These paths end at a submenu, and centrePaneEntries then triggers its first enabled
    // transform. Merge has its own row because it runs with both inputs selected.
    for (const char *category : {"&All", "&Column", "&Row", "&Format", "Anal&ysis", "&Other"})
        QTest::newRow(category) << QStringLiteral("&Transform/%1 transforms").arg(QLatin1String(category)) << one
                                << "items";
    QTest::newRow("&Merge") << "&Transform/&Merge transforms" << int(Setup::TwoInputs) << "items";
    QTest::newRow("output to file") << "&Output/To File" << one << "QFileDialog";
    QTest::newRow("note") << "&Note" << one << "items";
    QTest::newRow("run unprocessed") << "Run &Unprocessed" << int(Setup::Stale) << "states";
    QTest::newRow("run selected") << "Run &Selected" << int(Setup::Stale) << "states";
    QTest::newRow("copy data") << "Cop&y Data" << one << "clipboard";
    QTest::newRow("duplicate branch") << "Duplicate &Branch" << one << "items";
    QTest::newRow("zoom selected") << "Zoom S&elected" << one << "zoom|zoomToFit";
    QTest::newRow("compare headers") << "Compare &Headers..." << int(Setup::TwoInputs) << "CompareHeadersDialog";
    QTest::newRow("compare data") << "Compare &Data..." << int(Setup::TwoInputs) << "CompareDatasetsDialog";
    // Needs an output that is not yet joined to the selected input.
    QTest::newRow("connect") << "&Connect..." << int(Setup::FreeOutput) << "connecting";
    QTest::newRow("disconnect") << "Di&sconnect" << int(Setup::Linked) << "connections";
    // Upstream is tested from the output and downstream from the input, the two ends of the single
    // connection.
    QTest::newRow("disconnect upstream") << "Disconnect &Upstream" << int(Setup::LinkedOutput) << "connections";
    QTest::newRow("disconnect downstream") << "Disconnect Do&wnstream" << int(Setup::Linked) << "connections";
    QTest::newRow("delete") << "&Delete" << one << "items";
}

void TestMenuActions::centrePaneEntries()
{
    QFETCH(QString, entry);
    QFETCH(int, setup);
    QFETCH(QString, effect);
    Document document = makeDocument(Setup(setup));
    // Set before the snapshot. It gives From Clipboard something to read, and it differs from the
    // left input's data, so Copy Data visibly replaces it.
    QApplication::clipboard()->setText(QStringLiteral("x,y\n1,2\n"));
    // The menu is opened over the node that makeDocument selected.
    Node *at = Setup(setup) == Setup::LinkedOutput ? static_cast<Node *>(document.output)
                                                    : static_cast<Node *>(document.left);
    const std::unique_ptr<QMenu> menu = contextMenuAt(document, at);
    QAction *action = findEntry(menu.get(), entry);
    QVERIFY2(action, qPrintable(entry));
    if (action->menu())
        action = firstEnabled(action->menu());
    QVERIFY(action && action->isEnabled());
    const QVariantMap before = snapshot(document);
    const int messages = m_application.messages.size();
    // Counted after the menu was built, so the menu, a top-level widget itself, is not taken for a
    // window opened by the command.
    const int windows = QApplication::topLevelWidgets().size();
    ModalWatcher watcher;
    action->trigger();
    if (!effect.front().isLower()) {
        // value(0) gives an empty string while nothing has opened, so the wait goes on instead of
        // reading past the end of the list.
        QTRY_COMPARE_WITH_TIMEOUT(watcher.opened.value(0), effect, testWaitMs);
        return;
    }
    const QStringList fields = effect.split(QLatin1Char('|'));
    // Evaluated again on every poll, so effects that arrive through the event loop are seen as
    // well.
    auto changed = [&] {
        if (fields.contains(QLatin1String("messages")) && m_application.messages.size() > messages)
            return true;
        if (fields.contains(QLatin1String("windows")) && QApplication::topLevelWidgets().size() > windows)
            return true;
        const QVariantMap after = snapshot(document);
        for (const QString &field : fields) {
            // "messages" and "windows" are not snapshot keys and are passed over here.
            if (after.contains(field) && after.value(field) != before.value(field))
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(changed(),
                              qPrintable(effect + QLatin1Char(' ') + watcher.opened.join(QLatin1Char(','))),
                              testWaitMs);
}

void TestMenuActions::everyCentrePaneEntryIsCovered()
{
    Document document = makeDocument(Setup::OneInput);
    const std::unique_ptr<QMenu> menu = contextMenuAt(document, document.left);
    QStringList entries;
    // Disabled entries count too, so one selected input is enough to see the whole menu.
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QStringList below = action->menu() ? entryTexts(action->menu()) : QStringList();
        // Submenus are spelled out as paths, "&Input" giving "&Input/From File" and "&Input/From
        // Clipboard". Transform is reduced to the single entry "&Transform/", so its categories
        // and transforms are not compared here. A submenu without entries appears under its own
        // text.
        if (action->text() == QLatin1String("&Transform") || below.isEmpty())
            entries.append(action->text() + (action->text() == QLatin1String("&Transform") ? QStringLiteral("/") : QString()));
        else
            for (const QString &text : below)
                entries.append(action->text() + QLatin1Char('/') + text);
    }
    QStringList covered = paneEntriesBuiltLater;
    // Written by hand, not derived from the rows of centrePaneEntries_data: a new entry has to be
    // added in both places, or it counts as covered without being triggered.
    covered << "Help" << "&Input/From File" << "&Input/From Clipboard" << "&Transform/" << "&Output/To File"
            << "&Note" << "Run &Unprocessed" << "Run &Selected" << "Cop&y Data" << "Duplicate &Branch"
            << "Zoom S&elected" << "Compare &Headers..." << "Compare &Data..." << "&Connect..." << "Di&sconnect"
            << "Disconnect &Upstream" << "Disconnect Do&wnstream" << "&Delete";
    entries.sort();
    covered.sort();
    QCOMPARE(entries, covered);
}

void TestMenuActions::previewKeysOverAnItem_data()
{
    QTest::addColumn<QChar>("key");
    QTest::newRow("#") << QChar('#');
    QTest::newRow("=") << QChar('=');
}

void TestMenuActions::previewKeysOverAnItem()
{
    QFETCH(QChar, key);
    Document document = makeDocument(Setup::OneInput);
    GraphPane *pane = document.window->graphPane();
    QString title;
    // The title is taken while the window is open, as it may be gone once the wait below ends.
    ModalWatcher watcher([&title](QWidget *window) { title = window->windowTitle(); });
    // The key goes to the window, but the mouse position picks the item, so the real cursor is
    // moved over the left input first.
    QCursor::setPos(pane->viewport()->mapToGlobal(pane->mapFromScene(document.left->sceneBoundingRect().center())));
    QTest::keyClick(document.window.get(), key.toLatin1());
    QTRY_COMPARE_WITH_TIMEOUT(watcher.opened, QStringList({"DataPreviewDialog"}), testWaitMs);
    // Two columns and two rows are what makeDocument gave left.csv: "1,a" and "2,b".
    QCOMPARE(title, QStringLiteral("left.csv (2 cols x 2 rows) - Data Preview"));

    // Over empty space nothing opens.
    QCursor::setPos(pane->viewport()->mapToGlobal(QPoint(pane->viewport()->width() - 2, pane->viewport()->height() - 2)));
    QTest::keyClick(document.window.get(), key.toLatin1());
    // The absence of a window cannot be polled for, so a fixed time is allowed; the count must
    // still be the 1 from the first key press.
    QTest::qWait(50);
    QCOMPARE(watcher.opened.size(), 1);
}

void TestMenuActions::previewKeysWithFocusInTheRightPane_data()
{
    QTest::addColumn<bool>("intoText");
    QTest::addColumn<QChar>("key");
    QTest::newRow("data table, #") << false << QChar('#');
    QTest::newRow("data table, =") << false << QChar('=');
    QTest::newRow("text field, #") << true << QChar('#');
}

void TestMenuActions::previewKeysWithFocusInTheRightPane()
{
    QFETCH(bool, intoText);
    QFETCH(QChar, key);
    Document document = makeDocument(Setup::OneInput);
    MainWindow &window = *document.window;
    ItemWidget *panel = window.itemPane()->panel();
    QVERIFY(panel);
    // The pane must already show the selected input, otherwise the focus would go to some other
    // item's widgets.
    QCOMPARE(panel->node(), document.left);
    QWidget *focus = nullptr;
    if (intoText) {
        for (QLineEdit *edit : panel->findChildren<QLineEdit *>()) {
            // Takes the first field that accepts typing. isVisibleTo asks about visibility
            // relative to the panel, so it does not depend on the panel's own ancestors being
            // shown.
            if (edit->isVisibleTo(panel) && edit->isEnabled() && !edit->isReadOnly()) {
                focus = edit;
                break;
            }
        }
    } else {
        focus = panel->findChild<DataTableView *>();
    }
    QVERIFY(focus);
    // Keyboard focus only takes hold in the active window, so activation comes before setFocus,
    // and the result is waited for.
    QApplication::setActiveWindow(&window);
    focus->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), focus, testWaitMs);

    GraphPane *pane = window.graphPane();
    // The cursor rests on the item in both cases, so the text field row shows that typing wins
    // even where the key would otherwise open a preview.
    QCursor::setPos(pane->viewport()->mapToGlobal(pane->mapFromScene(document.left->sceneBoundingRect().center())));
    ModalWatcher watcher;
    QTest::keyClick(focus, key.toLatin1());
    if (intoText) {
        // Typed text stays text.
        QTest::qWait(50);
        QVERIFY(watcher.opened.isEmpty());
        // The cast holds because only line edits are assigned to focus when intoText is set.
        QVERIFY(static_cast<QLineEdit *>(focus)->text().contains(key));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(watcher.opened, QStringList({"DataPreviewDialog"}), testWaitMs);
    }
}

// The test object brings its own application in m_application, hence the form of main without one.
DARTFOLD_TEST_APPLESS_MAIN(TestMenuActions)
#include "tst_menuactions.moc"
