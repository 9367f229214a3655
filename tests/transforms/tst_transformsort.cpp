/*
 * Checks the sort transform through its public options: rows of text become a fake source, signed
 * column numbers become sort levels, and the resulting lines, information, warnings and result
 * text are compared with literal values. The bulk is one table of cases that a single test method
 * runs, covering order, ties, rank types and type detection. Smaller tests cover refused input,
 * the option list with its dependent states, and which texts count as dates. The application
 * object, the default locale and the date formats are shared by all tests, so a test that changes
 * the last two has to put them back.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "rowtables.h"
#include "transforms/row/transformsort.h"

#include <memory>

namespace {

// Used both for the fake source and for every ColumnId built here. The two must agree, or the
// levels would point at columns of some other item.
const int itemId = 7;

// Sort levels as signed 1-based column numbers, negative for descending; a
// number beyond the input's columns stands for a column that is gone.
QVariant levelsValue(const QList<int> &keys)
{
    // The sign carries the direction and the size the column: {-2, 1} becomes column 2 descending,
    // then column 1 ascending. List order is level order, so the first key decides and later ones
    // only break its ties. Zero is no valid key, as it has neither a sign nor a 1-based column.
    QList<SortLevel> levels;
    for (int key : keys)
        levels.append({ColumnId(itemId, uint(std::abs(key))), key > 0});
    return sortLevelsToVariant(levels);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before them and
// cleanupTestCase after. A slot whose name ends in _data is not a test itself: it fills the table
// from which the slot of the same name is run once per row.
class TestTransformSort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void execute_data();
    void execute();
    void wrongInputCountOrMissingParameter();
    void parametersAndStates();
    void datesComeFromTheDateFormats_data();
    void datesComeFromTheDateFormats();

private:
    // Created in initTestCase and kept until cleanupTestCase, so that one application object
    // serves all rows of all tests.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformSort::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // Fixes the locale so that results do not depend on the machine. The collation rows in
    // particular expect English ordering.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The formats are one string with a line break between them. The date rows rely on both: one
    // column is logged as dd/MM/yyyy, others as yyyy-MM-dd. datesComeFromTheDateFormats writes the
    // same string back when it ends, so change the two together.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
}

void TestTransformSort::cleanupTestCase()
{
    m_test.reset();
}

// Each row must stream its values in the order of the addColumn calls, and with exactly those
// types, because execute() fetches them by name and type. In the lines, a leading # marks the
// header and | separates cells.
void TestTransformSort::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("rankAdd");
    QTest::addColumn<QString>("rankType");
    // A 1-based column number, where 0 means that no rank-by column is set.
    QTest::addColumn<int>("rankBy");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<bool>("localeAware");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");
    // All levels are logged in one entry, joined by line breaks, so a sort by two columns still
    // expects a list of one string.
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<QString>("result");

    // Four rows share the score 10, so the second level orders them. With case, capitals come
    // before small letters, which puts C ahead of a, b and c; the 9 comes last because the score
    // descends.
    const QStringList scores{"#Name|Score", "b|10", "a|9", "C|10", "a|10", "c|10"};
    QTest::newRow("numeric descending, then text ascending")
        << scores << QList<int>{-2, 1} << false << "Minimum" << 0 << true << false << true
        << QStringList{"#Name|Score", "C|10", "a|10", "b|10", "c|10", "a|9"}
        << QStringList{"Column 'Score' sorted descending as Numeric\n"
                       "Column 'Name' sorted ascending as Text"}
        << "Sorted";
    // Here a|10 precedes a|9 through the descending second level. C and c are equal without case
    // and also share the score, so the texts as written decide and the capital comes first.
    QTest::newRow("text ignoring case")
        << scores << QList<int>{1, -2} << false << "Minimum" << 0 << true << false << false
        << QStringList{"#Name|Score", "a|10", "a|9", "b|10", "C|10", "c|10"}
        << QStringList{"Column 'Name' sorted ascending as Text\n"
                       "Column 'Score' sorted descending as Numeric"}
        << "Sorted";

    // The two rows with key 20 carry the notes x and w, in that order. Sorting must keep them so:
    // tied rows stay in input order, and the notes, which would sort the other way, play no part.
    const QStringList values{"#Key|Note", "20|x", "30|y", "10|z", "20|w"};
    const QStringList sortedValues{"#Key|Note|Rank", "10|z|%1", "20|x|%2", "20|w|%3", "30|y|%4"};
    const QString numericLog = QStringLiteral("Column 'Key' sorted ascending as Numeric");
    // The tied 20s take positions 2 and 3 of 4. Minimum gives both 2, Average (2+3)/2 = 2.5,
    // Maximum 3. Dense also gives 2 but goes on with 3 instead of 4. Cumulative is the share of
    // rows up to and including the tie, 3/4 = 0.75. An unknown type ranks like Minimum.
    const QList<QPair<QString, QStringList>> methods{
        {"Minimum", {"1", "2", "2", "4"}},     {"Average", {"1", "2.5", "2.5", "4"}},
        {"Maximum", {"1", "3", "3", "4"}},     {"Dense", {"1", "2", "2", "3"}},
        {"Cumulative", {"0.25", "0.75", "0.75", "1"}}, {"Unknown", {"1", "2", "2", "4"}}};
    for (const auto &method : methods) {
        QStringList expected = sortedValues;
        // Starts at 1 to leave the header alone, hence the row - 1 for the rank. Each line holds a
        // single place marker, and arg() fills the lowest one it finds, so %4 in the last line
        // works as well as %1 in the first.
        for (int row = 1; row < expected.size(); ++row)
            expected[row] = expected.at(row).arg(method.second.at(row - 1));
        QTest::newRow(qPrintable("rank " + method.first))
            << values << QList<int>{1} << true << method.first << 0 << true << false << true
            << expected << QStringList{numericLog} << "Sorted";
    }

    // The order still follows Value alone and the group only affects the counting. Group A holds
    // 1, 3, 3 and gets ranks 1, 2, 2; group B holds 2, 4 and gets 1, 2, although the rows of both
    // are interleaved.
    QTest::newRow("rank by group, groups not adjacent")
        << QStringList{"#Group|Value", "A|3", "B|2", "A|1", "B|4", "A|3"} << QList<int>{2} << true
        << "Minimum" << 1 << true << false << true
        << QStringList{"#Group|Value|Rank", "A|1|1", "B|2|1", "A|3|2", "A|3|2", "B|4|2"}
        << QStringList{"Column 'Value' sorted ascending as Numeric"} << "Sorted";
    // Column 5 does not exist in a two-column input. The rank-by choice is then ignored without a
    // warning, and A and B are counted in one ranking.
    QTest::newRow("rank by a column that is gone ranks all rows together")
        << QStringList{"#Group|Value", "A|3", "B|2"} << QList<int>{2} << true << "Dense" << 5
        << true << false << true << QStringList{"#Group|Value|Rank", "B|2|1", "A|3|2"}
        << QStringList{"Column 'Value' sorted ascending as Numeric"} << "Sorted";

    // Ranks agree with the order, but texts tie only when exactly equal:
    // apple and Apple sort together without case and are two values, so
    // equal texts are kept together (in the order of the texts as written).
    QTest::newRow("text ties are exact without case")
        << QStringList{"#Fruit", "apple", "Apple", "banana"} << QList<int>{1} << true << "Dense"
        << 0 << true << false << false
        << QStringList{"#Fruit|Rank", "Apple|1", "apple|2", "banana|3"}
        << QStringList{"Column 'Fruit' sorted ascending as Text"} << "Sorted";
    // Every rank type: without case, and by collation, where a+U+0308
    // collates as \u00e4 but is written otherwise.
    const QStringList caseBlind{"#W|N", "apple|1", "Apple|2", "apple|3", "b|4", "APPLE|5", "Apple|6"};
    // Three spellings of one word form three runs, ordered by character code: APPLE, Apple, apple.
    // Inside a run the numbers rise because input order is kept, so the runs hold 5, then 2 and 6,
    // then 1 and 3.
    const QStringList caseBlindOrder{"APPLE|5", "Apple|2", "Apple|6", "apple|1", "apple|3", "b|4"};
    const QStringList collated{"#W|N", "\u00e4|1", "a\u0308|2", "\u00e4|3", "b|4", "a\u0308|5", "\u00e4|6"};
    // The spelling with a separate combining mark starts with a plain a, whose code is lower than
    // that of the single character, so its run comes first among texts that collate as equal.
    const QStringList collatedOrder{"a\u0308|2", "a\u0308|5", "\u00e4|1", "\u00e4|3", "\u00e4|6", "b|4"};
    // The first list of each pair belongs to caseBlindOrder, with runs of 1, 2, 2 and 1 rows, the
    // second to collatedOrder, with runs of 2, 3 and 1. For Average that gives (4+5)/2 = 4.5 in
    // the first and (3+4+5)/3 = 4 in the second. Cumulative gives 3/6 and 5/6, and fractions that
    // do not end are written with 15 significant digits.
    const QList<QPair<QString, QList<QStringList>>> equalTexts{
        {"Minimum", {{"1", "2", "2", "4", "4", "6"}, {"1", "1", "3", "3", "3", "6"}}},
        {"Average", {{"1", "2.5", "2.5", "4.5", "4.5", "6"}, {"1.5", "1.5", "4", "4", "4", "6"}}},
        {"Maximum", {{"1", "3", "3", "5", "5", "6"}, {"2", "2", "5", "5", "5", "6"}}},
        {"Dense", {{"1", "2", "2", "3", "3", "4"}, {"1", "1", "2", "2", "2", "3"}}},
        {"Cumulative",
         {{"0.166666666666667", "0.5", "0.5", "0.833333333333333", "0.833333333333333", "1"},
          {"0.333333333333333", "0.333333333333333", "0.833333333333333", "0.833333333333333",
           "0.833333333333333", "1"}}}};
    for (const auto &method : equalTexts) {
        // Both variants run with Case_Sensitive off, so only the locale switch tells them apart.
        for (const bool localeAware : {false, true}) {
            const QStringList &order = localeAware ? collatedOrder : caseBlindOrder;
            QStringList expected{"#W|N|Rank"};
            for (int row = 0; row < order.size(); ++row)
                expected.append(order.at(row) + QLatin1Char('|') + method.second.at(localeAware ? 1 : 0).at(row));
            QTest::newRow(qPrintable(QStringLiteral("equal texts rank as one, %1, %2")
                                         .arg(method.first, localeAware ? "by collation" : "without case")))
                << (localeAware ? collated : caseBlind) << QList<int>{1} << true << method.first << 0 << true
                << localeAware << false << expected << QStringList{"Column 'W' sorted ascending as Text"}
                << "Sorted";
        }
    }
    // Group x holds Apple, apple, apple, b and gets 1, 2, 2, 4. Group y holds Apple, apple and
    // gets 1, 2. The two Apple rows stay in input order, y before x, as the group is no sort key.
    QTest::newRow("equal texts rank as one within a rank-by group")
        << QStringList{"#W|G", "apple|x", "Apple|y", "apple|x", "Apple|x", "b|x", "apple|y"} << QList<int>{1}
        << true << "Minimum" << 2 << true << false << false
        << QStringList{"#W|G|Rank", "Apple|y|1", "Apple|x|1", "apple|x|2", "apple|x|2", "apple|y|2", "b|x|4"}
        << QStringList{"Column 'W' sorted ascending as Text"} << "Sorted";
    // Without case, a second key orders rows whose texts differ in case
    // only; the texts as written come last.
    QTest::newRow("a second key comes before the case of the first")
        << QStringList{"#W|N", "Apple|2", "apple|1", "Apple|1"} << QList<int>{1, 2} << true << "Minimum" << 0
        << true << false << false << QStringList{"#W|N|Rank", "Apple|1|1", "apple|1|2", "Apple|2|3"}
        << QStringList{"Column 'W' sorted ascending as Text\nColumn 'N' sorted ascending as Numeric"}
        << "Sorted";
    // The tie-break on the written text is reversed along with the level: ascending order puts
    // Apple before apple, descending order puts it after.
    QTest::newRow("descending without case")
        << QStringList{"#W", "apple", "b", "Apple", "apple"} << QList<int>{-1} << true << "Dense" << 0 << true
        << false << false << QStringList{"#W|Rank", "b|1", "apple|2", "apple|2", "Apple|3"}
        << QStringList{"Column 'W' sorted descending as Text"} << "Sorted";
    // A day written in another format of the preferences is that day.
    QTest::newRow("a day in another format ties with its day")
        << QStringList{"#D", "2024-01-15", "13/01/2024", "2024-01-12", "2024-01-13", "2024-01-14"} << QList<int>{1}
        << true << "Minimum" << 0 << true << false << true
        << QStringList{"#D|Rank", "2024-01-12|1", "13/01/2024|2", "2024-01-13|2", "2024-01-14|4", "2024-01-15|5"}
        << QStringList{"Column 'D' sorted ascending as Date (yyyy-MM-dd)"} << "Sorted";
    // Sorted as text, 20/01/2024 would fall behind all the 2024- values, since a slash sorts
    // before a digit. Its place at the top shows that it was compared as a day.
    QTest::newRow("days in another format, descending")
        << QStringList{"#D", "2024-01-10", "2024-01-11", "2024-01-12", "2024-01-13", "2024-01-14", "2024-01-15",
                       "20/01/2024", "2024-01-16", "05/01/2024"}
        << QList<int>{-1} << false << "Minimum" << 0 << true << false << true
        << QStringList{"#D", "20/01/2024", "2024-01-16", "2024-01-15", "2024-01-14", "2024-01-13", "2024-01-12",
                       "2024-01-11", "2024-01-10", "05/01/2024"}
        << QStringList{"Column 'D' sorted descending as Date (yyyy-MM-dd)"} << "Sorted";
    // Ties are judged on the number, so 1.0 and 1 share rank 1 and the 2 gets rank 3. The cells
    // keep their spelling and the tied rows their input order.
    QTest::newRow("1.0 and 1 tie as numbers")
        << QStringList{"#N", "2", "1.0", "1"} << QList<int>{1} << true << "Minimum" << 0 << true
        << false << true << QStringList{"#N|Rank", "1.0|1", "1|1", "2|3"}
        << QStringList{"Column 'N' sorted ascending as Numeric"} << "Sorted";

    // This row and the next start from opposite orders, so each has to move a row to pass. As
    // text, 10 precedes 9 because only the first characters, 1 and 9, are compared.
    QTest::newRow("intelligent: 9 before 10")
        << QStringList{"#N", "10", "9"} << QList<int>{1} << false << "Minimum" << 0 << true
        << false << true << QStringList{"#N", "9", "10"}
        << QStringList{"Column 'N' sorted ascending as Numeric"} << "Sorted";
    QTest::newRow("not intelligent: 10 before 9")
        << QStringList{"#N", "9", "10"} << QList<int>{1} << false << "Minimum" << 0 << false
        << false << true << QStringList{"#N", "10", "9"}
        << QStringList{"Column 'N' sorted ascending as Text"} << "Sorted";
    // The order separates days from text: as text, 15/12/2019 would come last, but as a day it is
    // the earliest.
    QTest::newRow("date column")
        << QStringList{"#Date", "02/01/2020", "15/12/2019", "01/01/2020"} << QList<int>{1} << false
        << "Minimum" << 0 << true << false << true
        << QStringList{"#Date", "15/12/2019", "01/01/2020", "02/01/2020"}
        << QStringList{"Column 'Date' sorted ascending as Date (dd/MM/yyyy)"} << "Sorted";
    // By character code the accented letter would follow f. Collation places it with e, between b
    // and f.
    QTest::newRow("locale aware")
        << QStringList{"#W", "b", "\u00e9", "a", "f"} << QList<int>{1} << false << "Minimum" << 0
        << true << true << true << QStringList{"#W", "a", "b", "\u00e9", "f"}
        << QStringList{"Column 'W' sorted ascending as Text"} << "Sorted";

    // The next row has the same data with the rank on. Unmoved rows alone mean no changes, while
    // an added Rank column counts as a change even if the order stays.
    QTest::newRow("already in order")
        << QStringList{"#N", "1", "2"} << QList<int>{1} << false << "Minimum" << 0 << true << false
        << true << QStringList{"#N", "1", "2"}
        << QStringList{"Column 'N' sorted ascending as Numeric"} << "No changes";
    QTest::newRow("already in order with rank")
        << QStringList{"#N", "1", "2"} << QList<int>{1} << true << "Minimum" << 0 << true << false
        << true << QStringList{"#N|Rank", "1|1", "2|2"}
        << QStringList{"Column 'N' sorted ascending as Numeric"} << "Sorted";
    // Column 3 is missing from a one-column input, so no level is left. The Rank column is still
    // added but stays empty, rows keep their order and nothing is logged.
    QTest::newRow("no usable level, rank on")
        << QStringList{"#N", "2", "1"} << QList<int>{3} << true << "Minimum" << 0 << true << false
        << true << QStringList{"#N|Rank", "2|", "1|"} << QStringList() << "Sorted";
    QTest::newRow("no level, rank off")
        << QStringList{"#N", "2", "1"} << QList<int>() << false << "Minimum" << 0 << true << false
        << true << QStringList{"#N", "2", "1"} << QStringList() << "No changes";
    // Without a header the columns take their numbers as names. Adding the rank then gives the
    // output a header it did not have, and the log uses the number too.
    QTest::newRow("no header, rank on: numbered names")
        << QStringList{"b|2", "a|1"} << QList<int>{2} << true << "Minimum" << 0 << true << false
        << true << QStringList{"#1|2|Rank", "a|1|1", "b|2|2"}
        << QStringList{"Column '2' sorted ascending as Numeric"} << "Sorted";
    // With no values to judge, both columns fall back to Text, even though intelligent sorting is
    // on.
    QTest::newRow("no rows: levels still logged as text")
        << QStringList{"#Date|N"} << QList<int>{1, -2} << false << "Minimum" << 0 << true << false
        << true << QStringList{"#Date|N"}
        << QStringList{"Column 'Date' sorted ascending as Text\n"
                       "Column 'N' sorted descending as Text"}
        << "No changes";
}

// Runs one row of the table through a fresh transform, so no option carries over from the row
// before.
void TestTransformSort::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QList<int>, keys);
    QFETCH(bool, rankAdd);
    QFETCH(QString, rankType);
    QFETCH(int, rankBy);
    QFETCH(bool, intelligent);
    QFETCH(bool, localeAware);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, information);
    QFETCH(QString, result);

    const std::unique_ptr<FakeSource> source = sourceFromLines(input, itemId);
    TransformSort sort;
    // Has to come first, since the options looked up by name below are created here.
    sort.createParameters({source.get()}, false);
    sort.optionByName("Columns")->setValue(levelsValue(keys));
    sort.optionByName("Rank_Add")->setValue(rankAdd);
    sort.optionByName("Rank_Types")->setValue(rankType);
    // An invalid QVariant clears the choice of column, which is how 0 in the table selects one
    // ranking for all rows.
    sort.optionByName("Rank_By")->setValue(
        rankBy > 0 ? ColumnId(itemId, uint(rankBy)).toVariant() : QVariant());
    sort.optionByName("Intelligent_Sort")->setValue(intelligent);
    sort.optionByName("Locale_Aware_Sort")->setValue(localeAware);
    sort.optionByName("Case_Sensitive")->setValue(caseSensitive);

    bool error = false;
    const Dataset output = sort.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    // No row of the table may cause a warning, not even those that name a missing column.
    QCOMPARE(sort.warnings(), QStringList());
    QCOMPARE(sort.information(), information);
    QCOMPARE(sort.resultText(), result);
    QVERIFY(!error);
    // The input is never changed.
    QCOMPARE(linesOf(source->dataset()), input);
}

// Both rows use the same two dates. As text, 2.1.2026 precedes 31.12.2025 because 2 sorts before
// 3; as days the order is the other way round. The outcome therefore shows whether the format list
// was used.
void TestTransformSort::datesComeFromTheDateFormats_data()
{
    QTest::addColumn<QString>("formats");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("information");
    QTest::newRow("a German document, formats without dots")
        << "dd/MM/yyyy\nyyyy-MM-dd" << QStringList{"#Date", "2.1.2026", "31.12.2025"}
        << "Column 'Date' sorted ascending as Text";
    QTest::newRow("a German document, d.M.yyyy among the formats")
        << "dd/MM/yyyy\nd.M.yyyy" << QStringList{"#Date", "31.12.2025", "2.1.2026"}
        << "Column 'Date' sorted ascending as Date (d.M.yyyy)";
}

// The document's locale does not make a text a date: the date formats of
// the preferences do.
void TestTransformSort::datesComeFromTheDateFormats()
{
    QFETCH(QString, formats);
    QFETCH(QStringList, expected);
    QFETCH(QString, information);
    // A default-constructed QLocale is a copy of the current default, so it must be taken before
    // the next line replaces it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    settings()->setDateFormats(formats);
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#Date", "31.12.2025", "2.1.2026"}, itemId);
    TransformSort sort;
    sort.createParameters({source.get()}, false);
    sort.optionByName("Columns")->setValue(levelsValue({1}));
    bool error = false;
    const Dataset output = sort.execute({source.get()}, error);
    // Locale and formats are restored before the comparisons because a failing QCOMPARE returns at
    // once, which would leave the German setup in place for whatever runs next.
    QLocale::setDefault(before);
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(sort.information(), QStringList{information});
}

// The transform takes exactly one input and needs its full set of options. Otherwise it gives back
// a dataset without columns and leaves the result text empty.
void TestTransformSort::wrongInputCountOrMissingParameter()
{
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#N", "2", "1"}, itemId);
    TransformSort sort;
    sort.createParameters({source.get()}, false);
    sort.optionByName("Columns")->setValue(levelsValue({1}));
    bool error = false;
    QVERIFY(sort.execute({}, error).hasNoColumns());
    QVERIFY(sort.execute({source.get(), source.get()}, error).hasNoColumns());
    QCOMPARE(sort.resultText(), QString());

    QList<Parameter *> options = sort.options();
    // takeLast() hands over the raw pointer, so the unique_ptr takes ownership and frees the
    // parameter when the test ends. The one removed is Case_Sensitive, the last in the order that
    // parametersAndStates checks.
    std::unique_ptr<Parameter> removed(options.takeLast());
    sort.setOptions(options);
    QVERIFY(sort.execute({source.get()}, error).hasNoColumns());
    QCOMPARE(sort.resultText(), QString());
}

void TestTransformSort::parametersAndStates()
{
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#N", "1"}, itemId);
    TransformSort sort;
    sort.createParameters({source.get()}, true);
    QStringList names;
    for (const Parameter *parameter : sort.options())
        names.append(parameter->name());
    // Names and order are both fixed here. The rest of the tests look options up by these names.
    QCOMPARE(names, QStringList({"Columns", "Rank_Add", "Rank_Types", "Rank_By", "Intelligent_Sort",
                                 "Locale_Aware_Sort", "Case_Sensitive"}));
    QVERIFY(sort.optionByName("Columns")->toSortLevels().isEmpty());
    QVERIFY(sort.optionByName("Rank_By")->columnId().isNull());
    QCOMPARE(sort.optionByName("Rank_By")->source(), source.get());
    // An empty Rank_By is a valid choice, meaning a single ranking, so it must not be marked as
    // lacking a column.
    QVERIFY(!sort.optionByName("Rank_By")->highlightNoColumn());
    QCOMPARE(sort.optionByName("Rank_By")->toolTip(),
             QString("Rank separately for each distinct value in this column.\n"
                     "Leave as <None selected> if you only want a single ranking."));
    QCOMPARE(sort.optionByName("Rank_Types")->options().toStringList(),
             QStringList({"Minimum", "Average", "Maximum", "Dense", "Cumulative"}));
    QCOMPARE(sort.optionByName("Rank_Types")->toolTip(),
             QString("Rank type:\nMinimum: Minimum rank of each group.\n"
                     "Average: Average rank of each group.\nMaximum: Maximum rank of each group\n"
                     "Dense: No gaps between groups.\n"
                     "Cumulative: Proportion of rows with the same or lower numbered rank.\n"
                     "Click the ? button for details."));
    QVERIFY(sort.optionByName("Rank_Add")->remembersDefault());
    QVERIFY(!sort.optionByName("Columns")->remembersDefault());
    QVERIFY(!sort.optionByName("Rank_By")->remembersDefault());
    QCOMPARE(sort.typeId(), 55);
    QCOMPARE(sort.typeName(), QString("Sort"));
    QVERIFY(sort.keywords().contains("cumulative"));
    QVERIFY(sort.keywords().contains("rows"));

    using States = ParameterStates;
    // With ranking off, the two rank options are off as well. Case_Sensitive is on as long as
    // sorting is not locale-aware.
    QCOMPARE(sort.parameterStates(), (States{{"Rank_Types", false}, {"Rank_By", false},
                                             {"Case_Sensitive", true}}));
    // Both switches are set together, and all three states flip.
    sort.optionByName("Rank_Add")->setValue(true);
    sort.optionByName("Locale_Aware_Sort")->setValue(true);
    QCOMPARE(sort.parameterStates(), (States{{"Rank_Types", true}, {"Rank_By", true},
                                             {"Case_Sensitive", false}}));
    // The copy must carry the values and not just the parameters: one with default values would
    // report the earlier states and fail the last comparison.
    const std::unique_ptr<Transform> copy = sort.clone();
    QCOMPARE(copy->options().size(), 7);
    QCOMPARE(copy->parameterStates(), sort.parameterStates());
}

// The moc include below is needed because a class with Q_OBJECT is defined in this source file,
// and it has to follow the class definition it refers to.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformSort)
#include "tst_transformsort.moc"
