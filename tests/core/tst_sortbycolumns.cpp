/*
 * Tests Dataset::sortByColumns, and RowLess and CollationKeys directly, by comparing whole rows
 * with an expected order. Most datasets are written as texts with cells split at "|", sorted in
 * place and joined back into texts, so a misplaced row or a changed cell shows up as a differing
 * string. Small cases spell out their result in a _data table; the tests with tens of thousands of
 * rows build it by a simpler route, such as std::stable_sort over values kept beside the rows. Two
 * settings outlive a single test: the default QLocale, fixed before the first test, and the thread
 * limit, reset after each one.
 */
#include "core/collationkeys.h"
#include "core/dataset.h"
#include "core/parallelparts.h"
#include "core/rowless.h"

#include <QtTest/QtTest>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// Rows given as texts with cells separated by "|".
Dataset datasetOf(const QStringList &rows, int columns)
{
    Dataset dataset;
    // The width is set apart from the rows, so a row may bring fewer cells than there are columns.
    // ranks() relies on this: it gives one-cell rows and two columns, the second being for the
    // rank.
    dataset.setColumnCount(columns);
    // split() keeps empty parts: "x|3|" gives three cells, the last one empty, and an empty text
    // gives one empty cell.
    for (const QString &row : rows)
        dataset.appendRow(row.split(QLatin1Char('|')), true);
    return dataset;
}

QStringList rowsOf(const Dataset &dataset)
{
    QStringList rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.constRow(r).join(QLatin1Char('|')));
    return rows;
}

QStringList columnOf(const Dataset &dataset, int column)
{
    QStringList cells;
    for (int r = 0; r < dataset.rowCount(); ++r)
        cells.append(dataset.cell(r, column));
    return cells;
}

// The two formats write the same day in ways that sort differently as text, which lets the tests
// tell a comparison by day from a comparison by text.
const QStringList dateFormats = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")};

} // namespace

class TestSortByColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // returned early. Without it, the limit of 0 or 1 set by sortsWhenThreadsCannotStart() would
    // carry over into whatever runs next.
    void cleanup() { setPartThreadLimit(-1); }

    void sortsRows_data();
    void sortsRows();
    void mixedColumnOrderIsConsistent();
    void textBelowTheTestedRowsSortsAfterNumbers();
    void nothingToSortKeepsRows();
    void manyRowsSortAsOneByOne_data();
    void manyRowsSortAsOneByOne();
    void manyLongIdsSortByValue();
    void manyEqualTextsRankAsOne_data();
    void manyEqualTextsRankAsOne();
    void manyMixedRowsSortAsAStableSort_data();
    void manyMixedRowsSortAsAStableSort();
    void collationKeysFollowTheLocale();

    void ranks_data();
    void ranks();
    void ranksWithinGroups();

    void logsHowColumnsSorted_data();
    void logsHowColumnsSorted();

    void keepGoingEndsTheSort_data();
    void keepGoingEndsTheSort();

    void sortsWhenThreadsCannotStart_data();
    void sortsWhenThreadsCannotStart();

private:
    QLocale m_savedLocale;
};

