/*
 * Checks the figures computed for one column: cell classes, lengths, number statistics,
 * frequencies, date ranges and the rows behind each figure. Small columns are built in memory, and
 * metricsOf runs them through columnMetrics with settings that suit many of the tests; those
 * needing other formats, switches or row lists call the Dataset directly. The expected values are
 * worked out by hand from the cells, and row numbers are zero-based positions in the list given.
 * The default locale is set once for the whole run.
 */
#include "core/columnmetrics.h"
#include "core/dataset.h"

#include <QtTest/QtTest>

using Indexes = QList<DataIndex>;

namespace {

Dataset columnOf(const QStringList &cells)
{
    Dataset dataset;
    dataset.setColumnCount(1);
    for (const QString &cell : cells)
        dataset.appendRow({cell}, false);
    return dataset;
}

// The default drill-down limit of -1 leaves the row lists uncut, so the tests can expect every
// matching row.
ColumnMetrics metricsOf(const QStringList &cells, int mostFrequentCount = 0,
                        bool mostFrequentFirst = true, bool checkDates = false,
                        int drillDownLimit = -1)
{
    const Dataset dataset = columnOf(cells);
    // All rows of the dataset are passed, so the result is not marked as sampled.
    return dataset.columnMetrics(0, dataset.allRowIndexes(), mostFrequentCount,
                                 mostFrequentFirst, true, checkDates, true,
                                 {QStringLiteral("yyyy-MM-dd")}, drillDownLimit);
}

// Writes each pair as value=count, so that an expected table can hold plain texts such as a=2 in
// their exact order.
QStringList pairTexts(const QList<QPair<QString, QString>> &pairs)
{
    QStringList texts;
    for (const auto &pair : pairs)
        texts.append(pair.first + QLatin1Char('=') + pair.second);
    return texts;
}

} // namespace

class TestColumnMetrics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void classification_data();
    void classification();
    void lengthsAndNumberRange();
    void mostFrequent_data();
    void mostFrequent();
    void mostFrequentText_data();
    void mostFrequentText();
    void distinctUniqueAndDuplicates();
    void dateRange_data();
    void dateRange();
    void lateDatesDecideTheFormat();
    void statistics();
    void drillDownRows();
    void drillDownLimitZeroKeepsNoRows();
    void onlyGivenRowsAreRead();
};

void TestColumnMetrics::initTestCase()
{
    // Runs once before the first test. The default locale is process-wide, so code that consults
    // it behaves alike on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestColumnMetrics::cleanupTestCase()
{
    // Leaves the C locale as the default, not the one the process started with.
    QLocale::setDefault(QLocale::c());
}

// Counts in this order: empty, non-empty, numeric, integer, real, positive,
// negative, zero, boolean, date, text.
void TestColumnMetrics::classification_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("checkDates");
    QTest::addColumn<QList<int>>("counts");
    // The numbers are 1, 2.5, -3 and 0: three integers and one real, of which two are positive,
    // one negative and one zero. In each row of this table numeric, boolean, date and text add up
    // to the non-empty count, here 4 + 1 + 0 + 1 = 6.
    QTest::newRow("mixed") << QStringList{"1", "2.5", "-3", "0", "", "true", "abc"} << false
                           << QList<int>{1, 6, 4, 3, 1, 2, 1, 1, 1, 0, 1};
    // A cell of spaces is not empty: it counts as non-empty text.
    QTest::newRow("blanks are text") << QStringList{"  "} << false
                                     << QList<int>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // A currency sign does not stop $5 from being a positive integer, nan is text and not a
    // number, and FALSE is boolean in capitals too.
    QTest::newRow("currency and nan") << QStringList{"$5", "nan", "FALSE"} << false
                                      << QList<int>{0, 3, 1, 1, 0, 1, 0, 0, 1, 0, 1};
    // Three of five cells are dates, enough for a date column. 2024-13-01 has no valid month and
    // falls to text with the x.
    QTest::newRow("dates when checked")
        << QStringList{"2024-01-01", "2024-02-01", "2024-03-01", "2024-13-01", "x"} << true
        << QList<int>{0, 5, 0, 0, 0, 0, 0, 0, 0, 3, 2};
    // One date of three makes no date column: no format reads it.
    QTest::newRow("a date among texts") << QStringList{"2024-01-01", "2024-13-01", "x"} << true
                                        << QList<int>{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    // Without the date check a perfectly good date is counted as text.
    QTest::newRow("dates unchecked") << QStringList{"2024-01-01"} << false
                                     << QList<int>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
}

void TestColumnMetrics::classification()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, checkDates);
    QFETCH(QList<int>, counts);
    const ColumnMetrics m = metricsOf(cells, 0, true, checkDates);
    // The order must follow the one described above the table; QCOMPARE reports only a position in
    // the list, not a name.
    const QList<int> actual{m.emptyCount,    m.nonEmptyCount, m.numericCount,  m.integerCount,
                            m.realCount,     m.positiveCount, m.negativeCount, m.zeroCount,
                            m.booleanCount,  m.dateCount,     m.textCount};
    QCOMPARE(actual, counts);
}

