/*
 * Checks what a Dataset works out from its own cells: the kind of a column, which columns and rows
 * are empty, where a text occurs, whether columns or rows match, and which column pairs of two
 * datasets may serve as keys. Small builders turn literal lists into datasets, and many tests read
 * their cases from a table, so a new case is often just one more row. Long lists with a few odd
 * cells are used because the leading rows and the whole column can point to different answers.
 */
#include "core/dataset.h"

#include <QtTest/QtTest>

using Rows = QList<QStringList>;
using Indexes = QList<DataIndex>;
using PairTexts = QStringList;
Q_DECLARE_METATYPE(DataIndex)
Q_DECLARE_METATYPE(Dataset)

namespace {

QStringList repeated(int count, const QString &text)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(text);
    return texts;
}

// A dataset of the given rows; an empty header list means no header.
Dataset makeDataset(const QStringList &header, const Rows &rows)
{
    Dataset dataset;
    // Rows decide the width whenever there are some, the header only when there are none. Three
    // names without rows therefore give three columns, which removeEmptyColumns depends on.
    dataset.setColumnCount(rows.isEmpty() ? header.size() : rows.first().size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    if (!header.isEmpty())
        dataset.setHeader(header);
    return dataset;
}

Dataset columnOf(const QStringList &cells)
{
    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell});
    return makeDataset({}, rows);
}

// Three rows of key-like cells under the given names.
Dataset keyDataset(const QStringList &names, const QStringList &firstRow = {})
{
    Rows rows;
    for (int r = 0; r < 3; ++r) {
        QStringList row;
        // Row 2 of column 1 gets "K2x1", so no two cells are alike. The text has no space, comma
        // or full stop, as each of those rules out a plain key column.
        for (int c = 0; c < names.size(); ++c)
            row.append(QStringLiteral("K%1x%2").arg(r).arg(c));
        rows.append(row);
    }
    if (!firstRow.isEmpty())
        rows[0] = firstRow;
    Dataset dataset = makeDataset({}, rows);
    // A null first name asks for no header at all, whereas an empty but non-null one would still
    // set the names. The list must hold at least one name.
    if (!names.first().isNull())
        dataset.setHeader(names);
    return dataset;
}

QStringList numberedNames(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

PairTexts sortedPairTexts(const QSet<QPair<DataIndex, DataIndex>> &pairs)
{
    QList<QPair<int, int>> sorted;
    for (const auto &pair : pairs)
        sorted.append(qMakePair(pair.first.value(), pair.second.value()));
    // Sorting the numbers before they become text puts 2-0 ahead of 10-0; sorted as text, 10-0
    // would come first. The literal lists in the tests follow the same order.
    std::sort(sorted.begin(), sorted.end());
    PairTexts texts;
    for (const auto &pair : sorted)
        texts.append(QStringLiteral("%1-%2").arg(pair.first).arg(pair.second));
    return texts;
}

// The first `count` pairs in column order, top column by top column, plus the
// extra pairs.
PairTexts pairsInColumnOrder(int columns, int count, const QList<QPair<int, int>> &extra = {})
{
    QSet<QPair<DataIndex, DataIndex>> pairs;
    // The column count must be the width of the bottom dataset, as the index wraps at it. With 20
    // columns, index 97 gives top column 4 and bottom column 17.
    for (int i = 0; i < count; ++i)
        pairs.insert(qMakePair(DataIndex(i / columns), DataIndex(i % columns)));
    for (const auto &pair : extra)
        pairs.insert(qMakePair(DataIndex(pair.first), DataIndex(pair.second)));
    return sortedPairTexts(pairs);
}

} // namespace

// Before a test slot runs, Qt Test calls the slot with the same name plus _data to fill its table,
// then runs the test once for each row. Without that exact name the test gets no rows.
class TestDatasetAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void columnValueType_data();
    void columnValueType();
    void kindTestsSampleLeadingRows();
    void numberSyntaxColumn_data();
    void numberSyntaxColumn();
    void plainKeyColumn_data();
    void plainKeyColumn();
    void numericColumns_data();
    void numericColumns();
    void allStringsEmpty_data();
    void allStringsEmpty();
    void emptyColumns_data();
    void emptyColumns();
    void removeEmptyColumns();
    void removeEmptyRowsKeepsOrder();
    void search_data();
    void search();
    void columnsAndRowsEqual();
    void cellStepping_data();
    void cellStepping();
    void indexLists();
    void keyColumnCandidates_data();
    void keyColumnCandidates();
};

