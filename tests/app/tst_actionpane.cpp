// The palette of the left pane: sections that follow the document, the
// category, usage and keyword filters, enabling by selection, and the
// buttons' signals.
#include <QtTest>

#include "app/actionpane.h"
#include "app/actionpanewidgets.h"
#include "app/mainwindow.h"
#include "io/inputnode.h"
#include "app/transformbutton.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/collapsibleheaderlabel.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"
#include "ui/widgets/hoverbutton.h"

#include "../core/testapplication.h"
#include "../graph/testnodes.h"

#include <QComboBox>

namespace {

// Names of the kinds whose buttons are not hidden, in button order. isHidden() reports a button's
// own hidden state, so this works on a pane that was not put on screen, where isVisible() would be
// false for all buttons. A button under a hidden parent still counts as shown unless it was hidden
// itself.
QStringList shownKinds(const ActionPaneWidgets &palette)
{
    QStringList names;
    for (const TransformButton *button : palette.transformButtons()) {
        if (!button->isHidden())
            names.append(button->transform()->displayName());
    }
    return names;
}

// Entry texts by position, so a test can cut off the seven fixed entries with mid(7) and compare
// the usage entries alone.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Sets the filter text and then flushes the edit's pending change, because the tests read the
// palette right after this call and run no event loop to wait for a delayed filter.
void typeKeywords(ActionPaneWidgets &palette, const QString &text)
{
    palette.keywordFilter()->setText(text);
    palette.keywordFilter()->flushPendingChange();
}

// Picks an entry by its item data, not its position: usage entries shift as more kinds are used.
// Data that no entry holds gives index -1, which leaves the combo with no current entry, so the
// entry must exist before the call.
void selectEntry(ActionPaneWidgets &palette, int data)
{
    QComboBox *combo = palette.categoryCombo();
    combo->setCurrentIndex(combo->findData(data));
}

} // namespace

// Most tests build a pane with makePane(), drive it through its public calls or its widgets, and
// compare the shown buttons with a list worked out from transformPrototypes(). The last test goes
// through a whole MainWindow instead. State that outlives a pane lies in the settings, which
// init() puts back before each test function and data row.
class TestActionPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void buttonsFollowPrototypeOrder();
    void sectionsFollowItems();
    void categoryAndAdvanced_data();
    void categoryAndAdvanced();
    void keywords_data();
    void keywords();
    void keywordsDisableCategoryAndCheckBox();
    void collapsedHeaderKeepsButtonsHidden();
    void usageEntriesAppearAtTenKinds();
    void usageEntryShowsAdvancedKinds();
    void resetFilter_data();
    void resetFilter();
    void enablingBySelection_data();
    void enablingBySelection();
    void clickAndHoverSignals();
    void toolTipFollowsCheckBox();
    void historyStoredAndRestored();
    void clickAddsConnectedItem();

private:
    std::unique_ptr<ActionPane> makePane(bool showAdvanced = true);

    // Declared before m_input, so the application is constructed first and destroyed last. Panes
    // are local to the tests and hold a pointer to m_input, which outlives them.
    TestApplication m_application;
    FakeInputNode m_input;
};

// Runs once, before any pane is built. The registry is local to this function, and the tests
// afterwards reach the installed kinds through transformPrototypes().
void TestActionPane::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    QVERIFY(!transformPrototypes().isEmpty());
}

// A pane reads the usage history when built and stores it when it closes, so one test's uses would
// reach the next. Leftover kinds would add usage entries to the combo and break the tests that
// expect seven entries.
void TestActionPane::init()
{
    Settings *store = settings();
    store->remove(QStringLiteral("recent_transforms_added"));
    store->remove(QStringLiteral("all_transforms_added_count"));
    store->setGrayLeftPaneButtons(false);
}

// The setting must be stored before the pane is built, since the pane takes the state of its check
// box from it. The single input is what makes the transform section appear; without items it stays
// hidden, as sectionsFollowItems() checks.
std::unique_ptr<ActionPane> TestActionPane::makePane(bool showAdvanced)
{
    settings()->setShowAdvancedTransforms(showAdvanced);
    auto pane = std::make_unique<ActionPane>(transformPrototypes());
    pane->setItems({&m_input});
    return pane;
}

