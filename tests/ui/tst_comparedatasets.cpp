// The dataset comparison window: alignment by row number and by key, the
// recorded differences and their counts, the show filter, navigation,
// swapping, stopping, and the overview strip beside it.
#include <QtTest>

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "ui/views/comparedatasetsdialog.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"
#include "ui/views/diffsoverview.h"
#include "ui/views/workstopper.h"
#include "modalwatcher.h"
#include "parameterfixtures.h"
#include "viewtables.h"
#include "testwaits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Makes an input node that holds its own dataset and is already up to date. The dialog puts nodes
// on its sides by position, so `x` decides which one goes left.
std::unique_ptr<FakeInputNode> itemWith(const Dataset &dataset, double x, int id)
{
    auto node = std::make_unique<FakeInputNode>(QStringLiteral("/data/in%1.csv").arg(id), id);
    node->dataset() = dataset;
    node->setPos(x, 0);
    node->setState(int(ItemStatus::UpToDate), false);
    return node;
}

// One key column "k" and one value column "v" that repeats the key.
Dataset keyed(const QStringList &keys)
{
    // The value is the key in lower case. Keys "abc" and "ABC" therefore share the value "abc",
    // and such a pair differs in its key cell alone.
    QStringList lines{"k|v"};
    for (const QString &key : keys)
        lines.append(key + QLatin1Char('|') + key.toLower());
    return tableOf(lines);
}

// Writes each aligned row as the left key, a bar and the right key. A filler row reads as empty:
// "A|" is a left row without a partner, "|B" a right one. Both sides are expected to have the same
// number of rows.
QStringList alignedPairs(const CompareDatasetsDialog &dialog)
{
    QStringList pairs;
    const Dataset &left = dialog.leftAligned();
    const Dataset &right = dialog.rightAligned();
    for (int row = 0; row < left.rowCount(); ++row)
        pairs.append(left.cell(DataIndex(row), DataIndex(0)) + QLatin1Char('|')
                     + right.cell(DataIndex(row), DataIndex(0)));
    return pairs;
}

// Reaches the dialog's widgets by their object names. An unknown name or a wrong type gives null.
template<typename T>
T *child(const QDialog &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}

// Switches to comparing by key and picks both keys. Entry 0 of a picker is "<None selected>", so
// column n is entry n + 1 and the default 1 means the first column.
void compareByKeys(CompareDatasetsDialog &dialog, int leftKey = 1, int rightKey = 1)
{
    child<QComboBox>(dialog, "m_compareByComboBox")->setCurrentIndex(1);
    child<QComboBox>(dialog, "m_leftKeyComboBox")->setCurrentIndex(leftKey);
    child<QComboBox>(dialog, "m_rightKeyComboBox")->setCurrentIndex(rightKey);
}

// Runs an action when the watched widget is hidden.
class HideHook : public QObject
{
public:
    // As an event filter it runs the action before the watched widget handles its own hide event.
    HideHook(QWidget *watched, std::function<void()> action) : m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_action();
        // The base class lets the event through, so the widget is still hidden as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Filtering hides rows in the view and leaves them in the model, so the model's row count covers
// hidden rows too.
QList<int> hiddenRows(const DataTableView *view)
{
    QList<int> rows;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->isRowHidden(row))
            rows.append(row);
    }
    return rows;
}

} // namespace

class TestCompareDatasets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rowNumbersFillTheShorterSide();
    void extraColumnMakesEveryRowDiffer();
    void keyAlignment_data();
    void keyAlignment();
    void versionsOfAFile();
    void showFilter();
    void nothingShownLeavesNothingToScroll();
    void navigation();
    void swapAndOptionsKept();
    void keyPickersMarkMissingChoice();
    void stoppedComparisonSaysSo();
    void destroyedWhileShown();
    void overviewStrip();
    void shownWindowRepaints();

private:
    TestApplication m_application;
};

// Runs before every test. The dialog keeps its options in the settings, so without this one test's
// choices would open the next test's dialog.
void TestCompareDatasets::init()
{
    Settings *store = settings();
    store->setCompareDataByIndex(0);
    store->setCompareDataShowIndex(0);
    store->setCompareDataCaseSensitive(true);
    store->setCompareDataSortByKey(false);
    // The test of a stopped comparison sets this to 0. Here it goes back.
    WorkStopper::setPauseInterval(200);
}

