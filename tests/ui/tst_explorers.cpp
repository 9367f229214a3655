// The duplicate explorer and the key explorer: what each finds, how it marks
// and sums it up, and the choices it hands back.
#include <QtTest>

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transforms/row/dedupeprogress.h"
#include "ui/parameters/multiplecolumnswidget.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"
#include "ui/views/exploreduplicatesdialog.h"
#include "ui/views/explorekeysdialog.h"
#include "ui/panels/panelviews.h"
#include "ui/views/panelwindows.h"
#include "ui/widgets/delayedfilteredit.h"
#include "modalwatcher.h"
#include "parameterfixtures.h"
#include "viewtables.h"
#include "testwaits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

namespace {

// Finds a widget by object name and type, and returns null if either differs. Callers use the
// pointer unchecked, so a name changed in a dialog must be changed here too. The result is not
// const, so a test can operate the widget.
template<typename T>
T *child(const QDialog &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}

// A cell without an item gives an empty string, so "" in an expected list can stand for a missing
// item.
QStringList columnTexts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, column);
        texts.append(item ? item->text() : QString());
    }
    return texts;
}

// The first line becomes the header, and "|" separates the columns. The dialogs get a raw pointer
// to the node, so the caller has to keep the returned owner alive longer than the dialog.
std::unique_ptr<FakeInputNode> itemWith(const QStringList &lines, int id)
{
    auto node = std::make_unique<FakeInputNode>(QStringLiteral("/data/in.csv"), id);
    node->dataset() = tableOf(lines);
    node->setState(int(ItemStatus::UpToDate), false);
    return node;
}

// A missing item counts as not pink, so callers can pass both sides of a one-sided row.
bool isPink(const QTableWidgetItem *item)
{
    return item && item->background().color() == QColor(0xff, 0xc6, 0xc6);
}

} // namespace

class TestExplorers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void duplicatesFound_data();
    void duplicatesFound();
    void duplicateSummaries();
    void duplicateControls();
    void duplicateColumnPicker_data();
    void duplicateColumnPicker();
    void keysFound_data();
    void keysFound();
    void keyTablesAndLabels();
    void keyChoicesReadBack();
    void keyPickersMarkMissingChoice();
    void panelHooks();

private:
    TestApplication m_application;
};

// Qt Test calls this before every test function and every data row. The key explorer writes its
// filter choice back to the settings, so without the reset the 2 left by keyChoicesReadBack()
// would hide matching keys in a later test.
void TestExplorers::init()
{
    settings()->setExploreKeysWindowIndex(0);
    settings()->setExploreKeysShowDuplicates(true);
}

void TestExplorers::duplicatesFound_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("closeness");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("ignoreWhitespace");
    // Positions in the result table, not in the input. For ABC, x, abc the result puts the group
    // together as ABC, abc, x, so the duplicate is marked at row 1.
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QString>("info");
    QTest::newRow("case ignored") << QStringList{"ABC", "x", "abc"} << 100 << false << false << QList<int>{1}
                                  << "Found 2 non-duplicates and 1 duplicate";
    // With case counted, ABC and abc differ, so no row is marked and all three are non-duplicates.
    QTest::newRow("case counts") << QStringList{"ABC", "x", "abc"} << 100 << true << false << QList<int>{}
                                 << "Found 3 non-duplicates and 0 duplicates";
    // "a b" equals "ab" once white space is ignored. This row also covers the singular form of
    // both words.
    QTest::newRow("white space ignored") << QStringList{"a b", "ab"} << 100 << false << true << QList<int>{1}
                                         << "Found 1 non-duplicate and 1 duplicate";
    // Two empty cells count as a match even at closeness 40, while "q" stays on its own.
    QTest::newRow("empty cells match, also fuzzily") << QStringList{"", "q", ""} << 40 << false << false
                                                     << QList<int>{1} << "Found 2 non-duplicates and 1 duplicate";
}