void TestActionPane::buttonsFollowPrototypeOrder()
{
    auto pane = makePane();
    const ActionPaneWidgets &palette = *pane->widgets();
    QStringList expected;
    for (const Transform *kind : transformPrototypes())
        expected.append(kind->displayName());
    QCOMPARE(shownKinds(palette), expected);
    // The help topic is the kind's type name, while the list above compares display names.
    QCOMPARE(palette.transformButtons().first()->helpTopic(), transformPrototypes().first()->typeName());
    // With the history cleared by init() these seven are the whole list; usage entries would
    // follow from position 7 on.
    QCOMPARE(comboTexts(palette.categoryCombo()),
             (QStringList{"All transforms", "Merge transforms", "Column transforms", "Row transforms",
                          "Format transforms", "Analysis transforms", "Other transforms"}));
}

void TestActionPane::sectionsFollowItems()
{
    auto pane = makePane();
    ActionPaneWidgets &palette = *pane->widgets();
    // makePane() has already shown the sections, so this checks that they go away again when the
    // last item does. The button for reading a file stays, with or without items.
    pane->setItems({});
    QVERIFY(palette.transformHeader()->isHidden());
    QVERIFY(palette.outputHeader()->isHidden());
    QVERIFY(palette.toFileButton()->isHidden());
    QVERIFY(palette.categoryCombo()->isHidden());
    QVERIFY(shownKinds(palette).isEmpty());
    QVERIFY(!palette.fromFileButton()->isHidden());

    pane->setItems({&m_input});
    QCOMPARE(palette.inputItemCount(), 1);
    QVERIFY(!palette.transformHeader()->isHidden());
    QVERIFY(!palette.toFileButton()->isHidden());
    QVERIFY(!palette.categoryCombo()->isHidden());
    QCOMPARE(shownKinds(palette).size(), transformPrototypes().size());
}

void TestActionPane::categoryAndAdvanced_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("showAdvanced");
    QTest::addColumn<int>("expectedWithAdvanced");
    // Indexed by the category number, with advanced kinds counted in. Entry 0 is the total, and
    // the other six add up to it: 7 + 17 + 12 + 15 + 9 + 12 = 72. A new kind therefore changes two
    // numbers here, its category's and the total.
    const int sizes[] = {72, 7, 17, 12, 15, 9, 12};
    for (int category = 0; category <= 6; ++category) {
        for (const bool advanced : {true, false}) {
            QTest::addRow("category %d, advanced %s", category, advanced ? "shown" : "hidden")
                << category << advanced << sizes[category];
        }
    }
}

// Counts the kinds of the category with the advanced ones included, but lists for the comparison
// just those the check box lets through. The count guards the table of sizes, the list guards the
// filter and its order.
void TestActionPane::categoryAndAdvanced()
{
    QFETCH(int, category);
    QFETCH(bool, showAdvanced);
    QFETCH(int, expectedWithAdvanced);
    auto pane = makePane(showAdvanced);
    ActionPaneWidgets &palette = *pane->widgets();
    selectEntry(palette, category);

    QStringList expected;
    int inCategory = 0;
    for (const Transform *kind : transformPrototypes()) {
        if (category != 0 && kind->category() != category)
            continue;
        ++inCategory;
        if (showAdvanced || !kind->isAdvanced())
            expected.append(kind->displayName());
    }
    QCOMPARE(inCategory, expectedWithAdvanced);
    QCOMPARE(shownKinds(palette), expected);
    QVERIFY(palette.showAdvancedCheckBox()->isEnabled());
    // Each single category must hold at least one advanced kind, or hiding them would change
    // nothing and the row would prove nothing.
    if (!showAdvanced)
        QVERIFY(expected.size() < inCategory || category == 0);
}