void TestSortByColumns::initTestCase()
{
    // QLocale() copies the current default, so it must be read before setDefault() replaces it.
    // The fixed locale keeps the expected collation orders from depending on the settings of the
    // machine.
    m_savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestSortByColumns::cleanupTestCase()
{
    QLocale::setDefault(m_savedLocale);
}

void TestSortByColumns::sortsRows_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("columns");
    // Keys are column numbers counted from 1, in order of precedence; a negative number sorts that
    // column descending. {1, -2} means column 1 ascending, then column 2 descending.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("localeAware");
    QTest::addColumn<QStringList>("sorted");

    // The same cells serve three rows: by value 9 comes before 10 and 100, while as text "10" and
    // "100" come before "9" because '1' is below '9'.
    const QStringList numbers = {"10", "9", "100"};
    QTest::newRow("numbers by value") << numbers << 1 << QList<int>{1} << true << true << false
                                      << QStringList{"9", "10", "100"};
    QTest::newRow("numbers as text") << numbers << 1 << QList<int>{1} << false << true << false
                                     << QStringList{"10", "100", "9"};
    QTest::newRow("numbers descending") << numbers << 1 << QList<int>{-1} << true << true << false
                                        << QStringList{"100", "10", "9"};
    // Column 1 leaves "a|2" and "a|1" tied, and likewise the two b rows; key -2 then puts the 2
    // before the 1 in each pair.
    QTest::newRow("second key breaks ties")
        << QStringList{"a|2", "b|1", "a|1", "b|2"} << 2 << QList<int>{1, -2} << true << true
        << false << QStringList{"a|2", "a|1", "b|2", "b|1"};
    // Rows that differ in column 1 are settled by key 1, and rows that tie there tie for key -1 as
    // well, so the second key can change nothing.
    QTest::newRow("repeated column: first key decides")
        << QStringList{"3", "1", "2"} << 1 << QList<int>{1, -1} << true << true << false
        << QStringList{"1", "2", "3"};
    // In a date column the empty cell comes first, then the days in calendar order, then texts
    // that are no date.
    QTest::newRow("dates, other cells as text")
        << QStringList{"31/01/2020", "note", "01/05/2019", "", "15/01/2020"} << 1
        << QList<int>{1} << true << true << false
        << QStringList{"", "01/05/2019", "15/01/2020", "31/01/2020", "note"};
    // Three of the five non-empty cells are numbers, which makes this a number column. As plain
    // text "10" would come before "2"; here 1.5, 2 and 10 go by value, with the empty cell before
    // them and the texts "1a" and "b" after.
    QTest::newRow("texts among the first rows, numbers in most cells: a number column")
        << QStringList{"2", "10", "1a", "", "b", "1.5"} << 1 << QList<int>{1} << true << true
        << false << QStringList{"", "1.5", "2", "10", "1a", "b"};
    // The four spellings of apple tie without case, and code units then order them: "APPLE" before
    // "Apple" because 'P' is below 'p', and "Apple" before "apple". Rows with the very same text
    // keep their input order, so 2 stays before 7 and 3 before 6.
    QTest::newRow("case-insensitive ties ordered as written")
        << QStringList{"b|1", "Apple|2", "apple|3", "a|4", "APPLE|5", "apple|6", "Apple|7"} << 2
        << QList<int>{1} << true << false << false
        << QStringList{"a|4", "APPLE|5", "Apple|2", "Apple|7", "apple|3", "apple|6", "b|1"};
    QTest::newRow("case-insensitive ties of accented texts ordered as written")
        << QStringList{"\u00e9clair|1", "\u00c9clair|2", "\u00c9CLAIR|3", "\u00e9clair|4", "ecLair|5", "eclair|6",
                       "ecla\u00efr|7", "Ecla\u00cfr|8"}
        << 2 << QList<int>{1} << true << false << false
        << QStringList{"ecLair|5", "eclair|6", "Ecla\u00cfr|8", "ecla\u00efr|7", "\u00c9CLAIR|3", "\u00c9clair|2",
                       "\u00e9clair|1", "\u00e9clair|4"};
    // The precomposed letter and 'a' followed by U+0308 are canonically equivalent and collate as
    // equal. The tie goes by code units, 0x61 below 0xE4, which keeps each spelling in one run:
    // rows 2 and 5, then 1 and 4.
    QTest::newRow("collated ties ordered as written")
        << QStringList{"\u00e4|1", "a\u0308|2", "b|3", "\u00e4|4", "a\u0308|5"} << 2 << QList<int>{1}
        << false << true << true << QStringList{"a\u0308|2", "a\u0308|5", "\u00e4|1", "\u00e4|4", "b|3"};
    // "13/01/2024" fits the first format and the other dates the second. Compared as days it lands
    // between the 12th and the 14th; as text it would come before every "2024-" cell.
    QTest::newRow("days in another format of the list")
        << QStringList{"2024-01-15", "13/01/2024", "2024-01-12", "2024-01-14", "x"} << 1 << QList<int>{1}
        << true << true << false << QStringList{"2024-01-12", "13/01/2024", "2024-01-14", "2024-01-15", "x"};
    QTest::newRow("case-sensitive") << QStringList{"b", "Apple", "apple"} << 1 << QList<int>{1}
                                    << false << true << false
                                    << QStringList{"Apple", "apple", "b"};
    QTest::newRow("locale-aware") << QStringList{"f", "\u00e9", "e"} << 1 << QList<int>{1}
                                  << false << true << true
                                  << QStringList{"e", "\u00e9", "f"};
    // A double holds about 17 significant digits, so 12345678901234567890 and 12345678901234567891
    // round to the same one; the expected order needs the digits beyond that.
    // "100000000000000000000" and "1e20" are the same value and stay in input order.
    QTest::newRow("long numbers by value")
        << QStringList{"100000000000000000000", "12345678901234567891", "99999999999999999999",
                       "12345678901234567890", "1e20", "0.10000000000000000001", "0.1",
                       "-12345678901234567890", "-12345678901234567891"}
        << 1 << QList<int>{1} << true << true << false
        << QStringList{"-12345678901234567891", "-12345678901234567890", "0.1",
                       "0.10000000000000000001", "12345678901234567890", "12345678901234567891",
                       "99999999999999999999", "100000000000000000000", "1e20"};
    QTest::newRow("long numbers descending")
        << QStringList{"12345678901234567890", "12345678901234567891", "12345678901234567889"}
        << 1 << QList<int>{-1} << true << true << false
        << QStringList{"12345678901234567891", "12345678901234567890", "12345678901234567889"};
    // Counterpart of the locale-aware row with the same cells: by code unit U+00E9 lies above 'f'
    // (0x66) and goes last, while collation places it between e and f.
    QTest::newRow("plain code units") << QStringList{"f", "\u00e9", "e"} << 1 << QList<int>{1}
                                      << false << true << false
                                      << QStringList{"e", "f", "\u00e9"};
}

