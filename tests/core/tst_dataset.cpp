/*
 * Checks the table that holds rows of text cells together with an optional header and one ColumnId
 * per column. The tests build small datasets, change them and compare rows, header and column
 * lookups with what is expected. Cells may be stored packed or, after row() has handed out a
 * writable row, unpacked, and both forms must behave alike. Copies and appended rows may share
 * texts, but one dataset must not see changes made to another. Column lookups are also run from
 * several threads at once, and a static setting decides whether equal texts are pooled.
 */
#include "core/dataset.h"
#include "core/parallelparts.h"

#include <QtTest/QtTest>

#include <atomic>

using Rows = QList<QStringList>;
using Ids = QList<ColumnId>;
Q_DECLARE_METATYPE(ColumnId)
Q_DECLARE_METATYPE(Dataset)

namespace {

Dataset makeDataset(int columns, const Rows &rows)
{
    Dataset dataset;
    dataset.setColumnCount(columns);
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    return dataset;
}

// Gives the cells only: header, column count and identities are left out, so tests that care about
// them check them separately. It reads with constRow because row() would switch a dataset to
// unpacked storage.
Rows rowsOf(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.constRow(r));
    return rows;
}

} // namespace

class TestDataset : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls cleanup after each test function and each of its data rows. The setting is
    // static, so without the reset a test that chose 1 would change how later tests store their
    // cells.
    void cleanup() { Dataset::setOptimizeFor(0); }

    void newDatasetIsEmpty();
    void appendRow_data();
    void appendRow();
    void prependRowWithoutFillUpNeedsExactWidth();
    void setColumnCountWidensHeaderRowsAndIds();
    void resizeAndRowCount();
    void removeColumn();
    void addAndPrependColumn();
    void headerSwitchRoundTrip();
    void headerOnWithoutRows();
    void columnNames();
    void setColumnName_data();
    void setColumnName();
    void equality_data();
    void equality();
    void columnIndex();
    void columnIndexFromSeveralThreadsAtOnce_data();
    void columnIndexFromSeveralThreadsAtOnce();
    void assignColumnIds_data();
    void assignColumnIds();
    void rebuildColumnIds();
    void copiesAreIndependent();
    void clearDropsEverything();
    void poolsShareEqualCellsPerColumn();
    void maximumSpeedCreatesNoPools();
    void rowsOfAnotherDatasetStayShared_data();
    void rowsOfAnotherDatasetStayShared();
    void packedAndUnpackedAgree_data();
    void packedAndUnpackedAgree();
    void appendRowsOf_data();
    void appendRowsOf();
};

void TestDataset::newDatasetIsEmpty()
{
    const Dataset dataset;
    QCOMPARE(dataset.columnCount(), 0);
    QCOMPARE(dataset.rowCount(), 0);
    QVERIFY(!dataset.hasHeader());
    QVERIFY(dataset.hasNoColumns());
    QVERIFY(dataset.isEmpty());
    QVERIFY(!dataset.lastRow().isValid());
    QVERIFY(!dataset.lastColumn().isValid());
    QCOMPARE(dataset.columnIndex(ColumnId(1, 1)), DataIndex());
}

void TestDataset::appendRow_data()
{
    QTest::addColumn<Rows>("before");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<bool>("fillUp");
    QTest::addColumn<Rows>("after");
    const QStringList wide{"1", "2", "3"};
    // Without fill-up a row must match the column count once rows exist; three cells against two
    // columns are dropped silently.
    QTest::newRow("wrong width ignored") << Rows{{"a", "b"}} << wide << false << Rows{{"a", "b"}};
    // The first row is an exception: it keeps its three cells although two columns had been set.
    QTest::newRow("first row stored unchanged") << Rows{} << wide << false << Rows{wide};
    QTest::newRow("fill-up cuts") << Rows{{"a", "b"}} << wide << true << Rows{{"a", "b"}, {"1", "2"}};
    QTest::newRow("fill-up pads") << Rows{{"a", "b"}} << QStringList{"1"} << true
                                  << Rows{{"a", "b"}, {"1", ""}};
}