void TestActionPane::keywords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected"); // empty: the category filter still decides
    // Tells the two meanings of an empty list apart: when true, no button may be shown; when
    // false, the list is not used and the buttons must stay as they were.
    QTest::addColumn<bool>("active");

    QTest::newRow("one letter changes nothing") << "s" << QStringList() << false;
    QTest::newRow("prefix of a name") << "sor" << QStringList{"Sort"} << true;
    // A typed word matches as the start of a keyword, not the other way round, so a word that runs
    // on past "sort" finds nothing.
    QTest::newRow("longer than the keyword") << "sortingx" << QStringList() << true;
    QTest::newRow("upper case") << "SORT" << QStringList{"Sort"} << true;
    // Case is ignored by the one rule: the long s is an s, İ is no I.
    QTest::newRow("long s") << QStringLiteral("\u017FORT") << QStringList{"Sort"} << true;
    QTest::newRow("dotted capital I") << QStringLiteral("\u0130MPUTE") << QStringList() << true;
    QTest::newRow("trailing punctuation") << "sort!" << QStringList{"Sort"} << true;
    QTest::newRow("no kind matches") << "zzqx" << QStringList() << true;
    QTest::newRow("apostrophe joins a word") << "so'rt" << QStringList{"Sort"} << true;
    // Two single letters do switch the filter on, although one letter alone does not.
    QTest::newRow("two one-letter words") << "x y" << QStringList{"Calculate"} << true;
    // Read as the two words "fill" and "down". "fill" alone also reaches Impute and Sequence, as
    // the "fill zzqx" row shows, but they drop out here because Fill and Slide match both words.
    QTest::newRow("hyphen separates") << "fill-down" << QStringList{"Fill", "Slide"} << true;
    QTest::newRow("comma separates") << "fill,down" << QStringList{"Fill", "Slide"} << true;
    // No kind matches "zzqx", so the kinds that match the one remaining word are shown rather than
    // none.
    QTest::newRow("kinds matching one word of two") << "fill zzqx" << QStringList{"Fill", "Impute", "Sequence", "Slide"}
                                                    << true;
    QTest::newRow("kinds matching both words") << "join merge" << QStringList{"Concat Cols", "Concat Rows", "Join"}
                                               << true;
}

// Expected names must stand in prototype order, since shownKinds() returns them so. The list taken
// before typing is the reference for text too short to filter.
void TestActionPane::keywords()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QFETCH(bool, active);
    auto pane = makePane(false);
    ActionPaneWidgets &palette = *pane->widgets();
    const QStringList before = shownKinds(palette);
    typeKeywords(palette, typed);
    QCOMPARE(shownKinds(palette), active ? expected : before);
    QCOMPARE(palette.categoryCombo()->isEnabled(), !active);
    QVERIFY(settings()->boolValue(QStringLiteral("tip_filter_transform")));
}

void TestActionPane::keywordsDisableCategoryAndCheckBox()
{
    // Traced: the outer blanks go, letters become lower case, and the hyphen and the comma turn
    // into spaces. The tab, "!" and the apostrophe are dropped with nothing in their place, so
    // "rows", tab, "X" becomes "rowsx" and "it's" becomes "its".
    QCOMPARE(ActionPaneWidgets::keywordText(QStringLiteral("  Fill-Down,rows\tX! it's ")),
             QStringLiteral("fill down rowsx its"));
    auto pane = makePane(false);
    ActionPaneWidgets &palette = *pane->widgets();
    typeKeywords(palette, QStringLiteral("a b"));
    QVERIFY(!palette.categoryCombo()->isEnabled());
    QVERIFY(!palette.showAdvancedCheckBox()->isEnabled());
    // Clearing the text hands control back to the category entry and the check box.
    typeKeywords(palette, QString());
    QVERIFY(palette.categoryCombo()->isEnabled());
    QVERIFY(palette.showAdvancedCheckBox()->isEnabled());
}

void TestActionPane::collapsedHeaderKeepsButtonsHidden()
{
    auto pane = makePane();
    ActionPaneWidgets &palette = *pane->widgets();
    typeKeywords(palette, QStringLiteral("sort"));
    palette.transformHeader()->setOpen(false);
    // New items refresh the palette while its header is closed; the refresh must not bring the
    // buttons back. Opening the header afterwards must still apply the keyword, so Sort alone
    // returns.
    pane->setItems({&m_input, &m_input});
    QVERIFY(shownKinds(palette).isEmpty());
    QVERIFY(palette.keywordFilter()->isHidden());
    palette.transformHeader()->setOpen(true);
    QCOMPARE(shownKinds(palette), QStringList{"Sort"});
}

