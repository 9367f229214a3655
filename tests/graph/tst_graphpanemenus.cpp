// The context menu and the quick-add menu of the centre pane.
#include <QtTest>

#include "core/appaccess.h"
#include "graph/graphpane.h"
#include "graph/notenode.h"
#include "autorunwindow.h"
#include "panefixtures.h"
#include "testnodes.h"

#include "../core/testapplication.h"

#include <QMainWindow>

using namespace PaneFixtures;

namespace {

// input -> transform -> output, a note and an unconnected second input; the
// input and transform have data.
struct MenuFixture
{
    // Builds a new pane and scene for one test. The output and the lone input are left unprocessed
    // on purpose, because rows of contextMenuEnabling_data tell processed items from unprocessed
    // ones.
    MenuFixture()
    {
        pane.setScene(&scene);
        pane.resize(800, 400);
        input = scene.placeInput({0, 0});
        transform = scene.placeTransform({240, 0});
        output = scene.placeOutput({480, 0});
        lone = scene.placeInput({0, 240}, QStringLiteral("/data/lone.csv"));
        note = scene.place(new NoteNode(-1, QStringLiteral("remember"), 0, Qt::yellow), QPointF(480, 240));
        inputToTransform = scene.link(input, transform);
        transformToOutput = scene.link(transform, output);
        scene.setSceneRect(-400, -300, 1400, 700);
        // Zoom-to-fit goes off before the transform is reset. With the identity transform one
        // scene unit is one viewport pixel, so the points from viewportPoint() do not depend on a
        // scale.
        pane.setZoomToFit(false);
        pane.setTransform(QTransform());
        pane.centerOn(240, 120);
        // The input goes first, since the transform works on the data of the item linked before
        // it.
        input->process(false, false);
        transform->process(false, false);
        // The member initialisers have run by the time this body starts, so windowActions is
        // already filled. Each action has the pane as its parent and is deleted with it.
        for (const WindowActionEntry &entry : windowActions) {
            auto *action = new QAction(entry.second, &pane);
            pane.setWindowAction(entry.first, action);
        }
    }
    // Looks a node up by the name used in the data tables. A name that is not in the table gives a
    // null pointer, and that includes "empty" and "connection", so callers have to handle those
    // two before they dereference the result.
    Node *item(const QString &name) const
    {
        const QHash<QString, Node *> items{{"input", input},   {"transform", transform}, {"output", output},
                                           {"lone", lone},     {"note", note}};
        return items.value(name);
    }
    // Turns a target name into the viewport position that createContextMenu() takes. The two
    // targets that are not nodes are dealt with first, because item() would return null for them.
    QPoint viewportPoint(const QString &target) const
    {
        // The nodes are placed at y = 0 and y = 240, so y = -200 lies well above both rows.
        if (target == QLatin1String("empty"))
            return pane.mapFromScene(QPointF(240, -200));
        // Half way along the curve is between the two linked nodes, so the click meets the
        // connection and not one of its ends.
        if (target == QLatin1String("connection"))
            return pane.mapFromScene(inputToTransform->path().pointAtPercent(0.5));
        return pane.mapFromScene(item(target)->centre());
    }

    using WindowActionEntry = QPair<GraphPane::WindowAction, QString>;
    // The texts are the ones contextMenuOrder() looks for, mnemonics included, so a change here
    // must be repeated there.
    const QList<WindowActionEntry> windowActions{
        {GraphPane::WindowAction::RunChanged, QStringLiteral("Run &Unprocessed")},
        {GraphPane::WindowAction::RunSelected, QStringLiteral("Run &Selected")},
        {GraphPane::WindowAction::ZoomSelected, QStringLiteral("Zoom S&elected")},
        {GraphPane::WindowAction::CompareHeaders, QStringLiteral("Compare &Headers...")},
        {GraphPane::WindowAction::CompareData, QStringLiteral("Compare &Data...")},
        {GraphPane::WindowAction::Delete, QStringLiteral("&Delete")},
    };