void TestDataset::appendRow()
{
    QFETCH(Rows, before);
    QFETCH(QStringList, row);
    QFETCH(bool, fillUp);
    QFETCH(Rows, after);
    Dataset dataset = makeDataset(2, before);
    dataset.appendRow(row, fillUp);
    QCOMPARE(rowsOf(dataset), after);
}

void TestDataset::prependRowWithoutFillUpNeedsExactWidth()
{
    Dataset dataset = makeDataset(2, {});
    // Unlike appendRow, prependRow holds even the first row to the exact width, so these three
    // cells leave the dataset empty.
    dataset.prependRow({"1", "2", "3"}, false);
    QVERIFY(dataset.isEmpty());
    dataset.prependRow({"1", "2"}, false);
    dataset.prependRow({"0", "0", "0"}, true);
    QCOMPARE(rowsOf(dataset), (Rows{{"0", "0"}, {"1", "2"}}));
}

void TestDataset::setColumnCountWidensHeaderRowsAndIds()
{
    Dataset dataset = makeDataset(2, {{"1", "2"}});
    dataset.setHeader({"a", "b"});
    dataset.setColumnIds({ColumnId(3, 1), ColumnId(3, 2)});
    dataset.setColumnCount(4);
    // A new header cell gets the zero-based index of its column, here "2" and "3", whereas an
    // unnamed column read through columnName() counts from one.
    QCOMPARE(dataset.header(), (QStringList{"a", "b", "2", "3"}));
    QCOMPARE(dataset.columnIds(), (Ids{ColumnId(3, 1), ColumnId(3, 2), ColumnId(), ColumnId()}));
    QCOMPARE(rowsOf(dataset), (Rows{{"1", "2", "", ""}}));

    dataset.setColumnCount(1);
    QCOMPARE(dataset.header(), QStringList{"a"});
    QCOMPARE(rowsOf(dataset), Rows{{"1"}});
    QCOMPARE(dataset.columnIds(), Ids{ColumnId(3, 1)});

    // A dataset without columns has no rows, header or identities either, so a count of zero works
    // like a full reset.
    dataset.setColumnCount(0);
    QCOMPARE(dataset.columnCount(), 0);
    QCOMPARE(dataset.rowCount(), 0);
    QVERIFY(!dataset.hasHeader());
    QVERIFY(dataset.header().isEmpty());
    QVERIFY(dataset.columnIds().isEmpty());
}