void TestActionPane::usageEntriesAppearAtTenKinds()
{
    auto pane = makePane();
    ActionPaneWidgets &palette = *pane->widgets();
    const QList<Transform *> kinds = transformPrototypes();
    for (int i = 0; i < 9; ++i)
        pane->onTransformNodeAddedByUser(kinds.at(i)->typeName());
    // The tenth use but still the ninth kind: the entries depend on how many different kinds were
    // used, so the combo keeps its seven entries.
    pane->onTransformNodeAddedByUser(kinds.at(0)->typeName());
    QCOMPARE(palette.categoryCombo()->count(), 7);
    pane->onTransformNodeAddedByUser(kinds.at(9)->typeName());
    QCOMPARE(comboTexts(palette.categoryCombo()).mid(7), (QStringList{"10 last used", "10 most used"}));
    // Position 8 holds "10 most used", whose data is -6. Once "15 last used" is put in before it,
    // the same entry moves to position 9, so callers must go by the data.
    QCOMPARE(palette.categoryCombo()->itemData(8).toInt(), -6);
    for (int i = 10; i < 15; ++i)
        pane->onTransformNodeAddedByUser(kinds.at(i)->typeName());
    QCOMPARE(comboTexts(palette.categoryCombo()).mid(7),
             (QStringList{"10 last used", "15 last used", "10 most used", "15 most used"}));
}

void TestActionPane::usageEntryShowsAdvancedKinds()
{
    auto pane = makePane(false);
    ActionPaneWidgets &palette = *pane->widgets();
    QStringList used;
    for (const Transform *kind : transformPrototypes()) {
        // An even position in the list takes an advanced kind, an odd one takes whatever comes
        // next. At least five of the ten are therefore advanced, though the pane was made with
        // advanced kinds hidden.
        if (used.size() < 10 && (kind->isAdvanced() || used.size() % 2 == 1)) {
            used.append(kind->displayName());
            pane->onTransformNodeAddedByUser(kind->typeName());
        }
    }
    selectEntry(palette, -1);
    // Both lists run in prototype order, so the buttons keep their places and are not sorted by
    // how recently they were used.
    QCOMPARE(shownKinds(palette), used);
    QVERIFY(!palette.showAdvancedCheckBox()->isEnabled());

    // A use recorded while the entry is selected shows at once.
    const Transform *another = nullptr;
    // There is no break, so this ends with the last unused kind in prototype order.
    for (const Transform *kind : transformPrototypes()) {
        if (!used.contains(kind->displayName()))
            another = kind;
    }
    pane->onTransformNodeAddedByUser(another->typeName());
    QVERIFY(shownKinds(palette).contains(another->displayName()));
    // Eleven kinds have now been used, and the entry still shows ten: the new one pushes another
    // out.
    QCOMPARE(shownKinds(palette).size(), 10);
}

void TestActionPane::resetFilter_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("expectedEntry");
    QTest::newRow("category entry goes back to all") << 3 << 0;
    QTest::newRow("usage entry stays") << -6 << -6;
}

void TestActionPane::resetFilter()
{
    QFETCH(int, entry);
    QFETCH(int, expectedEntry);
    auto pane = makePane();
    ActionPaneWidgets &palette = *pane->widgets();
    // Ten different kinds are needed for the entry with data -6 to exist; with fewer,
    // selectEntry() would find nothing to select.
    for (int i = 0; i < 10; ++i)
        pane->onTransformNodeAddedByUser(transformPrototypes().at(i)->typeName());
    selectEntry(palette, entry);
    typeKeywords(palette, QStringLiteral("sort"));
    pane->resetFilter();
    QCOMPARE(palette.categoryCombo()->currentData().toInt(), expectedEntry);
    QVERIFY(palette.keywordFilter()->text().isEmpty());
}

void TestActionPane::enablingBySelection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("gray");
    QTest::addColumn<bool>("toFileEnabled");
    // With graying off the selection does not count: a note, which disables the button when
    // graying is on, leaves it enabled.
    QTest::newRow("gray off") << "note" << false << true;
    QTest::newRow("one input") << "input" << true << true;
    QTest::newRow("two inputs") << "inputs" << true << false;
    QTest::newRow("note") << "note" << true << false;
    QTest::newRow("one connection") << "connection" << true << false;
    QTest::newRow("nothing") << "" << true << false;
}

