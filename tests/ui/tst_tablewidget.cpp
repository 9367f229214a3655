/*
 * Tests the table that row editors build on, through a small subclass whose rows carry a number
 * and a column chooser. The numbers show where each row ended up after a move or a removal, and
 * the choosers show whether cell widgets went along intact. A spy on contentChanged runs through
 * several tests: moving rows must not emit it, while a delete, a clear or a new choice in a cell
 * widget emits it once. The remaining tests cover selection, heights, the contest for the Delete
 * key and the look of an empty table.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/tablewidget.h"
#include "ui/widgets/attentioncolor.h"
#include "testwaits.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A table editor in the making: a text item and a column chooser per row, a
// hint while empty, and the keys it claims counted.
class RowsTable : public TableWidget
{
public:
    explicit RowsTable(bool acceptDeleteKeys = false) : TableWidget(nullptr, acceptDeleteKeys)
    {
        setColumnCount(2);
    }
    // Column 0 holds the row's number at filling time, so order() can tell later where each row
    // came from. The chooser starts at row % 3, so row 5 starts at index 2 and neighbouring rows
    // differ. It can be called again on a table that already has rows.
    void fill(int rows)
    {
        setRowCount(rows);
        for (int row = 0; row < rows; ++row) {
            setItem(row, 0, new QTableWidgetItem(QString::number(row)));
            setCellWidgetConnected(row, 1, {QStringLiteral("<Any>"), QStringLiteral("a"), QStringLiteral("b")},
                                   {QString(), QString(), QString()}, row % 3);
        }
    }
    QStringList order() const
    {
        QStringList texts;
        for (int row = 0; row < rowCount(); ++row)
            texts.append(item(row, 0)->text());
        return texts;
    }
    // Each range covers all columns, because selectedRows() counts a row only if it is selected in
    // full. Ranges add up after the initial clearing, so rows that lie apart, such as 0 and 3, can
    // be selected together.
    void selectRows(const QList<int> &rows)
    {
        clearSelection();
        for (int row : rows)
            setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), true);
    }

    // Counts only the presses that reach the table; a key that a window shortcut takes never gets
    // here.
    int keyPresses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keyPresses;
        TableWidget::keyPressEvent(event);
    }
    // The hint is painted after the base class so that it lies on top. It is asked for at every
    // paint, whatever the row count.
    void paintEvent(QPaintEvent *event) override
    {
        TableWidget::paintEvent(event);
        paintEmptyTable(QStringLiteral("Add rows"), true);
    }
};

// Positions are read from new to old: entry i names the starting row that is now at i. With {0, 2,
// 3, 1, 4, 5}, row 1 now holds what began as row 2.
QStringList orderOf(const QStringList &start, const QList<int> &positions)
{
    QStringList result;
    for (int position : positions)
        result.append(start.at(position));
    return result;
}

} // namespace

class TestTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void looks();
    void selectedRowsSpanEveryColumn();
    void moves_data();
    void moves();
    void canMove_data();
    void canMove();
    void removeSelected_data();
    void removeSelected();
    void deleteAndClearAreOneChange();
    void heights();
    void cellWidgets();
    void deleteKeys_data();
    void deleteKeys();
    void emptyLook();

private:
    TestApplication m_application;
};

void TestTableWidget::looks()
{
    RowsTable table;
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table.selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!table.isSortingEnabled());
    QCOMPARE(table.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    QCOMPARE(table.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    table.fill(2);
    QCOMPARE(table.rowHeight(1), 32);
    QCOMPARE(table.allRows(), (QList<int>{0, 1}));
    QCOMPARE(table.lastRow(), 1);
    // An empty table has no last row and answers -1.
    QCOMPARE(RowsTable().lastRow(), -1);
}

void TestTableWidget::selectedRowsSpanEveryColumn()
{
    RowsTable table;
    table.fill(4);
    // Selecting single items allows rows that are selected only in part, as rows 0 and 1 are
    // below; they must not count.
    table.setSelectionBehavior(QAbstractItemView::SelectItems);
    table.setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 0), true);   // one column only
    table.setRangeSelected(QTableWidgetSelectionRange(3, 0, 3, 1), true);
    // Overlaps the range before it at row 3, which must still be listed and counted once.
    table.setRangeSelected(QTableWidgetSelectionRange(2, 0, 3, 1), true);
    QCOMPARE(table.selectedRows(), (QList<int>{2, 3}));
    QCOMPARE(table.selectedRowCount(), 2);
    QVERIFY(!table.isRowSelected(0));

    // The current cell goes, the selection stays.
    table.setCurrentCell(3, 1, QItemSelectionModel::NoUpdate);
    table.clearCurrentCell();
    QVERIFY(!table.currentIndex().isValid());
    QCOMPARE(table.selectedRows(), (QList<int>{2, 3}));
}

void TestTableWidget::moves_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("two up") << true << QList<int>{2, 3} << QList<int>{0, 2, 3, 1, 4, 5} << QList<int>{1, 2};
    QTest::newRow("two down") << false << QList<int>{2, 3} << QList<int>{0, 1, 4, 2, 3, 5} << QList<int>{3, 4};
    // Row 0 has nowhere to go, so it stays and drops out of the selection, while row 3 still moves
    // to 2. A later move therefore takes only the rows that moved this time.
    QTest::newRow("apart, up, the first stays") << true << QList<int>{0, 3} << QList<int>{0, 1, 3, 2, 4, 5}
                                                << QList<int>{2};
    QTest::newRow("last down stays") << false << QList<int>{5} << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{};
}

void TestTableWidget::moves()
{
    QFETCH(bool, up);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, order);
    QFETCH(QList<int>, selectedAfter);

    RowsTable table;
    table.fill(6);
    const QStringList start = table.order();
    QList<SingleColumnFilteredWidget *> choosers;
    for (int row = 0; row < 6; ++row)
        choosers.append(qobject_cast<SingleColumnFilteredWidget *>(table.cellWidget(row, 1)));
    // Created after the filling, so only signals from the move itself are counted.
    QSignalSpy contents(&table, &TableWidget::contentChanged);
    table.selectRows(selected);
    if (up)
        table.moveSelectionUp();
    else
        table.moveSelectionDown();
    QCOMPARE(table.order(), orderOf(start, order));
    QCOMPARE(table.selectedRows(), selectedAfter);
    QCOMPARE(contents.count(), 0);

    // The cell widgets travel with their rows, state and connection kept.
    for (int row = 0; row < 6; ++row) {
        auto *chooser = qobject_cast<SingleColumnFilteredWidget *>(table.cellWidget(row, 1));
        // Comparing pointers shows that the very same widget moved, not a copy with the same
        // choice.
        QCOMPARE(chooser, choosers.at(order.at(row)));
        QCOMPARE(chooser->currentIndex(), order.at(row) % 3);
    }
    // Picks an index that differs from the current one in each data row, as setting the same index
    // emits nothing. With original row 2 the chooser goes from 2 to 1, with original row 1 from 1
    // to 2. A count of exactly one shows that the connection was neither lost nor doubled.
    qobject_cast<SingleColumnFilteredWidget *>(table.cellWidget(1, 1))->setCurrentIndex(1 + order.at(1) % 2);
    QCOMPARE(contents.count(), 1);
}

// Of four rows, row 0 can't go up and row 3 can't go down; an empty selection can do neither.
void TestTableWidget::canMove_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("canUp");
    QTest::addColumn<bool>("canDown");

    QTest::newRow("nothing") << QList<int>{} << false << false;
    QTest::newRow("first") << QList<int>{0} << false << true;
    QTest::newRow("middle") << QList<int>{1, 2} << true << true;
    QTest::newRow("last") << QList<int>{3} << true << false;
}

void TestTableWidget::canMove()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, canUp);
    QFETCH(bool, canDown);

    RowsTable table;
    table.fill(4);
    table.selectRows(selected);
    QCOMPARE(table.canMoveSelectionUp(), canUp);
    QCOMPARE(table.canMoveSelectionDown(), canDown);
}

// The current row keeps its index if a row is still there: removing row 1 leaves 1, now holding
// "2". If not, it falls back to the new last row, so removing rows 2 and 3 gives 1. With no rows
// left it is -1.
void TestTableWidget::removeSelected_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("currentAfter");

    QTest::newRow("last two") << QList<int>{2, 3} << 3 << QStringList{QStringLiteral("0"), QStringLiteral("1")} << 1;
    QTest::newRow("middle") << QList<int>{1} << 1 << QStringList{QStringLiteral("0"), QStringLiteral("2"),
                                                                  QStringLiteral("3")}
                            << 1;
    QTest::newRow("all") << QList<int>{0, 1, 2, 3} << 0 << QStringList() << -1;
}

void TestTableWidget::removeSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QStringList, left);
    QFETCH(int, currentAfter);

    RowsTable table;
    table.fill(4);
    table.setCurrentCell(current, 1);
    // Comes after setCurrentCell(), which changes the selection itself; the other order would
    // spoil the rows chosen here.
    table.selectRows(selected);
    table.removeSelectedRows();
    QCOMPARE(table.order(), left);
    QCOMPARE(table.currentRow(), currentAfter);
    QCOMPARE(table.currentColumn(), currentAfter < 0 ? -1 : 1);
    // The row that becomes current is also selected, so a repeated removal would carry on from
    // there.
    QCOMPARE(table.selectedRows(), currentAfter < 0 ? QList<int>() : QList<int>{currentAfter});

    table.fill(3);
    table.removeAllRows();
    QCOMPARE(table.rowCount(), 0);
}

void TestTableWidget::deleteAndClearAreOneChange()
{
    RowsTable table;
    table.fill(4);
    QSignalSpy contents(&table, &TableWidget::contentChanged);
    table.selectRows({1, 2});
    // Two rows go, yet listeners hear of one change; the same holds for onClear() with the rest.
    table.onDel();
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(contents.count(), 1);
    table.onClear();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(contents.count(), 2);
}

void TestTableWidget::heights()
{
    RowsTable table;
    table.resize(400, 300);
    table.show();
    table.fill(1);
    const int header = table.horizontalHeader()->height();
    const int frames = 2 * table.frameWidth();
    // A single row still gets room for two: with a header of 25 and a frame of 1 that makes 25 + 2
    // * 33 = 91.
    QCOMPARE(table.fullContentHeight(), header + 2 * (32 + table.frameWidth()));
    QCOMPARE(table.sizeHint().height(), table.fullContentHeight());

    table.fill(8);
    // With eight rows the preferred height stops at five, while the full content height goes on to
    // count all eight.
    QCOMPARE(table.preferredHeight(), header + 5 * 32 + 2);
    QCOMPARE(table.fullContentHeight(), header + 8 * 32 + frames);

    // 200 rows need 6400 pixels plus the header, so the height of the available screen becomes the
    // limit.
    table.fill(200);
    QCOMPARE(table.fullContentHeight(), table.screen()->availableGeometry().height());
}

void TestTableWidget::cellWidgets()
{
    RowsTable table;
    table.fill(2);
    table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("text")));
    QSignalSpy contents(&table, &TableWidget::contentChanged);
    QComboBox *combo = table.setCellCombo(0, 1, {QStringLiteral("x"), QStringLiteral("y")}, 1);
    QCOMPARE(table.item(0, 1), nullptr);
    QCOMPARE(table.cellWidget(0, 1), combo);
    QCOMPARE(combo->currentIndex(), 1);
    // Unlike a combo box's default policy, StrongFocus doesn't let the mouse wheel give it focus.
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
    // The list has one entry, so index 5 is out of range and the first entry is chosen instead.
    QCOMPARE(table.setCellCombo(1, 0, {QStringLiteral("x")}, 5)->currentIndex(), 0);
    combo->setCurrentIndex(0);
    QCOMPARE(contents.count(), 1);

    // A cell widget in its place goes as well.
    QPointer<QComboBox> replaced = combo;
    SingleColumnFilteredWidget *chooser = table.setCellWidgetConnected(0, 1, {QStringLiteral("a")}, {}, 0);
    QCOMPARE(table.cellWidget(0, 1), chooser);
    QVERIFY(!replaced->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(replaced.isNull(), testWaitMs);

    QVERIFY(!table.isColumnPopupOpen(1));
    table.show();
    chooser->findChild<QComboBox *>()->showPopup();
    QVERIFY(table.isColumnPopupOpen(1));
    QVERIFY(!table.isColumnPopupOpen(0));
    chooser->findChild<QComboBox *>()->hidePopup();
    QVERIFY(!table.isColumnPopupOpen(1));
}

void TestTableWidget::deleteKeys_data()
{
    QTest::addColumn<bool>("accept");

    QTest::newRow("window shortcut takes Delete") << false;
    QTest::newRow("table takes Delete") << true;
}

void TestTableWidget::deleteKeys()
{
    QFETCH(bool, accept);

    QMainWindow window;
    auto *table = new RowsTable(accept);
    window.setCentralWidget(table);
    auto *shortcut = new QAction(&window);
    shortcut->setShortcut(QKeySequence::Delete);
    // The shortcut works only once its action belongs to a widget; being a child of the window
    // isn't enough.
    window.addAction(shortcut);
    QSignalSpy triggered(shortcut, &QAction::triggered);
    QSignalSpy interaction(table, &TableWidget::userInteraction);
    window.show();
    // Qt matches window shortcuts only in the active window, so the key must wait for that.
    QVERIFY(QTest::qWaitForWindowActive(&window, testWaitMs));
    table->setFocus();
    // Before matching shortcuts, Qt offers the key to the focused widget as a ShortcutOverride
    // event. If the table accepts it, the key arrives as an ordinary press and the action stays
    // quiet; if not, the action fires and the table sees no press. userInteraction is expected
    // both ways.
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(triggered.count(), accept ? 0 : 1);
    QCOMPARE(table->keyPresses, accept ? 1 : 0);
    QVERIFY(interaction.count() > 0);
}

void TestTableWidget::emptyLook()
{
    RowsTable table;
    table.resize(300, 200);
    table.show();
    // Samples one pixel near the left edge at half height, where the empty table's attention
    // colour shows. It must be there only while the table is both empty and enabled.
    auto attention = [&table] {
        const QImage image = table.viewport()->grab().toImage();
        return image.pixel(1, image.height() / 2) == attentionColor().rgb();
    };
    QVERIFY(attention());
    table.setEnabled(false);
    QVERIFY(!attention());
    table.setEnabled(true);
    table.fill(1);
    QVERIFY(!attention());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTableWidget)
#include "tst_tablewidget.moc"
