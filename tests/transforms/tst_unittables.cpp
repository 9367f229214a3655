/*
 * Checks the unit tables and the name-to-unit map that the Units transform builds from them. The
 * table tests go through unitDimensions and read the records or names of a dimension; the map
 * tests call buildUnitMap first, because the map is shared static state and a test must not rely
 * on another having filled it. The local convert function does the arithmetic on map entries, so
 * the conversion tests cover factors and offsets together.
 */
#include <QtTest>

#include "transforms/other/transformunits.h"
#include "transforms/other/unittables.h"

#include <cmath>

// Lets QTest columns and QFETCH carry the enum in a QVariant, so it has to come before the data
// functions that use it.
Q_DECLARE_METATYPE(UnitDimension)

namespace {

// The conversion the Units transform applies, through the unit map.
double convert(double value, const QString &from, const QString &to)
{
    // The map must have been built and both names must be in it. An unknown name reads as (0, 0),
    // and as a source it would lead to a division by zero.
    const QPair<double, double> source = TransformUnits::unitMap().value(from);
    const QPair<double, double> target = TransformUnits::unitMap().value(to);
    // Goes through the base unit: take off the source offset, divide by its factor, then multiply
    // by the target factor and add the target offset. For 100 Celsius to Fahrenheit this is 1.8 *
    // ((100 - 0) / 1) + 32 = 212.
    return target.first * ((value - source.second) / source.first) + target.second;
}

} // namespace

class TestUnitTables : public QObject
{
    Q_OBJECT

private slots:
    void dimensionNames_data();
    void dimensionNames();
    void outOfRangeDimension();
    void listsStartWithBaseUnitThenSortedNames();
    void namesAreUniqueAcrossDimensions();
    void onlyTemperaturesHaveOffsets();
    void temperatureNamesInListOrder();
    void unitMapIsFilledByBuild();
    void conversions_data();
    void conversions();
    void unknownNamesReadAsZero_data();
    void unknownNamesReadAsZero();
};

void TestUnitTables::dimensionNames_data()
{
    // The position of the dimension in unitDimensions().
    QTest::addColumn<int>("number");
    QTest::addColumn<UnitDimension>("dimension");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unitCount");

    // The unit counts in these rows add up to 75, the total expected by the uniqueness and map
    // tests; a new unit changes both.
    QTest::newRow("0") << 0 << UnitDimension::Angle << "Angle" << 4;
    QTest::newRow("1") << 1 << UnitDimension::Area << "Area" << 8;
    QTest::newRow("2") << 2 << UnitDimension::Energy << "Energy" << 10;
    QTest::newRow("3") << 3 << UnitDimension::Length << "Length" << 9;
    QTest::newRow("4") << 4 << UnitDimension::Mass << "Mass" << 9;
    QTest::newRow("5") << 5 << UnitDimension::Power << "Power" << 6;
    QTest::newRow("6") << 6 << UnitDimension::Pressure << "Pressure" << 4;
    QTest::newRow("7") << 7 << UnitDimension::Temperature << "Temperature" << 3;
    QTest::newRow("8") << 8 << UnitDimension::Time << "Time" << 7;
    QTest::newRow("9") << 9 << UnitDimension::Velocity << "Velocity" << 5;
    QTest::newRow("10") << 10 << UnitDimension::Volume << "Volume" << 10;
}

void TestUnitTables::dimensionNames()
{
    QFETCH(int, number);
    QFETCH(UnitDimension, dimension);
    QFETCH(QString, name);
    QFETCH(int, unitCount);
    QCOMPARE(unitDimensionName(dimension), name);
    QCOMPARE(unitRecords(dimension).size(), unitCount);
    QCOMPARE(unitDimensions().at(number), dimension);
}

void TestUnitTables::outOfRangeDimension()
{
    QCOMPARE(unitDimensions().size(), 11);
    // The valid values are 0 to 10, so 11 is the first one past the end. The lookups answer it
    // with empty results.
    QVERIFY(unitDimensionName(UnitDimension(11)).isEmpty());
    QVERIFY(unitRecords(UnitDimension(11)).isEmpty());
    QVERIFY(unitNames(UnitDimension(11)).isEmpty());
}

void TestUnitTables::listsStartWithBaseUnitThenSortedNames()
{
    const QVector<UnitDimension> dimensions = unitDimensions();
    for (const UnitDimension dimension : dimensions) {
        const QVector<UnitRecord> records = unitRecords(dimension);
        // The base unit has factor 1 and offset 0, since the other units of the dimension are
        // expressed relative to it.
        QCOMPARE(records.first().factor, 1.0);
        QCOMPARE(records.first().offset, 0.0);
        // The base unit is left out because it comes first whatever its name; only the names after
        // it are in sorted order.
        QStringList rest = unitNames(dimension).mid(1);
        QStringList sorted = rest;
        sorted.sort();
        QCOMPARE(rest, sorted);
    }
}