void TestDataset::resizeAndRowCount()
{
    Dataset dataset = makeDataset(2, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    dataset.resize(2, 3);
    QCOMPARE(rowsOf(dataset), (Rows{{"a", "b", ""}, {"c", "d", ""}}));
    dataset.setRowCount(3);
    QCOMPARE(dataset.constRow(2), (QStringList{"", "", ""}));
    dataset.setRowCount(1);
    QCOMPARE(dataset.rowCount(), 1);
    dataset.resize(5, 0);
    QCOMPARE(dataset.rowCount(), 0);
    QCOMPARE(dataset.columnCount(), 0);

    Dataset noColumns;
    // Rows cannot exist without columns, so this request has no effect.
    noColumns.setRowCount(3);
    QCOMPARE(noColumns.rowCount(), 0);
}

void TestDataset::removeColumn()
{
    Dataset single = makeDataset(1, {{"a"}, {"b"}});
    single.removeColumn(0);
    QCOMPARE(single.rowCount(), 0);
    QCOMPARE(single.columnCount(), 0);

    Dataset dataset = makeDataset(3, {{"a", "b", "c"}});
    dataset.setHeader({"x", "y", "z"});
    dataset.setColumnIds({ColumnId(1, 1), ColumnId(1, 2), ColumnId(1, 3)});
    // Looking the identity up before the removal matters: a position remembered from here, 2,
    // would be wrong afterwards, when the column has moved to 1.
    QCOMPARE(dataset.columnIndex(ColumnId(1, 3)), DataIndex(2));
    dataset.removeColumn(1);
    QCOMPARE(dataset.columnCount(), 2);
    QCOMPARE(rowsOf(dataset), (Rows{{"a", "c"}}));
    QCOMPARE(dataset.header(), (QStringList{"x", "z"}));
    QCOMPARE(dataset.columnIndex(ColumnId(1, 3)), DataIndex(1));
    QCOMPARE(dataset.columnIndex(ColumnId(1, 2)), DataIndex());
}

void TestDataset::addAndPrependColumn()
{
    Dataset dataset = makeDataset(1, {{"a"}});
    dataset.setHeader({"h"});
    dataset.setColumnIds({ColumnId(2, 1)});
    dataset.addColumn();
    dataset.prependColumn();
    QCOMPARE(rowsOf(dataset), (Rows{{"", "a", ""}}));
    // The added columns read as the numbers of their final positions, 1 and 3, while the old
    // column keeps its name and its identity at index 1.
    QCOMPARE(dataset.columnNames(), (QStringList{"1", "h", "3"}));
    QCOMPARE(dataset.columnIndex(ColumnId(2, 1)), DataIndex(1));
}

void TestDataset::headerSwitchRoundTrip()
{
    Dataset dataset = makeDataset(2, {{"a", "b"}, {"1", "2"}});
    const Dataset original = dataset;
    dataset.setHasHeader(true);
    QVERIFY(dataset.hasHeader());
    QCOMPARE(dataset.header(), (QStringList{"a", "b"}));
    QCOMPARE(rowsOf(dataset), (Rows{{"1", "2"}}));
    // A second switch to the same state must do nothing; taking another row would lose "1", "2"
    // from the data.
    dataset.setHasHeader(true);
    QCOMPARE(dataset.rowCount(), 1);
    dataset.setHasHeader(false);
    QVERIFY(!dataset.hasHeader());
    QVERIFY(dataset.header().isEmpty());
    QCOMPARE(rowsOf(dataset), rowsOf(original));
}

void TestDataset::headerOnWithoutRows()
{
    Dataset dataset = makeDataset(2, {});
    dataset.setHasHeader(true);
    QVERIFY(dataset.hasHeader());
    // hasHeader() is a state of its own: with no row to take names from it is on while the list is
    // empty, and names fall back to column numbers.
    QVERIFY(dataset.header().isEmpty());
    QCOMPARE(dataset.columnName(0), QStringLiteral("1"));
    QCOMPARE(dataset.columnName(1), QStringLiteral("2"));
}

void TestDataset::columnNames()
{
    Dataset dataset = makeDataset(3, {});
    QCOMPARE(dataset.columnNames(), (QStringList{"1", "2", "3"}));
    dataset.setHeader({"a", "", "c"});
    QCOMPARE(dataset.columnNames(), (QStringList{"a", "2", "c"}));
    QCOMPARE(dataset.columnName(1), QStringLiteral("2"));
    // The fallback name is the index plus one, so 7 gives "8" beyond the three columns, and the
    // default DataIndex gives "0".
    QCOMPARE(dataset.columnName(DataIndex()), QStringLiteral("0"));
    QCOMPARE(dataset.columnName(7), QStringLiteral("8"));
    dataset.setHeader({});
    QVERIFY(!dataset.hasHeader());
}

void TestDataset::setColumnName_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("expected");
    // Naming one column of a dataset without a header first fills in one-based numbers for the
    // others, and the header is on afterwards.
    QTest::newRow("no header builds numbers") << QStringList() << 1 << QStringList{"1", "x", "3"};
    QTest::newRow("existing header") << QStringList{"a", "b", "c"} << 2 << QStringList{"a", "b", "x"};
    QTest::newRow("outside existing header") << QStringList{"a", "b", "c"} << 5
                                             << QStringList{"a", "b", "c"};
}

void TestDataset::setColumnName()
{
    QFETCH(QStringList, header);
    QFETCH(int, column);
    QFETCH(QStringList, expected);
    Dataset dataset = makeDataset(3, {{"1", "2", "3"}});
    dataset.setHeader(header);
    dataset.setColumnName(column, QStringLiteral("x"));
    QVERIFY(dataset.hasHeader());
    QCOMPARE(dataset.header(), expected);
}

