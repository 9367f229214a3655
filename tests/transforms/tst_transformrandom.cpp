/*
 * Checks the transform that appends a column of seeded pseudo-random reals, integers, dates or
 * text entries. Tests on values go through randomColumn(), which makes a source of the wanted
 * length, runs a new transform on it and returns the added column; the others run a transform
 * directly to read its messages, header or parameters. Repeatability is tested by equal seeds, the
 * integer formula by a second generator, and the rest by bounds and counts. Bad bounds are
 * expected to fill the column with an error text, not to abort the run.
 */
#include "othertesting.h"
#include "transforms/other/transformrandom.h"

#include <QRandomGenerator>
#include <QtTest>

class TestTransformRandom : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void states_data();
    void states();
    void sameSeedSameColumn();
    void integersFollowTheGenerator();
    void valuesWithinBounds_data();
    void valuesWithinBounds();
    void textEntries();
    void badBounds_data();
    void badBounds();
    void noRows();
};

namespace {

// Each call uses a new transform, so two calls with equal options can differ only if the transform
// is not repeatable. The source has one column, which puts the added one at index 1.
QStringList randomColumn(const QVariantMap &options, int rows)
{
    QStringList lines = {"#A"};
    for (int row = 0; row < rows; ++row)
        lines.append(QString::number(row));
    TransformRandom transform;
    const TransformRun run = runOn(transform, lines, options);
    return columnOf(run.output, 1);
}

} // namespace

void TestTransformRandom::identity()
{
    TransformRandom transform;
    QCOMPARE(transform.typeId(), 41);
    QCOMPARE(transform.typeName(), QStringLiteral("Random"));
    QCOMPARE(transform.description(), QStringLiteral("Add a new column filled with pseudo-random values."));
    // The misspelt "psuedo" is expected beside the correct word, so it must stay among the
    // keywords.
    for (const char *word : {"random", "seed", "synthetic", "generator", "psuedo", "pseudo"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"New_Name", "Type", "Seed", "Minimum_Real", "Maximum_Real", "Minimum_Int",
                          "Maximum_Int", "Minimum_Date", "Maximum_Date", "Date_Format", "Text_Values"}));
    QVERIFY(!transform.optionByName("New_Name")->remembersDefault());
    QVERIFY(!transform.optionByName("Seed")->remembersDefault());
    QVERIFY(transform.optionByName("Type")->remembersDefault());
    QCOMPARE(transform.optionByName("Seed")->maximum(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, and a minus sign in front
    // of it would be applied to a wider type.
    QCOMPARE(transform.optionByName("Minimum_Int")->minimum(), int(-2147483647 - 1));
    QCOMPARE(transform.optionByName("Maximum_Real")->minimumReal(), -999999999999999.0);
    QCOMPARE(transform.optionByName("Maximum_Date")->toDate(), QDate::currentDate());
    QCOMPARE(transform.optionByName("Text_Values")->toString(), QStringLiteral("Value1,Value2"));
}

void TestTransformRandom::states_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("real") << "Real" << QStringList{"Minimum_Real", "Maximum_Real"};
    QTest::newRow("integer") << "Integer" << QStringList{"Minimum_Int", "Maximum_Int"};
    QTest::newRow("date") << "Date" << QStringList{"Minimum_Date", "Maximum_Date", "Date_Format"};
    QTest::newRow("text") << "Text" << QStringList{"Text_Values"};
    // A type name that is not recognised enables the same options as Real.
    QTest::newRow("unknown is real") << "Complex" << QStringList{"Minimum_Real", "Maximum_Real"};
}

void TestTransformRandom::states()
{
    QFETCH(QString, type);
    QFETCH(QStringList, enabled);
    TransformRandom transform;
    transform.createParameters({}, false);
    transform.optionByName("Type")->setValue(type);
    QStringList on;
    const ParameterStates states = transform.parameterStates();
    // The rows of states_data() enable eight different options between them, so these are all the
    // states there are. The name, type and seed have none.
    QCOMPARE(states.size(), 8);
    for (const auto &state : states) {
        if (state.second)
            on.append(state.first);
    }
    // The lists are compared in order, so the states must come in the order in which states_data()
    // names them.
    QCOMPARE(on, enabled);
}

void TestTransformRandom::sameSeedSameColumn()
{
    for (const char *type : {"Real", "Integer", "Date", "Text"}) {
        QVariantMap options = {{"Type", QLatin1String(type)}, {"Seed", 42},
                               {"Maximum_Date", QDate::currentDate().addDays(100)}};
        const QStringList first = randomColumn(options, 50);
        QCOMPARE(randomColumn(options, 50), first);
        options["Seed"] = 43;
        // The type is passed as the message, to show which pass of the loop failed.
        QVERIFY2(randomColumn(options, 50) != first, type);
    }
}

void TestTransformRandom::integersFollowTheGenerator()
{
    const QStringList values = randomColumn({{"Type", "Integer"}, {"Seed", 7}, {"Minimum_Int", -5},
                                             {"Maximum_Int", 5}}, 20);
    QRandomGenerator generator(7u);
    QStringList expected;
    for (int row = 0; row < 20; ++row)
        expected.append(QString::number(-5 + qint64((quint64(generator.generate()) * 11) >> 32)));
    QCOMPARE(values, expected);
}