void TestExplorers::duplicatesFound()
{
    QFETCH(QStringList, values);
    QFETCH(int, closeness);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, ignoreWhitespace);
    QFETCH(QList<int>, marked);
    QFETCH(QString, info);
    const Dataset input = tableOf(QStringList{"name"} + values);
    // Columns are numbered from 1 here, so {1} is "name".
    ExploreDuplicatesDialog dialog(nullptr, &input, {1}, closeness, caseSensitive, ignoreWhitespace, false);
    // Closeness 100 opens the dialog on exact matching, index 0; anything lower opens it on fuzzy
    // matching, index 1.
    QCOMPARE(child<QComboBox>(dialog, "m_matchComboBox")->currentIndex(), closeness == 100 ? 0 : 1);
    // The run is complete when onRun() returns, so the result is read without waiting.
    dialog.onRun();
    const Dataset &result = dialog.resultDataset();
    // The one input column comes first, followed by the five added ones.
    QCOMPARE(result.columnCount(), 6);
    QCOMPARE(result.columnNames().mid(1), QStringList({"Group", "Row", "Closeness", "Duplicate", "Duplicates"}));
    const DataTableModel *model = child<DataTableView>(dialog, "m_tableView")->dataModel();
    QList<int> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        // A row without a background yields a default brush, whose colour is black, so it is not
        // taken for marked.
        if (model->data(model->index(row, 0), Qt::BackgroundRole).value<QBrush>().color() == QColor(0xff, 0xc6, 0xc6))
            rows.append(row);
    }
    QCOMPARE(rows, marked);
    // The time differs from run to run, so the text is compared only up to " in ".
    QVERIFY(child<QLabel>(dialog, "m_infoLabel")->text().startsWith(info + QStringLiteral(" in &lt;0.1 seconds"))
            || child<QLabel>(dialog, "m_infoLabel")->text().startsWith(info + QStringLiteral(" in ")));
    QVERIFY(child<QToolButton>(dialog, "m_runToolButton")->isEnabled());
    QVERIFY(!child<QToolButton>(dialog, "m_stopToolButton")->isEnabled());
}