    // The scene is declared before the pane, so it is destroyed after it and the view never
    // outlives what it shows.
    TestScene scene;
    GraphPane pane;
    // The constructor sets these pointers after placing the items in the scene. The fixture itself
    // does not delete them.
    FakeInputNode *input = nullptr;
    TransformNode *transform = nullptr;
    FakeOutputNode *output = nullptr;
    FakeInputNode *lone = nullptr;
    NoteNode *note = nullptr;
    Connection *inputToTransform = nullptr;
    Connection *transformToOutput = nullptr;
};

// The entries whose enabling depends on the click target, in menu order.
const QStringList checkedEntries{"Show fullscreen", "&Input",       "&Transform",  "&Output",
                                 "&Note",           "Cop&y Data",   "Duplicate &Branch",
                                 "&Connect...",     "Di&sconnect",  "Disconnect &Upstream",
                                 "Disconnect Do&wnstream"};

// Packs the state of the checked entries into one string, so that a data row can state it
// compactly. Position n of the string belongs to entry n of checkedEntries, so a new entry there
// needs a new character in each row of contextMenuEnabling_data.
QString enabledFlags(const QMenu *menu)
{
    QString flags;
    for (const QString &text : checkedEntries) {
        const QAction *action = findAction(menu, text);
        // A missing entry gives '?' and not '0', so an entry that was dropped from the menu cannot
        // pass for a disabled one.
        flags += !action ? QLatin1Char('?') : action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return flags;
}

} // namespace

// Each test builds its own MenuFixture, so no selection, link or added node carries over to the
// next row. The slots ending in _data fill the table for the slot of the same name, and Qt Test
// runs that slot once for each row.
class TestGraphPaneMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void contextMenuEnabling_data();
    void contextMenuEnabling();
    void contextMenuOrder();
    void contextMenuSelection_data();
    void contextMenuSelection();
    void runEntriesOnlyWithoutAutoRun();
    void statusTips_data();
    void statusTips();
    void transformSubmenus_data();
    void transformSubmenus();
    void transformActionAddsTransform();
    void windowCommands_data();
    void windowCommands();
    void quickAdd_data();
    void quickAdd();

private:
    // As a member, the application object exists before the first fixture is built and after the
    // last one is gone, which the widgets in the fixtures need.
    TestApplication m_application;
    // Set again by init() before each row. quickAdd() expects exact counts, so it relies on
    // getting a recorder with empty lists there.
    RecordingWidgetFactory *m_factory = nullptr;
};

void TestGraphPaneMenus::initTestCase()
{
    // Once is enough for the whole run. transformSubmenus() compares the complete list of kinds,
    // so a kind added to the test kinds changes the lists expected there.
    installTestKinds(*m_application.application());
}

void TestGraphPaneMenus::init()
{
    m_factory = installRecordingFactory();
}

// One row for each sort of click target. The flag strings are read by position, in the order of
// checkedEntries.
void TestGraphPaneMenus::contextMenuEnabling_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("flags");

    // Fullscreen, Input, Transform, Output, Note, Copy, Duplicate, Connect,
    // Disconnect, Disconnect Upstream, Disconnect Downstream.
    QTest::newRow("empty space") << "empty" << "01101000000";
    // Nothing leads into the input, so Disconnect Upstream is off while Disconnect Downstream is
    // on. Connect is off as well: the only transform in the scene is already linked to it.
    QTest::newRow("input with data") << "input" << "11111110101";
    // Differs from the input row in one place, the tenth character: the transform has a link on
    // both sides, so Disconnect Upstream is on too.
    QTest::newRow("transform with data") << "transform" << "11111110111";
    // Nothing can follow an output, so Transform and Output are off, and Copy is off for want of
    // data.
    QTest::newRow("output not processed") << "output" << "11001010110";
    // The one row with Connect on, as this input is not yet linked to the transform. With no links
    // at all, the three disconnect entries are off.
    QTest::newRow("unconnected input, not processed") << "lone" << "11111011000";
    QTest::newRow("note") << "note" << "11001010000";
    // A connection can take a transform but is not an item to show or copy, so Fullscreen and Copy
    // are off. Duplicate stays on.
    QTest::newRow("connection") << "connection" << "01101010000";
}