void TestDatasetAnalysis::initTestCase()
{
    // A default-constructed QLocale now reads a full stop as the decimal sign and a comma as the
    // grouping sign, whatever the settings of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestDatasetAnalysis::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestDatasetAnalysis::columnValueType_data()
{
    QTest::addColumn<QStringList>("cells");
    // The number of a ColumnValueType; the rows below use 0 for text, 1 for numbers, 2 for
    // booleans, 3 for dates and 4 for times.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::newRow("zeros and ones are numbers") << QStringList{"1", "0", "1"} << 1 << "";
    QTest::newRow("booleans") << QStringList{"true", "FALSE", ""} << 2 << "";
    QTest::newRow("times") << QStringList{"10:30", "9:05:12"} << 4 << "";
    QTest::newRow("dates") << QStringList{"14/12/2026", "", "01/02/2020"} << 3 << "dd/MM/yyyy";
    QTest::newRow("text") << QStringList{"abc"} << 0 << "";
    QTest::newRow("only empty cells") << QStringList{"", ""} << 0 << "";
    // A space is a filled cell, unlike the empty one among the booleans above, so only one of two
    // cells fits.
    QTest::newRow("spaces are not booleans") << QStringList{"true", " "} << 0 << "";

    // One odd cell among the leading rows decides nothing.
    QStringList numbers = repeated(200, QStringLiteral("12.5"));
    numbers[10] = QStringLiteral("n/a");
    QTest::newRow("n/a at row 11 of numbers") << numbers << 1 << "";
    numbers[0] = QStringLiteral("-");
    QTest::newRow("- at row 1 of numbers") << numbers << 1 << "";
    QTest::newRow("100 empty rows, then numbers") << repeated(100, QString()) + repeated(5, QStringLiteral("3"))
                                                  << 1 << "";
    // The empty rows are passed over, not judged. Of the three filled cells only one is a number,
    // which does not outweigh x and y.
    QTest::newRow("100 empty rows, then text") << repeated(100, QString()) + QStringList{"3", "x", "y"} << 0 << "";
    QStringList dates = repeated(200, QStringLiteral("14/12/2026"));
    dates[39] = QStringLiteral("n/a");
    QTest::newRow("n/a at row 40 of dates") << dates << 3 << "dd/MM/yyyy";
    // The first cell now fits yyyy-MM-dd, and index 39 still holds n/a. The other 198 cells settle
    // the format, so the first date seen must not fix it.
    dates[0] = QStringLiteral("2026-12-14");
    QTest::newRow("another format at row 1") << dates << 3 << "dd/MM/yyyy";
    QStringList notes = repeated(200, QStringLiteral("note"));
    notes[5] = QStringLiteral("14/12/2026");
    QTest::newRow("a date among text") << notes << 0 << "";
}

void TestDatasetAnalysis::columnValueType()
{
    QFETCH(QStringList, cells);
    QFETCH(int, type);
    QFETCH(QString, format);
    QString found;
    const ColumnValueType result = columnOf(cells).columnValueType(
        0, {"yyyy-MM-dd", "dd/MM/yyyy"}, &found, false);
    QCOMPARE(int(result), type);
    if (type == int(ColumnValueType::Date))
        QCOMPARE(found, format);
    else
        QCOMPARE(found, QString());
}

void TestDatasetAnalysis::kindTestsSampleLeadingRows()
{
    QStringList cells = repeated(100, QStringLiteral("true"));
    cells.append(QStringLiteral("maybe"));
    QVERIFY(columnOf(cells).isBooleanColumn(0));
    // One odd leading cell decides nothing: most of the whole column does.
    cells[2] = QStringLiteral("yes");
    QVERIFY(columnOf(cells).isBooleanColumn(0));
    // Indexes 3 to 51 turn 49 more cells odd. With "yes" at index 2 and "maybe" at the end, that
    // makes 51 odd cells against 50 that still say "true".
    for (int r = 3; r < 52; ++r)
        cells[r] = QStringLiteral("no");
    QVERIFY(!columnOf(cells).isBooleanColumn(0));
    // One of two is exactly half, which is not enough.
    QVERIFY(!columnOf({"true", "yes"}).isBooleanColumn(0));

    QStringList times = repeated(100, QStringLiteral("12:00"));
    times.append(QStringLiteral("noon"));
    QVERIFY(columnOf(times).isTimeColumn(0));
    QVERIFY(!columnOf({"", ""}).isTimeColumn(0));
    // A first run of empty rows longer than the rows looked at.
    QStringList late = repeated(150, QString());
    late.append({"10:30", "9:05:12"});
    QVERIFY(columnOf(late).isTimeColumn(0));
    QVERIFY(!columnOf(repeated(150, QString()) + QStringList{"10:30", "later"}).isTimeColumn(0));
}

void TestDatasetAnalysis::numberSyntaxColumn_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("plain");
    for (const char *cell : {"12", "-0.5", "1e5", " 7 "})
        QTest::newRow(cell) << QString::fromLatin1(cell) << true;
    // A leading plus, a leading zero, a missing digit before the point, a grouping comma and a
    // cell of spaces alone each rule the column out.
    for (const char *cell : {"+1", "01", ".5", "1,000", "   "})
        QTest::newRow(cell) << QString::fromLatin1(cell) << false;
}