void TestColumnMetrics::lengthsAndNumberRange()
{
    const ColumnMetrics m = metricsOf({"", "12", "7", "-100"});
    QCOMPARE(m.minLengthIncludingEmpty, 0);
    QCOMPARE(m.minLengthExcludingEmpty, 1);
    QCOMPARE(m.maxLength, 4);
    // The lengths are 0, 2, 1 and 4, seven in all. They are shared among four cells here and among
    // the three non-empty ones below.
    QCOMPARE(m.averageLengthIncludingEmpty, 7.0 / 4);
    QCOMPARE(m.averageLengthExcludingEmpty, 7.0 / 3);
    QCOMPARE(m.minNumber, -100.0);
    QCOMPARE(m.maxNumber, 12.0);
    // The range is 12 - (-100), with the minus sign also counted in the longest text, -100.
    QCOMPARE(m.numberRange, 112.0);
    QVERIFY(!m.sampled);

    const ColumnMetrics none = metricsOf({});
    // With no cells nothing replaces the starting values, so the extremes keep the limits of int.
    // The averages and the range are 0 instead of a division by zero.
    QCOMPARE(none.minLengthIncludingEmpty, std::numeric_limits<int>::max());
    QCOMPARE(none.maxLength, -std::numeric_limits<int>::max());
    QCOMPARE(none.numberRange, 0.0);
    QCOMPARE(none.averageLengthIncludingEmpty, 0.0);
}

void TestColumnMetrics::mostFrequent_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("mostFrequentFirst");
    QTest::addColumn<QStringList>("pairs");
    const QStringList aabc{"a", "a", "b", "c"};
    // The rest is summed up in one line: b and c are two other values and cover 1 + 1 = 2 cells.
    QTest::newRow("top one with the others") << aabc << 1 << true
                                             << QStringList{"a=2", "(2 other values)=2"};
    // Only one value would be left over, so it is listed under its own name and the result is one
    // longer than asked for.
    QTest::newRow("one short of all lists all") << aabc << 2 << true
                                                << QStringList{"a=2", "b=1", "c=1"};
    // The same extra entry appears when counting upwards, and a comes last.
    QTest::newRow("least frequent first") << aabc << 2 << false
                                          << QStringList{"b=1", "c=1", "a=2"};
    QTest::newRow("more wanted than values") << aabc << 10 << true
                                             << QStringList{"a=2", "b=1", "c=1"};
    QTest::newRow("none wanted") << aabc << 0 << true << QStringList{};
    // Both a and b occur twice, and the text order puts a first. The others are b, c and d with 2
    // + 1 + 1 = 4 cells.
    QTest::newRow("ties in text order") << QStringList{"d", "c", "b", "a", "a", "b"} << 1 << true
                                        << QStringList{"a=2", "(3 other values)=4"};
    // Empty cells compete here like any value and are shown as (empty); mostFrequentText treats
    // them differently.
    QTest::newRow("empty value shown")
        << QStringList{"", "", "x", "y", "z"} << 1 << true
        << QStringList{"(empty)=2", "(3 other values)=3"};
    QTest::newRow("one other value is never left over")
        << QStringList{"a", "a", "b"} << 1 << true << QStringList{"a=2", "b=1"};
}

