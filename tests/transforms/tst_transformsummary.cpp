/*
 * Checks a transform that turns selected columns into a table of metrics, with the metric names in
 * the first column and one value column per selected input column. Most tests go through
 * summarise, which runs the transform on a single column and returns name and value pairs; the
 * layout tests call the transform directly to look at header, row count and signals. Date metrics
 * and statistics are switched on by two separate options and add rows to a basic set. Results
 * depend on state set once in initTestCase: the default locale, which shapes written dates, and
 * the date formats in the settings.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "analysistables.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transforms/analysis/transformsummary.h"

#include <memory>

namespace {

const int itemId = 5;

using MetricValues = QList<QPair<QString, QString>>;

} // namespace

class TestTransformSummary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void identity();
    void parameters();
    void mixedColumn();
    void metrics_data();
    void metrics();
    void mostFrequentOfManyTexts();
    void layout_data();
    void layout();
    void nothingSelected();
    void lateDatesInAnotherFormat();

private:
    // The metric rows of the summary of the input's first column.
    MetricValues summarise(const QStringList &values, bool dates, bool statistics);

    std::unique_ptr<TestApplication> m_test;
};

void TestTransformSummary::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // One format per line. The date tests lean on exactly this pair: "05/02/2024" fits the first
    // format alone and "2024-01-01" the second alone, so each text has one reading. Adding a
    // month-first format would make the former ambiguous.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
}

void TestTransformSummary::cleanupTestCase()
{
    m_test.reset();
}

// Builds a source with the header V, runs the transform with the two switches and reads back the
// first two output columns in row order. The Columns option is not set here, so callers rely on
// the single input column being summarised without it.
MetricValues TestTransformSummary::summarise(const QStringList &values, bool dates, bool statistics)
{
    auto source = sourceFromLines(QStringList{"#V"} + values, itemId);
    TransformSummary transform;
    const Dataset output = executeWith(transform, {source.get()},
                                       {{"Check_For_Dates", dates}, {"Check_Stats", statistics}});
    MetricValues metrics;
    for (int row = 0; row < output.rowCount(); ++row)
        metrics.append(qMakePair(output.cell(row, 0), output.cell(row, 1)));
    return metrics;
}

void TestTransformSummary::identity()
{
    TransformSummary transform;
    verifyIdentity(transform,
                   {65,
                    "Summary",
                    "Summarise the values of the selected columns.",
                    false,
                    {"summary", "disinct", "frequencies", "skewness", "analysis"}});
    QVERIFY(transform.usesDateFormats());
    QVERIFY(!transform.hasDependentParameters());
}

void TestTransformSummary::parameters()
{
    auto source = sourceFromLines({"#A|B|C", "1|2|3"}, itemId);
    TransformSummary transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"Columns", "Check_For_Dates", "Check_Stats"}));
    // Column numbers count from 1, and all columns of the input are preselected here.
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(false), QList<int>({1, 2, 3}));
    QCOMPARE(transform.optionByName("Check_For_Dates")->label(), QStringLiteral("include dates"));
    QCOMPARE(transform.optionByName("Check_Stats")->label(), QStringLiteral("include statistics"));
    QVERIFY(!transform.optionByName("Check_For_Dates")->toBool());
    QVERIFY(transform.optionByName("Check_Stats")->remembersDefault());
    // The selected columns belong to one input, unlike the two switches, so they are not kept as a
    // default.
    QVERIFY(!transform.optionByName("Columns")->remembersDefault());
    QVERIFY(transform.parameterStates().isEmpty());
}

void TestTransformSummary::mixedColumn()
{
    // The whole basic set, in output order. The 6 non-empty values split into 4 numbers, 1 boolean
    // and 1 text, and the 4 numbers into 3 integers and 1 real. The lengths add up to 14, which
    // gives 14 / 7 = 2 with the empty cell and 14 / 6 = 2.33333333333333 without it. The single
    // empty cell counts as a distinct value, hence 7. No value repeats, and the most frequent one
    // is N/A.
    const MetricValues expected{{"Empty values", "1"},
                                {"Non-empty values", "6"},
                                {"Numeric values", "4"},
                                {"Integer values", "3"},
                                {"Real values", "1"},
                                {"Boolean values", "1"},
                                {"Text values", "1"},
                                {"Distinct values", "7"},
                                {"Unique values", "7"},
                                {"Duplicated values", "0"},
                                {"Min length inc empty", "0"},
                                {"Min length ex empty", "1"},
                                {"Max length", "4"},
                                {"Average length inc empty", "2"},
                                {"Average length ex empty", "2.33333333333333"},
                                {"Min numeric", "-3"},
                                {"Max numeric", "2.5"},
                                {"Range numeric", "5.5"},
                                {"Negative numeric", "1"},
                                {"Zero numeric", "1"},
                                {"Positive numeric", "2"},
                                {"Most frequent", "N/A"}};
    QCOMPARE(summarise({"1", "2.5", "-3", "0", "abc", "TRUE", ""}, false, false), expected);
}

void TestTransformSummary::metrics_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("statistics");
    // Lists a selection of metrics to check, in no particular order; metrics finds them by name
    // and ignores the others.
    QTest::addColumn<MetricValues>("some");

    // With more than one empty cell, the empty text is left out of these counts: a and b are
    // distinct, b is unique and a is duplicated. Compare the row with one empty cell, where it
    // does count.
    QTest::newRow("empty text removed before counting")
        << QStringList{"a", "a", "b", "", ""} << false << false
        << MetricValues{{"Distinct values", "2"},
                        {"Unique values", "1"},
                        {"Duplicated values", "1"},
                        {"Most frequent", "a X 2"}};
    // Figures that include empty cells are 0, while those that leave them out have nothing to work
    // on and must read N/A rather than 0.
    QTest::newRow("all empty") << QStringList{"", ""} << false << false
                               << MetricValues{{"Min length inc empty", "0"},
                                               {"Min length ex empty", "N/A"},
                                               {"Max length", "N/A"},
                                               {"Average length inc empty", "0"},
                                               {"Average length ex empty", "N/A"},
                                               {"Min numeric", "N/A"},
                                               {"Positive numeric", "N/A"},
                                               {"Most frequent", "N/A"},
                                               {"Distinct values", "0"}};
    QTest::newRow("one empty cell")
        << QStringList{""} << false << false
        << MetricValues{{"Distinct values", "1"}, {"Unique values", "1"}};
    // The first 15 letters are kept and an ellipsis stands for the rest; the count follows the
    // clipped text.
    QTest::newRow("long text clipped")
        << QStringList{"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"} << false << false
        << MetricValues{{"Most frequent", QString::fromUtf8("abcdefghijklmno\u2026 X 2")}};
    // The numbers 1 to 6 tie with two each, so five are listed and the sixth becomes "+ 1 more".
    // The sum is 2 * 21 + 7 = 49, and the median is the 7th of 13 sorted values, 4.
    QTest::newRow("modes beyond five")
        << QStringList{"1", "1", "2", "2", "3", "3", "4", "4", "5", "5", "6", "6", "7"} << false
        << true
        << MetricValues{{"Mode numeric", "1,2,3,4,5 + 1 more"},
                        {"Sum numeric", "49"},
                        {"Median numeric", "4"}};
    // The text x is skipped. The squared distances from the mean 3 add up to 10, and 10 / 4 = 2.5
    // shows the sample variance, divided by n - 1. All five numbers tie, so all are modes.
    QTest::newRow("statistics") << QStringList{"1", "2", "3", "4", "5", "x"} << false << true
                                << MetricValues{{"Sum numeric", "15"},
                                                {"Average numeric", "3"},
                                                {"Median numeric", "3"},
                                                {"Mode numeric", "1,2,3,4,5"},
                                                {"Stddev numeric", "1.58113883008419"},
                                                {"Variance numeric", "2.5"},
                                                {"Q1 numeric", "1.5"},
                                                {"Q3 numeric", "4.5"},
                                                {"IQR numeric", "3"},
                                                {"Skew numeric", "0"}};
    // With one number the divisor n - 1 is 0, so the spread measures are N/A, while a quartile is
    // simply the number itself.
    QTest::newRow("statistics of one number") << QStringList{"4"} << false << true
                                              << MetricValues{{"Stddev numeric", "N/A"},
                                                              {"Variance numeric", "N/A"},
                                                              {"Skew numeric", "N/A"},
                                                              {"Q1 numeric", "4"}};
    QTest::newRow("statistics without numbers")
        << QStringList{"x"} << false << true
        << MetricValues{{"Sum numeric", "N/A"}, {"Mode numeric", "N/A"}, {"IQR numeric", "N/A"}};
    // The range counts both ends, so January 1 to 3 is 3 days. With 2 distinct dates, 3 - 2 = 1 is
    // missing, January 2. The long form of the first date comes from the locale set in
    // initTestCase.
    QTest::newRow("dates") << QStringList{"2024-01-01", "2024-01-03", "2024-01-03"} << true << false
                           << MetricValues{{"Date values", "3"},
                                           {"Text values", "0"},
                                           {"Format date", "yyyy-MM-dd"},
                                           {"Range date", "3 days"},
                                           {"Distinct dates", "2"},
                                           {"Missing dates", "1"},
                                           {"Min date", "Monday, January 1, 2024"}};
    QTest::newRow("one date") << QStringList{"05/02/2024"} << true << false
                              << MetricValues{{"Range date", "1 day"},
                                              {"Format date", "dd/MM/yyyy"}};
    QTest::newRow("no dates") << QStringList{"x"} << true << false
                              << MetricValues{{"Date values", "0"},
                                              {"Format date", "N/A"},
                                              {"Missing dates", "N/A"}};
    // With dates switched on, each value still falls into one class only: 1 number, 2 booleans and
    // 1 text make up the 4 cells. Booleans are recognised in either case, and "yes" is not one.
    QTest::newRow("digits only are numbers, words are booleans or text")
        << QStringList{"20240101", "true", "FALSE", "yes"} << true << false
        << MetricValues{{"Numeric values", "1"},
                        {"Boolean values", "2"},
                        {"Date values", "0"},
                        {"Text values", "1"}};
    // Ids past a double's precision stay apart, and are written in full.
    QTest::newRow("long ids")
        << QStringList{"12345678901234567", "12345678901234568", "12345678901234569", "9007199254740993",
                       "9007199254740993", "9007199254740992"}
        << false << true
        << MetricValues{{"Distinct values", "5"},
                        {"Min numeric", "9007199254740992"},
                        {"Max numeric", "12345678901234569"},
                        {"Range numeric", "3338479646493577"},
                        {"Mode numeric", "9007199254740993"}};
    // These ids do not fit a signed 64-bit integer, and as doubles, which lie 2048 apart at this
    // size, they would be equal with a range of 0. The modes are listed in ascending order
    // although the input is not.
    QTest::newRow("long ids one apart")
        << QStringList{"12345678901234567891", "12345678901234567890"} << false << true
        << MetricValues{{"Min numeric", "12345678901234567890"},
                        {"Max numeric", "12345678901234567891"},
                        {"Range numeric", "1"},
                        {"Mode numeric", "12345678901234567890,12345678901234567891"}};
    // The range is 0.1 + 0.10000000000000000001, which needs more digits than a double holds, so
    // the subtraction has to be done on decimals.
    QTest::newRow("a long decimal")
        << QStringList{"0.1", "-0.10000000000000000001"} << false << false
        << MetricValues{{"Min numeric", "-0.10000000000000000001"},
                        {"Max numeric", "0.1"},
                        {"Range numeric", "0.20000000000000000001"}};
    // Both values lie beyond a signed 32-bit integer, so telling integers from reals may not rest
    // on a conversion to int.
    QTest::newRow("fractions at any magnitude")
        << QStringList{"3000000000.5", "3000000000"} << false << false
        << MetricValues{{"Integer values", "1"}, {"Real values", "1"}};
}

void TestTransformSummary::metrics()
{
    QFETCH(QStringList, values);
    QFETCH(bool, dates);
    QFETCH(bool, statistics);
    QFETCH(MetricValues, some);

    const MetricValues all = summarise(values, dates, statistics);
    for (const auto &metric : some) {
        const auto found = std::find_if(all.cbegin(), all.cend(),
                                        [&](const auto &row) { return row.first == metric.first; });
        // QVERIFY2 returns from the test on failure, which keeps the next line from dereferencing
        // the end iterator. The message names the metric that was not found.
        QVERIFY2(found != all.cend(), qPrintable(metric.first));
        QCOMPARE(found->second, metric.second);
    }
}

void TestTransformSummary::mostFrequentOfManyTexts()
{
    const MetricValues all = summarise({"a", "b", "c", "d", "e", "", ""}, false, false);
    // Most frequent is the last metric, as layout also checks, so it can be taken from the end.
    const QString text = all.last().second;
    // Texts are cut after three, unlike the five of the numeric modes: 3 shown and 2 more make the
    // 5 distinct texts, each found once. The pattern leaves open which three appear, as they are
    // all tied.
    QVERIFY2(QRegularExpression("^[a-e],[a-e],[a-e] \\+ 2 more X 1$").match(text).hasMatch(),
             qPrintable(text));
    // The same text on every run.
    QCOMPARE(summarise({"a", "b", "c", "d", "e", "", ""}, false, false).last().second, text);
}

void TestTransformSummary::layout_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantList>("columns");
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rows");

    // The row counts below build on the 22 basic metrics: dates add 7 for 29, statistics add 10
    // for 32, and both together give 39. A new metric changes each count of its group.
    const QStringList named{"#A|B|C", "1|x|2"};
    QTest::newRow("plain") << named << columnNumbers({1}) << false << false
                           << QStringList{"Metric", "A"} << 22;
    QTest::newRow("dates") << named << columnNumbers({1}) << true << false
                           << QStringList{"Metric", "A"} << 29;
    QTest::newRow("statistics") << named << columnNumbers({1}) << false << true
                                << QStringList{"Metric", "A"} << 32;
    // The columns are chosen as 3, 1 but come out as A, C: the input's order wins over the order
    // of selection.
    QTest::newRow("both, columns in input order")
        << named << columnNumbers({3, 1}) << true << true << QStringList{"Metric", "A", "C"} << 39;
    // Without a header the column numbers serve as names, and the output gains a header all the
    // same.
    QTest::newRow("no header") << QStringList{"1|x|2"} << columnNumbers({3, 1}) << false << false
                               << QStringList{"Metric", "1", "3"} << 22;
}

void TestTransformSummary::layout()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantList, columns);
    QFETCH(bool, dates);
    QFETCH(bool, statistics);
    QFETCH(QStringList, header);
    QFETCH(int, rows);

    auto source = sourceFromLines(input, itemId);
    TransformSummary transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(
        transform, {{"Columns", columns}, {"Check_For_Dates", dates}, {"Check_Stats", statistics}});
    // The spy must be connected before execute, or the signals would be missed. One processed
    // signal is expected per selected column.
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QVERIFY(output.hasHeader());
    QCOMPARE(output.header(), header);
    QCOMPARE(output.rowCount(), rows);
    QCOMPARE(output.cell(0, 0), QStringLiteral("Empty values"));
    QCOMPARE(output.cell(output.lastRow(), 0), QStringLiteral("Most frequent"));
    QCOMPARE(transform.resultText(), QStringLiteral("Summary created"));
    QVERIFY(transform.warnings().isEmpty());
    QCOMPARE(spy.size(), columns.size());
}

void TestTransformSummary::nothingSelected()
{
    auto source = sourceFromLines({"#A", "1"}, itemId);
    TransformSummary transform;
    transform.createParameters({source.get()}, false);
    // An empty selection gives a dataset without columns and no result text. The warning about the
    // unset option comes when unsetOptionsReport is called.
    setAnalysisOptions(transform, {{"Columns", QVariantList()}});
    bool error = false;
    QCOMPARE(transform.execute({source.get()}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), QStringList{"1 option not set ('Columns')"});

    // This transform never had createParameters called, so it has no options to read and must
    // still return an empty dataset instead of crashing.
    TransformSummary bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
}

// The leading cells decide the format; a later cell it misses counts as a
// date when another format of the preferences gives one date, else it is
// told.
void TestTransformSummary::lateDatesInAnotherFormat()
{
    QStringList values{"#V"};
    // Gives the days 01 to 28 of February 2021 in turn, zero-padded to fit dd. February has 28
    // days that year, so all 60 texts are real dates and no day of the month is left out.
    for (int row = 0; row < 60; ++row)
        values.append(QStringLiteral("%1/02/2021").arg(row % 28 + 1, 2, 10, QLatin1Char('0')));
    // Row 61 fits only the other format and is counted, making 61 dates. Row 62 fits neither, so
    // it counts as text and is the one named in the warning.
    values << "2021-03-05" << "soon";
    auto source = sourceFromLines(values, itemId);
    TransformSummary transform;
    const Dataset output = executeWith(transform, {source.get()}, {{"Check_For_Dates", true}});
    QMap<QString, QString> metrics;
    for (int row = 0; row < output.rowCount(); ++row)
        metrics.insert(output.cell(row, 0), output.cell(row, 1));
    QCOMPARE(metrics.value("Date values"), QStringLiteral("61"));
    QCOMPARE(metrics.value("Text values"), QStringLiteral("1"));
    QCOMPARE(metrics.value("Format date"), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(metrics.value("Max date"), QStringLiteral("Friday, March 5, 2021"));
    // The dates cover all of February and then March 5, which leaves March 1 to 4 missing. This
    // shows that the late date also takes part in the date metrics.
    QCOMPARE(metrics.value("Missing dates"), QStringLiteral("4"));
    QCOMPARE(transform.warnings(),
             QStringList({"In column 'V' 1 value(s) read as dates neither in its format 'dd/MM/yyyy' nor one way "
                          "only in another date format of the preferences, and are not counted as dates, the "
                          "first in row 62.",
                          ""}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformSummary)
#include "tst_transformsummary.moc"
