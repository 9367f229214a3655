/*
 * Checks a transform that lengthens cell text to a minimum length by adding a fill character on
 * the left or right. Each row of execute_data() gives the cells of one column, the options and the
 * expected cells, and execute() runs them through a shared helper. Options left out of a row keep
 * the defaults that options() checks, apart from the length, which the rows set themselves.
 */
#include "formatruns.h"
#include "transforms/format/transformpad.h"

#include <QtTest>

class TestTransformPad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void options();
};

void TestTransformPad::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformPad::execute_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // Length is a minimum: 42 gets three zeros to reach 5, while 123456 is already longer and is
    // not cut.
    QTest::newRow("leading zeros") << QStringList{"42", "123456"} << QVariantMap{{"Length", 5}}
                                   << QStringList{"00042", "123456"} << "1 changed, 1 unchanged";
    QTest::newRow("right with stars")
        << QStringList{"ab"}
        << QVariantMap{{"Length", 5}, {"Left_Right", "Right"}, {"Pad_With", QChar('*')}}
        << QStringList{"ab***"} << "1 changed, 0 unchanged";
    QTest::newRow("empty cell") << QStringList{""} << QVariantMap{{"Length", 3}}
                                << QStringList{"000"} << "1 changed, 0 unchanged";
    // Length counts UTF-16 units. The emoji takes two, so the text has 2 + 2 = 4 units and gets
    // one zero to reach 5.
    QTest::newRow("outside the basic plane counts two")
        << QStringList{"ab\U0001F600"} << QVariantMap{{"Length", 5}}
        << QStringList{"0ab\U0001F600"} << "1 changed, 0 unchanged";
    // Three letters and the two units of the emoji make 5, so nothing is added.
    QTest::newRow("four units, one of them an emoji") << QStringList{"abc\U0001F600"}
                                                      << QVariantMap{{"Length", 5}}
                                                      << QStringList{"abc\U0001F600"}
                                                      << "No changes";
    QTest::newRow("mixed") << QStringList{"1", "22", "333", "4444", "55555"}
                           << QVariantMap{{"Length", 3}}
                           << QStringList{"001", "022", "333", "4444", "55555"}
                           << "2 changed, 3 unchanged";
    QTest::newRow("length 0") << QStringList{"", "a"} << QVariantMap{{"Length", 0}}
                              << QStringList{"", "a"} << "No changes";
    // Together with length 0 above this marks the lower edge: an empty cell is padded as soon as
    // the minimum is 1.
    QTest::newRow("length 1 pads empty cells only") << QStringList{"", "a"}
                                                    << QVariantMap{{"Length", 1}}
                                                    << QStringList{"0", "a"}
                                                    << "1 changed, 1 unchanged";
}

void TestTransformPad::execute()
{
    QFETCH(QStringList, values);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformPad transform;
    const FormatRun run = runFormat(transform, columnA(values), {1}, options);
    QCOMPARE(run.output, columnA(expected));
    QCOMPARE(run.result, result);
    QVERIFY(run.warnings.isEmpty());
    // The transform has to leave its input dataset as it was and return the padded cells
    // separately.
    QVERIFY(run.inputKept);
}

void TestTransformPad::options()
{
    TransformPad transform;
    transform.createParameters({}, false);
    const Parameter *length = transform.optionByName("Length");
    QCOMPARE(length->label(), QStringLiteral("Minimum length"));
    QCOMPARE(length->toInt(), 10);
    // A length of 0 pads nothing, as the "length 0" row shows, so the option asks for that value
    // to be highlighted.
    QVERIFY(length->highlightZero());
    QCOMPARE(transform.optionByName("Pad_With")->kind(), ParameterKind::Char);
    QCOMPARE(transform.optionByName("Pad_With")->toChar(), QChar('0'));
    QCOMPARE(transform.optionByName("Left_Right")->label(), QStringLiteral("Pad"));
    QVERIFY(transform.parameterStates().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformPad)
#include "tst_transformpad.moc"