void TestColumnMetrics::mostFrequent()
{
    QFETCH(QStringList, cells);
    QFETCH(int, count);
    QFETCH(bool, mostFrequentFirst);
    QFETCH(QStringList, pairs);
    QCOMPARE(pairTexts(metricsOf(cells, count, mostFrequentFirst).mostFrequent), pairs);
}

// The order of tied values is the frequency table's hash order, so the
// expectations are patterns.
void TestColumnMetrics::mostFrequentText_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("two tied") << QStringList{"a", "a", "b", "b", "c"}
                              << QStringLiteral("^(a,b|b,a) X 2$");
    // At most three tied values are named and the other two are only counted. Which three appear
    // is left open, hence the character classes.
    QTest::newRow("five tied")
        << QStringList{"a", "a", "b", "b", "c", "c", "d", "d", "e", "e"}
        << QStringLiteral("^[a-e],[a-e],[a-e] \\+ 2 more X 2$");
    // A highest count of 1 means that nothing is frequent, so there is no answer to show.
    QTest::newRow("all distinct") << QStringList{"a", "b", ""} << QStringLiteral("^N/A$");
    QTest::newRow("no rows") << QStringList{} << QStringLiteral("^N/A$");
    QTest::newRow("only empty") << QStringList{"", ""} << QStringLiteral("^N/A$");
    // The empty value occurs three times and a only twice, yet a is reported.
    QTest::newRow("empty never wins") << QStringList{"", "", "", "a", "a"}
                                      << QStringLiteral("^a X 2$");
    // The 20 letters are cut after the 15th and an ellipsis marks the cut.
    QTest::newRow("long value clipped")
        << QStringList{"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"}
        << QStringLiteral("^abcdefghijklmno\u2026 X 2$");
}

void TestColumnMetrics::mostFrequentText()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, pattern);
    const QString text = metricsOf(cells).mostFrequentText;
    // The message prints the actual text, since a failed match alone would not show it.
    QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
}

void TestColumnMetrics::distinctUniqueAndDuplicates()
{
    // The empty value leaves the counts once the most frequent text dropped it.
    const ColumnMetrics m = metricsOf({"b", "a", "", "b", "c", "b"});
    // The values are b at rows 0, 3 and 5, a at row 1 and c at row 4. Of these three, a and c
    // occur once and b is the one duplicated.
    QCOMPARE(m.distinctCount, 3);
    QCOMPARE(m.uniqueCount, 2);
    QCOMPARE(m.duplicatedCount, 1);
    QCOMPARE(m.duplicates.keys(), QStringList{"b"});
    // A duplicated value keeps all its rows, the first occurrence included.
    QCOMPARE(m.duplicates.value("b"), (Indexes{0, 3, 5}));
    QCOMPARE(m.rowsOf(MetricKind::UniqueValue), (Indexes{1, 4}));

    const ColumnMetrics allDistinct = metricsOf({"", "a"});
    // No value repeats in this column, and here the empty value is counted as a distinct and a
    // unique one.
    QCOMPARE(allDistinct.distinctCount, 2);
    QCOMPARE(allDistinct.uniqueCount, 2);
}

void TestColumnMetrics::dateRange_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("sampled");
    QTest::addColumn<QList<int>>("figures"); // range, distinct, missing
    QTest::addColumn<QStringList>("missingTexts");
    const QStringList twoDates{"2024-01-04", "2024-01-01", "2024-01-04"};
    // The range counts both ends, so 1 to 4 January is 4 days. Two of them occur, which leaves 4 -
    // 2 = 2 missing; the repeated date adds nothing.
    QTest::newRow("gap of two days") << twoDates << false << QList<int>{4, 2, 2}
                                     << QStringList{"2024-01-02", "2024-01-03"};
    // Rows outside the sample might hold the missing dates, so no gap is claimed and no text is
    // listed.
    QTest::newRow("sampled rows keep missing at 0") << twoDates << true << QList<int>{4, 2, 0}
                                                    << QStringList{};
    // The range has 10 days with 2 present. All 8 gaps are counted, but only the earliest three
    // are named.
    QTest::newRow("at most three missing texts")
        << QStringList{"2024-02-01", "2024-02-10"} << false << QList<int>{10, 2, 8}
        << QStringList{"2024-02-02", "2024-02-03", "2024-02-04"};
    QTest::newRow("no dates") << QStringList{"abc", "1"} << false << QList<int>{0, 0, 0}
                              << QStringList{};
}

