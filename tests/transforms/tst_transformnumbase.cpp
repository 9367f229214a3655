#include "formatruns.h"
#include "transforms/format/transformnumbase.h"

#include <QtTest>

class TestTransformNumBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void guessBase_data();
    void guessBase();
    void guessFromEveryRow();
    void options();
};

void TestTransformNumBase::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformNumBase::execute_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("information");

    const QVariantMap decimalToHex{{"From", 10}, {"To", 16}};
    QTest::newRow("decimal to hexadecimal")
        << QStringList{"255", "16", "0"} << decimalToHex << QStringList{"ff", "10", "0"}
        << "2 changed, 1 unchanged, 0 non-integer" << QStringList() << QStringList();
    QTest::newRow("negative shown as unsigned")
        << QStringList{"-1"} << decimalToHex << QStringList{"ffffffffffffffff"}
        << "1 changed, 0 unchanged, 0 non-integer"
        << QStringList{"Negative input values are shown as unsigned when converted to base 16."}
        << QStringList();
    QTest::newRow("negative to decimal") << QStringList{"-ff"}
                                         << QVariantMap{{"From", 16}, {"To", 10}}
                                         << QStringList{"-255"}
                                         << "1 changed, 0 unchanged, 0 non-integer"
                                         << QStringList() << QStringList();
    QTest::newRow("separators")
        << QStringList{"1,000", "2.5", "3"} << QVariantMap{{"From", 10}, {"To", 2}}
        << QStringList{"1,000", "2.5", "11"} << "1 changed, 0 unchanged, 2 non-integer"
        << QStringList{"Input values should not contain ',' or '.' characters.",
                       "2 non-integer values:", "'1,000' at column 'A' row 1",
                       "'2.5' at column 'A' row 2"}
        << QStringList();
    QTest::newRow("empty cell") << QStringList{"", "7"} << decimalToHex << QStringList{"", "7"}
                                << "No changes"
                                << QStringList{"1 non-integer value:", "'' at column 'A' row 1"}
                                << QStringList();
    QTest::newRow("change to NaN")
        << QStringList{"x", "y", "10"}
        << QVariantMap{{"From", 10}, {"To", 16}, {"Non_Numeric", "Change to NaN"}}
        << QStringList{"NaN", "NaN", "a"} << "1 changed, 0 unchanged, 2 non-integer"
        << QStringList{"2 non-integer values:", "'x' at column 'A' row 1",
                       "'y' at column 'A' row 2"}
        << QStringList();
    QTest::newRow("many non-integers")
        << QStringList{"a", "b", "c", "d", "e", "f", "g"} << QVariantMap{{"From", 8}, {"To", 10}}
        << QStringList{"a", "b", "c", "d", "e", "f", "g"} << "No changes"
        << QStringList{"7 non-integer values:", "'a' at column 'A' row 1",
                       "'b' at column 'A' row 2", "'c' at column 'A' row 3",
                       "'d' at column 'A' row 4", "'e' at column 'A' row 5", "+ 2 others"}
        << QStringList();
    QTest::newRow("guess binary") << QStringList{"101", "110", "11"} << QVariantMap{{"To", 10}}
                                  << QStringList{"5", "6", "3"}
                                  << "3 changed, 0 unchanged, 0 non-integer" << QStringList()
                                  << QStringList{"Guessing base 2 for column 1 ('A')."};
    QTest::newRow("guess hexadecimal, to 16")
        << QStringList{"0x1F", "0xff"} << QVariantMap{{"To", 16}} << QStringList{"1f", "ff"}
        << "2 changed, 0 unchanged, 0 non-integer" << QStringList()
        << QStringList{"Guessing base 16 for column 1 ('A')."};
    // The first rows read in base 2; a later 12 has every row counted, and
    // the column is read again in base 8, its empty cell told once.
    QTest::newRow("guess changed by a late value")
        << QStringList{"10", "11", ""} + repeated(22, QStringLiteral("1")) + QStringList{"12"}
        << QVariantMap{{"To", 16}} << QStringList{"8", "9", ""} + repeated(22, QStringLiteral("1")) + QStringList{"a"}
        << "3 changed, 22 unchanged, 1 non-integer" << QStringList{"1 non-integer value:", "'' at column 'A' row 3"}
        << QStringList{"Guessing base 8 for column 1 ('A')."};
    QTest::newRow("same bases") << QStringList{"ff"} << QVariantMap{{"From", 16}, {"To", 16}}
                                << QStringList{"ff"} << "No changes"
                                << QStringList{"'Base from' and 'Base to' values are the same."}
                                << QStringList();
    // Bases beyond the reader's reach come only from documents.
    QTest::newRow("bases brought within reach")
        << QStringList{"z"} << QVariantMap{{"From", 99}, {"To", 0}} << QStringList{"100011"}
        << "1 changed, 0 unchanged, 0 non-integer" << QStringList() << QStringList();
}