void TestExplorers::duplicateSummaries()
{
    const Dataset input = tableOf({"name", "anna", "anne", "bob", "anna", "carl"});
    // From 60 upwards, "anna" gathers the second "anna" at 100% and "anne" at 75%, as three of
    // four letters agree. "bob" and "carl" remain alone.
    ExploreDuplicatesDialog fuzzy(nullptr, &input, {1}, 60, false, false, false);
    fuzzy.onRun();
    const auto *closeness = child<QTableWidget>(fuzzy, "m_percentageTableWidget");
    // One row per percent from 100 down to 60 makes 41 rows, so row 25 stands for 75%.
    QCOMPARE(closeness->rowCount(), 41);
    QCOMPARE(closeness->item(0, 0)->text(), QStringLiteral("100%"));
    QCOMPARE(closeness->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(closeness->item(25, 0)->text(), QStringLiteral("75%"));
    QCOMPARE(closeness->item(25, 1)->text(), QStringLiteral("1"));
    QCOMPARE(closeness->item(25, 1)->toolTip(), QStringLiteral("1 duplicate row matched with 75% closeness."));
    // The count cell also carries a share: 0.5, with one of the two duplicates at 100%.
    QCOMPARE(closeness->item(0, 1)->data(Qt::UserRole + 1).toDouble(), 0.5);
    // Largest number of duplicates at the top, 0 at the bottom.
    const auto *matches = child<QTableWidget>(fuzzy, "m_matchesTableWidget");
    // The numbers run down without gaps. One row has 2 duplicates, none has 1, and two have 0, so
    // the middle line stays with a count of 0.
    QCOMPARE(columnTexts(matches, 0), QStringList({"2", "1", "0"}));
    QCOMPARE(columnTexts(matches, 1), QStringList({"1", "0", "2"}));
    QCOMPARE(matches->item(2, 1)->toolTip(), QStringLiteral("2 non-duplicate rows with 0 duplicates."));

    ExploreDuplicatesDialog exact(nullptr, &input, {1}, 100, false, false, false);
    exact.onRun();
    // Exact matching leaves 100% as the single possible closeness.
    QCOMPARE(child<QTableWidget>(exact, "m_percentageTableWidget")->rowCount(), 1);
    // Row 1 is the second "anna". Column 3 is Closeness, after name, Group and Row, and holds the
    // bare number without a percent sign.
    QCOMPARE(exact.resultDataset().cell(DataIndex(1), DataIndex(3)), QStringLiteral("100"));
}

void TestExplorers::duplicateControls()
{
    const Dataset input = tableOf({"name|city", "a|x", "b|y", "a|z"});
    ExploreDuplicatesDialog dialog(nullptr, &input, {1}, 100, false, false, false);
    auto *columns = child<MultipleColumnsWidget>(dialog, "m_columnsListWidget");
    // There is nothing to step through before the first run.
    QVERIFY(!child<QToolButton>(dialog, "m_nextToolButton")->isEnabled());
    // The closeness shows only for fuzzy matching, starting at 80.
    QVERIFY(child<QSpinBox>(dialog, "m_fuzzySpinBox")->isHidden());
    // The dialog was opened with 100, yet the hidden spin box holds 80, ready for a switch to
    // fuzzy matching.
    QCOMPARE(dialog.spinBoxValue(), 80);
    child<QComboBox>(dialog, "m_matchComboBox")->setCurrentIndex(1);
    QVERIFY(!child<QSpinBox>(dialog, "m_fuzzySpinBox")->isHidden());
    child<QComboBox>(dialog, "m_matchComboBox")->setCurrentIndex(0);

    // Without a checked column there is nothing to compare, so Run is disabled until one is
    // checked again.
    columns->setCheckedColumns({});
    QVERIFY(!child<QToolButton>(dialog, "m_runToolButton")->isEnabled());
    columns->setCheckedColumns({1});
    QVERIFY(child<QToolButton>(dialog, "m_runToolButton")->isEnabled());
    dialog.onRun();

    auto *view = child<DataTableView>(dialog, "m_tableView");
    child<QCheckBox>(dialog, "m_hideUncheckedColsCheckBox")->setChecked(true);
    // View columns count from 0, so 1 is "city", the unchecked input column. "name" at 0 and the
    // added "Group" at 2 must stay.
    QVERIFY(view->isColumnHidden(1));
    QVERIFY(!view->isColumnHidden(0) && !view->isColumnHidden(2));
    // Hides rows that have no duplicates at all. The first "a" is not a duplicate itself but has
    // one, so it stays.
    child<QCheckBox>(dialog, "m_hideNonDupeRowsCheckBox")->setChecked(true);
    // Rows a (1 duplicate), a (the duplicate), b (0 duplicates).
    QVERIFY(!view->isRowHidden(0) && !view->isRowHidden(1));
    QVERIFY(view->isRowHidden(2));
    // Steps to the marked duplicate at row 1, not to the first row of the group.
    child<QToolButton>(dialog, "m_nextToolButton")->click();
    QCOMPARE(view->currentIndex().row(), 1);

    // The accessors read the controls as they are now, without another run.
    child<QCheckBox>(dialog, "m_caseSensitiveCheckBox")->setChecked(true);
    QCOMPARE(dialog.checkedColumns(), QList<int>({1}));
    QCOMPARE(dialog.matchType(), 0);
    QVERIFY(dialog.caseSensitive());
    QVERIFY(!dialog.ignoreWhitespace() && !dialog.ignorePunctuation());
}

void TestExplorers::duplicateColumnPicker_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QList<int>>("checked");
    // The label counts all four columns, including those the filter hides.
    QTest::addColumn<QString>("count");
    QTest::newRow("all") << "" << true << QList<int>{1, 2, 3, 4} << "4 of 4 columns selected";
    // "co" leaves just "country" on show. "name" was checked from the start and stays checked
    // while hidden, which makes two.
    QTest::newRow("all of the filtered") << "co" << true << QList<int>{1, 3} << "2 of 4 columns selected";
    QTest::newRow("none") << "" << false << QList<int>{} << "0 of 4 columns selected";
    // The capital "C" still finds "city" and "country", so the filter ignores case. Both are
    // unchecked, and the hidden "name" keeps its check.
    QTest::newRow("none of the filtered keeps the hidden") << "C" << false << QList<int>{1}
                                                           << "1 of 4 columns selected";
}

