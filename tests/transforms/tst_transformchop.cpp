/*
 * Checks that chopping removes a set number of characters from the start or the end of the cells
 * in chosen columns. Each row of execute_data() goes through runFormat() in execute(), which
 * compares the output lines and the summary text, then requires that there were no warnings and
 * that the input was kept. Columns are numbered from 1.
 */
#include "formatruns.h"
#include "transforms/format/transformchop.h"

#include <QtTest>

class TestTransformChop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
};

void TestTransformChop::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformChop::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // No From option is given, so this row also fixes the default: characters go from the start.
    QTest::newRow("from the start") << columnA({"abcdef"}) << QList<int>{1}
                                    << QVariantMap{{"Length", 2}} << columnA({"cdef"})
                                    << "1 changed, 0 unchanged";
    QTest::newRow("from the end") << columnA({"abcdef"}) << QList<int>{1}
                                  << QVariantMap{{"Length", 2}, {"From", "End"}}
                                  << columnA({"abcd"}) << "1 changed, 0 unchanged";
    QTest::newRow("shorter values become empty") << columnA({"ab", "abc", ""}) << QList<int>{1}
                                                 << QVariantMap{{"Length", 3}}
                                                 << columnA({"", "", ""})
                                                 << "2 changed, 1 unchanged";
    QTest::newRow("length 0") << columnA({"abc"}) << QList<int>{1} << QVariantMap{{"Length", 0}}
                              << columnA({"abc"}) << "No changes";
    // A negative length acts like 0, not as a cut from the other end.
    QTest::newRow("negative length") << columnA({"abc"}) << QList<int>{1}
                                     << QVariantMap{{"Length", -3}} << columnA({"abc"})
                                     << "No changes";
    // The summary counts cells in the chosen columns, not rows. Columns 1 and 3 over three rows
    // make six cells; the two empty ones in C cannot get shorter, which leaves 4 changed and 2
    // unchanged. Column B must come through untouched.
    QTest::newRow("two columns, three rows")
        << QStringList{"#A|B|C", "ab|x|cd", "a|y|", "abc|z|"} << QList<int>{1, 3}
        << QVariantMap{{"Length", 1}, {"From", "End"}}
        << QStringList{"#A|B|C", "a|x|c", "|y|", "ab|z|"} << "4 changed, 2 unchanged";
}

void TestTransformChop::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QList<int>, columns);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformChop transform;
    const FormatRun run = runFormat(transform, input, columns, options);
    QCOMPARE(run.output, expected);
    QCOMPARE(run.result, result);
    QVERIFY(run.warnings.isEmpty());
    QVERIFY(run.inputKept);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformChop)
#include "tst_transformchop.moc"
