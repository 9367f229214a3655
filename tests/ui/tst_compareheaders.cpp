// The header comparison window: headers lined up by name or by position,
// the differing rows coloured and counted, and the show filter.
#include <QtTest>

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "ui/views/compareheadersdialog.h"
#include "viewtables.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <memory>

namespace {

using Items = std::vector<std::unique_ptr<FakeInputNode>>;

// Builds one node per header string, in list order, with ids counting up from 1. All nodes share
// the path /data/in.csv, so just the id tells the table columns apart. A header such as "a|x|b"
// becomes three column names, and the dataset gets no data rows because tableOf receives a single
// line.
Items itemsWithHeaders(const QStringList &headers)
{
    Items items;
    int id = 1;
    for (const QString &header : headers) {
        auto node = std::make_unique<FakeInputNode>(QStringLiteral("/data/in.csv"), id++);
        node->dataset() = tableOf({header});
        node->setState(int(ItemStatus::UpToDate), false);
        items.push_back(std::move(node));
    }
    return items;
}

// Hands out borrowed pointers: the nodes stay owned by items, which must outlive whatever receives
// the list. The tests keep to this by declaring their items before the dialog, so the dialog is
// destroyed first.
QList<Node *> nodesOf(const Items &items)
{
    QList<Node *> nodes;
    for (const auto &item : items)
        nodes.append(item.get());
    return nodes;
}

// Each row as its cells joined by ";", with "*" in front of a differing row.
QStringList rowsOf(const QTableWidget *table, const QSet<int> &differing)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->item(row, column)->text());
        rows.append((differing.contains(row) ? QStringLiteral("*") : QString()) + cells.join(QLatin1Char(';')));
    }
    return rows;
}

} // namespace

class TestCompareHeaders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lineUp_data();
    void lineUp();
    void cellColours();
    void showFilter();

private:
    TestApplication m_application;
};

// QtTest runs this before each test function and each data row. It puts the line-up mode and the
// show filter back to their first choice, so a mode set by one test, such as the 1 in cellColours,
// does not carry over into showFilter.
void TestCompareHeaders::init()
{
    settings()->setCompareHeadersByIndex(0);
    settings()->setCompareHeadersShowIndex(0);
}

// In "rows", the first cell is what the row is lined up by: a name when "by" is 0, a position when
// it is 1. The cells after it belong to the items in order, and "count" is the number of differing
// rows without the Column Count row.
void TestCompareHeaders::lineUp_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<int>("by");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("count");
    // "name" and "Name" count as two names, so each gets a row with an empty cell for the item
    // that lacks it. Both differ, which gives 2, while Column Count is 2 on both sides and stays
    // unmarked.
    QTest::newRow("by name, case counts") << QStringList{"id|name", "id|Name"} << 0
                                          << QStringList{"*Name;;2", "id;1;1", "*name;2;", "Column Count;2;2"} << "2";
    QTest::newRow("by index") << QStringList{"id|name", "id|Name"} << 1
                              << QStringList{"1;id;id", "*2;name;Name", "Column Count;2;2"} << "1";
    // The first item has x at positions 2 and 4, so its cell reads "2, 4" against "1". Rows a, b
    // and x make up the count of 3; Column Count, 4 against 1, is marked but left out of it.
    QTest::newRow("repeated name lists its positions") << QStringList{"a|x|b|x", "x"} << 0
                                                       << QStringList{"*a;1;", "*b;3;", "*x;2, 4;1", "*Column Count;4;1"}
                                                       << "3";
    // As text, "10" would come before "9". The cells still hold positions: 9 is the second column
    // of both items, hence "9;2;2".
    QTest::newRow("numbers sort by value") << QStringList{"10|9|a", "10|9|a"} << 0
                                           << QStringList{"9;2;2", "10;1;1", "a;3;3", "Column Count;3;3"} << "0";
    // Catches a comparison that looks at the first and last item alone: the two agree on "a", yet
    // the "b" between them makes the row differ.
    QTest::newRow("first and third agree, second differs") << QStringList{"a", "b", "a"} << 1
                                                           << QStringList{"*1;a;b;a", "Column Count;1;1;1"} << "1";
}