void TestSortByColumns::sortsRows()
{
    QFETCH(QStringList, rows);
    QFETCH(int, columns);
    QFETCH(QList<int>, keys);
    QFETCH(bool, intelligent);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, localeAware);
    QFETCH(QStringList, sorted);

    Dataset dataset = datasetOf(rows, columns);
    // After the date formats come the rank switch, the rank method and the grouping column, 0
    // meaning no groups. Ranking is off here, so the cells must come back unchanged and only the
    // order of the rows may differ.
    dataset.sortByColumns(keys, dateFormats, false, 0, 0, localeAware, caseSensitive,
                          intelligent, nullptr);
    QCOMPARE(rowsOf(dataset), sorted);
}

void TestSortByColumns::mixedColumnOrderIsConsistent()
{
    // Read pair by pair, "2" < "10" (numbers), "10" < "1a" and "1a" < "2"
    // (texts) would be a cycle; the order must stay a strict weak ordering.
    QStringList cells = {"", "1a", "10", "2", "b", "-3", "$4", "nan", " "};
    const Dataset dataset = datasetOf(cells, 1);
    const RowLess less(dataset, {1}, {}, {DataIndex(0)}, false, Qt::CaseSensitive, true);
    const int n = dataset.rowCount();
    // Checks the ordering rules on all 9 x 9 x 9 triples of cells: no row is less than itself, no
    // two rows are each less than the other, and less carries over from a to b to c. std::sort has
    // undefined behaviour with a comparison that breaks these rules.
    for (int a = 0; a < n; ++a) {
        QVERIFY(!less(a, a));
        for (int b = 0; b < n; ++b) {
            QVERIFY(!(less(a, b) && less(b, a)));
            for (int c = 0; c < n; ++c) {
                if (less(a, b) && less(b, c))
                    QVERIFY2(less(a, c), qPrintable(cells[a] + " " + cells[b] + " " + cells[c]));
            }
        }
    }

    // Every input order gives the same result.
    std::sort(cells.begin(), cells.end());
    // The cells were sorted first because std::next_permutation returns false after the last
    // arrangement: only from the lowest one does the loop pass through all 6! = 720 orders of the
    // first six cells. The remaining three keep their places at the end, which limits the running
    // time.
    QStringList first;
    do {
        const Dataset shuffled = datasetOf(cells, 1);
        // The comparison refers to rows by number, so each arrangement needs its own dataset and
        // its own RowLess built on it.
        const RowLess shuffledLess(shuffled, {1}, {}, {DataIndex(0)}, false, Qt::CaseSensitive,
                                   true);
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        // std::sort takes its comparison by value and may copy it repeatedly; std::cref hands over
        // a reference, so all calls go to the one object.
        std::sort(order.begin(), order.end(), std::cref(shuffledLess));
        QStringList result;
        for (int r : order)
            result.append(cells[r]);
        if (first.isEmpty())
            first = result;
        else
            QCOMPARE(result, first);
    } while (std::next_permutation(cells.begin(), cells.begin() + 6));
    // The order in full: the empty cell, the numbers by value with "$4" read as 4, then the texts.
    // A single blank is a text, not an empty cell, and "nan" counts as a text rather than a
    // number.
    QCOMPARE(first, (QStringList{"", "-3", "2", "$4", "10", " ", "1a", "b", "nan"}));
}

void TestSortByColumns::textBelowTheTestedRowsSortsAfterNumbers()
{
    // The number test looks at the first 100 rows only; texts further down
    // are compared as text, after every number.
    QStringList cells;
    // The values 100 down to 1 fill exactly the 100 rows that are tested, so the five cells added
    // after them have no say in the column's type.
    for (int value = 100; value >= 1; --value)
        cells.append(QString::number(value));
    cells << "1a" << "" << "b" << "10" << "2";
    Dataset dataset = datasetOf(cells, 1);
    QString log;
    dataset.sortByColumns({1}, dateFormats, false, 0, 0, false, true, true, &log);
    QCOMPARE(log, QStringLiteral("Column '1' sorted ascending as Numeric"));

    QStringList expected = {""};
    for (int value = 1; value <= 100; ++value) {
        expected.append(QString::number(value));
        // 2 and 10 occur both among the first hundred rows and below them, so each is expected
        // twice. With the empty cell and the two texts this makes 105 cells, as many as went in.
        if (value == 2 || value == 10)
            expected.append(QString::number(value));
    }
    expected << "1a" << "b";
    QCOMPARE(columnOf(dataset, 0), expected);
}

void TestSortByColumns::manyRowsSortAsOneByOne_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("numbers descending") << -1;
    QTest::newRow("numbers ascending") << 1;
    QTest::newRow("texts ascending") << 2;
    QTest::newRow("texts descending") << -2;
}