void TestActionPane::enablingBySelection()
{
    QFETCH(QString, selection);
    QFETCH(bool, gray);
    QFETCH(bool, toFileEnabled);
    settings()->setGrayLeftPaneButtons(gray);
    auto pane = makePane();
    TestScene scene;
    FakeInputNode *first = scene.placeInput(QPointF(0, 0));
    FakeInputNode *second = scene.placeInput(QPointF(0, 200));
    NoteNode *note = scene.place(new NoteNode, QPointF(300, 0));
    FakeOutputNode *output = scene.placeOutput(QPointF(300, 300));
    Connection *connection = scene.link(first, output);
    QList<Node *> nodes;
    QList<Connection *> connections;
    if (selection == QLatin1String("input"))
        nodes = {first};
    else if (selection == QLatin1String("inputs"))
        nodes = {first, second};
    else if (selection == QLatin1String("note"))
        nodes = {note};
    else if (selection == QLatin1String("connection"))
        connections = {connection};
    // The selection is passed in directly; nothing is selected in the scene itself, which just
    // supplies real nodes and a connection.
    pane->updateSelection(nodes, connections);

    const ActionPaneWidgets &palette = *pane->widgets();
    QCOMPARE(palette.toFileButton()->isButtonEnabled(), toFileEnabled);
    QVERIFY(palette.fromFileButton()->isButtonEnabled());
    for (const TransformButton *button : palette.transformButtons()) {
        const Transform *kind = button->transform();
        // With graying on, a kind is enabled if the number of selected inputs lies within its
        // minimum and maximum. For a connection the maximum alone counts, so a kind that needs two
        // inputs stays enabled. A note or an empty selection matches no branch, and all kinds are
        // expected to be disabled.
        bool expected = !gray;
        if (gray && selection == QLatin1String("input"))
            expected = kind->minimumInputs() <= 1 && kind->maximumInputs() >= 1;
        else if (gray && selection == QLatin1String("inputs"))
            expected = kind->minimumInputs() <= 2 && kind->maximumInputs() >= 2;
        else if (gray && selection == QLatin1String("connection"))
            expected = kind->maximumInputs() >= 1;
        QVERIFY2(button->isButtonEnabled() == expected, qPrintable(kind->displayName()));
    }
}

void TestActionPane::clickAndHoverSignals()
{
    auto pane = makePane();
    QSignalSpy added(pane.get(), &ActionPane::addedTransform);
    QSignalSpy highlight(pane.get(), &ActionPane::highlightTransformNodes);
    QSignalSpy fromFile(pane.get(), &ActionPane::inputFileClicked);
    QSignalSpy toFile(pane.get(), &ActionPane::outputFileClicked);
    TransformButton *button = pane->widgets()->transformButtons().at(3);
    button->hoverButton()->click();
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().first().value<Transform *>(), button->transform());
    QVERIFY(settings()->boolValue(QStringLiteral("tip_transform_button")));

    // Enter and leave are sent straight to the button, so the test depends on neither a shown
    // window nor the mouse position. The signal's first argument is true on entering and false on
    // leaving, the second is the kind's type id.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button->hoverButton(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button->hoverButton(), &leave);
    QCOMPARE(highlight.size(), 2);
    QCOMPARE(highlight.at(0), (QList<QVariant>{true, button->transform()->typeId()}));
    QCOMPARE(highlight.at(1), (QList<QVariant>{false, button->transform()->typeId()}));

    pane->widgets()->fromFileButton()->hoverButton()->click();
    pane->widgets()->toFileButton()->hoverButton()->click();
    QCOMPARE(fromFile.size(), 1);
    QCOMPARE(toFile.size(), 1);
}