// The column picker filters the names and checks or unchecks the ones shown.
void TestExplorers::duplicateColumnPicker()
{
    QFETCH(QString, filter);
    QFETCH(bool, selectAll);
    QFETCH(QList<int>, checked);
    QFETCH(QString, count);
    const Dataset input = tableOf({"name|city|country|notes", "a|x|y|z"});
    ExploreDuplicatesDialog dialog(nullptr, &input, {1}, 100, false, false, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testWaitMs));
    auto *picker = child<MultipleColumnsWidget>(dialog, "m_columnsListWidget");
    QVERIFY(picker);
    auto *countLabel = picker->findChild<QLabel *>();
    QCOMPARE(countLabel->text(), QStringLiteral("1 of 4 columns selected"));
    auto *filterEdit = picker->findChild<DelayedFilterEdit *>();
    QTest::keyClicks(filterEdit, filter);
    // Applies the typed filter at once. Without it the button could be clicked while the whole
    // list is still shown.
    filterEdit->flushPendingChange();
    const QList<QToolButton *> buttons = picker->findChildren<QToolButton *>();
    // The buttons are told apart by their place in the search: 0 checks, 1 unchecks.
    // findChildren() is recursive, so another tool button found ahead of them would shift both.
    buttons.at(selectAll ? 0 : 1)->click();
    QCOMPARE(dialog.checkedColumns(), checked);
    QCOMPARE(countLabel->text(), count);
    // Run follows the picker, so it is disabled when no column is left checked.
    QCOMPARE(child<QToolButton>(dialog, "m_runToolButton")->isEnabled(), !checked.isEmpty());
}

void TestExplorers::keysFound_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<bool>("caseSensitive");
    // The entry of the filter combo: 0 lists all keys, 1 the matching and 2 the non-matching ones.
    QTest::addColumn<int>("show");
    // The two expected columns run in parallel: equal positions are one table row, and "" means
    // that side has no such key.
    QTest::addColumn<QStringList>("keysTop");
    QTest::addColumn<QStringList>("keysBottom");
    // With case ignored, both sides show the key in lower case, so the top's "ABC" appears as
    // "abc".
    QTest::newRow("case ignored") << QStringList{"ABC"} << QStringList{"abc"} << false << 0 << QStringList{"abc"}
                                  << QStringList{"abc"};
    // "ABC" sorts before "abc", so the bottom's key takes the first row and the top's the second,
    // each with an empty partner.
    QTest::newRow("case counts, upper first") << QStringList{"abc"} << QStringList{"ABC"} << true << 0
                                              << QStringList{"", "abc"} << QStringList{"ABC", ""};
    // Three equal keys share one row, and the count is added only on the side that repeats the
    // key.
    QTest::newRow("repeated key shows its count") << QStringList{"k", "k", "k"} << QStringList{"k"} << true << 0
                                                  << QStringList{"k (3)"} << QStringList{"k"};
    QTest::newRow("only matching") << QStringList{"a", "b"} << QStringList{"b", "c"} << true << 1
                                   << QStringList{"b"} << QStringList{"b"};
    // "b" is on both sides and drops out, leaving "a" for the top and "c" for the bottom.
    QTest::newRow("only non-matching") << QStringList{"a", "b"} << QStringList{"b", "c"} << true << 2
                                       << QStringList{"a", ""} << QStringList{"", "c"};
    // An empty value is a key like any other and matches. Its label sets it apart from a side that
    // lacks the key.
    QTest::newRow("empty keys listed as (empty)") << QStringList{""} << QStringList{""} << true << 0
                                                  << QStringList{"(empty)"} << QStringList{"(empty)"};
}

void TestExplorers::keysFound()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(bool, caseSensitive);
    QFETCH(int, show);
    QFETCH(QStringList, keysTop);
    QFETCH(QStringList, keysBottom);
    // Must be set before the dialog is built, as the lists are read right after construction with
    // no further step.
    settings()->setExploreKeysWindowIndex(show);
    const auto topItem = itemWith(QStringList{"key"} + top, 1);
    const auto bottomItem = itemWith(QStringList{"key"} + bottom, 2);
    ExploreKeysDialog dialog(nullptr, topItem.get(), 1, bottomItem.get(), 1, caseSensitive);
    const auto *keys = child<QTableWidget>(dialog, "m_keysTableWidget");
    QCOMPARE(columnTexts(keys, 0), keysTop);
    QCOMPARE(columnTexts(keys, 1), keysBottom);
    for (int row = 0; row < keys->rowCount(); ++row) {
        const QTableWidgetItem *left = keys->item(row, 0);
        const QTableWidgetItem *right = keys->item(row, 1);
        // One-sided keys are pink.
        QCOMPARE(isPink(left), left && !right);
        QCOMPARE(isPink(right), right && !left);
    }
}