// With 3 rows against 5, the left side is filled up to 5, and the two filler rows count as the
// differences.
void TestCompareDatasets::rowNumbersFillTheShorterSide()
{
    const auto left = itemWith(tableOf({"a|b", "1|x", "2|y", "3|z"}), 0, 1);
    const auto right = itemWith(tableOf({"a|b", "1|x", "2|y", "3|z", "4|u", "5|v"}), 100, 2);
    // The item further left goes left, whatever the order of the list.
    CompareDatasetsDialog dialog(nullptr, {right.get(), left.get()});
    QCOMPARE(dialog.leftNode(), left.get());
    QCOMPARE(dialog.leftAligned().rowCount(), 5);
    QCOMPARE(dialog.rowDifferences(), 2);
    // Filler rows mark every header, whatever the names.
    QCOMPARE(dialog.headerDifferences(), 2);
    QCOMPARE(child<QLabel>(dialog, "m_numRowDifferencesLabel")->text(), QStringLiteral("2"));
    const DataTableModel *leftModel = child<DataTableView>(dialog, "m_leftDataTableView")->dataModel();
    QVERIFY(!leftModel->rowHasDifferences(2));
    // Rows 3 and 4 exist on the right alone. They are marked on the left as well, where their
    // cells get a hatched background.
    QVERIFY(leftModel->rowHasDifferences(3) && leftModel->rowHasDifferences(4));
    QCOMPARE(leftModel->data(leftModel->index(3, 0), Qt::BackgroundRole).value<QBrush>().style(), Qt::BDiagPattern);
    QCOMPARE(leftModel->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
             settings()->changedDataColor());
}

// Column "b" has no counterpart on the left, so both rows differ although the values of "a" are
// equal, and one header is marked.
void TestCompareDatasets::extraColumnMakesEveryRowDiffer()
{
    const auto left = itemWith(tableOf({"a", "1", "2"}), 0, 1);
    const auto right = itemWith(tableOf({"a|b", "1|x", "2|y"}), 100, 2);
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    QCOMPARE(dialog.rowDifferences(), 2);
    QCOMPARE(dialog.headerDifferences(), 1);
    const DataTableModel *rightModel = child<DataTableView>(dialog, "m_rightDataTableView")->dataModel();
    QVERIFY(rightModel->rowHasDifferences(0));
    // The left side has nothing to mark: its navigation passes the rows by.
    QVERIFY(!child<DataTableView>(dialog, "m_leftDataTableView")->dataModel()->rowHasDifferences(0));
}

void TestCompareDatasets::keyAlignment_data()
{
    QTest::addColumn<QStringList>("leftKeys");
    QTest::addColumn<QStringList>("rightKeys");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("sortByKey");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<int>("differences");
    // The first "A" takes the only "A" on the right and the first "B" the first "B". The second
    // "A" and the right side's second "B" stay alone, which makes two differences.
    QTest::newRow("repeated keys pair in order") << QStringList{"A", "A", "B"} << QStringList{"A", "B", "B"} << true
                                                 << false << QStringList{"A|A", "A|", "B|B", "|B"} << 2;
    // The case option decides which rows are lined up. The key cells "abc" and "ABC" are still
    // recorded as different.
    QTest::newRow("keys match without case, cells still differ")
        << QStringList{"abc"} << QStringList{"ABC"} << false << false << QStringList{"abc|ABC"} << 1;
    QTest::newRow("keys differ with case") << QStringList{"abc"} << QStringList{"ABC"} << true << false
                                           << QStringList{"abc|", "|ABC"} << 2;
    // Without sorting, the left order leads: "b", then "a" with its partner. "c" is added at the
    // end.
    QTest::newRow("right-only keys follow the left ones") << QStringList{"b", "a"} << QStringList{"c", "a"} << true
                                                          << false << QStringList{"b|", "a|a", "|c"} << 2;
    // As text "10" would come before "9". Keys that aren't numbers follow the numbers.
    QTest::newRow("numbers sort by value") << QStringList{"10", "x", "9"} << QStringList{"x"} << true << true
                                           << QStringList{"9|", "10|", "x|x"} << 2;
    // An empty key is a key like any other. The two rows form one equal pair, not two rows with
    // fillers.
    QTest::newRow("empty keys pair") << QStringList{""} << QStringList{""} << true << false << QStringList{"|"} << 0;
}