void TestColumnMetrics::dateRange()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, sampled);
    QFETCH(QList<int>, figures);
    QFETCH(QStringList, missingTexts);
    Dataset dataset = columnOf(cells);
    // Taken before the extra row is appended, so that the list falls one row short of the dataset.
    // In the other order the new row would be included and nothing would be sampled.
    const Indexes rows = dataset.allRowIndexes();
    if (sampled)
        dataset.appendRow({"2024-01-02"}, false); // exists, but not looked at
    // The first format reads none of these cells, so the second has to be picked.
    const ColumnMetrics m = dataset.columnMetrics(0, rows, 0, true, false, true, false,
                                                  {"dd.MM.yyyy", "yyyy-MM-dd"}, -1);
    QCOMPARE(m.sampled, sampled);
    QCOMPARE((QList<int>{m.dateRangeDays, m.distinctDates, m.missingDates}), figures);
    QCOMPARE(m.missingDateTexts, missingTexts);
    // Without any date there is no format and no earliest row to compare.
    if (m.dateCount > 0) {
        QCOMPARE(m.dateFormat, QStringLiteral("yyyy-MM-dd"));
        // In the three-cell column the earliest date stands at row 1, in the two-cell column at
        // row 0.
        QCOMPARE(m.rowsOf(MetricKind::MinDate), Indexes{rows.size() == 3 ? 1 : 0});
    }
}

// Leading dates that read day first and month first, then one that reads
// month first alone: every date is read month first.
void TestColumnMetrics::lateDatesDecideTheFormat()
{
    // 2/1/2024 is 2 January or 1 February, while 6/13/2024 can only be 13 June.
    const Dataset dataset = columnOf(QVector<QString>(60, QStringLiteral("2/1/2024")).toList() + QStringList{"6/13/2024"});
    const ColumnMetrics m = dataset.columnMetrics(0, dataset.allRowIndexes(), 0, true, false, true, false,
                                                  {"d/M/yyyy", "M/d/yyyy"}, -1);
    QCOMPARE(m.dateFormat, QStringLiteral("M/d/yyyy"));
    // All 61 cells count as dates. Had day first been kept, the last would be lost and the
    // earliest date would be 2 January.
    QCOMPARE(m.dateCount, 61);
    QCOMPARE(m.minDate, QDate(2024, 2, 1));
    QCOMPARE(m.maxDate, QDate(2024, 6, 13));
}

void TestColumnMetrics::statistics()
{
    const ColumnMetrics single = metricsOf({"5"});
    QVERIFY(single.meanValid);
    QVERIFY(single.medianValid);
    QCOMPARE(single.mean, 5.0);
    // The variance divides by n - 1, which is 0 for a single number. The deviation is therefore
    // marked invalid, and with it the skew that depends on it.
    QVERIFY(!single.standardDeviationValid);
    QVERIFY(!single.skewValid);

    const ColumnMetrics m = metricsOf({"1", "2", "x", "3", "10"});
    // The x is left out, so n is 4: the sum is 16, the mean 4, and the median the middle of 2 and
    // 3.
    QCOMPARE(m.sum, 16.0);
    QCOMPARE(m.mean, 4.0);
    QCOMPARE(m.median, 2.5);
    QVERIFY(m.standardDeviationValid);
    QCOMPARE(m.variance, m.standardDeviation * m.standardDeviation);
    QCOMPARE(m.variance, 50.0 / 3); // squared deviations 9, 4, 1, 36 over n - 1
    QVERIFY(m.quartilesValid);
    // Only the relation between the quartiles is fixed, not their values, so a different quartile
    // method would still pass here.
    QCOMPARE(m.interquartileRange, m.thirdQuartile - m.firstQuartile);
    QVERIFY(m.skewValid);
    // The skew is three times the distance from median to mean, measured in standard deviations.
    QCOMPARE(m.skew, 3 * (4.0 - 2.5) / m.standardDeviation);

    const ColumnMetrics same = metricsOf({"2", "2"});
    // Two equal numbers have a valid deviation of 0, but the skew would divide by it and is marked
    // invalid.
    QVERIFY(same.standardDeviationValid);
    QVERIFY(!same.skewValid); // deviation 0
}