void TestExplorers::keyTablesAndLabels()
{
    // The top holds key 1 three times, key 2 once and key 3 ten times. The bottom holds 1 once and
    // 4 twice.
    const auto top = itemWith({"id", "1", "1", "1", "2", "3", "3", "3", "3", "3", "3", "3", "3", "3", "3"}, 1);
    const auto bottom = itemWith({"ref", "1", "4", "4"}, 2);
    ExploreKeysDialog dialog(nullptr, top.get(), 1, bottom.get(), 1, true);
    // Key 1 is shared, 2 and 3 are top only, and 4 is bottom only.
    QCOMPARE(child<QLabel>(dialog, "m_keyResultsLabel")->text(),
             QStringLiteral("1 key(s) in both, <span style=\"color: #aa0000;\">2</span> top only, "
                            "<span style=\"color: #aa0000;\">1</span> bottom only"));
    // Rows are counted here, not keys: one row with 2 and ten with 3 make 11 in the top, and the
    // two rows with 4 make 2 in the bottom.
    QCOMPARE(child<QLabel>(dialog, "m_rowResultsLabel")->text(),
             QStringLiteral("<span style=\"color: #aa0000;\">11</span> non-matching row(s) in top, "
                            "<span style=\"color: #aa0000;\">2</span> non-matching row(s) in bottom"));
    // Counts sort as numbers: 10 above 3.
    const auto *topDuplicates = child<QTableWidget>(dialog, "m_topDuplicatesTableWidget");
    // Key 2 occurs once and is not listed. As texts, "3" would come before "10" in descending
    // order and put key 1 first.
    QCOMPARE(columnTexts(topDuplicates, 0), QStringList({"3", "1"}));
    QCOMPARE(columnTexts(topDuplicates, 1), QStringList({"10", "3"}));
    // Key 3 has no partner in the bottom and is pink; key 1 has one and is not.
    QVERIFY(isPink(topDuplicates->item(0, 0)));
    QVERIFY(!isPink(topDuplicates->item(1, 1)));
    // Zero stays plain text, while the non-zero counts of unmatched keys and rows above are
    // wrapped in red.
    QCOMPARE(ExploreKeysDialog::keyCountText(0), QStringLiteral("0"));

    child<QCheckBox>(dialog, "m_duplicatesCheckBox")->setChecked(false);
    QVERIFY(topDuplicates->isHidden());
    // Entry 0 means no column is chosen, so the key list empties and both result labels disappear.
    child<QComboBox>(dialog, "m_topColComboBox")->setCurrentIndex(0);
    QCOMPARE(child<QTableWidget>(dialog, "m_keysTableWidget")->rowCount(), 0);
    QVERIFY(child<QLabel>(dialog, "m_keyResultsLabel")->isHidden());
    QVERIFY(child<QLabel>(dialog, "m_rowResultsLabel")->isHidden());
}

void TestExplorers::keyChoicesReadBack()
{
    const auto top = itemWith({"a|b", "1|2"}, 1);
    const auto bottom = itemWith({"c|d|e", "1|2|3"}, 2);
    {
        // The bottom has three columns, so the requested 9 falls back to 0, no choice. The inner
        // block ends the dialog's life before the setting is read.
        ExploreKeysDialog dialog(nullptr, top.get(), 2, bottom.get(), 9, false);
        QCOMPARE(dialog.topKeyColumn(), 2);
        QCOMPARE(dialog.bottomKeyColumn(), 0);
        child<QComboBox>(dialog, "m_bottomColComboBox")->setCurrentIndex(3);
        child<QCheckBox>(dialog, "m_caseSensitiveCheckBox")->setChecked(true);
        child<QComboBox>(dialog, "m_showMatchesComboBox")->setCurrentIndex(2);
        QCOMPARE(dialog.bottomKeyColumn(), 3);
        QVERIFY(dialog.caseSensitive());
    }
    // The filter choice must have reached the settings by the time the dialog is destroyed.
    QCOMPARE(settings()->exploreKeysWindowIndex(), 2);
}