// Enough rows to be sorted in parts on several threads, with many ties: the
// order is the one of a stable sort by the key, ties in input order.
void TestSortByColumns::manyRowsSortAsOneByOne()
{
    QFETCH(int, key);
    QStringList rows;
    std::vector<std::pair<double, QString>> keys;
    for (int row = 0; row < 70000; ++row) {
        // The product stays below 2^31 for 70000 rows. The numbers run from -2000 to 3002, each
        // occurring 13 or 14 times in scattered rows, and the 997 texts occur 70 or 71 times each,
        // so either key leaves many ties.
        const int number = (row * 7919) % 5003 - 2000;
        const QString text = QStringLiteral("w%1").arg(row * 31 % 997);
        // The row number in the third cell makes every row unique; without it, tied rows that
        // swapped places would not show in the comparison.
        rows.append(QStringLiteral("%1|%2|%3").arg(number).arg(text).arg(row));
        keys.emplace_back(number, text);
    }
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    const bool descending = key < 0;
    // Descending order swaps the two operands instead of negating the result. Negating "less"
    // would make equal rows count as less in both directions, which is no valid ordering; with the
    // swap equal keys still give false, and stable_sort leaves ties in input order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto &x = keys[std::size_t(descending ? b : a)];
        const auto &y = keys[std::size_t(descending ? a : b)];
        return std::abs(key) == 1 ? x.first < y.first : x.second < y.second;
    });
    QStringList expected;
    for (int row : order)
        expected.append(rows.at(row));

    Dataset dataset = datasetOf(rows, 3);
    QVERIFY(dataset.sortByColumns({key}, dateFormats, false, 0, 0, false, true, true, nullptr));
    QCOMPARE(rowsOf(dataset), expected);
}

void TestSortByColumns::manyEqualTextsRankAsOne_data()
{
    QTest::addColumn<bool>("localeAware");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("order");
    // Ignoring case leaves two groups, apple and b, yet five dense ranks are expected, since each
    // spelling counts as a value of its own.
    QTest::newRow("without case") << false << QStringList{"apple", "Apple", "b", "APPLE", "B"}
                                  << QStringList{"APPLE", "Apple", "apple", "B", "b"};
    QTest::newRow("by collation") << true << QStringList{"\u00e4", "a\u0308", "b", "\u00e9", "e\u0301"}
                                  << QStringList{"a\u0308", "\u00e4", "b", "e\u0301", "\u00e9"};
}

// Enough rows of a few texts that sort as equal to be sorted in parts on
// several threads: each text lies in one run, so there are as many dense
// ranks as texts, and each run keeps its rows in input order.
void TestSortByColumns::manyEqualTextsRankAsOne()
{
    QFETCH(bool, localeAware);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, order);
    QStringList rows;
    QHash<QString, QStringList> rowsOfText;
    for (int row = 0; row < 100000; ++row) {
        // Steps through the five texts so that neighbouring rows differ: row 0 takes index 0, row
        // 1 takes 7919 % 5 = 4, row 2 takes 3. Each text gets 20000 rows spread over the whole
        // input.
        const QString text = texts.at(int((qint64(row) * 7919) % texts.size()));
        // The closing "|" leaves an empty third cell, where the sort writes the rank.
        rows.append(text + QLatin1Char('|') + QString::number(row) + QLatin1Char('|'));
        // The expected row is the input row with its dense rank appended, which is the text's
        // place in the order counted from 1. Row 1 without case is "B|1|"; B is fourth in the
        // order, so "B|1|4" is expected.
        rowsOfText[text].append(rows.last() + QString::number(order.indexOf(text) + 1));
    }
    QStringList expected;
    for (const QString &text : qAsConst(order))
        expected += rowsOfText.value(text);

    Dataset dataset = datasetOf(rows, 3);
    // Method 3 is the dense rank, as the rows of ranks_data() show; case is ignored in both data
    // rows.
    QVERIFY(dataset.sortByColumns({1}, dateFormats, true, 3, 0, localeAware, false, true, nullptr));
    QCOMPARE(rowsOf(dataset), expected);
}

// Ids longer than a double holds, on several threads: each in its place.
void TestSortByColumns::manyLongIdsSortByValue()
{
    QStringList rows;
    QStringList expected;
    const int count = 70000;
    // Twelve fixed digits and a row number padded to eight make 20-digit ids. As all have the same
    // length, counting up yields them in ascending order. Doubles of this size lie 2048 apart, so
    // long runs of neighbouring ids would be equal if compared as doubles.
    for (int row = 0; row < count; ++row)
        expected.append(QStringLiteral("123456789012%1").arg(row, 8, 10, QLatin1Char('0')));
    // 7919 is a prime that does not divide 70000, so the steps reach every index exactly once: the
    // input is a shuffled copy of the expected rows without repeats. Row 1 holds the id ending in
    // 00007919.
    for (int row = 0; row < count; ++row)
        rows.append(expected.at(int((qint64(row) * 7919) % count)));
    Dataset dataset = datasetOf(rows, 1);
    QVERIFY(dataset.sortByColumns({1}, dateFormats, false, 0, 0, false, true, true, nullptr));
    QCOMPARE(rowsOf(dataset), expected);
}

