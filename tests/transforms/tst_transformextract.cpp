/*
 * Runs the extraction transform over one column of texts and compares the cells, the summary text
 * and the warnings with what is expected. The rows of execute_data carry values, an option map and
 * the outcome; execute builds a one-column table from them and passes it through runFormat. Two
 * lambdas make the option maps, one for cutting by position and one for taking a regular
 * expression match. A pattern that does not compile and the enabling of options by mode have tests
 * of their own.
 */
#include "formatruns.h"
#include "transforms/format/transformextract.h"

#include <QtTest>

// QTest runs the private slots as tests, with initTestCase before the others and execute_data as
// the supplier of rows for execute.
class TestTransformExtract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void invalidPattern();
    void states();
};

void TestTransformExtract::initTestCase()
{
    // Fixes the default locale, so that text formatted with it does not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformExtract::execute_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // Two neighbouring ints are easy to swap: the length comes first, then the offset.
    auto text = [](int length, int offset, const QString &from) {
        return QVariantMap{{"Using", "Text"}, {"Length", length}, {"Offset", offset},
                           {"From", from}};
    };
    auto regex = [](const QString &pattern, bool caseSensitive) {
        return QVariantMap{{"Using", "Regex"}, {"Matching", pattern},
                           {"Case_Sensitive", caseSensitive}};
    };
    // The counts are per cell: "abcdef" is cut to "abc", while "ab" is shorter than 3 and "" has
    // nothing to cut, hence 1 changed and 2 unchanged.
    QTest::newRow("start") << QStringList{"abcdef", "ab", ""} << text(3, 0, "Start")
                           << QStringList{"abc", "ab", ""} << "1 changed, 2 unchanged";
    // The length is an upper limit: after skipping 2 characters just four are left of the 10 asked
    // for.
    QTest::newRow("start with offset") << QStringList{"abcdef"} << text(10, 2, "Start")
                                       << QStringList{"cdef"} << "1 changed, 0 unchanged";
    QTest::newRow("offset beyond the text") << QStringList{"abcdef"} << text(10, 6, "Start")
                                            << QStringList{""} << "1 changed, 0 unchanged";
    QTest::newRow("end") << QStringList{"abcdef", "ab"} << text(3, 0, "End")
                         << QStringList{"def", "ab"} << "1 changed, 1 unchanged";
    // From the end, the offset skips backwards: "f" is dropped, then the 3 characters before it
    // are taken in their normal order.
    QTest::newRow("end with offset") << QStringList{"abcdef"} << text(3, 1, "End")
                                     << QStringList{"cde"} << "1 changed, 0 unchanged";
    // Asking for 10 of the 5 remaining characters must stop at the first one, not start at a
    // negative position.
    QTest::newRow("end cut at the first character") << QStringList{"abcdef"} << text(10, 1, "End")
                                                    << QStringList{"abcde"}
                                                    << "1 changed, 0 unchanged";
    QTest::newRow("length 0") << QStringList{"abc", ""} << text(0, 0, "Start")
                              << QStringList{"", ""} << "1 changed, 1 unchanged";
    // Only a document can hold negative numbers: they count as 0.
    QTest::newRow("negative numbers") << QStringList{"abc"} << text(-2, -1, "Start")
                                      << QStringList{""} << "1 changed, 0 unchanged";
    QTest::newRow("default pattern") << QStringList{"one line", ""} << regex("^.*$", true)
                                     << QStringList{"one line", ""} << "No changes";
    // A group in the pattern takes precedence over the whole match, which would be "12-34" here.
    QTest::newRow("first group") << QStringList{"order 12-34"} << regex("(\\d+)-(\\d+)", true)
                                 << QStringList{"12"} << "1 changed, 0 unchanged";
    QTest::newRow("whole match") << QStringList{"order 12-34"} << regex("\\d+", true)
                                 << QStringList{"12"} << "1 changed, 0 unchanged";
    QTest::newRow("no match empties") << QStringList{"none"} << regex("\\d+", true)
                                      << QStringList{""} << "1 changed, 0 unchanged";
    // The pattern matches through its second group, but group 1 took no part, so the cell becomes
    // empty and does not fall back to "b".
    QTest::newRow("group 1 not taking part") << QStringList{"b"} << regex("(a)?(b)", true)
                                             << QStringList{""} << "1 changed, 0 unchanged";
    // The result is the cell's own text, not the pattern's, so "ABC" keeps its case and counts as
    // unchanged.
    QTest::newRow("case insensitive") << QStringList{"ABC"} << regex("abc", false)
                                      << QStringList{"ABC"} << "No changes";
    QTest::newRow("case sensitive") << QStringList{"ABC"} << regex("abc", true)
                                    << QStringList{""} << "1 changed, 0 unchanged";
}

void TestTransformExtract::execute()
{
    QFETCH(QStringList, values);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformExtract transform;
    const FormatRun run = runFormat(transform, columnA(values), {1}, options);
    QCOMPARE(run.output, columnA(expected));
    QCOMPARE(run.result, result);
    // Emptying a cell for lack of a match is a normal result, without a warning or an error.
    QVERIFY(run.warnings.isEmpty());
    QVERIFY(!run.error);
    QVERIFY(run.inputKept);
}

void TestTransformExtract::invalidPattern()
{
    // A pattern that cannot match anything would empty every cell: the values
    // stay, and the item says why.
    TransformExtract transform;
    const FormatRun run = runFormat(transform, columnA({"abc", "12"}), {1},
                                    {{"Using", "Regex"}, {"Matching", "(\\d+"}});
    QCOMPARE(run.output, columnA({"abc", "12"}));
    QCOMPARE(run.result, QStringLiteral("No changes"));
    QCOMPARE(run.warnings.size(), 1);
    // Just the start is compared, because what follows the parenthesis is the regular expression
    // engine's own wording.
    QVERIFY2(run.warnings.first().startsWith(
                 QLatin1String("'(\\d+' is not a valid regular expression (")),
             qPrintable(run.warnings.first()));
    QVERIFY(run.error);
}

void TestTransformExtract::states()
{
    TransformExtract transform;
    // Without parameters there is no mode to derive states from, so the list is empty.
    QVERIFY(transform.parameterStates().isEmpty());
    transform.createParameters({}, false);
    QCOMPARE(transform.optionByName("Matching")->toString(), QStringLiteral("^.*$"));
    QCOMPARE(transform.optionByName("Length")->toInt(), 10);
    QVERIFY(transform.optionByName("Case_Sensitive")->toBool());
    // The mode switches two opposite sets of options. Using has no entry, so the mode can be
    // changed back.
    auto states = [](bool text) {
        return ParameterStates({qMakePair(QStringLiteral("Length"), text),
                                qMakePair(QStringLiteral("From"), text),
                                qMakePair(QStringLiteral("Offset"), text),
                                qMakePair(QStringLiteral("Matching"), !text),
                                qMakePair(QStringLiteral("Case_Sensitive"), !text)});
    };
    QCOMPARE(transform.parameterStates(), states(true));
    transform.optionByName("Using")->setValue(QStringLiteral("Regex"));
    QCOMPARE(transform.parameterStates(), states(false));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformExtract)
#include "tst_transformextract.moc"