// The case and sort options go through the settings and are set before the dialog is built. The
// keys are then chosen in its pickers.
void TestCompareDatasets::keyAlignment()
{
    QFETCH(QStringList, leftKeys);
    QFETCH(QStringList, rightKeys);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, sortByKey);
    QFETCH(QStringList, pairs);
    QFETCH(int, differences);
    settings()->setCompareDataCaseSensitive(caseSensitive);
    settings()->setCompareDataSortByKey(sortByKey);
    const auto left = itemWith(keyed(leftKeys), 0, 1);
    const auto right = itemWith(keyed(rightKeys), 100, 2);
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    // Until both keys are chosen there is nothing to line up.
    child<QComboBox>(dialog, "m_compareByComboBox")->setCurrentIndex(1);
    QCOMPARE(dialog.leftAligned().rowCount(), 0);
    QCOMPARE(dialog.rowDifferences(), 0);
    compareByKeys(dialog);
    QCOMPARE(alignedPairs(dialog), pairs);
    QCOMPARE(dialog.rowDifferences(), differences);
}

// The same file before and after an edit: one row removed, one added, one cell changed.
void TestCompareDatasets::versionsOfAFile()
{
    // Row 3 is removed, row 5 is added, and Bob's amount goes from 20 to 25.
    const auto before = itemWith(tableOf({"id|name|amount", "1|Ann|10", "2|Bob|20", "3|Cid|30", "4|Dan|40"}), 0, 1);
    const auto after = itemWith(tableOf({"id|name|amount", "1|Ann|10", "2|Bob|25", "4|Dan|40", "5|Eve|50"}), 100, 2);
    CompareDatasetsDialog dialog(nullptr, {before.get(), after.get()});
    // By row number everything after the removed row moves.
    QCOMPARE(dialog.rowDifferences(), 3);
    // The count stays 3 but for other reasons: one changed row, one removed and one added, where
    // by row number Dan was compared with Cid and Eve with Dan. That is why the pairs are checked
    // too.
    compareByKeys(dialog);
    QCOMPARE(alignedPairs(dialog), QStringList({"1|1", "2|2", "3|", "4|4", "|5"}));
    QCOMPARE(dialog.rowDifferences(), 3);
    // Only "amount" has a changed cell, but the filler rows mark all three headers.
    QCOMPARE(dialog.headerDifferences(), 3);
    const DataTableModel *leftModel = child<DataTableView>(dialog, "m_leftDataTableView")->dataModel();
    QList<int> differing;
    for (int row = 0; row < leftModel->rowCount(); ++row) {
        if (leftModel->rowHasDifferences(row))
            differing.append(row);
    }
    // Indexes into the aligned rows, not into either file: Bob at 1, the removed row at 2, the
    // added one at 4.
    QCOMPARE(differing, QList<int>({1, 2, 4}));
    // A changed cell is filled solid, unlike the hatched filler rows. Bob's name, in the same row,
    // gets no background.
    QCOMPARE(leftModel->data(leftModel->index(1, 2), Qt::BackgroundRole).value<QBrush>().style(), Qt::SolidPattern);
    QVERIFY(!leftModel->data(leftModel->index(1, 1), Qt::BackgroundRole).isValid());
}

void TestCompareDatasets::showFilter()
{
    const auto left = itemWith(tableOf({"a", "1", "2", "3"}), 0, 1);
    const auto right = itemWith(tableOf({"a", "1", "x", "3"}), 100, 2);
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    auto *leftView = child<DataTableView>(dialog, "m_leftDataTableView");
    auto *rightView = child<DataTableView>(dialog, "m_rightDataTableView");
    auto *strip = child<DiffsOverview>(dialog, "m_diffsOverview");
    // The dialog isn't shown in this test, so isVisible() would be false for all its widgets.
    // isHidden() tells what was hidden on purpose.
    QVERIFY(!strip->isHidden());
    // Entry 1 shows matching rows only. With no difference left in view, the strip and the button
    // to the next difference have nothing to offer.
    child<QComboBox>(dialog, "m_showComboBox")->setCurrentIndex(1);
    QCOMPARE(hiddenRows(leftView), QList<int>({1}));
    QCOMPARE(hiddenRows(rightView), QList<int>({1}));
    QVERIFY(strip->isHidden());
    QVERIFY(!child<QToolButton>(dialog, "m_scrollNextDiffButton")->isEnabled());
    // Entry 2 shows only rows that differ, so the equal rows 0 and 2 go and stepping through
    // differences works again.
    child<QComboBox>(dialog, "m_showComboBox")->setCurrentIndex(2);
    QCOMPARE(hiddenRows(leftView), QList<int>({0, 2}));
    QVERIFY(child<QToolButton>(dialog, "m_scrollNextDiffButton")->isEnabled());
    child<QComboBox>(dialog, "m_showComboBox")->setCurrentIndex(0);
    QVERIFY(hiddenRows(leftView).isEmpty());
}