void TestColumnMetrics::drillDownRows()
{
    const QStringList cells{"aaa", "bb", "cc", "dd", "c", "c", ""};
    // With a limit of 2 each list keeps the first two matching rows. For the shortest non-empty
    // length it goes from row 0 to 1 and 2 at length two, skips row 3 as the list is full, and
    // starts again at row 4.
    const ColumnMetrics limited = metricsOf(cells, 0, true, false, 2);
    QCOMPARE(limited.rowsOf(MetricKind::NonEmptyValue), (Indexes{0, 1}));
    // A shorter cell empties the list before recording its row.
    QCOMPARE(limited.rowsOf(MetricKind::MinLengthExcludingEmpty), (Indexes{4, 5}));
    // The empty cell has length 0 and comes last, so it alone remains in the list that includes
    // empty cells.
    QCOMPARE(limited.rowsOf(MetricKind::MinLengthIncludingEmpty), Indexes{6});
    QCOMPARE(limited.rowsOf(MetricKind::MaxLength), Indexes{0});
    QCOMPARE(limited.rowsOf(MetricKind::Text), (Indexes{0, 1}));
    QCOMPARE(limited.rowsOf(MetricKind::EmptyValue), Indexes{6});

    const ColumnMetrics numbers = metricsOf({"3", "-1", "3", "0.5", "-1"});
    // Rows that tie for an extreme are all kept: 3 stands at rows 0 and 2, and -1 at rows 1 and 4.
    QCOMPARE(numbers.rowsOf(MetricKind::MaxNumber), (Indexes{0, 2}));
    QCOMPARE(numbers.rowsOf(MetricKind::MinNumber), (Indexes{1, 4}));
    QCOMPARE(numbers.rowsOf(MetricKind::Real), Indexes{3});
    QCOMPARE(numbers.rowsOf(MetricKind::NegativeNumber), (Indexes{1, 4}));

    ColumnMetrics record;
    record.addRow(MetricKind::Text, 7, 1, false);
    // The limit of 1 is already reached, so row 8 is dropped without an error.
    record.addRow(MetricKind::Text, 8, 1, false);
    QCOMPARE(record.rowsOf(MetricKind::Text), Indexes{7});
    // The last argument clears the list before the limit is tested. Otherwise row 9 would be
    // refused like row 8.
    record.addRow(MetricKind::Text, 9, 1, true);
    QCOMPARE(record.rowsOf(MetricKind::Text), Indexes{9});
}

void TestColumnMetrics::drillDownLimitZeroKeepsNoRows()
{
    const ColumnMetrics m = metricsOf({"a", "a", "1", ""}, 0, true, false, 0);
    // A limit of 0 creates no entry for any kind, not even an empty list.
    QVERIFY(m.rowsByKind.isEmpty());
    QCOMPARE(m.duplicates.value("a"), (Indexes{0, 1})); // duplicates are always kept
}

void TestColumnMetrics::onlyGivenRowsAreRead()
{
    const Dataset dataset = columnOf({"x", "1", "y", "2"});
    // Only rows 3 and 1 are given, in falling order, and they hold 2 and 1. The texts x and y must
    // leave no trace in the counts.
    const ColumnMetrics m = dataset.columnProfile(0, {3, 1}, 5, true, false, false, false, {}, -1);
    QVERIFY(m.sampled);
    QCOMPARE(m.numericCount, 2);
    QCOMPARE(m.textCount, 0);
    // Recorded rows are positions in the dataset, not in the list passed in, where row 1 comes
    // second.
    QCOMPARE(m.rowsOf(MetricKind::MinNumber), Indexes{1});
    // Five values were wanted and two exist, so both are listed; the tie is broken by text, not by
    // the order of reading.
    QCOMPARE(pairTexts(m.mostFrequent), (QStringList{"1=1", "2=1"}));
    QVERIFY(m.mostFrequentText.isEmpty()); // not asked for
}

DARTFOLD_TEST_MAIN(TestColumnMetrics)
#include "tst_columnmetrics.moc"