void TestCompareHeaders::lineUp()
{
    QFETCH(QStringList, headers);
    QFETCH(int, by);
    QFETCH(QStringList, rows);
    QFETCH(QString, count);
    // The mode has to be set before the dialog is built, as the test never touches the dialog's
    // own combo box and expects the table to come up in this mode.
    settings()->setCompareHeadersByIndex(by);
    const Items items = itemsWithHeaders(headers);
    CompareHeadersDialog dialog(nullptr, nodesOf(items));
    const auto *table = dialog.findChild<QTableWidget *>();
    QCOMPARE(rowsOf(table, dialog.differingRows()), rows);
    // Despite its object name, this label holds the number of differing rows.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_sameLabel"))->text(), count);
    QCOMPARE(table->horizontalHeaderItem(1)->text(),
             by == 0 ? QStringLiteral("Index(es) in 'in.csv', Id=1") : QStringLiteral("Name in 'in.csv', Id=1"));
}

// Lines up three columns against five by position. Rows 0 to 2 agree, rows 3 and 4 exist in the
// second item alone, and row 5 is the column count, so the label reads 2.
void TestCompareHeaders::cellColours()
{
    settings()->setCompareHeadersByIndex(1);
    const Items items = itemsWithHeaders({"a|b|c", "a|b|c|d|e"});
    CompareHeadersDialog dialog(nullptr, nodesOf(items));
    const auto *table = dialog.findChild<QTableWidget *>();
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_sameLabel"))->text(), QStringLiteral("2"));
    // Row 3 is the fourth position, which the first item lacks: its cell is hatched, while the
    // second item's cell, holding "d", is filled with the changed colour.
    QCOMPARE(table->item(3, 1)->background().style(), Qt::BDiagPattern);
    QCOMPARE(table->item(3, 2)->background().style(), Qt::SolidPattern);
    QCOMPARE(table->item(3, 2)->background().color(), settings()->changedDataColor());
    QCOMPARE(table->item(0, 1)->background().style(), Qt::NoBrush);
    // The count row is coloured but not counted.
    QCOMPARE(table->item(5, 0)->text(), QStringLiteral("Column Count"));
    QCOMPARE(table->item(5, 0)->background().style(), Qt::SolidPattern);

    // A new colour must reach the cells already in the table and the stored setting, without
    // moving the line-up mode away from 1.
    const QColor green(0, 200, 0);
    dialog.onChangeColor(green);
    QCOMPARE(table->item(3, 2)->background().color(), green);
    QCOMPARE(settings()->changedDataColor(), green);
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("m_byCombo"))->currentIndex(), 1);
}

// The filter hides rows and leaves them in the table, so row numbers keep their meaning. Choice 2
// hides every row when the items agree, the count row included; choice 1 keeps the agreeing rows.
void TestCompareHeaders::showFilter()
{
    const Items same = itemsWithHeaders({"a|b", "a|b"});
    CompareHeadersDialog dialog(nullptr, nodesOf(same));
    auto *table = dialog.findChild<QTableWidget *>();
    dialog.findChild<QComboBox *>(QStringLiteral("m_showCombo"))->setCurrentIndex(2);
    for (int row = 0; row < table->rowCount(); ++row)
        QVERIFY(table->isRowHidden(row));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_sameLabel"))->text(), QStringLiteral("0"));

    const Items different = itemsWithHeaders({"a|b", "a|c"});
    CompareHeadersDialog other(nullptr, nodesOf(different));
    auto *otherTable = other.findChild<QTableWidget *>();
    other.findChild<QComboBox *>(QStringLiteral("m_showCombo"))->setCurrentIndex(1);
    QStringList shown;
    for (int row = 0; row < otherTable->rowCount(); ++row) {
        if (!otherTable->isRowHidden(row))
            shown.append(otherTable->item(row, 0)->text());
    }
    // Rows b and c each belong to one item and are hidden. Column Count is 2 for both items, so it
    // passes the filter like any agreeing row.
    QCOMPARE(shown, QStringList({"a", "Column Count"}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestCompareHeaders)
#include "tst_compareheaders.moc"