// Every pair differs, as in "0" against "x0", so showing only matches hides all 200 rows.
void TestCompareDatasets::nothingShownLeavesNothingToScroll()
{
    QStringList leftLines{"a"};
    QStringList rightLines{"a"};
    for (int row = 0; row < 200; ++row) {
        leftLines.append(QString::number(row));
        rightLines.append(QStringLiteral("x%1").arg(row));
    }
    const auto left = itemWith(tableOf(leftLines), 0, 1);
    const auto right = itemWith(tableOf(rightLines), 100, 2);
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testWaitMs));
    auto *top = child<QToolButton>(dialog, "m_scrollTopButton");
    auto *bottom = child<QToolButton>(dialog, "m_scrollBottomButton");
    // The scroll range comes with the layout of the shown window, so the button's state is waited
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(bottom->isEnabled(), testWaitMs);
    // Only matches, and no row matches.
    child<QComboBox>(dialog, "m_showComboBox")->setCurrentIndex(1);
    QCOMPARE(hiddenRows(child<DataTableView>(dialog, "m_leftDataTableView")).size(), 200);
    QTRY_VERIFY_WITH_TIMEOUT(!bottom->isEnabled(), testWaitMs);
    QVERIFY(!top->isEnabled());
}

// The differing cells are (0,1), (2,0) and (2,1). The cell buttons visit them in that order, row
// by row and left to right.
void TestCompareDatasets::navigation()
{
    const auto left = itemWith(tableOf({"a|b", "1|1", "2|2", "3|3", "4|4"}), 0, 1);
    const auto right = itemWith(tableOf({"a|b", "1|x", "2|2", "y|y", "4|4"}), 100, 2);
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    auto *view = child<DataTableView>(dialog, "m_leftDataTableView");
    auto *next = child<QToolButton>(dialog, "m_scrollNextDiffButton");
    auto *previous = child<QToolButton>(dialog, "m_scrollPrevDiffButton");
    next->click();
    QCOMPARE(view->currentIndex(), view->model()->index(0, 1));
    next->click();
    QCOMPARE(view->currentIndex(), view->model()->index(2, 0));
    next->click();
    QCOMPARE(view->currentIndex(), view->model()->index(2, 1));
    // The last difference is reached, so the button goes off instead of starting over.
    QVERIFY(!next->isEnabled());
    // The row button goes from row 2 straight to row 0, passing (2,0), and lands on the first
    // differing cell there.
    child<QToolButton>(dialog, "m_scrollPrevDiffRowButton")->click();
    QCOMPARE(view->currentIndex(), view->model()->index(0, 1));
    QVERIFY(!child<QToolButton>(dialog, "m_scrollPrevDiffRowButton")->isEnabled());
    // Cell (0,1) is the first difference, so there is nothing before it for either button.
    QVERIFY(!previous->isEnabled());
}

// Both keys are the column "a", second on the right side. The keys match, but cells are compared
// by position, 1 with 2 and 2 with 1, so the one aligned row differs.
void TestCompareDatasets::swapAndOptionsKept()
{
    const auto left = itemWith(tableOf({"a|b", "1|2"}), 0, 1);
    const auto right = itemWith(tableOf({"c|a", "2|1"}), 100, 2);
    {
        CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
        compareByKeys(dialog, 1, 2);
        QCOMPARE(dialog.rowDifferences(), 1);
        child<QToolButton>(dialog, "m_swapButton")->click();
        QCOMPARE(dialog.leftNode(), right.get());
        QCOMPARE(child<QLabel>(dialog, "m_leftItemLabel")->text(), QStringLiteral("'in.csv', Id=2, 2 cols x 1 row"));
        // Each key choice moves with its node to the other side.
        QCOMPARE(child<QComboBox>(dialog, "m_leftKeyComboBox")->currentIndex(), 2);
        QCOMPARE(child<QComboBox>(dialog, "m_rightKeyComboBox")->currentIndex(), 1);
        QCOMPARE(dialog.leftAligned().cell(DataIndex(0), DataIndex(0)), QStringLiteral("2"));
        child<QCheckBox>(dialog, "m_syncVertScrollCheckBox")->setChecked(false);
    }
    // Checked after the block has destroyed the first dialog, so its options must have reached the
    // settings by then.
    QCOMPARE(settings()->compareDataByIndex(), 1);
    QVERIFY(!settings()->compareDataSyncVert());
    CompareDatasetsDialog again(nullptr, {left.get(), right.get()});
    // The way of comparing is kept but the keys aren't, as they belong to particular datasets.
    // Without keys nothing is lined up and the count is 0.
    QCOMPARE(child<QComboBox>(again, "m_leftKeyComboBox")->currentIndex(), 0);
    QCOMPARE(again.rowDifferences(), 0);
    QCOMPARE(child<QLabel>(again, "m_numColDifferencesLabel")->text(), QStringLiteral("0"));
    // init() doesn't reset this option, so the test does it itself.
    settings()->setCompareDataSyncVert(true);
}