void TestActionPane::toolTipFollowsCheckBox()
{
    auto pane = makePane(false);
    pane->updateIcons();
    TransformButton *button = pane->widgets()->transformButtons().first();
    const Transform *kind = button->transform();
    QString expected = kind->description() + QLatin1Char('\n') + kind->inputsText()
                       + QStringLiteral("\nClick the ? button for more details.");
    if (!kind->iconFileName().isEmpty())
        QSKIP("kinds with icons get rich-text tool tips");
    // The hint about the check box is there just while advanced kinds are hidden. Ticking the box
    // below must take it off without another updateIcons().
    QCOMPARE(button->hoverButton()->toolTip(),
             expected + QStringLiteral("\nCheck 'show advanced' (above) to see all transforms."));
    pane->widgets()->showAdvancedCheckBox()->setChecked(true);
    QCOMPARE(button->hoverButton()->toolTip(), expected);
    QCOMPARE(button->helpButton()->toolTip(), expected);
    QVERIFY(settings()->boolValue(QStringLiteral("tip_advanced_transform")));
}

void TestActionPane::historyStoredAndRestored()
{
    // Of two counts for one kind the later wins, so Sort starts at 7. "bad" has no count and
    // "Join:x" no number; neither is in the list written back, which ends as Filter:1 and Sort:8.
    settings()->setAllTransformsAddedCount({"Sort:3", "bad", "Join:x", "Sort:7"});
    {
        // The inner block destroys the pane before the stored values are compared, since closing
        // is what writes the history.
        auto pane = makePane(false);
        ActionPaneWidgets &palette = *pane->widgets();
        QCOMPARE(palette.usageHistory().transformUseCounts().value(QStringLiteral("Sort")), 7);
        pane->onTransformNodeAddedByUser(QStringLiteral("Filter"));
        pane->onTransformNodeAddedByUser(QStringLiteral("Sort"));
        palette.showAdvancedCheckBox()->setChecked(true);
        // Nothing is written before the palette closes.
        QVERIFY(settings()->recentTransformsAdded().isEmpty());
    }
    // The recent kinds are stored with the latest use first.
    QCOMPARE(settings()->recentTransformsAdded(), (QStringList{"Sort", "Filter"}));
    QCOMPARE(settings()->allTransformsAddedCount(), (QStringList{"Filter:1", "Sort:8"}));
    QVERIFY(settings()->showAdvancedTransforms());

    // Built without makePane(), which would overwrite the stored check box state that is to be
    // read back here.
    auto pane = std::make_unique<ActionPane>(transformPrototypes());
    QCOMPARE(pane->widgets()->usageHistory().recentTransforms(), (QStringList{"Sort", "Filter"}));
    QVERIFY(pane->widgets()->showAdvancedCheckBox()->isChecked());
}

// Through the main window: the selected input becomes the new item's upstream
// item, and the use is recorded.
void TestActionPane::clickAddsConnectedItem()
{
    // The program name is the sole argument, so the window gets no document to open.
    MainWindow window(QStringList{QStringLiteral("dartfold")});
    auto *pane = window.findChild<ActionPane *>(QStringLiteral("ActionPane"));
    QVERIFY(pane);
    GraphScene *scene = window.scene();
    // A real input: the edit below writes the recovery document, which holds it.
    auto *input = new InputNode(0, QStringLiteral("/data/in.csv"), QString(), QStringLiteral("in"));
    scene->addItem(input);
    input->setCentre(QPointF(0, 0));
    input->connectToScene(scene);
    // The test placed the input itself, so it also announces it; the palette must count the item
    // as soon as it is selected below.
    emit scene->nodesAdded();
    input->setSelected(true);
    QCOMPARE(pane->widgets()->inputItemCount(), 1);

    TransformButton *sort = nullptr;
    for (TransformButton *button : pane->widgets()->transformButtons()) {
        if (button->transform()->typeName() == QLatin1String("Sort"))
            sort = button;
    }
    QVERIFY(sort);
    // Upstream item, connection, history and item count are compared right after the click, so the
    // whole addition has to finish within it.
    sort->hoverButton()->click();
    const QList<TransformNode *> added = scene->transformNodes();
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first()->helpTopic(), QStringLiteral("Sort"));
    QCOMPARE(added.first()->upstreamNodes(false), (QList<Node *>{input}));
    QCOMPARE(scene->connections().size(), 1);
    QCOMPARE(pane->widgets()->usageHistory().recentTransforms(), QStringList{"Sort"});
    QCOMPARE(pane->widgets()->transformItemCount(), 1);
}

DARTFOLD_TEST_APPLESS_MAIN(TestActionPane)
#include "tst_actionpane.moc"