void TestTransformRandom::valuesWithinBounds_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    QTest::newRow("reals 0 to 1") << QVariantMap{{"Type", "Real"}} << 0.0 << 1.0;
    QTest::newRow("reals -3 to -2") << QVariantMap{{"Type", "Real"}, {"Minimum_Real", -3.0}, {"Maximum_Real", -2.0}}
                                    << -3.0 << -2.0;
    // This range holds 2^32 integers, a count that no longer fits in 32 bits. The bounds are
    // compared as doubles, which hold each 32-bit integer exactly.
    QTest::newRow("every 32-bit integer")
        << QVariantMap{{"Type", "Integer"}, {"Minimum_Int", int(-2147483647 - 1)}, {"Maximum_Int", 2147483647}}
        << -2147483648.0 << 2147483647.0;
    // Since the test asks for more than one distinct value, both 3 and 4 must turn up, which shows
    // that the maximum is included.
    QTest::newRow("two integers") << QVariantMap{{"Type", "Integer"}, {"Minimum_Int", 3}, {"Maximum_Int", 4}}
                                  << 3.0 << 4.0;
    QTest::newRow("dates as Julian days")
        << QVariantMap{{"Type", "Date"}, {"Minimum_Date", QDate(2020, 1, 30)}, {"Maximum_Date", QDate(2020, 2, 2)}}
        << double(QDate(2020, 1, 30).toJulianDay()) << double(QDate(2020, 2, 2).toJulianDay());
}

void TestTransformRandom::valuesWithinBounds()
{
    QFETCH(QVariantMap, options);
    QFETCH(double, low);
    QFETCH(double, high);
    // A fixed seed makes a failure repeatable.
    options["Seed"] = 1234;
    const bool dates = options.value("Type") == "Date";
    const QStringList values = randomColumn(options, 2000);
    QSet<QString> distinct;
    for (const QString &text : values) {
        // Date_Format is left alone in these options, so its default has to produce yyyy-MM-dd.
        // Julian day numbers let dates share the numeric bounds check.
        const double value = dates ? double(QDate::fromString(text, "yyyy-MM-dd").toJulianDay()) : text.toDouble();
        if (dates)
            QVERIFY2(QDate::fromString(text, "yyyy-MM-dd").isValid(), qPrintable(text));
        QVERIFY2(value >= low && value <= high, qPrintable(text));
        // Reals must be written without an exponent, however close to zero they are.
        QVERIFY(!text.contains(QLatin1Char('e')));
        distinct.insert(text);
    }
    QVERIFY(distinct.size() > 1);
}

void TestTransformRandom::textEntries()
{
    // The list splits into three entries, "a", empty and "a", each equally likely. About 2000 of
    // 3000 cells should be "a"; dropping the duplicate would give about 1500, and dropping the
    // empty entry all 3000.
    const QStringList picked = randomColumn({{"Type", "Text"}, {"Seed", 5}, {"Text_Values", "a,,a"}}, 3000);
    const int as = picked.count(QStringLiteral("a"));
    const int empties = picked.count(QString());
    QCOMPARE(as + empties, 3000);
    QVERIFY2(as > 1800 && as < 2200, qPrintable(QString::number(as)));

    QCOMPARE(randomColumn({{"Type", "Text"}, {"Text_Values", ""}}, 3), QStringList({"", "", ""}));
    // Blanks around an entry belong to it and are not trimmed.
    const QStringList blanks = randomColumn({{"Type", "Text"}, {"Seed", 9}, {"Text_Values", " x , y"}}, 40);
    QCOMPARE(QSet<QString>(blanks.cbegin(), blanks.cend()), QSet<QString>({" x ", " y"}));
}

void TestTransformRandom::badBounds_data()
{
    QTest::addColumn<QVariantMap>("options");
    const QDate day(2024, 5, 1);
    // Equal bounds are refused just like reversed ones, so a range must hold at least two values.
    QTest::newRow("equal integers") << QVariantMap{{"Type", "Integer"}, {"Minimum_Int", 0}, {"Maximum_Int", 0}};
    QTest::newRow("reals the wrong way") << QVariantMap{{"Type", "Real"}, {"Minimum_Real", 2.0}, {"Maximum_Real", 1.0}};
    QTest::newRow("same day") << QVariantMap{{"Type", "Date"}, {"Minimum_Date", day}, {"Maximum_Date", day}};
}

void TestTransformRandom::badBounds()
{
    QFETCH(QVariantMap, options);
    TransformRandom transform;
    const TransformRun run = runOn(transform, {"#A", "1", "2"}, options);
    // Every row carries the error text, while the column is still added and counted under its
    // default name.
    QCOMPARE(columnOf(run.output, 1), QStringList({"Error: min >= max", "Error: min >= max"}));
    QCOMPARE(transform.warnings(), QStringList({"'Minimum' is greater than 'Maximum'"}));
    QCOMPARE(transform.resultText(), QStringLiteral("1 col added"));
    QCOMPARE(run.output.header(), QStringList({"A", "Random"}));
}

void TestTransformRandom::noRows()
{
    TransformRandom transform;
    // An empty name is accepted as it is and not replaced by the default, and a source without
    // rows still gains the column.
    const TransformRun run = runOn(transform, {"#A"}, {{"New_Name", ""}});
    QCOMPARE(run.output.columnCount(), 2);
    QCOMPARE(run.output.header(), QStringList({"A", ""}));
    QCOMPARE(transform.resultText(), QStringLiteral("1 col added"));
    bool error = false;
    TransformRandom bare;
    // No parameters were created for this instance, and it returns a dataset without columns.
    QCOMPARE(bare.execute({run.source.get()}, error).columnCount(), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformRandom)
#include "tst_transformrandom.moc"