void TestGraphPaneMenus::contextMenuEnabling()
{
    QFETCH(QString, target);
    MenuFixture fixture;
    // The menu is declared after the fixture and so is destroyed first, while the pane and the
    // window actions it refers to still exist.
    std::unique_ptr<QMenu> menu = fixture.pane.createContextMenu(fixture.viewportPoint(target));
    QTEST(enabledFlags(menu.get()), "flags");
}

// Compares the whole menu as one list, with "-" standing for a separator, so an entry or separator
// that is added, lost or moved fails the test.
void TestGraphPaneMenus::contextMenuOrder()
{
    MenuFixture fixture;
    std::unique_ptr<QMenu> menu = fixture.pane.createContextMenu(fixture.viewportPoint("input"));
    // Both run entries are expected, so this list holds only while auto run reads as off.
    // runEntriesOnlyWithoutAutoRun() covers the other case.
    const QStringList expected{"Show fullscreen", "-", "Help", "-", "&Input", "&Transform", "&Output", "&Note",
                               "-", "Run &Unprocessed", "Run &Selected", "-", "Cop&y Data", "-",
                               "Duplicate &Branch", "-", "Zoom S&elected", "-", "Compare &Headers...",
                               "Compare &Data...", "-", "&Connect...", "Di&sconnect", "Disconnect &Upstream",
                               "Disconnect Do&wnstream", "-", "&Delete"};
    QCOMPARE(actionTexts(menu.get()), expected);
    QCOMPARE(actionTexts(findAction(menu.get(), "&Input")->menu()), QStringList({"From File", "From Clipboard"}));
    QCOMPARE(actionTexts(findAction(menu.get(), "&Output")->menu()), QStringList({"To File"}));
    QCOMPARE(findAction(menu.get(), "Show fullscreen")->shortcut(), QKeySequence(QStringLiteral("F11")));
    QCOMPARE(findAction(menu.get(), "Help")->shortcut(), QKeySequence(QStringLiteral("F1")));
    QCOMPARE(findAction(menu.get(), "Duplicate &Branch")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
}

// A click changes the selection only when it lands outside it. In the last row "lone" is already
// selected, so "input" stays selected with it.
void TestGraphPaneMenus::contextMenuSelection_data()
{
    QTest::addColumn<QStringList>("selectedBefore");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("selectedAfter");

    QTest::newRow("empty space clears") << QStringList{"input", "lone"} << "empty" << QStringList();
    QTest::newRow("unselected item alone") << QStringList{"input", "lone"} << "output" << QStringList{"output"};
    QTest::newRow("selected item keeps the selection")
        << QStringList{"input", "lone"} << "lone" << QStringList{"input", "lone"};
}

void TestGraphPaneMenus::contextMenuSelection()
{
    QFETCH(QStringList, selectedBefore);
    QFETCH(QString, target);
    MenuFixture fixture;
    for (const QString &name : selectedBefore)
        fixture.item(name)->setSelected(true);
    // The returned menu is dropped at the end of this statement. Only the effect on the selection
    // counts here, and it must have happened by the time the call returns.
    fixture.pane.createContextMenu(fixture.viewportPoint(target));
    QStringList selected;
    // The names are visited in a fixed order, so the result does not depend on the order of
    // selection. The selectedAfter lists must be written in this same order, for example "input"
    // before "lone".
    for (const QString &name : {"input", "transform", "output", "lone", "note"}) {
        if (fixture.item(name)->isSelected())
            selected.append(name);
    }
    QTEST(selected, "selectedAfter");
}

// With auto run on, the run entries must be absent and not just disabled, which is why the test
// looks for a null result from findAction().
void TestGraphPaneMenus::runEntriesOnlyWithoutAutoRun()
{
    AutoRunWindow window;
    MenuFixture fixture;
    for (const bool autoRun : {false, true}) {
        window.autoRun->setChecked(autoRun);
        // Checks first that the window's action is what the code reads, so a failure below points
        // at the menu.
        QCOMPARE(isAutoRunChecked(), autoRun);
        // A new menu for each pass, because the entries are chosen while the menu is being
        // created.
        std::unique_ptr<QMenu> menu = fixture.pane.createContextMenu(fixture.viewportPoint("input"));
        QCOMPARE(findAction(menu.get(), "Run &Unprocessed") != nullptr, !autoRun);
        QCOMPARE(findAction(menu.get(), "Run &Selected") != nullptr, !autoRun);
    }
}

void TestGraphPaneMenus::statusTips_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("statusTip");
    QTest::newRow("from file") << "From File"
                               << "Input a dataset from a file. (Alt+I)\n\nCSV/Excel/fixed width/JSON/plain "
                                  "text/TSV/vCard/XML formats are supported.";
    QTest::newRow("from clipboard") << "From Clipboard"
                                    << "Input a dataset from the clipboard. (Alt+Shift+I)\n\nCSV/Excel/fixed "
                                       "width/JSON/plain text/TSV/vCard/XML formats are supported.";
    QTest::newRow("to file") << "To File"
                             << "Output a dataset to a file. (Alt+O)\n\nCSV/Excel/HTML/JSON/Markdown/plain "
                                "text/TSV/vCard/XML/YAML formats are supported.\n\nSelect 1 input/transform item "
                                "in the center pane and then click this button to add an output.";
    QTest::newRow("note") << "&Note" << "Add a note item to the current position.";
    QTest::newRow("copy") << "Cop&y Data" << "Copy data from selected item to the clipboard.";
    QTest::newRow("duplicate") << "Duplicate &Branch" << "Duplicate the selected branch.";
    QTest::newRow("connect") << "&Connect..." << "Connect from the selected item.";
    QTest::newRow("disconnect") << "Di&sconnect" << "Disconnect selected items.";
    QTest::newRow("upstream") << "Disconnect &Upstream" << "Disconnect connections to selected items.";
    QTest::newRow("downstream") << "Disconnect Do&wnstream" << "Disconnect connections from selected items.";
    QTest::newRow("fullscreen") << "Show fullscreen" << "Show selected item fullscreen.";
    QTest::newRow("a transform kind") << "Sort" << "Stacks rows.";
}

