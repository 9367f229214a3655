/*
 * Checks the table model without a view, by asking it for the roles, headers and indexes that a
 * view would ask for. The model gets a dataset and, where a test needs them, a node whose state
 * decides whether data is shown and an upstream dataset to compare with cell by cell. Other
 * markings, such as differences, filler rows and marked rows, are handed in through setters, and
 * the tests read back which of them wins. The navigation calls take a start index, invalid for
 * "from nowhere", and return the next hit or an invalid index. Changing the highlight colour
 * writes to the settings the tests share, so a test that does so must put the colour back.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "core/dataset.h"
#include "viewtables.h"
#include "core/settings.h"
#include "ui/views/datatablemodel.h"

namespace {

// Returns an invalid colour when the model gives no brush, so the tests read !isValid() as "not
// marked". A hatched brush has a colour too, which is why the pattern has its own helper below.
QColor backgroundOf(const DataTableModel &model, int row, int column)
{
    const QVariant brush = model.data(model.index(row, column), Qt::BackgroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

// An invalid answer converts to a default QBrush, so an unmarked cell reads as Qt::NoBrush.
Qt::BrushStyle backgroundStyle(const DataTableModel &model, int row, int column)
{
    return model.data(model.index(row, column), Qt::BackgroundRole).value<QBrush>().style();
}

QColor headerBackground(const DataTableModel &model, int section, Qt::Orientation orientation)
{
    const QVariant brush = model.headerData(section, orientation, Qt::BackgroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

// The point is (column, row), the reverse of the argument order of index(row, column). No cell
// comes out as (-1, -1).
QPoint cellOf(const QModelIndex &index)
{
    return index.isValid() ? QPoint(index.column(), index.row()) : QPoint(-1, -1);
}

// The changed-data colour the tests expect the settings to hold. changeHighlighting sets another
// one and restores this value at its end.
const QColor changed(77, 138, 255);
const QColor warning(234, 143, 6);

} // namespace

class TestDataTableModel : public QObject
{
    Q_OBJECT

private slots:
    void shownSize_data();
    void shownSize();
    void tooBigText();
    void cellRoles();
    void changeHighlighting();
    void markingPrecedence();
    void headers();
    void changeNavigation_data();
    void changeNavigation();
    void markedRowNavigation();
    void differenceNavigation();

private:
    TestApplication m_application;
};

// Data is shown for the up-to-date and error states and hidden while it is stale or being updated.
// The limit is inclusive: 100000 columns are shown in full, 100001 are not shown at all.
void TestDataTableModel::shownSize_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("shownColumns");

    QTest::newRow("up to date") << 3 << int(ItemStatus::UpToDate) << 3;
    QTest::newRow("error still shows the data") << 3 << int(ItemStatus::Error) << 3;
    QTest::newRow("needs updating hides old data") << 3 << int(ItemStatus::NeedsUpdating) << 0;
    QTest::newRow("updating") << 3 << int(ItemStatus::Updating) << 0;
    QTest::newRow("exactly the column limit") << 100000 << int(ItemStatus::UpToDate) << 100000;
    QTest::newRow("one column too many") << 100001 << int(ItemStatus::UpToDate) << 0;
}

void TestDataTableModel::shownSize()
{
    QFETCH(int, columns);
    QFETCH(int, state);
    QFETCH(int, shownColumns);

    Dataset dataset;
    dataset.setColumnCount(columns);
    dataset.setRowCount(2);
    FakeInputNode node;
    node.setState(state, false);
    const DataTableModel model(nullptr, &dataset, &node, nullptr);
    QCOMPARE(model.columnCount(), shownColumns);
    // The rows vanish together with the columns, although the dataset still has its two.
    QCOMPARE(model.rowCount(), shownColumns ? 2 : 0);
    QCOMPARE(model.nodeState(), state);
    // A cell has no children in a flat table. When nothing is shown, index(0, 0) is invalid and
    // the answer is the model's own row count, which is 0 as well.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void TestDataTableModel::tooBigText()
{
    // The expected text has grouped digits, "100,001", so the locale is fixed instead of taken
    // from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Dataset dataset;
    dataset.setColumnCount(100001);
    dataset.setRowCount(3);
    const DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    QVERIFY(model.isTooBig());
    QCOMPARE(model.tooBigText(),
             QStringLiteral("100,001 cols x 3 rows is too big to display\n\n"
                            "Use a 'Remove Cols' transform to reduce to <=100,000 columns"));
    Dataset small = tableOf({"a", "1"});
    const DataTableModel fits(nullptr, &small, nullptr, nullptr);
    QVERIFY(!fits.isTooBig());
    // The text can be asked for even when the table fits. It then leaves out the advice about
    // removing columns, and "cols" and "rows" stay plural for 1.
    QCOMPARE(fits.tooBigText(), QStringLiteral("1 cols x 1 rows is too big to display"));
}

// Whitespace symbols are for the eye only: alignment and comparisons read the raw text.
void TestDataTableModel::cellRoles()
{
    // Row 0 is the same in both datasets, so any change mark on it later would come from the
    // whitespace symbols. Row 1 exists for the long tooltip.
    const Dataset upstream = tableOf({"n|t", "1.5| "});
    const Dataset dataset = tableOf({"n|t", "1.5| ", "x|" + QString(120, QLatin1Char('y'))});
    DataTableModel model(nullptr, &dataset, nullptr, &upstream);
    const QModelIndex number = model.index(0, 0);
    const QModelIndex space = model.index(0, 1);
    QCOMPARE(model.data(number, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(model.data(space, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(model.data(space).toString(), QStringLiteral(" "));
    const QString longTip = model.data(model.index(1, 1), Qt::ToolTipRole).toString();
    // The 120 characters are cut to 100 with the ellipsis included, which leaves 99 of the text.
    QCOMPARE(longTip.size(), 100);
    QVERIFY(longTip.endsWith(QChar(0x2026)));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setShowWhitespace(true);
    // Setting the same value again must not reset the model, hence a single reset for the two
    // calls. A reset makes a view drop its selection and current cell.
    model.setShowWhitespace(true);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.data(space).toString(), QString(QChar(0x00B7)));
    QCOMPARE(model.cellText(0, 1), QStringLiteral(" "));
    model.setHighlightChanges(true);
    // The shown middle dot differs from the space upstream. Comparing shown text would mark this
    // cell as changed and give it a tooltip.
    QVERIFY(!backgroundOf(model, 0, 1).isValid());
    QVERIFY(!model.data(space, Qt::ToolTipRole).isValid());
}

// The dataset has one column and one row more than the upstream one. Cell (0, 0) differs in letter
// case alone, "abc" against "ABC", and that counts as a change.
void TestDataTableModel::changeHighlighting()
{
    const Dataset upstream = tableOf({"a|b", "abc|1", "same|2"});
    const Dataset dataset = tableOf({"a|b|extra", "ABC|1|e", "same|2|e", "new|3|e"});
    DataTableModel model(nullptr, &dataset, nullptr, &upstream);
    QVERIFY(!backgroundOf(model, 0, 0).isValid());
    model.setHighlightChanges(true);
    QCOMPARE(backgroundOf(model, 0, 0), changed);
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("'abc' -> 'ABC'"));
    QVERIFY(!backgroundOf(model, 1, 0).isValid());
    // Cells beyond the upstream dataset are never changed cells.
    QVERIFY(!backgroundOf(model, 0, 2).isValid());
    QVERIFY(!backgroundOf(model, 2, 0).isValid());
    // ... but the headers of what does not line up are.
    QCOMPARE(headerBackground(model, 2, Qt::Horizontal), changed);
    QCOMPARE(headerBackground(model, 0, Qt::Horizontal), changed);
    // Row 1 equals its upstream row in the first two columns; its third cell, "e", has no
    // counterpart there, and the row header is coloured all the same.
    QCOMPARE(headerBackground(model, 1, Qt::Vertical), changed);

    const QColor other(10, 20, 30);
    model.setChangedColor(other);
    QCOMPARE(backgroundOf(model, 0, 0), other);
    QCOMPARE(m_application.application()->settings()->changedDataColor(), other);
    // The colour went into the shared settings, so without this line the later tests that compare
    // with the changed colour would fail.
    model.setChangedColor(changed);
}

// Puts several markings on one table: a verification mark and a difference on cell (0, 0), a
// difference over row 1, and row 2 as both filler and marked row.
void TestDataTableModel::markingPrecedence()
{
    Dataset dataset = tableOf({"a|b", "1|2", "3|4", "5|6"});
    dataset.markCell(DataIndex(0), DataIndex(0), 1);
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    model.addDifference(0, 0);
    // Column -1 stands for the whole row, so cell (1, 1) and the header of column 1 are coloured
    // without being named.
    model.addDifference(1, -1);
    model.setFillerRows({2});
    model.setMarkedRows({2}, Qt::black, QColor(0xff, 0xc6, 0xc6));
    QCOMPARE(backgroundOf(model, 0, 0), changed);
    QCOMPARE(backgroundOf(model, 1, 1), changed);
    // Row 2 is both filler and marked: the filler hatching takes the background, while the text
    // reads in the black given with the marked rows.
    QCOMPARE(backgroundStyle(model, 2, 0), Qt::BDiagPattern);
    QCOMPARE(model.data(model.index(2, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    QCOMPARE(headerBackground(model, 1, Qt::Horizontal), changed);
    QCOMPARE(headerBackground(model, 1, Qt::Vertical), changed);
    QCOMPARE(headerBackground(model, 0, Qt::Vertical), changed);

    // Verification wins over every other marking.
    model.setShowVerification(true);
    QCOMPARE(backgroundOf(model, 0, 0), warning);
    // Turning verification on replaces the other backgrounds and does not merely add to them: the
    // difference on row 1 is no longer seen.
    QVERIFY(!backgroundOf(model, 1, 1).isValid());

    model.clearDifferences();
    model.clearFillerRows();
    model.setShowVerification(false);
    // The marked rows were never cleared, so their colour shows again once the hatching on top of
    // it is gone.
    QCOMPARE(backgroundOf(model, 2, 0), QColor(0xff, 0xc6, 0xc6));
    QVERIFY(!headerBackground(model, 1, Qt::Horizontal).isValid());
}

void TestDataTableModel::headers()
{
    Dataset dataset = tableOf({"first|second", "1|2", "3|4"});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("second"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("second (column 2)"));
    // A section past the last column yields empty text, not a number or a failure.
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QString());
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
    // The label list may be shorter than the table. Row 1 has no label here and falls back to its
    // number, counted from 1.
    model.setRowHeaderLabels({QStringLiteral("7")});
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("7"));
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));

    // The dataset is changed after the model was built and the header follows, so the model reads
    // the caller's dataset, which has to outlive it.
    dataset.setHasHeader(false);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));

    Dataset empty;
    const DataTableModel none(nullptr, &empty, nullptr, nullptr);
    QVERIFY(none.hasNoColumns());
    QVERIFY(!none.headerData(0, Qt::Horizontal).isValid());
    QVERIFY(!none.data(none.index(0, 0)).isValid());
}

// Points are (column, row), and a negative column makes changeNavigation pass an invalid start
// index. The order is row by row, so (1, 0) comes before (0, 2) despite its higher column. The
// search does not wrap around at either end.
void TestDataTableModel::changeNavigation_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QPoint>("found");

    // Changed cells (column, row): (1, 0), (0, 2); row 3 lies beyond the upstream data.
    QTest::newRow("first from nowhere") << QPoint(-1, -1) << true << QPoint(1, 0);
    QTest::newRow("next skips the current cell") << QPoint(1, 0) << true << QPoint(0, 2);
    QTest::newRow("nothing after the last") << QPoint(0, 2) << true << QPoint(-1, -1);
    QTest::newRow("last from nowhere") << QPoint(-1, -1) << false << QPoint(0, 2);
    QTest::newRow("previous") << QPoint(0, 2) << false << QPoint(1, 0);
    QTest::newRow("nothing before the first") << QPoint(1, 0) << false << QPoint(-1, -1);
}

void TestDataTableModel::changeNavigation()
{
    QFETCH(QPoint, from);
    QFETCH(bool, forward);
    QFETCH(QPoint, found);

    const Dataset upstream = tableOf({"a|b", "1|2", "3|4", "5|6"});
    const Dataset dataset = tableOf({"a|b", "1|X", "3|4", "Y|6", "new|new"});
    // Highlighting is never turned on here: finding changes does not depend on showing them.
    const DataTableModel model(nullptr, &dataset, nullptr, &upstream);
    const QModelIndex start = from.x() < 0 ? QModelIndex() : model.index(from.y(), from.x());
    const QModelIndex result = forward ? model.nextChange(start) : model.previousChange(start);
    QCOMPARE(cellOf(result), found);

    // With no upstream dataset there is nothing to compare with, so no change is found.
    const DataTableModel alone(nullptr, &dataset, nullptr, nullptr);
    QVERIFY(!alone.nextChange(QModelIndex()).isValid());
}

// Navigation between marked rows lands in column 0, leaves out the row it starts from and stops at
// the ends instead of wrapping around.
void TestDataTableModel::markedRowNavigation()
{
    const Dataset dataset = tableOf({"a", "0", "1", "2", "3"});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    QVERIFY(!model.nextMarkedRow(QModelIndex()).isValid());
    model.setMarkedRows({1, 3}, Qt::black, Qt::red);
    QCOMPARE(cellOf(model.nextMarkedRow(QModelIndex())), QPoint(0, 1));
    QCOMPARE(cellOf(model.nextMarkedRow(model.index(1, 0))), QPoint(0, 3));
    QVERIFY(!model.nextMarkedRow(model.index(3, 0)).isValid());
    QCOMPARE(cellOf(model.previousMarkedRow(QModelIndex())), QPoint(0, 3));
    QVERIFY(!model.previousMarkedRow(model.index(1, 0)).isValid());
}

void TestDataTableModel::differenceNavigation()
{
    const Dataset dataset = tableOf({"a|b|c", "0|0|0", "1|1|1", "2|2|2", "3|3|3"});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // The differences of row 1 are added out of column order and one of them twice. Navigation
    // still visits column 0 and then column 2, once each.
    model.addDifference(1, 2);
    model.addDifference(1, 0);
    model.addDifference(1, 0);
    model.addDifference(2, -1);
    QVERIFY(model.rowHasDifferences(1));
    QVERIFY(!model.rowHasDifferences(0));

    QCOMPARE(cellOf(model.nextDifference(QModelIndex())), QPoint(0, 1));
    QCOMPARE(cellOf(model.nextDifference(model.index(1, 0))), QPoint(2, 1));
    // A whole-row difference, added with column -1, is one stop at the row's first cell going
    // forward. From (2, 1), inside that row, there is nothing further to find.
    QCOMPARE(cellOf(model.nextDifference(model.index(1, 2))), QPoint(0, 2));
    QVERIFY(!model.nextDifference(model.index(2, 1)).isValid());

    // Going backward, the whole-row difference is met at its last column. A start inside row 2
    // skips it and goes on to row 1.
    QCOMPARE(cellOf(model.previousDifference(QModelIndex())), QPoint(2, 2));
    QCOMPARE(cellOf(model.previousDifference(model.index(2, 1))), QPoint(2, 1));
    QCOMPARE(cellOf(model.previousDifference(model.index(1, 2))), QPoint(0, 1));
    QVERIFY(!model.previousDifference(model.index(1, 0)).isValid());
}

DARTFOLD_TEST_APPLESS_MAIN(TestDataTableModel)
#include "tst_datatablemodel.moc"
