// The characters tab: the counts per class and column, the tool tips, the
// lazy recount, the column filter and the copy.
#include <QtTest>

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "ui/panels/samplingcombobox.h"
#include "ui/views/charswidget.h"
#include "ui/widgets/delayedfilteredit.h"

#include "caseblindnames.h"
#include "viewtables.h"
#include "testwaits.h"

#include <QClipboard>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

namespace {

// Finds the row by its header text, so the tests do not depend on the order of the classes; -1
// when no row has that name.
int classRow(const QTableWidget *table, const QString &name)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->verticalHeaderItem(row)->text() == name)
            return row;
    }
    return -1;
}

// The shown count of a class in the first column; "hidden" when its row is hidden, "" when empty.
QString countOf(const QTableWidget *table, const QString &name)
{
    const int row = classRow(table, name);
    // A class without a row reads as "hidden" too. Testing for -1 first keeps it from being used
    // as a row number.
    if (row < 0 || table->isRowHidden(row))
        return QStringLiteral("hidden");
    const QTableWidgetItem *item = table->item(row, 0);
    return item ? item->text() : QString();
}

// The state must be UpToDate, since the widget leaves its table empty for an item that still needs
// updating. The caller owns the node and has to keep it alive longer than the widget, which gets a
// bare pointer.
std::unique_ptr<FakeInputNode> itemWith(const Dataset &dataset)
{
    auto node = std::make_unique<FakeInputNode>();
    node->dataset() = dataset;
    node->setState(int(ItemStatus::UpToDate), false);
    return node;
}

} // namespace

class TestCharsWidget : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void toolTips();
    void countsOnlyWhileVisible();
    void filterAndCopy();
    void filterIgnoresCaseByTheOneRule_data();
    void filterIgnoresCaseByTheOneRule();

private:
    TestApplication m_application;
};

// Each row puts one cell into a table of one column and names the class to look at. One cell can
// count in several classes: the euro sign is both Currency and Non-ASCII.
void TestCharsWidget::counts_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("characterClass");
    QTest::addColumn<QString>("count");
    QTest::newRow("one space leads") << " " << "Leading Space" << "1";
    // A cell that is one space counts as leading only, so the same space is not counted twice.
    QTest::newRow("one space does not trail") << " " << "Trailing Space" << "hidden";
    QTest::newRow("two spaces trail") << "  " << "Trailing Space" << "1";
    QTest::newRow("two spaces double") << "  " << "Double Space" << "1";
    // Double spaces are counted as overlapping pairs: three spaces in a row hold two, the first
    // with the second and the second with the third.
    QTest::newRow("three inner spaces") << "a   b" << "Double Space" << "2";
    QTest::newRow("a tab breaks the run") << " \t " << "Double Space" << "hidden";
    QTest::newRow("tab is white space") << " \t " << "Whitespace" << "3";
    QTest::newRow("accented letter is lower case") << QString(QChar(233)) << "Lowercase" << "1";
    // Character 233 lies beyond ASCII's 127 but counts as a letter and not as Non-ASCII.
    QTest::newRow("accented letter is not non-ASCII") << QString(QChar(233)) << "Non-ASCII" << "hidden";
    QTest::newRow("euro is currency") << QString(QChar(0x20ac)) << "Currency" << "1";
    QTest::newRow("euro is non-ASCII") << QString(QChar(0x20ac)) << "Non-ASCII" << "1";
    QTest::newRow("commas") << "1,2,3,4" << "Comma" << "3";
    QTest::newRow("commas are punctuation") << "1,2,3,4" << "Punctuation" << "3";
}

void TestCharsWidget::counts()
{
    QFETCH(QString, cell);
    QFETCH(QString, characterClass);
    QFETCH(QString, count);
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setHeader({QStringLiteral("v")});
    dataset.appendRow({cell}, true);
    const auto node = itemWith(dataset);
    CharsWidget widget(nullptr, node.get());
    widget.show();
    widget.setActive(true);
    QCOMPARE(countOf(widget.table(), characterClass), count);
}

// Column v holds "a,b", "c" and "a,b,c", that is 3 + 1 + 5 = 9 characters, of which 1 + 0 + 2 = 3
// are commas. Row 2 has none and is therefore not among the examples.
void TestCharsWidget::toolTips()
{
    const auto node = itemWith(tableOf({"v|w", "a,b|x", "c|y", "a,b,c|z"}));
    CharsWidget widget(nullptr, node.get());
    widget.show();
    const QTableWidget *table = widget.table();
    const QTableWidgetItem *commas = table->item(classRow(table, "Comma"), 0);
    QCOMPARE(commas->toolTip(), QStringLiteral("3 Comma character(s) out of 9 character(s)\n"
                                               "sampled from all row(s) in column 'v' (33.33% of all).\n"
                                               "Example(s):\nRow 1: a,b\nRow 3: a,b,c"));
    // The item also carries the share as an unrounded number, while the tool tip rounds it to
    // 33.33%.
    QCOMPARE(commas->data(Qt::UserRole + 1).toDouble(), 3.0 / 9.0);
    QVERIFY(table->item(classRow(table, "Lowercase"), 1)->toolTip().contains(QLatin1String("(100% of all).")));
}