// The key pickers frame "<None selected>", show sample values under each
// column and ignore the wheel until they have the focus.
void TestExplorers::keyPickersMarkMissingChoice()
{
    const auto top = itemWith({"id|name", "1|Anna", "2|Bob"}, 1);
    const auto bottom = itemWith({"ref", "1", "4"}, 2);
    // The top starts without a choice and the bottom with its first column, so the two pickers
    // show both cases side by side.
    ExploreKeysDialog dialog(nullptr, top.get(), 0, bottom.get(), 1, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testWaitMs));
    auto *topKeys = child<QComboBox>(dialog, "m_topColComboBox");
    auto *bottomKeys = child<QComboBox>(dialog, "m_bottomColComboBox");
    QCOMPARE(topKeys->itemText(0), QStringLiteral("<None selected>"));
    QVERIFY(showsAttentionFrame(topKeys));
    QVERIFY(!showsAttentionFrame(bottomKeys));
    // Entry 0 is taken by "<None selected>", so column "name" is entry 2 in the combo but position
    // 1 in the list of sample texts.
    QCOMPARE(topKeys->itemData(2, Qt::UserRole).toString(), top->dataset().valuesText(3, 20).at(1));
    QCOMPARE(bottomKeys->itemData(1, Qt::UserRole).toString(), bottom->dataset().valuesText(3, 20).at(0));
    QVERIFY(!wheelTurnsCombo(topKeys));
    QVERIFY(!wheelTurnsCombo(bottomKeys));
    QCOMPARE(dialog.topKeyColumn(), 0);

    topKeys->setCurrentIndex(1);
    QVERIFY(!showsAttentionFrame(topKeys));
    // The choice takes effect at once: of the ids 1 and 2, only 1 also occurs in the bottom.
    QVERIFY(child<QLabel>(dialog, "m_keyResultsLabel")->text().startsWith(QLatin1String("1 key(s) in both")));
}

// What the item panel hands over and gets back: 0-based columns there, 1-based here.
void TestExplorers::panelHooks()
{
    // Has to come before the hooks are used, as it is what fills PanelViews::installed().
    installPanelWindows();
    const PanelViews &views = PanelViews::installed();
    QVERIFY(views.showColumnFrequencies && views.exploreDuplicates && views.exploreKeys);
    const Dataset input = tableOf({"a|b|c", "1|2|3"});
    DuplicatesChoice choice;
    choice.columns = {2};
    // Below 100, so the dialog opens on fuzzy matching, and the match type comes back as 1.
    choice.closeness = 70;
    QList<int> shownChecked;
    {
        // The watcher must exist before the hook is called, because its callback works on the
        // dialog while exploreDuplicates() is still running. The block ends it before the second
        // watcher starts.
        ModalWatcher watcher([&shownChecked](QWidget *window) {
            auto *dialog = qobject_cast<ExploreDuplicatesDialog *>(window);
            shownChecked = dialog->checkedColumns();
            dialog->findChild<MultipleColumnsWidget *>()->setCheckedColumns({1, 3});
            dialog->findChild<QCheckBox *>(QStringLiteral("m_ignoreSpacesCheckBox"))->setChecked(true);
            dialog->accept();
        });
        QVERIFY(views.exploreDuplicates(nullptr, input, choice));
    }
    // Column 2 of the panel is column 3 in the dialog. On the way back, the checked {1, 3} become
    // {0, 2}.
    QCOMPARE(shownChecked, QList<int>({3}));
    QCOMPARE(choice.columns, QList<int>({0, 2}));
    QCOMPARE(choice.matchType, 1);
    QCOMPARE(choice.closeness, 70);
    QVERIFY(choice.ignoreSpaces && !choice.caseSensitive);

    const auto top = itemWith({"k", "1"}, 1);
    const auto bottom = itemWith({"k", "1"}, 2);
    KeysChoice keys;
    keys.topKeyColumn = 1;
    // Without a callback the watcher cancels the window and notes its class name. The hook then
    // returns false and leaves the choice as it was.
    ModalWatcher cancel;
    QVERIFY(!views.exploreKeys(nullptr, top.get(), bottom.get(), keys));
    QCOMPARE(cancel.opened, QStringList({"ExploreKeysDialog"}));
    QCOMPARE(keys.topKeyColumn, 1);
}

DARTFOLD_TEST_APPLESS_MAIN(TestExplorers)
#include "tst_explorers.moc"