void TestTransformNumBase::execute()
{
    QFETCH(QStringList, values);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, information);

    TransformNumBase transform;
    const FormatRun run = runFormat(transform, columnA(values), {1}, options);
    QCOMPARE(run.output, columnA(expected));
    QCOMPARE(run.result, result);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.information, information);
    QVERIFY(run.inputKept);
}

void TestTransformNumBase::guessBase_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("base");
    QTest::newRow("zeros and ones") << QStringList{"0", "1", "10", ""} << 2;
    QTest::newRow("no 8 or 9") << QStringList{"12", "345", "7"} << 8;
    QTest::newRow("decimal") << QStringList{"19", "8"} << 10;
    QTest::newRow("hex letters") << QStringList{"ff", " 1A "} << 16;
    QTest::newRow("0x counts for 16 only") << QStringList{"0x10", "0x11", "10"} << 16;
    QTest::newRow("nothing reads") << QStringList{"x", ""} << 10;
    // Every row counts, not only the first 25.
    QStringList smallCounts;
    for (int i = 0; i < 25; ++i)
        smallCounts.append(QString::number(i % 8));
    QTest::newRow("late decimal values") << smallCounts + QStringList{"17", "100", "1000", "98", "1089"} << 10;
    QTest::newRow("late values of the first rows' base") << smallCounts + QStringList{"17", "100", "1000"} << 8;
    QTest::newRow("late values after empty first rows") << repeated(25, QString()) + QStringList{"0", "1", "10"}
                                                        << 2;
    QTest::newRow("late hexadecimal letters") << repeated(30, QStringLiteral("10")) + repeated(31, QStringLiteral("ff")) << 16;
}

void TestTransformNumBase::guessBase()
{
    QFETCH(QStringList, values);
    QFETCH(int, base);
    const std::unique_ptr<FakeSource> source = sourceFromLines(columnA(values), formatItemId);
    QCOMPARE(TransformNumBase::guessBase(source->dataset(), 0), base);
}

// The guessed base is the one of every row: a late 17 among small counts is
// seventeen, not fifteen.
void TestTransformNumBase::guessFromEveryRow()
{
    QStringList values;
    for (int i = 0; i < 25; ++i)
        values.append(QString::number(i % 8));
    values << "17" << "100" << "1000" << "9";
    TransformNumBase transform;
    const FormatRun run = runFormat(transform, columnA(values), {1}, {{"To", 16}});
    QCOMPARE(run.output.mid(26), QStringList({"11", "64", "3e8", "9"}));
    QCOMPARE(run.information, QStringList{"Guessing base 10 for column 1 ('A')."});
    QCOMPARE(run.warnings, QStringList());
}

void TestTransformNumBase::options()
{
    TransformNumBase transform;
    transform.createParameters({}, true);
    const Parameter *from = transform.optionByName("From");
    QCOMPARE(from->toInt(), 1);
    QCOMPARE(from->minimum(), 1);
    QCOMPARE(from->maximum(), 32);
    QCOMPARE(from->specialValueText(), QStringLiteral("Guess"));
    QVERIFY(!from->remembersDefault());
    const Parameter *to = transform.optionByName("To");
    QCOMPARE(to->toInt(), 16);
    QCOMPARE(to->minimum(), 2);
    QCOMPARE(to->maximum(), 32);
    QCOMPARE(transform.optionByName("Non_Numeric")->label(), QStringLiteral("Non-integer"));
    QCOMPARE(transform.optionByName("Non_Numeric")->toolTip(),
             QStringLiteral("What to do with non-integer values.\n(NaN=not a number)."));
    QVERIFY(transform.parameterStates().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformNumBase)
#include "tst_transformnumbase.moc"