void TestDatasetAnalysis::numberSyntaxColumn()
{
    QFETCH(QString, cell);
    QFETCH(bool, plain);
    // The empty first row says nothing about the syntax, so the second cell alone decides.
    QCOMPARE(columnOf({"", cell}).isNumberSyntaxColumn(0), plain);
}

void TestDatasetAnalysis::plainKeyColumn_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("key");
    QTest::newRow("codes") << QStringList{"A1", "B2"} << true;
    QTest::newRow("space") << QStringList{"A1", "A 1"} << false;
    QTest::newRow("full stop") << QStringList{"1.5"} << false;
    QTest::newRow("comma") << QStringList{"a,b"} << false;
    QTest::newRow("dates") << QStringList{"2024-01-01", "2024-02-03"} << false;
    // Empty cells break no rule, so unlike isTimeColumn this check says yes to a column without
    // any text.
    QTest::newRow("empty cells") << QStringList{"", ""} << true;
    QStringList late = repeated(50, QStringLiteral("X"));
    // The space sits at index 50, behind the rows whose characters are looked at, so the column
    // still passes. The 50 equal cells before it show that values need not be unique.
    late.append(QStringLiteral("X Y"));
    QTest::newRow("space after 50 rows") << late << true;
    // The whole column decides whether it holds dates: an odd cell among
    // the first ones makes no key of a date column, nor do a few dates one
    // of a column of codes.
    QStringList days;
    for (int day = 1; day <= 60; ++day)
        days.append(QDate(2024, 1, 1).addDays(day).toString(Qt::ISODate));
    QStringList oddFirst = days;
    oddFirst[0] = QStringLiteral("n/a");
    QTest::newRow("dates with n/a first") << oddFirst << false;
    QStringList oddAt40 = days;
    oddAt40[39] = QStringLiteral("-");
    QTest::newRow("dates with a dash at row 40") << oddAt40 << false;
    QStringList codes = repeated(60, QStringLiteral("K1"));
    codes[0] = QStringLiteral("2024-01-01");
    QTest::newRow("codes with one date first") << codes << true;
}

void TestDatasetAnalysis::plainKeyColumn()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, key);
    QCOMPARE(columnOf(cells).isPlainKeyColumn(0, {"yyyy-MM-dd"}), key);
}

void TestDatasetAnalysis::numericColumns_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<Indexes>("columns");
    // Column 1 has an empty cell and column 2 a dollar sign, and both still count as numeric;
    // columns 0 and 3 hold text.
    const Rows mixed{{"a", "1", "$2", "b", "3"}, {"c", "", "4", "d", "5"}};
    QTest::newRow("stops at the maximum") << mixed << 2 << Indexes{1, 2};
    QTest::newRow("all") << mixed << 10 << Indexes{1, 2, 4};
    QTest::newRow("zero looks at column 0 only") << mixed << 0 << Indexes{};
    // A limit of zero does not mean an empty result: a numeric column 0 is still returned, and
    // column 1 is left out.
    QTest::newRow("zero with a numeric column 0") << Rows{{"1", "2"}} << 0 << Indexes{0};
}

void TestDatasetAnalysis::numericColumns()
{
    QFETCH(Rows, rows);
    QFETCH(int, maxCount);
    QFETCH(Indexes, columns);
    QCOMPARE(makeDataset({}, rows).numericColumns(maxCount, true), columns);
}