// The key pickers frame "<None selected>", show sample values under each
// column and ignore the wheel until they have the focus.
void TestCompareDatasets::keyPickersMarkMissingChoice()
{
    const auto left = itemWith(tableOf({"id|name", "1|Anna", "2|Bob"}), 0, 1);
    const auto right = itemWith(tableOf({"ref|name", "2|Bob", "3|Cy"}), 100, 2);
    // Opens the dialog in key mode, so the pickers are there from the start with nothing chosen.
    settings()->setCompareDataByIndex(1);
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testWaitMs));
    for (const char *name : {"m_leftKeyComboBox", "m_rightKeyComboBox"}) {
        auto *keys = child<QComboBox>(dialog, name);
        QVERIFY(keys->isVisible());
        QCOMPARE(keys->currentText(), QStringLiteral("<None selected>"));
        QVERIFY(showsAttentionFrame(keys));
        QVERIFY(!wheelTurnsCombo(keys));
    }
    auto *leftKeys = child<QComboBox>(dialog, "m_leftKeyComboBox");
    // Entry 2 is column 1, because entry 0 is taken by "<None selected>". Hence the sample text at
    // index 1.
    QCOMPARE(leftKeys->itemData(2, Qt::UserRole).toString(), left->dataset().valuesText(3, 20).at(1));
    leftKeys->setCurrentIndex(1);
    QVERIFY(!showsAttentionFrame(leftKeys));
    QVERIFY(showsAttentionFrame(child<QComboBox>(dialog, "m_rightKeyComboBox")));

    // Swapping keeps the pickers what they are, with the choices on their new sides.
    child<QToolButton>(dialog, "m_swapButton")->click();
    // The left choice is now on the right, and the left picker has none and gets the frame.
    QCOMPARE(child<QComboBox>(dialog, "m_rightKeyComboBox")->currentIndex(), 1);
    QVERIFY(showsAttentionFrame(child<QComboBox>(dialog, "m_leftKeyComboBox")));
    // The samples must follow the swap as well: the left picker now lists the columns of the node
    // that was on the right.
    QCOMPARE(child<QComboBox>(dialog, "m_leftKeyComboBox")->itemData(1, Qt::UserRole).toString(),
             right->dataset().valuesText(3, 20).at(0));
}

// Stops a long comparison partway and checks that the rows done so far form a consistent result.
void TestCompareDatasets::stoppedComparisonSaysSo()
{
    QStringList keys;
    for (int row = 0; row < 20000; ++row)
        keys.append(QString::number(row));
    const auto left = itemWith(keyed(keys), 0, 1);
    // An early change, so that a comparison stopped soon after the start has already met it.
    keys[5] = QStringLiteral("changed");
    const auto right = itemWith(keyed(keys), 100, 2);
    WorkStopper::setPauseInterval(0);
    // Must exist before the dialog, because the comparison runs while the dialog is being
    // constructed.
    StopClicker stopper;
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    QVERIFY(dialog.wasStopped());
    QVERIFY(stopper.panelPaints);
    const int compared = dialog.leftAligned().rowCount();
    // More than 5 rows means the changed row at index 5 was compared. Fewer than 20000 means the
    // work really ended early.
    QVERIFY(compared > 5 && compared < 20000);
    // Both sides end at the same row, so the rest isn't reported as missing on one of them.
    QCOMPARE(dialog.rightAligned().rowCount(), compared);
    QCOMPARE(dialog.rowDifferences(), 1);
    QVERIFY(child<QLabel>(dialog, "m_numRowDifferencesLabel")->text().contains(QLatin1String("stopped by user")));
    QCOMPARE(child<DataTableView>(dialog, "m_leftDataTableView")->model()->rowCount(), compared);

    // Over the shown window the panel is part of it, and the window still paints.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testWaitMs));
    // Changing the filter is stoppable work too, now with the window on screen.
    StopClicker again;
    child<QComboBox>(dialog, "m_showComboBox")->setCurrentIndex(2);
    QVERIFY(again.clicked && again.panelPaints);
    QVERIFY(dialog.wasStopped());
}