void TestDataset::equality_data()
{
    QTest::addColumn<Dataset>("left");
    QTest::addColumn<Dataset>("right");
    QTest::addColumn<bool>("equal");

    Dataset plain = makeDataset(2, {{"a", "b"}});
    Dataset numbered = plain;
    // Names equal to the column numbers count as no header, so numbered equals plain. It also has
    // identities that plain lacks, which shows that equality does not depend on them.
    numbered.setHeader({"1", "2"});
    numbered.setColumnIds({ColumnId(4, 1), ColumnId(4, 2)});
    Dataset named = plain;
    named.setHeader({"x", "2"});
    Dataset otherCell = makeDataset(2, {{"a", "B"}});
    Dataset moreRows = makeDataset(2, {{"a", "b"}, {"a", "b"}});
    Dataset wider = makeDataset(3, {{"a", "b", ""}});
    QTest::newRow("numbered header equals no header") << plain << numbered << true;
    QTest::newRow("names differ") << plain << named << false;
    QTest::newRow("cell differs in case") << plain << otherCell << false;
    QTest::newRow("row count differs") << plain << moreRows << false;
    QTest::newRow("column count differs") << plain << wider << false;

    const Dataset texts = makeDataset(3, {{"Zürich", "", "x"}, {"a", "b", "c"}});
    Dataset unpacked = texts;
    // Calling row() without changing the cell text is enough to unpack the dataset, so the two
    // operands differ in storage alone.
    unpacked.row(DataIndex(0));
    Dataset changedCopy = texts;
    changedCopy.setValue(DataIndex(1), DataIndex(2), QStringLiteral("C"));
    QTest::newRow("copy shares its cells") << texts << Dataset(texts) << true;
    QTest::newRow("same texts stored apart")
        << texts << makeDataset(3, {{"Zürich", "", "x"}, {"a", "b", "c"}}) << true;
    QTest::newRow("packed against unpacked") << texts << unpacked << true;
    QTest::newRow("unpacked against packed") << unpacked << texts << true;
    QTest::newRow("accent differs") << texts << makeDataset(3, {{"Zurich", "", "x"}, {"a", "b", "c"}}) << false;
    QTest::newRow("empty against text") << texts << makeDataset(3, {{"Zürich", " ", "x"}, {"a", "b", "c"}})
                                        << false;
    QTest::newRow("copy with a changed cell") << texts << changedCopy << false;
}

void TestDataset::equality()
{
    QFETCH(Dataset, left);
    QFETCH(Dataset, right);
    QFETCH(bool, equal);
    QCOMPARE(left == right, equal);
    QCOMPARE(left != right, !equal);
}

void TestDataset::columnIndex()
{
    Dataset dataset = makeDataset(3, {});
    QCOMPARE(dataset.columnIndex(ColumnId()), DataIndex());
    // With identity (1, 1) on columns 0 and 2, the later column wins.
    dataset.setColumnIds({ColumnId(1, 1), ColumnId(1, 2), ColumnId(1, 1)});
    QCOMPARE(dataset.columnIndex(ColumnId(1, 1)), DataIndex(2));
    QCOMPARE(dataset.columnIndex(ColumnId(1, 2)), DataIndex(1));
    // New identities replace the old lookup entirely: (1, 2) is no longer found. The null identity
    // on column 1 is not found either, since it stands for a column without one.
    dataset.setColumnIds({ColumnId(5, 1), ColumnId(), ColumnId(5, 2)});
    QCOMPARE(dataset.columnIndex(ColumnId(1, 2)), DataIndex());
    QCOMPARE(dataset.columnIndex(ColumnId(5, 2)), DataIndex(2));
    QCOMPARE(dataset.columnIndex(ColumnId()), DataIndex());
    dataset.setColumnId(0, ColumnId(6, 6));
    dataset.setColumnId(9, ColumnId(7, 7));
    QCOMPARE(dataset.columnIndex(ColumnId(6, 6)), DataIndex(0));
    QCOMPARE(dataset.columnId(0), ColumnId(6, 6));
    QCOMPARE(dataset.columnId(3), ColumnId());
    QCOMPARE(dataset.columnId(DataIndex()), ColumnId());
}

