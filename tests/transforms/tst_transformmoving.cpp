/*
 * Tests the transform that adds a column of moving statistics, such as an average or median over a
 * window of rows placed relative to each row. Most tests build a small dataset, run the transform
 * through runColumnTransform() and compare the new column, the result text, the warnings or the
 * header. One test leaves the transform out and drives MovingStatistic itself, comparing its
 * sliding method for long windows with direct calculation. That test spells out the window rule
 * which the options built by window() rely on elsewhere.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "transforms/column/movingstatistic.h"
#include "transforms/column/transformmoving.h"

#include <memory>

namespace {

QStringList numberLines(const QStringList &cells)
{
    // The leading # makes this line the header, so row 1 in results and messages is the first of
    // the given cells.
    return QStringList{QStringLiteral("#Sales")} + cells;
}

QStringList oneToTen()
{
    QStringList cells;
    for (int value = 1; value <= 10; ++value)
        cells.append(QString::number(value));
    return cells;
}

// Interval is the window's length in rows and offset shifts its end: for row r it covers rows r +
// 1 + offset - interval to r + offset. With interval 3 and offset 1, row 5 looks at rows 4 to 6.
// fromAvailable decides what a window reaching outside the data gives: the statistic of the rows
// that exist, or an empty cell.
QVariantMap window(const QString &calculation, int interval, int offset, bool fromAvailable)
{
    return {{"Column", 1},
            {"Calculation", calculation},
            {"Interval", interval},
            {"Offset", offset},
            {"Incomplete", fromAvailable ? "Calculate from available" : "Set empty"}};
}

} // namespace

class TestTransformMoving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void execute_data();
    void execute();
    void badCells_data();
    void badCells();
    void naming_data();
    void naming();
    void longWindowsMatchShortOnes_data();
    void longWindowsMatchShortOnes();
    void progress();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformMoving::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // Fixed so that reading cells such as '1.50' or '$12' cannot vary with the locale of the
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformMoving::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformMoving::parameters()
{
    // A single column leaves nothing to choose, so Column is expected to be 1 without being set.
    auto source = sourceFromLines({"#Only", "1"}, 3);
    TransformMoving transform;
    transform.createParameters({source.get()}, false);
    QCOMPARE(optionNames(transform), QStringList({"Auto_New_Name", "New_Name", "Column", "Calculation",
                                                  "Interval", "Offset", "Incomplete"}));
    QCOMPARE(transform.optionByName("Column")->toColumnIndex(), 1);
    // longWindowsMatchShortOnes() uses the same names in the same order and turns a position into
    // a MovingStatistic::Statistic.
    QCOMPARE(transform.optionByName("Calculation")->options().toStringList(),
             QStringList({"Average", "Median", "Sum", "Minimum", "Maximum", "Range"}));
    QCOMPARE(transform.optionByName("Interval")->toInt(), 7);
    QCOMPARE(transform.optionByName("Interval")->minimum(), 1);
    QCOMPARE(transform.optionByName("Interval")->maximum(), 999999);
    QCOMPARE(transform.optionByName("Offset")->minimum(), -999999);
    QCOMPARE(transform.optionByName("Incomplete")->toString(), QStringLiteral("Set empty"));
    // The offset's tool tip names both options as the editor shows them.
    QVERIFY(transform.optionByName("Offset")->toolTip().contains(QLatin1String("'Interval'")));
    QVERIFY(transform.optionByName("Offset")->toolTip().contains(QLatin1String("'Offset'")));
}

void TestTransformMoving::execute_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("result");

    // Rows 1 and 2 lack a full window of three, so they stay empty and are not counted: 8 values
    // from 10 rows.
    QTest::newRow("average, set empty") << oneToTen() << window("Average", 3, 0, false)
                                        << QStringList{"", "", "2", "3", "4", "5", "6", "7", "8", "9"}
                                        << "8 values calculated";
    // Row 1 has only itself and gives 1; row 2 averages 1 and 2 to 1.5.
    QTest::newRow("average from available") << oneToTen() << window("Average", 3, 0, true)
                                            << QStringList{"1", "1.5", "2", "3", "4", "5", "6", "7", "8", "9"}
                                            << "10 values calculated";
    // Offset 1 puts the row in the middle of three: 1 + 2 + 4 = 7 and 2 + 4 + 8 = 14. The first
    // and last rows miss a neighbour.
    QTest::newRow("centred") << QStringList{"1", "2", "4", "8"} << window("Sum", 3, 1, false)
                             << QStringList{"", "7", "14", ""} << "2 values calculated";
    // Offset -1 leaves the row itself out: row 4 adds rows 1 to 3 for 7, and row 5 adds rows 2 to
    // 4 for 14.
    QTest::newRow("the rows above") << QStringList{"1", "2", "4", "8", "16"} << window("Sum", 3, -1, false)
                                    << QStringList{"", "", "", "7", "14"} << "2 values calculated";
    // A window of one row returns the number itself, written plainly, so '1.50' becomes 1.5 and
    // '$12' becomes 12.
    QTest::newRow("normalised copy") << QStringList{"1.50", "$12", "7"} << window("Average", 1, 0, false)
                                     << QStringList{"1.5", "12", "7"} << "3 values calculated";
    // Largest less smallest: 9 - 3 = 6.
    QTest::newRow("range") << QStringList{"3", "9", "4"} << window("Range", 3, 0, false)
                           << QStringList{"", "", "6"} << "1 value calculated";
    // An even count takes the mean of the middle two: sorted the cells are 1, 3, 4, 9, and (3 + 4)
    // / 2 = 3.5.
    QTest::newRow("median") << QStringList{"3", "9", "4", "1"} << window("Median", 4, 0, false)
                            << QStringList{"", "", "", "3.5"} << "1 value calculated";
    QTest::newRow("minimum and maximum") << QStringList{"3", "9", "4"} << window("Maximum", 2, 0, true)
                                         << QStringList{"3", "9", "9"} << "3 values calculated";
    QTest::newRow("minimum") << QStringList{"3", "9", "4"} << window("Minimum", 2, 0, true)
                             << QStringList{"3", "3", "4"} << "3 values calculated";
    // 'Set empty' concerns windows that run outside the data, not cells without a number. The last
    // window is complete, and its average is (1 + 3) / 2, divided by the numbers found and not by
    // the interval.
    QTest::newRow("text skipped") << QStringList{"1", "n/a", "3"} << window("Average", 3, 0, false)
                                  << QStringList{"", "", "2"} << "1 value calculated";
    QTest::newRow("window longer than the data") << QStringList{"1", "2"} << window("Sum", 5, 0, false)
                                                 << QStringList{"", ""} << "0 values calculated";
    // The window reaches back past the first row for each row, so the sums run 1, 1 + 2 = 3 and 3
    // + 3 = 6.
    QTest::newRow("running total") << QStringList{"1", "2", "3"} << window("Sum", 999999, 0, true)
                                   << QStringList{"1", "3", "6"} << "3 values calculated";
    // Row 1 would look at row 6 of three. No row is available, so the cells stay empty even when
    // partial windows are allowed.
    QTest::newRow("window past the end") << QStringList{"1", "2", "3"} << window("Sum", 1, 5, true)
                                         << QStringList{"", "", ""} << "0 values calculated";
    QTest::newRow("only text") << QStringList{"a", "b"} << window("Sum", 1, 0, false)
                               << QStringList{"", ""} << "0 values calculated";
    // Each cell is a valid number, but the sum of 2e308 is more than a double can hold. The cell
    // shows NaN and still counts as calculated.
    QTest::newRow("overflow") << QStringList{"1e308", "1e308"} << window("Sum", 2, 0, false)
                              << QStringList{"", "NaN"} << "1 value calculated";
    QTest::newRow("no rows") << QStringList() << window("Sum", 2, 0, false) << QStringList()
                             << "0 values calculated";
    // Texts that are not among the options fall back and do not fail: 'Mean' is calculated as
    // Average, (2 + 4) / 2 = 3, and 'x' acts as 'Set empty'. Offset is not given, and the result
    // is that of offset 0.
    QTest::newRow("stored text no option") << QStringList{"2", "4"}
                                           << QVariantMap{{"Column", 1}, {"Calculation", "Mean"},
                                                          {"Interval", 2}, {"Incomplete", "x"}}
                                           << QStringList{"", "3"} << "1 value calculated";
}

void TestTransformMoving::execute()
{
    QFETCH(QStringList, cells);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, values);
    QFETCH(QString, result);

    auto source = sourceFromLines(numberLines(cells), 3);
    TransformMoving transform;
    const Dataset output = runColumnTransform(transform, *source, options);
    QCOMPARE(output.columnCount(), 2);
    // The source column comes through as written, so '$12' stays '$12' there while the new column
    // holds 12.
    QCOMPARE(cellsOfColumn(output, 0), cells);
    QCOMPARE(cellsOfColumn(output, 1), values);
    QCOMPARE(transform.resultText(), result);
    // A calculated column has no source column behind it, so its id is null.
    QVERIFY(output.columnId(1).isNull());
}

void TestTransformMoving::badCells_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("one") << QStringList{"1", "n/a", "3"}
                         << QStringList{"'n/a' is not a numerical value in row 2."};
    // An empty cell is reported like text, not passed over in silence.
    QTest::newRow("empty cell") << QStringList{"", "1"}
                                << QStringList{"'' is not a numerical value in row 1."};
    QTest::newRow("seven") << QStringList{"a", "b", "c", "d", "e", "f", "g"}
                           << QStringList{"'a' is not a numerical value in row 1.",
                                          "'b' is not a numerical value in row 2.",
                                          "'c' is not a numerical value in row 3.",
                                          "'d' is not a numerical value in row 4.", "+ 3 others"};
    // 'inf' is not accepted as a number. With five bad cells four are listed and the fifth is only
    // counted, in the singular 'other'.
    QTest::newRow("five") << QStringList{"a", "b", "c", "d", "inf"}
                          << QStringList{"'a' is not a numerical value in row 1.",
                                         "'b' is not a numerical value in row 2.",
                                         "'c' is not a numerical value in row 3.",
                                         "'d' is not a numerical value in row 4.", "+ 1 other"};
}

void TestTransformMoving::badCells()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, warnings);
    auto source = sourceFromLines(numberLines(cells), 3);
    TransformMoving transform;
    // A bad cell can lie in several windows, as row 2 does in those of rows 2 and 3, yet it is
    // reported once.
    runColumnTransform(transform, *source, window("Average", 3, 0, true));
    QCOMPARE(transform.warnings(), warnings);
}

void TestTransformMoving::naming_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("automatic") << QStringList{"#Id|Sales", "1|2"}
                               << QVariantMap{{"Column", 2}, {"Calculation", "Median"}}
                               << QStringList{"Id", "Sales", "Moving Median Sales"};
    QTest::newRow("manual") << QStringList{"#Id|Sales", "1|2"}
                            << QVariantMap{{"Column", 2}, {"Auto_New_Name", false}, {"New_Name", "Trend"}}
                            << QStringList{"Id", "Sales", "Trend"};
    // Calculation is not given, so the name shows the default, Average, followed by the number of
    // the nameless column.
    QTest::newRow("no header") << QStringList{"1|2"} << QVariantMap{{"Column", 2}}
                               << QStringList{"1", "2", "Moving Average 2"};
    // With two columns to choose from, Column stays unset and the name ends after the calculation.
    QTest::newRow("no column") << QStringList{"#Id|Sales", "1|2"} << QVariantMap{{"Calculation", "Sum"}}
                               << QStringList{"Id", "Sales", "Moving Sum"};
}

void TestTransformMoving::naming()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, header);
    auto source = sourceFromLines(input, 3);
    TransformMoving transform;
    const Dataset output = runColumnTransform(transform, *source, options);
    QCOMPARE(output.header(), header);
    // Holds for the 'no column' case alone. The run adds its empty column and counts 0; the
    // expected warning is read after unsetOptionsReport() has been called.
    if (!options.contains(QStringLiteral("Column"))) {
        QCOMPARE(transform.resultText(), QStringLiteral("0 values calculated"));
        transform.unsetOptionsReport();
        QCOMPARE(transform.warnings(), QStringList({"1 option not set ('Column')"}));
    }
}

void TestTransformMoving::longWindowsMatchShortOnes_data()
{
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("fromAvailable");

    for (const char *calculation : {"Average", "Median", "Sum", "Minimum", "Maximum", "Range"}) {
        QTest::newRow(calculation) << calculation << 0 << true;
        // Offset 40 moves the window 40 rows down, and the windows cut off at either end are
        // skipped. The joined QByteArray lives until the end of this statement, so its data is
        // still valid while newRow() reads the name.
        QTest::newRow(QByteArray(QByteArray(calculation) + " centred, set empty").constData()) << calculation << 40 << false;
    }
}

// Windows longer than the direct limit go through the sliding structures;
// they must give what summing each window would give.
void TestTransformMoving::longWindowsMatchShortOnes()
{
    QFETCH(QString, calculation);
    QFETCH(int, offset);
    QFETCH(bool, fromAvailable);

    // Taken from the limit itself, so the windows stay just above it if directLength changes.
    const int length = MovingStatistic::directLength + 16;
    const int rows = 400;
    QVector<double> numbers(rows);
    QVector<bool> hasNumber(rows, true);
    for (int row = 0; row < rows; ++row) {
        // A fixed, scattered series of whole numbers from -50 to 50: row 1 gives 37 - 50 = -13 and
        // row 2 gives 74 - 50 = 24. 37 and 101 share no factor, so the series repeats only after
        // 101 rows.
        numbers[row] = double((row * 37) % 101) - 50.0;
        // Rows 3, 10, 17 and so on have no number, so gaps enter and leave the windows as well.
        hasNumber[row] = row % 7 != 3;
    }
    // The cast works only while the names stand in the order of the enum's values.
    const auto statistic = MovingStatistic::Statistic(
        QStringList({"Average", "Median", "Sum", "Minimum", "Maximum", "Range"}).indexOf(calculation));
    // One object serves the whole loop, and the windows it is asked for never move back: first and
    // last stay or grow from row to row.
    MovingStatistic sliding(statistic, numbers, hasNumber, length);
    for (int row = 0; row < rows; ++row) {
        int first = row + 1 + offset - length;
        int last = row + offset;
        const bool partial = first < 0 || last >= rows;
        first = qMax(first, 0);
        last = qMin(last, rows - 1);
        if (partial && !fromAvailable)
            continue;
        // Built for length 1, this one calculates directly over the range it is given, and being
        // new for each row it carries nothing over.
        MovingStatistic direct(statistic, numbers, hasNumber, 1);
        double expected = 0;
        double actual = 0;
        // Both must agree on whether there is a value before the values are compared. The
        // tolerance below allows for rounding that differs between the two methods.
        QCOMPARE(sliding.compute(first, last, actual), direct.compute(first, last, expected));
        QVERIFY2(qAbs(actual - expected) < 1e-9, qPrintable(QStringLiteral("row %1").arg(row)));
    }
}

void TestTransformMoving::progress()
{
    QStringList cells;
    for (int row = 0; row < 2000; ++row)
        cells.append(QString::number(row));
    auto source = sourceFromLines(numberLines(cells), 3);
    TransformMoving transform;
    // The spy has to be connected before the run, since the signals are sent while the transform
    // works.
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source, window("Average", 3, 0, false));
    // The 2000 rows give a report at the start and at each quarter after it; 1.0 is not sent.
    QCOMPARE(progressFractions(spy), QList<double>({0.0, 0.25, 0.5, 0.75}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformMoving)
#include "tst_transformmoving.moc"