// Counting needs both a visible widget and a processed item. The first half brings these about one
// at a time, and the second changes the data while the widget is hidden.
void TestCharsWidget::countsOnlyWhileVisible()
{
    const auto node = itemWith(tableOf({"v", "x"}));
    node->setState(int(ItemStatus::NeedsUpdating), false);
    CharsWidget widget(nullptr, node.get());
    widget.setActive(true);
    QCOMPARE(widget.table()->columnCount(), 0);
    widget.show();
    // Not yet processed: an empty table, still to be counted.
    QCOMPARE(widget.table()->columnCount(), 0);
    // Staying stale is what lets a later setActive() count once the item is processed.
    QVERIFY(widget.isStale());
    node->setState(int(ItemStatus::UpToDate), false);
    widget.setActive(true);
    QCOMPARE(widget.table()->columnCount(), 1);
    QVERIFY(!widget.isStale());

    node->dataset() = tableOf({"v|w", "x|y"});
    widget.hide();
    widget.setActive(true);
    // Still the old single column: the hidden widget puts the recount off until show().
    QCOMPARE(widget.table()->columnCount(), 1);
    widget.show();
    QCOMPARE(widget.table()->columnCount(), 2);
}

void TestCharsWidget::filterAndCopy()
{
    const auto node = itemWith(tableOf({"xab|other", "A|b"}));
    CharsWidget widget(nullptr, node.get());
    widget.show();
    // The filter button is found by its place among the tool buttons, so a button added before it
    // would break this test and the case-blind one.
    auto *filterButton = widget.findChildren<QToolButton *>().at(1);
    filterButton->click();
    auto *filter = widget.findChild<DelayedFilterEdit *>();
    QVERIFY(filter->isVisible());
    filter->setText(QStringLiteral("AB"));
    // Applies the filter at once instead of waiting for the edit's delay.
    filter->flushPendingChange();
    // "AB" matches inside "xab", so the filter looks for the text anywhere in the name and ignores
    // case.
    QVERIFY(!widget.table()->isColumnHidden(0));
    QVERIFY(widget.table()->isColumnHidden(1));

    settings()->setCopyDataAs(0);
    // The copy includes the column "other" although the filter hides it, but only the classes that
    // have a count. An empty field stands for no count.
    widget.onClickedClipboard();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Characters,xab,other\r\nUppercase,1,\r\nLowercase,,1"));
    filterButton->click();
    QVERIFY(filter->text().isEmpty());
    // Nothing flushes the edit this time, so the column may come back only after the delay.
    QTRY_VERIFY_WITH_TIMEOUT(!widget.table()->isColumnHidden(1), testWaitMs);
}

void TestCharsWidget::filterIgnoresCaseByTheOneRule_data()
{
    addCaseBlindFilterRows();
}

// Makes one column per name, so the columns that stay visible are the names the filter lists.
void TestCharsWidget::filterIgnoresCaseByTheOneRule()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    const QStringList names = caseBlindNames();
    QStringList values;
    // The data row needs one cell for each name; what the cells hold does not matter to the
    // filter.
    for (const QString &name : names)
        values.append(QStringLiteral("x"));
    const auto node = itemWith(tableOf({names.join(QLatin1Char('|')), values.join(QLatin1Char('|'))}));
    CharsWidget widget(nullptr, node.get());
    widget.show();
    widget.findChildren<QToolButton *>().at(1)->click();
    auto *filter = widget.findChild<DelayedFilterEdit *>();
    filter->setText(typed);
    filter->flushPendingChange();
    QStringList shown;
    // Reading from left to right keeps the order of caseBlindNames(), which the expected lists
    // follow: "L" must give İL, il, IL, ıl.
    for (int column = 0; column < widget.table()->columnCount(); ++column) {
        if (!widget.table()->isColumnHidden(column))
            shown.append(widget.table()->horizontalHeaderItem(column)->text());
    }
    QCOMPARE(shown, listed);
}

DARTFOLD_TEST_APPLESS_MAIN(TestCharsWidget)
#include "tst_charswidget.moc"