// All rows use the menu of the input. findAction() also reaches entries inside submenus, such as
// "From File" and "Sort".
void TestGraphPaneMenus::statusTips()
{
    QFETCH(QString, entry);
    MenuFixture fixture;
    std::unique_ptr<QMenu> menu = fixture.pane.createContextMenu(fixture.viewportPoint("input"));
    const QAction *action = findAction(menu.get(), entry);
    // Stops the row when the entry is missing, before the pointer is used below.
    QVERIFY(action);
    QTEST(action->statusTip(), "statusTip");
}

// Says which kinds and which categories can be chosen for a target. Format, Analysis and Other
// appear in no row, so they are expected to be disabled throughout.
void TestGraphPaneMenus::transformSubmenus_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("enabledKinds");
    QTest::addColumn<QStringList>("enabledCategories");

    // With one source item Join and Stack are off, and as they are all that Merge holds, that
    // category is off too.
    QTest::newRow("one input")
        << "input" << QStringList{"Sequence", "Sort", "Split"}
        << QStringList{"&All transforms", "&Column transforms", "&Row transforms"};
    // The only target that enables all five kinds, and with them the Merge category.
    QTest::newRow("connection") << "connection" << QStringList{"Join", "Sequence", "Sort", "Split", "Stack"}
                                << QStringList{"&All transforms", "&Merge transforms", "&Column transforms",
                                               "&Row transforms"};
    // Sequence is the one kind on offer without a source item, so only the categories All and Row
    // remain on.
    QTest::newRow("empty space") << "empty" << QStringList{"Sequence"}
                                 << QStringList{"&All transforms", "&Row transforms"};
    QTest::newRow("output") << "output" << QStringList() << QStringList();
}

