/*
 * Checks the transform that converts numeric cells between units of one dimension. Each dimension
 * has its own numbered pair of UnitsFrom and UnitsTo options, and the Dimension option decides
 * which pair counts. The unit table is static and must be filled before a transform is created,
 * which initTestCase sees to. The conversion and warning slots then run small text tables through
 * runOn and compare the cells, the result text and the warnings.
 */
#include "othertesting.h"
#include "transforms/other/transformunits.h"

#include <QtTest>

class TestTransformUnits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void convert_data();
    void convert();
    void nonNumericWarnings_data();
    void nonNumericWarnings();
};

void TestTransformUnits::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The map belongs to the class and not to an object, so it is built only if nothing has filled
    // it yet.
    if (TransformUnits::unitMap().isEmpty())
        TransformUnits::buildUnitMap();
}

void TestTransformUnits::identity()
{
    TransformUnits transform;
    QCOMPARE(transform.typeId(), 71);
    QCOMPARE(transform.typeName(), QStringLiteral("Units"));
    QCOMPARE(transform.description(), QStringLiteral("Change units of time, length, temperature etc."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(transform.supportsCompareChanges());
    for (const char *word : {"units", "imperial", "temperatures", "si"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    // With just one column in the source, that column is expected to be preselected below.
    FakeSource single({QStringLiteral("Only")}, 1);
    transform.createParameters({&single}, true);
    const QStringList names = optionNames(transform);
    // Columns and Dimension plus a from and a to option for each of the eleven dimensions,
    // numbered 0 to 10: 2 + 22 = 24.
    QCOMPARE(names.size(), 24);
    QCOMPARE(names.mid(0, 4), QStringList({"Columns", "Dimension", "UnitsFrom0", "UnitsTo0"}));
    QCOMPARE(names.last(), QStringLiteral("UnitsTo10"));
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(false), QList<int>({1}));
    QCOMPARE(transform.optionByName("Dimension")->toString(), QStringLiteral("Time"));
    // The default is the base unit, which is not the first of the sorted choices.
    const Parameter *from = transform.optionByName("UnitsFrom8");
    QCOMPARE(from->toString(), QStringLiteral("Seconds"));
    QCOMPARE(from->options().toStringList().first(), QStringLiteral("Days"));
    QCOMPARE(transform.optionByName("UnitsTo7")->toString(), QStringLiteral("Celsius/Centigrade"));

    const ParameterStates states = transform.parameterStates();
    // One state for each from and to option; Columns and Dimension have none.
    QCOMPARE(states.size(), 22);
    for (const auto &state : states)
        QCOMPARE(state.second, state.first.endsWith(QLatin1Char('8')));
}

void TestTransformUnits::convert_data()
{
    QTest::addColumn<QStringList>("input");
    // Columns holds column numbers from 1. The digit after UnitsFrom and UnitsTo has to fit the
    // dimension: 7 for Temperature, 3 for Length, 0 for Angle. Options under another number would
    // not be used.
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("converted");
    QTest::addColumn<QString>("result");

    const QStringList temperatures{"#t", "100", "37.5", "x"};
    // 100 x 1.8 + 32 = 212 and 37.5 x 1.8 + 32 = 99.5. The x is left as it is and counted as
    // non-numeric.
    QTest::newRow("Celsius to Fahrenheit")
        << temperatures
        << QVariantMap{{"Columns", QVariantList{1}}, {"Dimension", "Temperature"},
                       {"UnitsFrom7", "Celsius/Centigrade"}, {"UnitsTo7", "Fahrenheit"}}
        << QStringList{"212", "99.5", "x"} << "2 changed, 0 unchanged, 1 non-numeric";
    // Needs an offset on both sides: 32 Fahrenheit is 0 Celsius, which is 273.15 Kelvin.
    QTest::newRow("Fahrenheit to Kelvin")
        << QStringList{"#t", "32"}
        << QVariantMap{{"Columns", QVariantList{1}}, {"Dimension", "Temperature"},
                       {"UnitsFrom7", "Fahrenheit"}, {"UnitsTo7", "Kelvin"}}
        << QStringList{"273.15"} << "1 changed, 0 unchanged, 0 non-numeric";
    // Nothing is converted, so the text has no counts, not even for the x that the first case
    // reports as non-numeric.
    QTest::newRow("same unit leaves everything")
        << temperatures
        << QVariantMap{{"Columns", QVariantList{1}}, {"Dimension", "Temperature"},
                       {"UnitsFrom7", "Kelvin"}, {"UnitsTo7", "Kelvin"}}
        << QStringList{"100", "37.5", "x"} << "No changes";
    QTest::newRow("no column")
        << temperatures
        << QVariantMap{{"Columns", QVariantList()}, {"Dimension", "Temperature"},
                       {"UnitsFrom7", "Celsius/Centigrade"}, {"UnitsTo7", "Fahrenheit"}}
        << QStringList{"100", "37.5", "x"} << "No changes";
    // 0 meters is 0 centimeters and counts as unchanged, while 1.50 x 100 is written as 150
    // without trailing zeros.
    QTest::newRow("zero and trailing zeros")
        << QStringList{"#m", "0", "1.50"}
        << QVariantMap{{"Columns", QVariantList{1}}, {"Dimension", "Length"},
                       {"UnitsFrom3", "Meters"}, {"UnitsTo3", "Centimeters"}}
        << QStringList{"0", "150"} << "1 changed, 1 unchanged, 0 non-numeric";
    // A numeric cell was looked at, but none changed, so the short text replaces the three counts.
    QTest::newRow("only unchanged cells")
        << QStringList{"#m", "0"}
        << QVariantMap{{"Columns", QVariantList{1}}, {"Dimension", "Length"},
                       {"UnitsFrom3", "Meters"}, {"UnitsTo3", "Feet"}}
        << QStringList{"0"} << "No changes";
    // An unknown dimension reads as Angle.
    QTest::newRow("unknown dimension")
        << QStringList{"#a", "180"}
        << QVariantMap{{"Columns", QVariantList{1}}, {"Dimension", "Colour"},
                       {"UnitsFrom0", "Degrees"}, {"UnitsTo0", "Radians"}}
        << QStringList{"3.141594"} << "1 changed, 0 unchanged, 0 non-numeric";
}

void TestTransformUnits::convert()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, converted);
    QFETCH(QString, result);

    TransformUnits transform;
    const TransformRun run = runOn(transform, input, options);
    QVERIFY(!run.error);
    // columnOf counts from 0, unlike the Columns option, so this is column 1 of the options. The
    // expected cells do not include the header.
    QCOMPARE(columnOf(run.output, 0), converted);
    QCOMPARE(transform.resultText(), result);
}

void TestTransformUnits::nonNumericWarnings_data()
{
    QTest::addColumn<int>("badCells");
    QTest::addColumn<QStringList>("warnings");

    // The list opens with a total, in the singular for one, and ends with an empty entry.
    QTest::newRow("one") << 1 << QStringList{"1 non-numeric value:", "'' at column 'b' row 1", ""};
    // Five is the most that are named one by one; from six on, a closing line gives the number
    // left over.
    QTest::newRow("five") << 5
                          << QStringList{"5 non-numeric values:", "'' at column 'b' row 1",
                                         "'n1' at column 'a' row 2", "'n1' at column 'b' row 2",
                                         "'n2' at column 'a' row 3", "'n2' at column 'b' row 3", ""};
    QTest::newRow("six") << 6
                         << QStringList{"6 non-numeric values:", "'' at column 'b' row 1",
                                        "'n1' at column 'a' row 2", "'n1' at column 'b' row 2",
                                        "'n2' at column 'a' row 3", "'n2' at column 'b' row 3",
                                        "+ 1 other", ""};
    // Five named cells and two left over, so the last line changes from other to others.
    QTest::newRow("seven") << 7
                           << QStringList{"7 non-numeric values:", "'' at column 'b' row 1",
                                          "'n1' at column 'a' row 2", "'n1' at column 'b' row 2",
                                          "'n2' at column 'a' row 3", "'n2' at column 'b' row 3",
                                          "+ 2 others", ""};
}

// Bad cells are named in row order, left to right within a row; an empty
// cell counts as one.
void TestTransformUnits::nonNumericWarnings()
{
    QFETCH(int, badCells);
    QFETCH(QStringList, warnings);

    // The first row always supplies one bad cell, the empty one in column b, so the loop below
    // starts counting at 1.
    QStringList input{"#a|b", "1|"};
    // Each pass adds a row with two bad cells, or one when only one is still wanted. For 6 the
    // rows are n1|n1, n2|n2 and n3|2, which with the empty cell makes 1 + 2 + 2 + 1. arg() fills
    // both %1 marks with the same number. The list already holds the header and the first row, so
    // the numbering starts at 1, and n1 stands in row 2.
    for (int bad = 1; bad < badCells; bad += 2)
        input.append(bad + 1 < badCells ? QStringLiteral("n%1|n%1").arg(input.size() - 1)
                                        : QStringLiteral("n%1|2").arg(input.size() - 1));
    TransformUnits transform;
    // Only the warnings matter here, so the returned run is dropped. Both columns are selected,
    // because the expected order goes across them within a row.
    runOn(transform, input,
          QVariantMap{{"Columns", QVariantList{1, 2}}, {"Dimension", "Time"},
                      {"UnitsFrom8", "Minutes"}, {"UnitsTo8", "Seconds"}});
    QCOMPARE(transform.warnings(), warnings);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformUnits)
#include "tst_transformunits.moc"