void TestDataset::columnIndexFromSeveralThreadsAtOnce_data()
{
    QTest::addColumn<bool>("lookedUpBefore");
    QTest::newRow("identities never looked up") << false;
    QTest::newRow("identities changed after a lookup") << true;
}

// Threads that test ranges of rows look columns up by identity (a filter's
// conditions): the first lookups after a change may all come at once.
void TestDataset::columnIndexFromSeveralThreadsAtOnce()
{
    QFETCH(bool, lookedUpBefore);
    constexpr int columns = 2000;
    Ids ids;
    Ids repeated;
    for (int c = 0; c < columns; ++c) {
        ids.append(ColumnId(4, uint(c + 1)));
        repeated.append(ColumnId(3, 1));
    }
    for (int round = 0; round < 20; ++round) {
        Dataset dataset = makeDataset(columns, {});
        // All columns first share one identity, so the lookup gives the last, 1999. Answers kept
        // from these identities would make the lookups below fail once ids replaces them.
        if (lookedUpBefore) {
            dataset.setColumnIds(repeated);
            QCOMPARE(dataset.columnIndex(ColumnId(3, 1)), DataIndex(columns - 1));
        }
        dataset.setColumnIds(ids);
        const Dataset &shared = dataset;
        // The parts may fail at the same time, so the count is atomic. They count instead of using
        // QCOMPARE, which on failure would return only from the lambda.
        std::atomic<int> wrong{0};
        runParts(
            8,
            [&](int part) {
                for (int c = 0; c < columns; ++c) {
                    // Parts start 251 columns apart, part 7 at 1757, and the modulo wraps them
                    // round, so each part still looks up all 2000 columns but in a different
                    // order.
                    const int column = (c + part * 251) % columns;
                    if (shared.columnIndex(ids.at(column)) != DataIndex(column))
                        ++wrong;
                }
            },
            {});
        QCOMPARE(wrong.load(), 0);
    }
}

void TestDataset::assignColumnIds_data()
{
    QTest::addColumn<Ids>("before");
    QTest::addColumn<Ids>("after");
    // Null identities are filled from left to right with (7, 1) and (7, 2); the existing (3, 1)
    // stays and uses up no number.
    QTest::newRow("fills nulls in order") << Ids{ColumnId(), ColumnId(3, 1), ColumnId()}
                                          << Ids{ColumnId(7, 1), ColumnId(3, 1), ColumnId(7, 2)};
    // The counter does not look at identities already there, so (7, 1) ends up on both columns.
    // Column lookup then gives the later one, index 1.
    QTest::newRow("counter restarts at one") << Ids{ColumnId(7, 1), ColumnId()}
                                             << Ids{ColumnId(7, 1), ColumnId(7, 1)};
}

void TestDataset::assignColumnIds()
{
    QFETCH(Ids, before);
    QFETCH(Ids, after);
    Dataset dataset = makeDataset(before.size(), {});
    dataset.setColumnIds(before);
    QCOMPARE(dataset.columnIndex(ColumnId(7, 2)), DataIndex());
    dataset.assignColumnIds(7);
    QCOMPARE(dataset.columnIds(), after);
    QCOMPARE(dataset.columnIndex(after.last()), DataIndex(after.size() - 1));
}

void TestDataset::rebuildColumnIds()
{
    Dataset dataset = makeDataset(3, {});
    dataset.setColumnIds({ColumnId(3, 1), ColumnId(3, 1), ColumnId(3, 2)});
    QCOMPARE(dataset.columnIndex(ColumnId(3, 1)), DataIndex(1));
    // The first column with an identity keeps it and the repeat becomes null. The lookup of (3, 1)
    // therefore moves from index 1, where the later duplicate won, to index 0.
    dataset.rebuildColumnIds();
    QCOMPARE(dataset.columnIds(), (Ids{ColumnId(3, 1), ColumnId(), ColumnId(3, 2)}));
    QCOMPARE(dataset.columnIndex(ColumnId(3, 1)), DataIndex(0));
    dataset.assignColumnIds(9);
    QCOMPARE(dataset.columnId(1), ColumnId(9, 1));
}