void TestDatasetAnalysis::allStringsEmpty_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("empty");
    QTest::newRow("no texts") << QStringList{} << true;
    QTest::newRow("empty texts") << QStringList{"", QString()} << true;
    QTest::newRow("a space") << QStringList{"", " "} << false;
}

void TestDatasetAnalysis::allStringsEmpty()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, empty);
    // The leading colons reach the free function; without them the name would mean this test slot,
    // which takes no arguments.
    QCOMPARE(::allStringsEmpty(texts), empty);
    // The same texts as one row must give the same answer. An empty list is left out, since its
    // row would have no cells.
    if (!texts.isEmpty())
        QCOMPARE(makeDataset({}, {texts}).isRowEmpty(0), empty);
}

void TestDatasetAnalysis::emptyColumns_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<Indexes>("columns");
    QTest::newRow("middle") << Rows{{"a", "", "b"}, {"c", "", ""}} << Indexes{1};
    // The order is part of the result: a caller can remove columns highest first without shifting
    // the ones still to be removed.
    QTest::newRow("outer, highest first") << Rows{{"", "a", ""}, {"", "b", ""}} << Indexes{2, 0};
    QTest::newRow("a space fills") << Rows{{" ", "", "x"}} << Indexes{1};
    QTest::newRow("none") << Rows{{"a", "b", "c"}} << Indexes{};
}

void TestDatasetAnalysis::emptyColumns()
{
    QFETCH(Rows, rows);
    QFETCH(Indexes, columns);
    QCOMPARE(makeDataset({}, rows).emptyColumns(), columns);
}

void TestDatasetAnalysis::removeEmptyColumns()
{
    // With no rows, no column has any text, so all three are empty. The parentheses around the
    // list keep its commas from being read as separators between macro arguments.
    QCOMPARE(makeDataset({"a", "b", "c"}, {}).emptyColumns(), (Indexes{2, 1, 0}));

    Dataset some = makeDataset({"x", "y", "z"}, {{"", "1", ""}, {"", "2", ""}});
    QCOMPARE(some.removeEmptyColumns(), 2);
    QCOMPARE(some.columnCount(), 1);
    QCOMPARE(some.header(), QStringList{"y"});
    QCOMPARE(some.constRow(1), QStringList{"2"});

    Dataset allEmpty = makeDataset({}, {{"", ""}, {"", ""}});
    QCOMPARE(allEmpty.removeEmptyColumns(), 2);
    // Once the last column is gone the rows go too, rather than staying behind without cells.
    QCOMPARE(allEmpty.rowCount(), 0);
    QCOMPARE(allEmpty.columnCount(), 0);
}

void TestDatasetAnalysis::removeEmptyRowsKeepsOrder()
{
    // Many empty rows spread through the dataset: all go in one rebuild, and
    // the others keep their order; a blank cell keeps its row.
    Rows rows;
    QStringList expected;
    for (int r = 0; r < 3000; ++r) {
        // One row in three is empty, 1000 of 3000. Multiples of 300 are also multiples of 3, so
        // the ten blank cells land in rows that must stay.
        if (r % 3 == 1) {
            rows.append(QStringList{"", ""});
        } else {
            const QString text = r % 300 == 0 ? QStringLiteral(" ") : QString::number(r);
            // Column 0 is empty in every row, so a row cannot be judged by its first cell.
            rows.append(QStringList{"", text});
            expected.append(text);
        }
    }
    Dataset dataset = makeDataset({}, rows);
    QCOMPARE(dataset.removeEmptyRows(), 1000);
    QCOMPARE(dataset.rowCount(), 2000);
    QStringList kept;
    for (int r = 0; r < dataset.rowCount(); ++r)
        kept.append(dataset.cell(r, 1));
    QCOMPARE(kept, expected);
    QCOMPARE(dataset.removeEmptyRows(), 0);
    QCOMPARE(dataset.rowCount(), 2000);
}