void TestGraphPaneMenus::transformSubmenus()
{
    QFETCH(QString, target);
    MenuFixture fixture;
    std::unique_ptr<QMenu> menu = fixture.pane.createContextMenu(fixture.viewportPoint(target));
    const QMenu *transforms = findAction(menu.get(), "&Transform")->menu();
    QCOMPARE(actionTexts(transforms),
             QStringList({"&All transforms", "&Merge transforms", "&Column transforms", "&Row transforms",
                          "&Format transforms", "Anal&ysis transforms", "&Other transforms"}));
    // The comparison above returns from the test on a mismatch, so it is certain here that the
    // first entry is All and the second is Merge.
    const QMenu *all = transforms->actions().first()->menu();
    QCOMPARE(actionTexts(all), QStringList({"Join", "Sequence", "Sort", "Split", "Stack"}));
    QCOMPARE(actionTexts(transforms->actions().at(1)->menu()), QStringList({"Join", "Stack"}));
    QStringList enabledKinds;
    for (const QAction *action : all->actions()) {
        if (action->isEnabled())
            enabledKinds.append(action->text());
        // Checked for disabled entries as well: each kind's entry has to carry a non-null pointer
        // as its data.
        QVERIFY(action->data().value<void *>() != nullptr);
    }
    QTEST(enabledKinds, "enabledKinds");
    QStringList enabledCategories;
    for (const QAction *action : transforms->actions()) {
        if (action->isEnabled())
            enabledCategories.append(action->text());
    }
    QTEST(enabledCategories, "enabledCategories");
}

// Follows one transform entry through to the scene: triggering it must add one node and link it
// behind the item that was clicked.
void TestGraphPaneMenus::transformActionAddsTransform()
{
    MenuFixture fixture;
    std::unique_ptr<QMenu> menu = fixture.pane.createContextMenu(fixture.viewportPoint("lone"));
    const int before = fixture.scene.transformNodes().size();
    // Triggering runs the connected code directly, without the menu ever being shown, so the scene
    // can be examined straight after it.
    findAction(menu.get(), "Sort")->trigger();
    QCOMPARE(fixture.scene.transformNodes().size(), before + 1);
    // "lone" starts without links, so the single node found here can only be the new one.
    const QList<Node *> added = fixture.lone->downstreamNodes(false);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first()->displayName(), QStringLiteral("Sort"));
}

// The argument column has three uses: an invalid QVariant for signals without a value, a QPointF
// for those that carry a position, and an int for the disconnect modes.
void TestGraphPaneMenus::windowCommands_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QVariant>("argument");

    QTest::newRow("fullscreen") << "Show fullscreen" << "fullscreen" << QVariant();
    QTest::newRow("help") << "Help" << "help" << QVariant();
    // The point (0, 0) is only a marker. Its type makes windowCommands() compare with the clicked
    // position, and its value is not used.
    QTest::newRow("from file") << "From File" << "fromFile" << QVariant(QPointF(0, 0));
    QTest::newRow("from clipboard") << "From Clipboard" << "fromClipboard" << QVariant(QPointF(0, 0));
    QTest::newRow("to file") << "To File" << "toFile" << QVariant();
    QTest::newRow("note") << "&Note" << "note" << QVariant(QPointF(0, 0));
    // The three disconnect entries send the same signal and differ only in the mode, so the mode
    // is what tells these rows apart.
    QTest::newRow("disconnect") << "Di&sconnect" << "disconnect" << QVariant(int(GraphScene::DisconnectMode::Selected));
    QTest::newRow("upstream") << "Disconnect &Upstream" << "disconnect"
                              << QVariant(int(GraphScene::DisconnectMode::ToSelected));
    QTest::newRow("downstream") << "Disconnect Do&wnstream" << "disconnect"
                                << QVariant(int(GraphScene::DisconnectMode::FromSelected));
}