// The base class destructor hides the tables, whose scroll bars may then
// change their ranges: the window, half destroyed, must not hear of it.
void TestCompareDatasets::destroyedWhileShown()
{
    QStringList keys;
    for (int row = 0; row < 200; ++row)
        keys.append(QString::number(row));
    const auto left = itemWith(keyed(keys), 0, 1);
    const auto right = itemWith(keyed(keys.mid(0, 150)), 100, 2);
    auto *dialog = new CompareDatasetsDialog(nullptr, {left.get(), right.get()});
    // Small enough that 200 rows don't fit, so the scroll bar has a range.
    dialog->resize(600, 300);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog, testWaitMs));
    auto *view = child<DataTableView>(*dialog, "m_leftDataTableView");
    QPointer<QScrollBar> bar = view->verticalScrollBar();
    QPointer<QToolButton> bottom = child<QToolButton>(*dialog, "m_scrollBottomButton");
    QVERIFY(bar->maximum() > 0);
    // At the bottom the button is off. If it comes on later, the window has reacted to the scroll
    // bar's new range.
    bottom->click();
    QVERIFY(!bottom->isEnabled());
    // As a table does when it is hidden with a layout pending: the window,
    // were it told, would enable its button to scroll further.
    bool told = false;
    HideHook hook(view, [bar, bottom, &told] {
        bar->setRange(0, bar->maximum() + 10);
        told = bottom->isEnabled();
    });
    // Deleting the shown dialog hides the table, which sets off the hook in the middle of the
    // destruction.
    delete dialog;
    QVERIFY(!told);
}

// Works on the strip alone, with one difference put into the model by hand. The dataset is
// declared before the view that points to it and so outlives it.
void TestCompareDatasets::overviewStrip()
{
    Dataset rows;
    rows.setColumnCount(1);
    rows.setRowCount(100000);
    DataTableView view(nullptr);
    view.setDataset(&rows, nullptr, nullptr);
    view.dataModel()->addDifference(50000, 0);
    view.refresh();
    DiffsOverview strip(nullptr);
    strip.setView(&view);
    strip.setColor(Qt::red);
    strip.resize(30, 501);
    strip.updatePixmap();
    // On 501 pixels y runs from 0 to 500, so the middle of 100000 rows falls on 250.
    QCOMPARE(strip.rowToY(50000), 250);
    const QImage picture = strip.grab().toImage();
    QCOMPARE(QColor(picture.pixel(10, 250)), QColor(Qt::red));
    // The mark is a single pixel high, though each pixel stands for about 200 rows.
    QVERIFY(QColor(picture.pixel(10, 251)) != QColor(Qt::red));
    QVERIFY(QColor(picture.pixel(10, 249)) != QColor(Qt::red));
    QCOMPARE(strip.rowAtY(500), 99999);
    // Below the strip the last row is meant, while above it there is no row.
    QCOMPARE(strip.rowAtY(600), 99999);
    QCOMPARE(strip.rowAtY(-3), -1);
    QCOMPARE(strip.rowAtY(250), 50000);

    Dataset none;
    DataTableView empty(nullptr);
    empty.setDataset(&none, nullptr, nullptr);
    DiffsOverview idle(nullptr);
    idle.setView(&empty);
    // Without rows there is none to point at, even inside the strip.
    QCOMPARE(idle.rowAtY(10), -1);
}

void TestCompareDatasets::shownWindowRepaints()
{
    const auto left = itemWith(tableOf({"a", "1", "2"}), 0, 1);
    const auto right = itemWith(tableOf({"a", "1", "3"}), 100, 2);
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testWaitMs));
    QCOMPARE(dialog.rowDifferences(), 1);
    child<QComboBox>(dialog, "m_compareByComboBox")->setCurrentIndex(1);
    // In key mode without keys there are no rows to compare, so the difference from the first
    // comparison must be gone.
    QCOMPARE(dialog.rowDifferences(), 0);
    // Updates left switched off after a new comparison would freeze the shown window.
    QVERIFY(dialog.updatesEnabled());
    QCOMPARE(child<QLabel>(dialog, "m_numRowDifferencesLabel")->text(), QStringLiteral("0"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestCompareDatasets)
#include "tst_comparedatasets.moc"