void TestDatasetAnalysis::search_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("inData");
    QTest::addColumn<bool>("inHeader");
    QTest::addColumn<bool>("inRow1");
    const Rows two{{"Apple", "pie"}, {"cherry", "Tart"}};
    // An empty text is found even where there are no cells. The test does not check the header and
    // row values of a case without rows.
    QTest::newRow("empty text, no rows") << Rows{} << "" << true << true << true << true;
    QTest::newRow("text, no rows") << Rows{} << "a" << true << false << false << false;
    QTest::newRow("case sensitive miss") << two << "tart" << true << false << false << false;
    QTest::newRow("case insensitive hit") << two << "tart" << false << true << false << true;
    QTest::newRow("only in row 0") << two << "ppl" << true << true << false << false;
    // Each character folded: the final sigma is a sigma.
    const Rows greek{{QStringLiteral("ΟΔΟΣ"), QStringLiteral("x")}, {QStringLiteral("Ποσος"), QStringLiteral("y")}};
    QTest::newRow("Greek, case insensitive") << greek << QStringLiteral("οσ") << false << true << false << true;
    QTest::newRow("Greek, case sensitive") << greek << QStringLiteral("ΟΣ") << true << true << false << false;
    // Without a header the columns go by numbers counted from 1, so 2 matches the name of the
    // second column although no cell holds it.
    QTest::newRow("column numbers as names") << two << "2" << true << false << true << false;
}

void TestDatasetAnalysis::search()
{
    QFETCH(Rows, rows);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, inData);
    QFETCH(bool, inHeader);
    QFETCH(bool, inRow1);
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const Dataset dataset = makeDataset({}, rows);
    QCOMPARE(dataset.contains(text, cs), inData);
    // Without rows there is no row 1 to ask about; a case with rows needs at least two.
    if (!rows.isEmpty()) {
        QCOMPARE(dataset.headerContains(text, cs), inHeader);
        QCOMPARE(dataset.rowContains(1, text, cs), inRow1);
    }
}

void TestDatasetAnalysis::columnsAndRowsEqual()
{
    const Dataset a = makeDataset({}, {{"1", "x"}, {"2", "y"}, {"3", "z"}});
    const Dataset b = makeDataset({}, {{"x", "1"}, {"y", "2"}, {"z", "3"}});
    const Dataset longer = makeDataset({}, {{"1", "x"}, {"2", "y"}, {"3", "z"}, {"4", "w"}});
    const Dataset none1 = makeDataset({"a"}, {});
    const Dataset none2 = makeDataset({"b"}, {});

    QVERIFY(Dataset::columnsEqual(&a, 0, &b, 1));
    QVERIFY(!Dataset::columnsEqual(&a, 0, &b, 0));
    QVERIFY(!Dataset::columnsEqual(&a, 0, &longer, 0));
    // Column 2 does not exist in the first dataset; an index out of range gives false, not a
    // crash.
    QVERIFY(!Dataset::columnsEqual(&a, 2, &b, 1));
    QVERIFY(!Dataset::columnsEqual(nullptr, 0, &b, 1));
    // Two columns without cells are equal, even under different names.
    QVERIFY(Dataset::columnsEqual(&none1, 0, &none2, 0));

    QVERIFY(Dataset::rowsEqual(&a, 1, &longer, 1));
    QVERIFY(!Dataset::rowsEqual(&a, 1, &b, 1));
    QVERIFY(!Dataset::rowsEqual(&a, 3, &longer, 3));
    QVERIFY(!Dataset::rowsEqual(&a, 0, &none1, 0));
    QVERIFY(!Dataset::rowsEqual(&a, 0, nullptr, 0));
}

void TestDatasetAnalysis::cellStepping_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QPoint>("from"); // (column, row)
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("next in row") << 2 << true << QPoint(0, 0) << true << QPoint(1, 0);
    QTest::newRow("next wraps") << 2 << true << QPoint(2, 0) << true << QPoint(0, 1);
    QTest::newRow("next at end") << 2 << true << QPoint(2, 1) << false << QPoint(2, 1);
    QTest::newRow("next without rows") << 0 << true << QPoint(0, 0) << false << QPoint(0, 0);
    QTest::newRow("previous in row") << 2 << false << QPoint(2, 1) << true << QPoint(1, 1);
    QTest::newRow("previous wraps") << 2 << false << QPoint(0, 1) << true << QPoint(2, 0);
    QTest::newRow("previous at start") << 2 << false << QPoint(0, 0) << false << QPoint(0, 0);
}

void TestDatasetAnalysis::cellStepping()
{
    QFETCH(int, rowCount);
    QFETCH(bool, forward);
    QFETCH(QPoint, from);
    QFETCH(bool, moved);
    QFETCH(QPoint, to);
    Dataset dataset;
    dataset.resize(rowCount, 3);
    // The step changes both indexes in place, and where it cannot move it must leave them as they
    // were. With three columns, column 2 ends a row.
    DataIndex row = from.y();
    DataIndex column = from.x();
    const bool result = forward ? dataset.nextCell(row, column) : dataset.previousCell(row, column);
    QCOMPARE(result, moved);
    QCOMPARE(QPoint(column.value(), row.value()), to);
}