void TestSortByColumns::manyMixedRowsSortAsAStableSort_data()
{
    // Column 1 holds numbers, column 2 texts and column 3 dates; a fourth column holds the row
    // number and is not used as a key.
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("numbers") << QList<int>{1};
    QTest::newRow("numbers descending") << QList<int>{-1};
    QTest::newRow("numbers, then texts descending") << QList<int>{1, -2};
    QTest::newRow("texts descending, then numbers") << QList<int>{-2, 1};
    QTest::newRow("dates descending, then texts") << QList<int>{-3, 2};
    QTest::newRow("texts, dates, numbers descending") << QList<int>{2, 3, -1};
}

// Enough rows to be sorted on several threads, with ties, empty cells and
// texts among numbers and dates (below the rows the type guess looks at): the
// order is the one std::stable_sort gives with a plain comparison of cells.
void TestSortByColumns::manyMixedRowsSortAsAStableSort()
{
    QFETCH(QList<int>, keys);
    QStringList rows;
    for (int row = 0; row < 70000; ++row) {
        const int mix = (row * 7919) % 1009;
        // Gives values from -150 to 249, with ".5" appended when mix is a multiple of 3: mix 0
        // gives "-150.5", mix 1 gives "-149".
        QString number = QString::number(mix % 400 - 150) + (mix % 3 ? QString() : QStringLiteral(".5"));
        // Years 2010 to 2022, months 01 to 09 and days 10 to 19, so each generated date exists.
        // Mix 0 gives "2010-01-10".
        QString date = QStringLiteral("20%1-0%2-1%3").arg(10 + mix % 13).arg(1 + mix % 9).arg(mix % 10);
        // The first 100 rows keep clean numbers and dates, so that the type guess settles on
        // Numeric and Date. The clearing steps come after the text replacements and win over them:
        // for mix 391, which is 17 x 23, the number cell ends up empty.
        if (row >= 100 && mix % 17 == 0)
            number = QStringLiteral("n%1").arg(mix % 5);
        if (row >= 100 && mix % 19 == 0)
            date = QStringLiteral("soon");
        if (row >= 100 && mix % 23 == 0)
            number.clear();
        if (row >= 100 && mix % 29 == 0)
            date.clear();
        const QString text = mix % 31 == 0 ? QString() : QStringLiteral("w%1").arg(row * 31 % 97);
        rows.append(QStringList{number, text, date, QString::number(row)}.join(QLatin1Char('|')));
    }
    const Dataset original = datasetOf(rows, 4);

    // Classes: empty, date, number, text; only cells of one class compare by
    // value. Dates as yyyy-MM-dd compare as their texts.
    struct Cell
    {
        // The class values follow the sort order: 0 empty, 1 date, 2 number, 3 text. Text is the
        // default, so a cell that none of the checks below claims stays in the last class.
        int cellClass = 3;
        double number = 0;
        QString text;
    };
    std::vector<std::vector<Cell>> cells(3, std::vector<Cell>(std::size_t(rows.size())));
    QHash<QString, bool> isDate; // dates repeat, and reading one is slow
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < 3; ++column) {
            Cell &cell = cells[std::size_t(column)][std::size_t(row)];
            cell.text = original.cell(row, column);
            bool ok = false;
            cell.number = cell.text.toDouble(&ok);
            if (cell.text.isEmpty()) {
                // Emptiness is tested before the column's type, so an empty cell gets class 0 in
                // all three columns.
                cell.cellClass = 0;
            } else if (column == 2) {
                auto found = isDate.constFind(cell.text);
                if (found == isDate.constEnd())
                    found = isDate.insert(cell.text, QDate::fromString(cell.text, QStringLiteral("yyyy-MM-dd")).isValid());
                cell.cellClass = found.value() ? 1 : 3;
            } else if (column == 0 && ok) {
                cell.cellClass = 2;
            }
        }
    }
    // Returns a negative, zero or positive result, which lets the sort below tell a tie from a
    // difference and move on to the next key.
    const auto compareCells = [](const Cell &a, const Cell &b) {
        if (a.cellClass != b.cellClass)
            return a.cellClass < b.cellClass ? -1 : 1;
        // Numbers that are equal as values tie, whatever their spelling. Two empty cells fall
        // through to the text comparison and tie there.
        if (a.cellClass == 2)
            return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
        return QString::compare(a.text, b.text);
    };
    std::vector<int> order(std::size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    // The first key whose cells differ decides, and rows that tie on all keys return false and
    // stay in input order. A negative key turns the order of the classes too: with -3 the texts
    // "soon" come first, then the dates from late to early, then the empty cells.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int key : keys) {
            const std::vector<Cell> &column = cells[std::size_t(std::abs(key) - 1)];
            const int result = compareCells(column[std::size_t(a)], column[std::size_t(b)]);
            if (result != 0)
                return key < 0 ? result > 0 : result < 0;
        }
        return false;
    });
    QStringList expected;
    for (int row : order)
        expected.append(rows.at(row));

    Dataset dataset = original;
    // Without a header the log names columns by number. It is searched for column 1 or 3 sorted as
    // Text, because a wrong type guess would make the comparison of rows below fail for a less
    // obvious reason.
    QString log;
    QVERIFY(dataset.sortByColumns(keys, dateFormats, false, 0, 0, false, true, true, &log));
    // The number and date columns were read as such.
    QVERIFY2(!log.contains(QRegularExpression(QStringLiteral("'[13]' sorted \\w+ as Text"))), qPrintable(log));
    QCOMPARE(rowsOf(dataset), expected);
}