void TestGraphPaneMenus::windowCommands()
{
    QFETCH(QString, entry);
    QFETCH(QString, signal);
    QFETCH(QVariant, argument);
    MenuFixture fixture;
    QList<QVariant> received;
    int count = 0;
    // Signals without a value record an invalid QVariant, so the count and the list grow together
    // whichever signal is used.
    auto record = [&](const QVariant &value) {
        ++count;
        received.append(value);
    };
    GraphPane *pane = &fixture.pane;
    // Only the signal named in the row is connected. A name without a branch of its own falls
    // through to disconnectRequested, so a new signal in the table needs a branch here.
    if (signal == QLatin1String("fullscreen"))
        QObject::connect(pane, &GraphPane::showNodeFullscreenRequested, [&] { record(QVariant()); });
    else if (signal == QLatin1String("help"))
        QObject::connect(pane, &GraphPane::helpRequested, [&] { record(QVariant()); });
    else if (signal == QLatin1String("fromFile"))
        QObject::connect(pane, &GraphPane::inputFromFileRequested, [&](const QPointF &p) { record(p); });
    else if (signal == QLatin1String("fromClipboard"))
        QObject::connect(pane, &GraphPane::inputFromClipboardRequested, [&](const QPointF &p) { record(p); });
    else if (signal == QLatin1String("toFile"))
        QObject::connect(pane, &GraphPane::outputToFileRequested, [&] { record(QVariant()); });
    else if (signal == QLatin1String("note"))
        QObject::connect(pane, &GraphPane::addNoteRequested, [&](const QPointF &p) { record(p); });
    else
        QObject::connect(pane, &GraphPane::disconnectRequested, [&](int mode) { record(mode); });

    // Clicked on the transform's centre: the scene position the new items take.
    const QPoint at = fixture.viewportPoint("transform");
    std::unique_ptr<QMenu> menu = pane->createContextMenu(at);
    QAction *action = findAction(menu.get(), entry);
    QVERIFY(action);
    action->trigger();
    // This also guarantees that received has a first element for the comparisons below.
    QCOMPARE(count, 1);
    if (argument.type() == QVariant::PointF) {
        // The expected position is mapped back from the whole-pixel click point and not taken from
        // the node's centre, because rounding to pixels can move it by a fraction.
        const QPointF position = pane->mapToScene(at);
        QCOMPARE(received.first().toPointF(), position);
        QCOMPARE(action->data().toPointF(), position);
    } else {
        QCOMPARE(received.first(), argument);
    }
}

// The opens column says whether a menu appears at all, and entries what it offers. The two are
// separate: a note with an input opens a menu that offers nothing.
void TestGraphPaneMenus::quickAdd_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("one input") << QStringList{"lone"} << true << QStringList{"Sequence", "Sort", "Split"};
    // With two sources the offer turns round: Join and Stack are in, and the kinds offered for a
    // single input are out.
    QTest::newRow("two inputs") << QStringList{"lone", "input"} << true << QStringList{"Join", "Stack"};
    QTest::newRow("connection") << QStringList{"connection"} << true
                                << QStringList{"Join", "Sequence", "Sort", "Split", "Stack"};
    QTest::newRow("note and input") << QStringList{"note", "lone"} << true << QStringList();
    // An output in the selection keeps the menu from opening, even though "lone" alone would open
    // it.
    QTest::newRow("output and input") << QStringList{"output", "lone"} << false << QStringList();
    QTest::newRow("note alone") << QStringList{"note"} << false << QStringList();
    QTest::newRow("nothing") << QStringList() << false << QStringList();
}

void TestGraphPaneMenus::quickAdd()
{
    QFETCH(QStringList, selection);
    QFETCH(bool, opens);
    MenuFixture fixture;
    for (const QString &name : selection) {
        // The connection is not a node, so item() would return null for it.
        if (name == QLatin1String("connection"))
            fixture.inputToTransform->setSelected(true);
        else
            fixture.item(name)->setSelected(true);
    }
    fixture.pane.showQuickAddMenu(QStringLiteral("S"), QPoint(10, 10));
    // The recorder holds one filter text for each menu opened, so this checks both that a menu
    // came up and that it came up only once.
    QCOMPARE(m_factory->filters.size(), opens ? 1 : 0);
    if (!opens)
        return;
    QCOMPARE(m_factory->filters.first(), QStringLiteral("S"));
    // The starting text must be applied exactly once, and the entries compared below are those
    // left after that single pass.
    QCOMPARE(m_factory->filterUpdates, 1);
    QCOMPARE(m_factory->filteredEntries.size(), 1);
    QTEST(m_factory->filteredEntries.first(), "entries");
}

// The class with Q_OBJECT is declared in this source file, so its meta-object code has to be
// included after it.
DARTFOLD_TEST_APPLESS_MAIN(TestGraphPaneMenus)
#include "tst_graphpanemenus.moc"