void TestDatasetAnalysis::indexLists()
{
    const Dataset dataset = makeDataset({}, {{"a", "b", "c"}, {"d", "e", "f"}});
    QCOMPARE(dataset.allColumnIndexes(), (Indexes{0, 1, 2}));
    QCOMPARE(dataset.allRowIndexes(), (Indexes{0, 1}));
    // The numbers count from 1, so 3 becomes index 2. 0 has no index and keeps its place in the
    // list as an invalid one.
    QCOMPARE(Dataset::indexesFromNumbers({3, 0, 1}), (Indexes{2, DataIndex(), 0}));
    // Values follow the order asked for, and a column asked for twice gives its value twice.
    QCOMPARE(dataset.rowValues(1, {2, 0, 2}), (QStringList{"f", "d", "f"}));
}

void TestDatasetAnalysis::keyColumnCandidates_data()
{
    QTest::addColumn<Dataset>("top");
    QTest::addColumn<Dataset>("bottom");
    QTest::addColumn<int>("limit");
    QTest::addColumn<PairTexts>("pairs");

    const QStringList noHeader{QString()};
    QTest::newRow("few pairs: all")
        << keyDataset({"a", "b", "c"}) << keyDataset({"x", "y", "z"}) << 100
        << PairTexts{"0-0", "0-1", "0-2", "1-0", "1-1", "1-2", "2-0", "2-1", "2-2"};

    // Matching names win places that column order alone would not reach.
    QStringList topNames = numberedNames("left", 18) << "code" << "CustomerId";
    QStringList bottomNames = numberedNames("right", 17) << "postcode" << "other" << "customerid";
    // Of 400 possible pairs, the two found by name take two of the 100 places. The other 98 run in
    // column order from 0-0 to 4-17, and neither named pair is among them.
    const PairTexts expected = pairsInColumnOrder(20, 98, {{18, 17}, {19, 19}});
    QTest::newRow("names first, then column order")
        << keyDataset(topNames) << keyDataset(bottomNames) << 100 << expected;

    Dataset top20 = keyDataset(repeated(20, QString()));
    QTest::newRow("without headers column order only")
        << top20 << top20 << 100 << pairsInColumnOrder(20, 100);

    // "id" is part of "paid" but has only two characters, so the single place goes to 0-0, the
    // first pair in column order.
    QTest::newRow("containment needs three characters")
        << keyDataset({"aa", "id"}) << keyDataset({"bb", "paid"}) << 1 << PairTexts{"0-0"};
    QTest::newRow("contained name")
        << keyDataset({"aa", "code"}) << keyDataset({"bb", "postcode"}) << 1 << PairTexts{"1-1"};
    // Neither name contains the other. Both hold "id" followed by a space, which is enough to put
    // 1-1 ahead of 0-0.
    QTest::newRow("id and a space")
        << keyDataset({"aa", "cust id x"}) << keyDataset({"bb", "order id y"}) << 1
        << PairTexts{"1-1"};
    // The space in the first cell bars top column 0, even though the limit leaves room for more
    // pairs.
    QTest::newRow("cells with spaces are no keys")
        << keyDataset({"name", "code"}, {"John Smith", "K1"}) << keyDataset({"code"}) << 100
        << PairTexts{"1-0"};
    QTest::newRow("zero limit") << top20 << top20 << 0 << PairTexts{};
    // The capital sigma has to match the final small sigma for these names to be equal; only then
    // does 1-0 come ahead of 0-0.
    QTest::newRow("Greek names ignoring case")
        << keyDataset({"aa", QStringLiteral("ΑΡΙΘΜΟΣ")}) << keyDataset({QStringLiteral("αριθμος"), "bb"}) << 1
        << PairTexts{"1-0"};
}

void TestDatasetAnalysis::keyColumnCandidates()
{
    QFETCH(Dataset, top);
    QFETCH(Dataset, bottom);
    QFETCH(int, limit);
    QFETCH(PairTexts, pairs);
    QCOMPARE(sortedPairTexts(top.keyColumnCandidates(bottom, limit, {"yyyy-MM-dd"})), pairs);
}

DARTFOLD_TEST_MAIN(TestDatasetAnalysis)
#include "tst_datasetanalysis.moc"