void TestSortByColumns::nothingToSortKeepsRows()
{
    Dataset dataset = datasetOf({"b", "a"}, 1);
    // Starts with a text of its own to show that the log is replaced, not appended to, even when
    // there are no keys and nothing is sorted.
    QString log = QStringLiteral("old");
    dataset.sortByColumns({}, dateFormats, false, 0, 0, false, true, true, &log);
    QCOMPARE(rowsOf(dataset), (QStringList{"b", "a"}));
    QCOMPARE(log, QString());

    Dataset empty;
    empty.setColumnCount(2);
    // With no cells to judge by, both columns are reported as Text. The log has one line per key,
    // in key order, with no line break after the last.
    empty.sortByColumns({2, -1}, dateFormats, true, 0, 0, false, true, true, &log);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(log, QStringLiteral("Column '2' sorted ascending as Text\n"
                                 "Column '1' sorted descending as Text"));
}

void TestSortByColumns::collationKeysFollowTheLocale()
{
    const QStringList texts = {"a", "A", "b", "\u00e9", "e", "E", "f", "", "10", "9", "a-b",
                               "ab", "\u00c5ngstr\u00f6m", "zebra", "Zebra", "\u00df", "ss"};
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Swedish, QLocale::Sweden)}) {
        QLocale::setDefault(locale);
        // Points at the strings inside the constant list, which outlives the keys. A text's
        // position here is the index that compare() and prefix() take.
        std::vector<const QString *> pointers;
        for (const QString &text : texts)
            pointers.push_back(&text);
        const CollationKeys keys(pointers);
        const QCollator collator{QLocale()};
        for (int a = 0; a < texts.size(); ++a) {
            for (int b = 0; b < texts.size(); ++b) {
                const int expected = collator.compare(texts[a], texts[b]);
                const int actual = keys.compare(a, b);
                // Only the signs have to agree, since the size of a comparison result carries no
                // meaning.
                QVERIFY2((expected < 0) == (actual < 0) && (expected > 0) == (actual > 0),
                         qPrintable(locale.name() + ": " + texts[a] + " / " + texts[b]));
                // A smaller prefix must prove a smaller text, which is what makes it usable as a
                // shortcut. Equal prefixes prove nothing, and a full comparison has to decide.
                if (keys.prefix(a) < keys.prefix(b))
                    QVERIFY(actual < 0);
            }
        }
    }
    // The default locale is shared by the whole process, so the one from initTestCase() is put
    // back for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestSortByColumns::ranks_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("method");
    QTest::addColumn<QStringList>("ranks");

    // Key -1 sorts these as 9, 7, 7, 5, so the two 7s hold places 2 and 3. They get 2 by minimum,
    // 2.5 by average, 3 by maximum and 2 by dense, where the 5 then gets 3 instead of 4.
    // Cumulative is the last place of the tie divided by the row count: 3 / 4 = 0.75.
    const QStringList values = {"7", "5", "9", "7"};
    QTest::newRow("minimum") << values << -1 << true << 0 << QStringList{"1", "2", "2", "4"};
    QTest::newRow("average") << values << -1 << true << 1 << QStringList{"1", "2.5", "2.5", "4"};
    QTest::newRow("maximum") << values << -1 << true << 2 << QStringList{"1", "3", "3", "4"};
    QTest::newRow("dense") << values << -1 << true << 3 << QStringList{"1", "2", "2", "3"};
    QTest::newRow("cumulative") << values << -1 << true << 4
                                << QStringList{"0.25", "0.75", "0.75", "1"};
    QTest::newRow("unknown method ranks like minimum") << values << -1 << true << 7
                                                       << QStringList{"1", "2", "2", "4"};
    // Thirds have no finite decimal form; the expected cells show them rounded to 15 significant
    // digits.
    QTest::newRow("cumulative thirds") << QStringList{"c", "a", "b"} << 1 << true << 4
                                       << QStringList{"0.333333333333333", "0.666666666666667",
                                                      "1"};
    // Sorted without case, apple and Apple are still two values, and equal
    // texts lie together: Apple, apple, apple, b.
    QTest::newRow("text ties are exact without case")
        << QStringList{"apple", "Apple", "apple", "b"} << 1 << false << 0
        << QStringList{"1", "2", "2", "4"};
    // Same texts in another input order: "Apple" stands after both "apple" rows but is still
    // sorted before them, so it takes rank 1 and they share rank 2.
    QTest::newRow("exact text ties without case")
        << QStringList{"apple", "apple", "Apple", "b"} << 1 << false << 0
        << QStringList{"1", "2", "2", "4"};
    QTest::newRow("six rows of three texts without case, dense")
        << QStringList{"apple", "Apple", "APPLE", "apple", "Apple", "APPLE"} << 1 << false << 3
        << QStringList{"1", "1", "2", "2", "3", "3"};
    // "2.0" and "2" differ as texts but tie as numbers; under the minimum method the next rank is
    // 3, under the dense one further down it is 2.
    QTest::newRow("numbers tie by value without case") << QStringList{"2.0", "2", "10"} << 1 << false << 0
                                                       << QStringList{"1", "1", "3"};
    QTest::newRow("case-sensitive ties") << QStringList{"apple", "Apple", "apple"} << 1 << true
                                         << 0 << QStringList{"1", "2", "2"};
    QTest::newRow("numbers tie by value") << QStringList{"2.0", "2", "10"} << 1 << true << 3
                                          << QStringList{"1", "1", "2"};
}