void TestDataset::copiesAreIndependent()
{
    Dataset original = makeDataset(2, {{"a", "b"}});
    Dataset copy = original;
    copy.setValue(0, 1, QStringLiteral("changed"));
    // row() gives a writable reference into the copy. The write must land after the copy has its
    // own cells, or original would change too.
    copy.row(0)[0] = QStringLiteral("row write");
    copy.setColumnIds({ColumnId(1, 1), ColumnId(1, 2)});
    QCOMPARE(original.cell(0, 0), QStringLiteral("a"));
    QCOMPARE(original.cell(0, 1), QStringLiteral("b"));
    QCOMPARE(original.columnIndex(ColumnId(1, 1)), DataIndex());
    QCOMPARE(copy.constRow(0), (QStringList{"row write", "changed"}));
}

void TestDataset::clearDropsEverything()
{
    Dataset dataset = makeDataset(2, {{"a", "b"}});
    dataset.setHeader({"x", "y"});
    dataset.assignColumnIds(1);
    dataset.clear();
    QCOMPARE(dataset.columnCount(), 0);
    QCOMPARE(dataset.rowCount(), 0);
    QVERIFY(!dataset.hasHeader());
    QVERIFY(dataset.columnIds().isEmpty());
    QCOMPARE(dataset.columnIndex(ColumnId(1, 1)), DataIndex());
}

void TestDataset::poolsShareEqualCellsPerColumn()
{
    // Cells written into unpacked rows pool their texts per column.
    Dataset dataset = makeDataset(2, {{"a", "b"}, {"c", "d"}});
    dataset.row(0);
    // fromLatin1 builds a new string on each pass, so cells that share a buffer afterwards can
    // only owe it to the pool.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            dataset.setValue(row, column, QString::fromLatin1("same"));
    }
    QVERIFY(!dataset.isPacked());
    QCOMPARE(dataset.cell(0, 0).constData(), dataset.cell(1, 0).constData());
    QCOMPARE(dataset.cell(0, 1).constData(), dataset.cell(1, 1).constData());
    // Pools are per column.
    QVERIFY(dataset.cell(0, 0).constData() != dataset.cell(0, 1).constData());

    // Clearing the pools forgets the known texts but leaves the cells alone. The next equal text
    // finds nothing to share and keeps a buffer apart from cell (0, 0).
    dataset.clearValueStores();
    dataset.setValue(1, 0, QString::fromLatin1("same"));
    QCOMPARE(dataset.cell(1, 0), QStringLiteral("same"));
    QVERIFY(dataset.cell(0, 0).constData() != dataset.cell(1, 0).constData());
}

void TestDataset::maximumSpeedCreatesNoPools()
{
    Dataset::setOptimizeFor(1);
    Dataset dataset = makeDataset(1, {});
    dataset.appendRow({QString::fromLatin1("same")}, true);
    dataset.appendRow({QString::fromLatin1("same")}, true);
    QCOMPARE(dataset.cell(0, 0), dataset.cell(1, 0));
    QVERIFY(dataset.cell(0, 0).constData() != dataset.cell(1, 0).constData());
}

void TestDataset::rowsOfAnotherDatasetStayShared_data()
{
    QTest::addColumn<int>("optimizeFor");
    QTest::newRow("minimum memory") << 0;
    QTest::newRow("maximum speed") << 1;
}