void TestUnitTables::namesAreUniqueAcrossDimensions()
{
    QSet<QString> names;
    int count = 0;
    const QVector<UnitDimension> dimensions = unitDimensions();
    for (const UnitDimension dimension : dimensions) {
        const QStringList dimensionNames = unitNames(dimension);
        // Catches a name repeated within one dimension, while the set outside the loop catches one
        // shared between dimensions.
        QCOMPARE(QSet<QString>(dimensionNames.begin(), dimensionNames.end()).size(),
                 dimensionNames.size());
        for (const QString &name : dimensionNames)
            names.insert(name);
        count += dimensionNames.size();
    }
    QCOMPARE(count, 75);
    // The map is keyed by name alone, so two units with the same name would leave one of them
    // unreachable.
    QCOMPARE(names.size(), 75);
}

void TestUnitTables::onlyTemperaturesHaveOffsets()
{
    QStringList withOffset;
    const QVector<UnitDimension> dimensions = unitDimensions();
    for (const UnitDimension dimension : dimensions) {
        const QVector<UnitRecord> records = unitRecords(dimension);
        for (const UnitRecord &record : records) {
            if (record.offset != 0.0)
                withOffset.append(record.name);
        }
    }
    // Celsius is the base unit and has offset 0 itself. Elsewhere an offset would break plain
    // scaling.
    QCOMPARE(withOffset, QStringList({"Fahrenheit", "Kelvin"}));
}

void TestUnitTables::temperatureNamesInListOrder()
{
    QCOMPARE(unitNames(UnitDimension::Temperature),
             QStringList({"Celsius/Centigrade", "Fahrenheit", "Kelvin"}));
}

// Another test may have built the map already: building is repeatable.
void TestUnitTables::unitMapIsFilledByBuild()
{
    TransformUnits::buildUnitMap();
    QCOMPARE(TransformUnits::unitMap().size(), 75);
    // A second build must leave the same 75 entries rather than add to them.
    TransformUnits::buildUnitMap();
    QCOMPARE(TransformUnits::unitMap().size(), 75);
    // The pair holds the factor first and the offset second, the order convert relies on.
    QCOMPARE(TransformUnits::unitMap().value("Fahrenheit"), qMakePair(1.8, 32.0));
}

void TestUnitTables::conversions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("expected");

    QTest::newRow("degrees to radians") << 180.0 << "Degrees" << "Radians" << 3.141594;
    QTest::newRow("year to days") << 1.0 << "Years" << "Days" << 365.25;
    QTest::newRow("hour to seconds") << 1.0 << "Hours" << "Seconds" << 3600.0;
    QTest::newRow("boiling water") << 100.0 << "Celsius/Centigrade" << "Fahrenheit" << 212.0;
    // Uses both offsets: (32 - 32) / 1.8 = 0 in the base unit, and adding the Kelvin offset gives
    // 273.15.
    QTest::newRow("freezing water") << 32.0 << "Fahrenheit" << "Kelvin" << 273.15;
    QTest::newRow("absolute zero") << 0.0 << "Kelvin" << "Celsius/Centigrade" << -273.15;
    QTest::newRow("kilometre to metres") << 1.0 << "Kilometers" << "Meters" << 1000.0;
}

void TestUnitTables::conversions()
{
    QFETCH(double, value);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, expected);
    TransformUnits::buildUnitMap();
    const double converted = convert(value, from, to);
    // The tolerance is relative for large values, 3.6e-6 for 3600, and does not drop below 1e-9,
    // so that an expected value near zero still has some room. On failure, 17 digits show the
    // exact double.
    QVERIFY2(std::abs(converted - expected) <= 1e-9 * std::max(1.0, std::abs(expected)),
             qPrintable(QString::number(converted, 'g', 17)));
}

void TestUnitTables::unknownNamesReadAsZero_data()
{
    QTest::addColumn<QString>("name");
    // Lookups are case-sensitive, so "degrees" does not find "Degrees".
    QTest::newRow("other letter case") << "degrees";
    QTest::newRow("dimension name") << "Time";
    QTest::newRow("empty") << "";
}

void TestUnitTables::unknownNamesReadAsZero()
{
    QFETCH(QString, name);
    TransformUnits::buildUnitMap();
    // QMap and QHash lookups with value() return a default-constructed pair for a missing key,
    // which is two zeros, and do not insert it.
    QCOMPARE(TransformUnits::unitMap().value(name), qMakePair(0.0, 0.0));
}

DARTFOLD_TEST_MAIN(TestUnitTables)
#include "tst_unittables.moc"