void TestSortByColumns::ranks()
{
    QFETCH(QStringList, values);
    QFETCH(int, key);
    QFETCH(bool, caseSensitive);
    QFETCH(int, method);
    QFETCH(QStringList, ranks);

    // One cell per row and two columns: the rank goes into the last column, which is the one read
    // back.
    Dataset dataset = datasetOf(values, 2);
    dataset.sortByColumns({key}, dateFormats, true, method, 0, false, caseSensitive, true,
                          nullptr);
    QCOMPARE(columnOf(dataset, 1), ranks);
}

void TestSortByColumns::ranksWithinGroups()
{
    const QStringList rows = {"x|3|", "y|1|", "x|1|", "y|5|", "x|2|", "y|5|"};
    Dataset dataset = datasetOf(rows, 3);
    // Sorts by column 2 and ranks within the groups of column 1. Groups are not gathered: the y
    // and x rows stay interleaved by value, and each group counts for itself. The two y rows with
    // 5 are fifth and sixth overall but both rank 2, after the single y row with 1.
    dataset.sortByColumns({2}, dateFormats, true, 0, 1, false, true, true, nullptr);
    QCOMPARE(rowsOf(dataset),
             (QStringList{"y|1|1", "x|1|1", "x|2|2", "x|3|3", "y|5|2", "y|5|2"}));

    // A group's ranks do not depend on the rows of another group.
    Dataset alone = datasetOf({"x|3|", "x|1|", "x|2|"}, 3);
    alone.sortByColumns({2}, dateFormats, true, 0, 1, false, true, true, nullptr);
    QCOMPARE(columnOf(alone, 2), (QStringList{"1", "2", "3"}));
}

void TestSortByColumns::logsHowColumnsSorted_data()
{
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<QString>("log");

    const QList<int> keys = {1, -2, 3};
    // The types hold despite odd cells: the date column has an empty cell and the amounts include
    // "nan". The third header is empty, so that column is named by its number.
    QTest::newRow("typed")
        << true << keys << true
        << "Column 'When' sorted ascending as Date (yyyy-MM-dd)\n"
           "Column 'Amount' sorted descending as Numeric\n"
           "Column '3' sorted ascending as Text";
    QTest::newRow("not intelligent") << true << QList<int>{-1, 2} << false
                                     << "Column 'When' sorted descending as Text\n"
                                        "Column 'Amount' sorted ascending as Text";
    QTest::newRow("no header") << false << QList<int>{2} << true
                               << "Column '2' sorted ascending as Numeric";
}

void TestSortByColumns::logsHowColumnsSorted()
{
    QFETCH(bool, hasHeader);
    QFETCH(QList<int>, keys);
    QFETCH(bool, intelligent);
    QFETCH(QString, log);

    Dataset dataset = datasetOf({"2021-03-04|$1,200|x", "2020-01-31|7|y", "|nan|z"}, 3);
    if (hasHeader) {
        dataset.setHeader({QStringLiteral("When"), QStringLiteral("Amount"), QString()});
        dataset.setHasHeader(true);
    }
    QString text;
    dataset.sortByColumns(keys, dateFormats, false, 0, 0, false, true, intelligent, &text);
    QCOMPARE(text, log);
}

void TestSortByColumns::keepGoingEndsTheSort_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("localeAware");
    QTest::addColumn<bool>("addRank");
    QTest::addColumn<int>("stopAt"); // the answer that is false; 0 the last one a whole sort asks

    // 20,000 rows: the callback is asked at the start, then every 4096 steps;
    // a key's cells are listed first (steps up to 20,000), then read as
    // numbers or collation keys (up to 40,000).
    QTest::newRow("at the start") << -1 << false << false << 1;
    QTest::newRow("listing the key cells") << -1 << false << false << 2;
    // The first answer belongs to step 0 and the seventh to step 6 x 4096 = 24,576, past the
    // 20,000 steps of listing and so within the reading of the cells. The second answer, at step
    // 4096, still falls within the listing.
    QTest::newRow("reading numbers") << -1 << false << false << 7;
    QTest::newRow("comparing") << -1 << false << false << 0;
    QTest::newRow("making collation keys") << 2 << true << false << 7;
    QTest::newRow("comparing by collation") << 2 << true << false << 0;
    QTest::newRow("folding case") << 2 << false << false << 2;
    QTest::newRow("ranking") << -1 << false << true << 0;
}