// A transform that keeps some rows of its input appends them to its output:
// texts shared with other cells stay shared, the others are kept compactly.
void TestDataset::rowsOfAnotherDatasetStayShared()
{
    QFETCH(int, optimizeFor);
    Dataset::setOptimizeFor(optimizeFor);
    Dataset input = makeDataset(2, {});
    // One string feeds all three rows, so each cell of column 0 starts out sharing its buffer. The
    // pointer check below expects that buffer in the output under both settings.
    const QString same = QString::fromLatin1("same");
    for (int row = 0; row < 3; ++row)
        input.appendRow({same, QString::number(row)}, true);
    Dataset output = makeDataset(2, {});
    for (int row = 0; row < 3; ++row)
        output.appendRow(input.constRow(row), false);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(output.constRow(row), input.constRow(row));
        QCOMPARE(output.cell(row, 0).constData(), same.constData());
    }

    QString roomy;
    // The string holds 4 characters in room for at least 256. The stored cell must drop the spare
    // room, while the caller's list still points to the roomy buffer.
    roomy.reserve(256);
    roomy.append(QLatin1String("text"));
    const QStringList fresh{roomy, QStringLiteral("x")};
    output.appendRow(fresh, false);
    QCOMPARE(output.cell(3, 0), QStringLiteral("text"));
    QVERIFY(output.cell(3, 0).capacity() < 256);
    QCOMPARE(fresh.at(0).constData(), roomy.constData());
}

void TestDataset::packedAndUnpackedAgree_data()
{
    QTest::addColumn<QString>("operation");
    // Each name is both the tag of a data row and the key that apply compares. A name without a
    // branch there changes nothing, as "none" does, so a new operation needs both entries.
    for (const char *operation :
         {"none", "sort", "sort ranked", "header on", "header off", "narrower", "wider",
          "remove row", "fewer rows", "more rows", "remove empty rows", "append", "append short",
          "append long", "prepend", "resize", "set values", "add column and set",
          "set past the stored cells"})
        QTest::newRow(operation) << QString::fromLatin1(operation);
}

// Rows stay packed through most changes; a dataset unpacked by an edit in
// place must come to the same rows through the same changes.
void TestDataset::packedAndUnpackedAgree()
{
    QFETCH(QString, operation);
    const auto apply = [&operation](Dataset &dataset) {
        if (operation == QLatin1String("sort"))
            dataset.sortByColumns({-2, 1}, {}, false, 0, 0, false, true, true, nullptr);
        else if (operation == QLatin1String("sort ranked"))
            dataset.sortByColumns({2}, {}, true, 0, 1, false, true, true, nullptr);
        else if (operation == QLatin1String("header on"))
            dataset.setHasHeader(true);
        else if (operation == QLatin1String("header off")) {
            // Switching the header off turns it into a row, so there must be one first; H1 to H3
            // then stand before the five rows.
            dataset.setHeader({"H1", "H2", "H3"});
            dataset.setHasHeader(false);
        } else if (operation == QLatin1String("narrower"))
            dataset.setColumnCount(2);
        else if (operation == QLatin1String("wider"))
            dataset.setColumnCount(5);
        else if (operation == QLatin1String("remove row"))
            dataset.removeRow(1);
        else if (operation == QLatin1String("fewer rows"))
            dataset.setRowCount(2);
        else if (operation == QLatin1String("more rows"))
            dataset.setRowCount(7);
        else if (operation == QLatin1String("remove empty rows"))
            QCOMPARE(dataset.removeEmptyRows(), 1);
        else if (operation == QLatin1String("append"))
            dataset.appendRow({"x", "y", "z"}, false);
        else if (operation == QLatin1String("append short"))
            dataset.appendRow({"x"}, true);
        else if (operation == QLatin1String("append long"))
            dataset.appendRow({"x", "y", "z", "w"}, true);
        else if (operation == QLatin1String("prepend"))
            dataset.prependRow({"p"}, true);
        else if (operation == QLatin1String("resize"))
            dataset.resize(6, 4);
        else if (operation == QLatin1String("set values")) {
            // Odd rows receive the same string object, even rows a new text such as "2000é" for
            // row 2, so shared and separate texts meet in one column. Column 0 is overwritten with
            // null strings.
            const QString shared = QStringLiteral("shared");
            for (int row = 0; row < dataset.rowCount(); ++row) {
                dataset.setValue(row, 1, row % 2 ? shared : QString::number(row * 1000) + "é");
                dataset.setValue(row, 0, QString());
            }
        } else if (operation == QLatin1String("add column and set")) {
            dataset.addColumn();
            for (int row = 0; row < dataset.rowCount(); row += 2)
                dataset.setValue(row, 3, dataset.cell(row, 0) + "+");
        } else if (operation == QLatin1String("set past the stored cells")) {
            // The new row is index 5, after the five existing ones, and gives text for its first
            // cell only. Column 2 is written before column 1, so the first write skips a cell that
            // has not been set.
            dataset.appendRow({"short"}, true);
            dataset.setValue(5, 2, QStringLiteral("far"));
            dataset.setValue(5, 1, QStringLiteral("near"));
        }
    };
    // The rows cover what the operations depend on: one fully empty row for removeEmptyRows(), two
    // rows alike in their first two columns for sorting, and text with a newline, accents and an
    // emoji outside the 16-bit range.
    const Rows rows = {{"Zürich", "10", "a"}, {"", "", ""}, {"b\n", "9", "😀"},
                       {"Zürich", "10", "\u00e9"}, {"c", "x", ""}};
    Dataset packed = makeDataset(3, rows);
    Dataset unpacked = makeDataset(3, rows);
    unpacked.row(0);
    QVERIFY(packed.isPacked());
    QVERIFY(!unpacked.isPacked());
    const Dataset before = packed;
    apply(packed);
    apply(unpacked);
    QCOMPARE(rowsOf(packed), rowsOf(unpacked));
    QCOMPARE(packed.columnCount(), unpacked.columnCount());
    QCOMPARE(packed.header(), unpacked.header());
    QVERIFY(packed == unpacked);
    // The copy taken before is untouched.
    QCOMPARE(rowsOf(before), rows);
}