// The keepGoing callback is asked at the start and now and then in every
// long phase; a false answer leaves the rows as they were.
void TestSortByColumns::keepGoingEndsTheSort()
{
    QFETCH(int, key);
    QFETCH(bool, localeAware);
    QFETCH(bool, addRank);
    QFETCH(int, stopAt);

    QStringList rows;
    for (int row = 0; row < 20000; ++row)
        rows.append(QStringLiteral("%1|w%2|").arg(row % 977).arg(row * 7 % 1000));
    const Dataset original = datasetOf(rows, 3);
    auto sort = [&](Dataset &dataset, int falseAt, QList<double> *shares) {
        // Case is ignored only for key 2, the text column, so that the data rows using it without
        // collation pass through case folding.
        return dataset.sortByColumns({key}, dateFormats, addRank, 0, 0, localeAware, key != 2, true, nullptr,
                                     [&](double share) {
                                         shares->append(share);
                                         // The share is appended first, so the size is the number
                                         // of the current answer, counted from 1. With falseAt at
                                         // -1 no answer is false and the sort runs to its end.
                                         return shares->size() != falseAt;
                                     });
    };

    QList<double> whole;
    Dataset sorted = original;
    // A full run comes first: it records how often the callback is asked, and that number becomes
    // the stopping point for rows with stopAt 0.
    QVERIFY(sort(sorted, -1, &whole));
    QVERIFY(whole.size() > 5);
    // The shares behave like progress: they start at 0, never fall and stay below 1, as the last
    // question comes before the work is done.
    QVERIFY(std::is_sorted(whole.cbegin(), whole.cend()));
    QVERIFY(whole.first() == 0.0 && whole.last() < 1.0);
    // Makes sure the sort really moves rows; otherwise finding them unmoved after a stopped sort
    // would prove nothing.
    QVERIFY(rowsOf(sorted) != rows);

    QList<double> shares;
    Dataset dataset = original;
    QVERIFY(!sort(dataset, stopAt > 0 ? stopAt : whole.size(), &shares));
    // The count must match exactly: after a false answer the callback is not asked again.
    QCOMPARE(shares.size(), stopAt > 0 ? stopAt : whole.size());
    QCOMPARE(rowsOf(dataset), rows);
}

void TestSortByColumns::sortsWhenThreadsCannotStart_data()
{
    QTest::addColumn<int>("threadLimit");
    QTest::addColumn<int>("stopAt"); // the answer that is false; 0 none, -1 no callback

    QTest::newRow("no thread, no callback") << 0 << -1;
    QTest::newRow("no thread, asked") << 0 << 0;
    QTest::newRow("no thread, stopped") << 0 << 3;
    QTest::newRow("one thread, no callback") << 1 << -1;
    QTest::newRow("one thread, stopped") << 1 << 3;
}

// A busy system may refuse a sort the threads it wants: the sort is done on
// the threads it gets, or on this one, and still stops when asked to,
// leaving the rows as they were.
void TestSortByColumns::sortsWhenThreadsCannotStart()
{
    QFETCH(int, threadLimit);
    QFETCH(int, stopAt);

    QStringList rows;
    // Two rows agree in both cells only if they lie 1009 x 97 = 97873 rows apart, more than there
    // are here. With no complete ties, the two keys alone fix the order, however the work was
    // divided among threads.
    for (int row = 0; row < 70000; ++row)
        rows.append(QStringLiteral("%1|w%2").arg(row * 7919 % 1009).arg(row % 97));
    const Dataset original = datasetOf(rows, 2);
    const QList<int> keys{1, -2};
    Dataset expected = original;
    // The reference is sorted before the limit is set, so the limited runs are held against a sort
    // under the usual conditions.
    QVERIFY(expected.sortByColumns(keys, dateFormats, false, 0, 0, false, true, true, nullptr));
    QVERIFY(rowsOf(expected) != rows);

    setPartThreadLimit(threadLimit);
    int asked = 0;
    std::function<bool(double)> keepGoing;
    // With stopAt -1 the function stays empty, which stands for having no callback. With 0 the
    // counter, already 1 at the first question, never matches and each answer is true; with 3 the
    // third answer ends the sort.
    if (stopAt >= 0)
        keepGoing = [&](double) { return ++asked != stopAt; };
    Dataset dataset = original;
    const bool sorted = dataset.sortByColumns(keys, dateFormats, false, 0, 0, false, true, true, nullptr, keepGoing);
    QCOMPARE(sorted, stopAt <= 0);
    // A stopped sort must leave the input order untouched, and a finished one must equal the
    // reference, whatever the number of threads.
    QCOMPARE(rowsOf(dataset), sorted ? rowsOf(expected) : rows);
}

DARTFOLD_TEST_MAIN(TestSortByColumns)
#include "tst_sortbycolumns.moc"