void TestDataset::appendRowsOf_data()
{
    QTest::addColumn<bool>("sourcePacked");
    QTest::addColumn<bool>("targetPacked");
    QTest::addColumn<int>("targetColumns");
    QTest::newRow("both packed") << true << true << 2;
    QTest::newRow("source unpacked") << false << true << 2;
    QTest::newRow("target unpacked") << true << false << 2;
    // Rows of two cells go into three columns here and into one below, so {"c", "3"} must become
    // {"c", "3", ""} or {"c"}.
    QTest::newRow("target wider") << true << true << 3;
    QTest::newRow("target narrower") << true << true << 1;
}

// Rows kept from another dataset read as appendRow would give them, and
// neither dataset sees what is later done to the other.
void TestDataset::appendRowsOf()
{
    QFETCH(bool, sourcePacked);
    QFETCH(bool, targetPacked);
    QFETCH(int, targetColumns);
    Dataset source = makeDataset(2, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    if (!sourcePacked)
        source.row(0);
    Dataset target = makeDataset(targetColumns, {});
    QStringList first;
    for (int c = 0; c < targetColumns; ++c)
        first.append(QStringLiteral("t"));
    target.appendRow(first, false);
    if (!targetPacked)
        target.row(0);
    // The expected rows come from appendRow with fill-up. The list 2, 0, 2 is out of order and
    // repeats a row, so both must add c, a and c.
    Dataset expected = target;
    for (int r : {2, 0, 2})
        expected.appendRow(source.constRow(r), true);

    target.appendRowsOf(source, {2, 0, 2}, true);
    QCOMPARE(rowsOf(target), rowsOf(expected));
    target.appendRow({"x", "y", "z"}, true);
    // Target row 1 came from source row 2, so the source must still read "c" there after this
    // write.
    target.setValue(1, 0, QStringLiteral("changed"));
    QCOMPARE(rowsOf(source), Rows({{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    // The change runs the other way now: target rows 3 and 2, taken from source rows 2 and 0, must
    // keep "c" and "a".
    source.setValue(2, 1, QStringLiteral("changed too"));
    QCOMPARE(target.cell(3, 0), QStringLiteral("c"));
    QCOMPARE(target.cell(2, 0), QStringLiteral("a"));
}

DARTFOLD_TEST_MAIN(TestDataset)
#include "tst_dataset.moc"
