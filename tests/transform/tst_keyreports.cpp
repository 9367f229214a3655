/*
 * Checks the reports on duplicated, untrimmed and missing keys, the value sampling and overlap
 * counting behind key matching, and the suggestion of key columns for two sources. The report
 * tests build a dataset with keyDataset(), run a report on a fresh TestStackTransform and compare
 * the lines it adds: duplicates go to warnings(), the other two to information(). The suggestion
 * tests put two FakeSource objects behind a pair of parameters and check both the answer and the
 * parameter values.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "testtransforms.h"

#include <memory>

namespace {

const QString label = QStringLiteral("Top key column");

Dataset keyDataset(const QStringList &keys)
{
    Dataset dataset;
    dataset.setColumnCount(2);
    dataset.setHeader({"Key", "Other"});
    dataset.setHasHeader(true);
    // The keys go into the second column, index 1, beside a constant x. A report reading the first
    // column by mistake would see x in each row and give different lines.
    for (const QString &key : keys)
        dataset.appendRow({QStringLiteral("x"), key}, true);
    return dataset;
}

// Two copies of each key, in descending order so that listing must sort.
QStringList twiceEach(int count)
{
    // A count of 2 gives b, b, a, a, zz. The final zz occurs once and must not be reported. The
    // single letters limit count to 26.
    QStringList keys;
    for (int i = count - 1; i >= 0; --i)
        keys << QString(QChar('a' + i)) << QString(QChar('a' + i));
    return keys << QStringLiteral("zz");
}

QStringList numberedKeys(const QString &pattern, int count)
{
    // Numbering from 1 makes the number in a key equal to its reported row, as in ' 3' at row 3.
    QStringList keys;
    for (int i = 1; i <= count; ++i)
        keys.append(pattern.arg(i));
    return keys;
}

// A source whose first column holds keys and second column unrelated texts.
std::unique_ptr<FakeSource> keySource(const QString &keyName, const QStringList &keys, int itemId)
{
    // The second column's texts contain the item id, such as o1x0 and o2x0, so sources with
    // different ids share no value there and any overlap comes from the key columns.
    auto source = std::make_unique<FakeSource>(QStringList{keyName, QStringLiteral("Other")}, itemId);
    for (int i = 0; i < keys.size(); ++i)
        source->mutableDataset().appendRow({keys.at(i), QStringLiteral("o%1x%2").arg(itemId).arg(i)}, true);
    return source;
}

// count keys of which the first common are shared with the other side.
QStringList sharedKeys(int count, int common, const QString &ownPrefix)
{
    // With 20, 5 and the prefix t the result is k00000 to k00004, then t00005 to t00019. Zero
    // padding makes text order follow the numbers, and k sorts before the prefixes t and u, so the
    // common keys are the lowest values, which are the ones distinctValueSample() retains under a
    // limit.
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(QStringLiteral("%1%2").arg(i < common ? QStringLiteral("k") : ownPrefix).arg(i, 5, 10, QChar('0')));
    return keys;
}

} // namespace

class TestKeyReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void duplicateKeys_data();
    void duplicateKeys();
    void whitespaceKeys_data();
    void whitespaceKeys();
    void missingKeys_data();
    void missingKeys();
    void columnOutsideTheDatasetReportsNothing();
    void reportsOnManyRows();

    void distinctValueSample_data();
    void distinctValueSample();
    void countCommon_data();
    void countCommon();

    void suggestKeyColumns_data();
    void suggestKeyColumns();
    void suggestionNeedsSingleColumnParametersWithSources();

private:
    // Created in initTestCase(), which Qt Test runs before the first test, and released in
    // cleanupTestCase() after the last one, so it is gone before the test object itself is
    // destroyed.
    std::unique_ptr<TestApplication> m_test;
};

void TestKeyReports::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestKeyReports::cleanupTestCase()
{
    m_test.reset();
}

void TestKeyReports::duplicateKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("case ignored") << QStringList{"a", "A", "a"} << false
                                  << QStringList{"1 duplicated key in the Top key column:",
                                                 "'a' occurs 3 times (case insensitive)", ""};
    QTest::newRow("case-sensitive") << QStringList{"a", "A", "a"} << true
                                    << QStringList{"1 duplicated key in the Top key column:",
                                                   "'a' occurs 2 times", ""};
    // The empty key counts like the others, and B (0x42) comes before b (0x62) because the order
    // goes by code unit, not by alphabet.
    QTest::newRow("code unit order") << QStringList{"b", "B", "b", "B", "", ""} << true
                                     << QStringList{"3 duplicated keys in the Top key column:",
                                                    "'' occurs 2 times", "'B' occurs 2 times",
                                                    "'b' occurs 2 times", ""};
    QStringList firstFive;
    for (const char *key : {"a", "b", "c", "d", "e"})
        firstFive.append(QStringLiteral("'%1' occurs 2 times").arg(key));
    // Five keys are listed and the rest summed up: 7 - 5 gives 2 other duplicates. The cases of
    // six and five keys pin down the singular form and the absence of that line when nothing is
    // left over.
    QTest::newRow("seven") << twiceEach(7) << true
                           << (QStringList{"7 duplicated keys in the Top key column:"} + firstFive
                               + QStringList{"+ 2 other duplicates", ""});
    QTest::newRow("six") << twiceEach(6) << true
                         << (QStringList{"6 duplicated keys in the Top key column:"} + firstFive
                             + QStringList{"+ 1 other duplicate", ""});
    QTest::newRow("five") << twiceEach(5) << true
                          << (QStringList{"5 duplicated keys in the Top key column:"} + firstFive + QStringList{""});
    QTest::newRow("none") << QStringList{"a", "A", "b"} << true << QStringList();
    QTest::newRow("no rows") << QStringList() << false << QStringList();
    // A key inserted by one arg() call must not have its own %2 or %3 filled in by a later one.
    QTest::newRow("placeholders in a key stay as they are")
        << QStringList{"%2%3", "%2%3"} << false
        << QStringList{"1 duplicated key in the Top key column:", "'%2%3' occurs 2 times (case insensitive)", ""};
}

void TestKeyReports::duplicateKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);

    TestStackTransform transform;
    transform.duplicateKeysReport(label, keyDataset(keys), 1, caseSensitive);
    QCOMPARE(transform.warnings(), expected);
    QVERIFY(transform.information().isEmpty());
}

void TestKeyReports::whitespaceKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");

    // Rows count from 1 and include those without a finding, so ' c' is at row 5. The empty key
    // and the inner space of d e are not reported, and the listing keeps row order.
    QTest::newRow("outer whitespace") << QStringList{" ", "a ", "", "b", " c", "x\t", "d e"}
                                      << QStringList{"4 values with leading or trailing whitespace in the Top key column:",
                                                     "' ' at row 1", "'a ' at row 2", "' c' at row 5",
                                                     "'x\t' at row 6", "(keys are whitespace and case sensitive)", ""};
    const QStringList firstFive{"' 1' at row 1", "' 2' at row 2", "' 3' at row 3", "' 4' at row 4", "' 5' at row 5"};
    QTest::newRow("seven") << numberedKeys(" %1", 7)
                           << (QStringList{"7 values with leading or trailing whitespace in the Top key column:"}
                               + firstFive
                               + QStringList{"+ 2 others with whitespace", "(keys are whitespace and case sensitive)", ""});
    QTest::newRow("six") << numberedKeys(" %1", 6)
                         << (QStringList{"6 values with leading or trailing whitespace in the Top key column:"}
                             + firstFive
                             + QStringList{"+ 1 other with whitespace", "(keys are whitespace and case sensitive)", ""});
    QTest::newRow("none") << QStringList{"", "a", "a b"} << QStringList();
    QTest::newRow("placeholders in a key stay as they are")
        << QStringList{" %2"}
        << QStringList{"1 values with leading or trailing whitespace in the Top key column:", "' %2' at row 1",
                       "(keys are whitespace and case sensitive)", ""};
}

void TestKeyReports::whitespaceKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);

    TestStackTransform transform;
    transform.whitespaceKeysReport(label, keyDataset(keys), 1);
    QCOMPARE(transform.information(), expected);
    QVERIFY(transform.warnings().isEmpty());
}

void TestKeyReports::missingKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("otherKeys");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("count");

    // Both sides are folded: A finds a, and C finds C although the other set is not in lower case.
    // Folding is for the comparison, so the line still shows Bb as the cell has it.
    QTest::newRow("case ignored, cell text unchanged")
        << QStringList{"A", "Bb", "C"} << QStringList{"a", "C"} << false
        << QStringList{"1 miss in the Top key column:", "'Bb' at row 2", ""} << 1;
    QTest::newRow("case-sensitive") << QStringList{"A", "Bb", "C"} << QStringList{"a", "C"} << true
                                    << QStringList{"2 misses in the Top key column:", "'A' at row 1",
                                                   "'Bb' at row 2", ""}
                                    << 2;
    const QStringList firstFive{"'m1' at row 1", "'m2' at row 2", "'m3' at row 3", "'m4' at row 4", "'m5' at row 5"};
    // The returned count covers all misses, 7 here, although five of them are listed.
    QTest::newRow("seven") << numberedKeys("m%1", 7) << QStringList{"x"} << true
                           << (QStringList{"7 misses in the Top key column:"} + firstFive
                               + QStringList{"+ 2 other misses", ""})
                           << 7;
    QTest::newRow("six") << numberedKeys("m%1", 6) << QStringList{"x"} << true
                         << (QStringList{"6 misses in the Top key column:"} + firstFive
                             + QStringList{"+ 1 other miss", ""})
                         << 6;
    QTest::newRow("all found") << QStringList{"a", "B"} << QStringList{"A", "b"} << false << QStringList() << 0;
    QTest::newRow("no rows") << QStringList() << QStringList{"a"} << false << QStringList() << 0;
}

void TestKeyReports::missingKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, otherKeys);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);
    QFETCH(int, count);

    TestStackTransform transform;
    const QSet<QString> other(otherKeys.cbegin(), otherKeys.cend());
    QCOMPARE(transform.missingKeysReport(label, keyDataset(keys), 1, other, caseSensitive), count);
    QCOMPARE(transform.information(), expected);
    QVERIFY(transform.warnings().isEmpty());
}

void TestKeyReports::columnOutsideTheDatasetReportsNothing()
{
    // These keys are duplicates, start with a space and are missing from the empty set, so with a
    // valid column all three reports would have something to say.
    const Dataset dataset = keyDataset({" a", " a"});
    TestStackTransform transform;
    // A default index, and 2, the first one past the two columns.
    for (DataIndex column : {DataIndex(), DataIndex(2)}) {
        transform.duplicateKeysReport(label, dataset, column, true);
        transform.whitespaceKeysReport(label, dataset, column);
        QCOMPARE(transform.missingKeysReport(label, dataset, column, {}, true), 0);
    }
    QVERIFY(transform.warnings().isEmpty());
    QVERIFY(transform.information().isEmpty());
}

// Counts beyond the listed findings stay exact on many rows.
void TestKeyReports::reportsOnManyRows()
{
    const int rows = 10000;
    Dataset dataset;
    dataset.setColumnCount(1);
    QSet<QString> other;
    for (int row = 0; row < rows; ++row) {
        // Modulo 9997, rows 9997, 9998 and 9999 repeat the keys 0, 1 and 2, so exactly three keys
        // occur twice.
        const QString key = QString::number(row % (rows - 3));
        dataset.appendRow({key}, false);
        // Rows 9997 and 9999 carry the keys 0 and 2 of even rows, and even row 9998 adds key 1. So
        // three of the 5000 odd rows are found and 4997 miss.
        if (row % 2 == 0)
            other.insert(key);
    }
    TestStackTransform transform;
    transform.duplicateKeysReport(label, dataset, 0, false);
    QCOMPARE(transform.warnings().first(), QStringLiteral("3 duplicated keys in the Top key column:"));
    // Odd rows miss unless an even row holds the same key, as for rows 1, 9997 and 9999.
    QCOMPARE(transform.missingKeysReport(label, dataset, 0, other, true), rows / 2 - 3);
    QCOMPARE(transform.information().first(), QStringLiteral("4997 misses in the Top key column:"));
}

void TestKeyReports::distinctValueSample_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("maximumRows");
    QTest::addColumn<int>("maximumValues");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("distinct") << QStringList{"b", "a", "b", ""} << 10 << 10 << QStringList{"", "a", "b"};
    QTest::newRow("first rows only") << QStringList{"b", "a", "c", "d"} << 2 << 10 << QStringList{"a", "b"};
    // The value limit retains the lowest values by code unit, not the first ones met: of d, B, c
    // and a, B (0x42) and a (0x61) remain.
    QTest::newRow("lowest values") << QStringList{"d", "B", "c", "a", "d"} << 10 << 2 << QStringList{"B", "a"};
    QTest::newRow("no rows") << QStringList() << 10 << 10 << QStringList();
}

void TestKeyReports::distinctValueSample()
{
    QFETCH(QStringList, cells);
    QFETCH(int, maximumRows);
    QFETCH(int, maximumValues);
    QFETCH(QStringList, expected);

    const QSet<QString> sample = Transform::distinctValueSample(keyDataset(cells), 1, maximumRows, maximumValues);
    QCOMPARE(sample, QSet<QString>(expected.cbegin(), expected.cend()));
}

void TestKeyReports::countCommon_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("includeEmpty");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("lowerCasedExpected");

    // Compared exactly, a is the one common value. In lower case C and c meet as well, which gives
    // 2. Counting the shared empty string adds one to both results in the next case.
    QTest::newRow("without empty") << QStringList{"", "a", "b", "C"} << QStringList{"", "a", "c"} << false << 1 << 2;
    QTest::newRow("with empty") << QStringList{"", "a", "b", "C"} << QStringList{"", "a", "c"} << true << 2 << 3;
    QTest::newRow("case differs") << QStringList{"A", "b"} << QStringList{"a", "B"} << false << 0 << 2;
}

void TestKeyReports::countCommon()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, includeEmpty);
    QFETCH(int, expected);
    QFETCH(int, lowerCasedExpected);

    const QSet<QString> setA(a.cbegin(), a.cend());
    const QSet<QString> setB(b.cbegin(), b.cend());
    QCOMPARE(Transform::countCommon(setA, setB, includeEmpty), expected);
    // countCommon() itself compares exact text, so ignoring case means folding both sets with
    // caseKeySet() first.
    QCOMPARE(Transform::countCommon(Transform::caseKeySet(setA), Transform::caseKeySet(setB), includeEmpty),
             lowerCasedExpected);
}

void TestKeyReports::suggestKeyColumns_data()
{
    QTest::addColumn<QString>("topName");
    QTest::addColumn<QString>("bottomName");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("common");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("suggested");

    // Not strict, the threshold is 5.
    QTest::newRow("no name bonus, 5 common") << "Customer ID" << "ID" << 20 << 5 << false << false;
    // The overlap must exceed the threshold: 5 fails and 6 passes. ID lies within Customer ID yet
    // earns no bonus, while KEY within Customer Key does below, where 4 common values are enough.
    QTest::newRow("no name bonus, 6 common") << "Customer ID" << "ID" << 20 << 6 << false << true;
    QTest::newRow("contained name, 3 common") << "Customer Key" << "KEY" << 20 << 3 << false << false;
    QTest::newRow("contained name, 4 common") << "Customer Key" << "KEY" << 20 << 4 << false << true;
    // Equal names, compared without regard to case, lower the bar further, but a single common
    // value still isn't enough.
    QTest::newRow("equal names, 1 common") << "ID" << "id" << 20 << 1 << false << false;
    QTest::newRow("equal names, 2 common") << "ID" << "id" << 20 << 2 << false << true;
    // Strict: 300 for 100 rows, 30 for 1000 rows, 10 from 3000 rows on.
    QTest::newRow("strict, 100 rows all common") << "ID" << "ID" << 100 << 100 << true << false;
    QTest::newRow("strict, 1000 rows, 30 common") << "A" << "B" << 1000 << 30 << true << false;
    QTest::newRow("strict, 1000 rows, 31 common") << "A" << "B" << 1000 << 31 << true << true;
    QTest::newRow("strict, 3000 rows, 11 common") << "A" << "B" << 3000 << 11 << true << true;
    QTest::newRow("samples hold 200 values") << "A" << "B" << 1000 << 1000 << false << true;
    // Sources of 10000 rows still get a suggestion. With one row more there is none, even though
    // all keys are common.
    QTest::newRow("10000 rows") << "A" << "B" << 10000 << 10000 << false << true;
    QTest::newRow("10001 rows") << "A" << "B" << 10001 << 10001 << false << false;
    // The strict threshold depends on the row count, so a count of zero needs an answer too: no
    // suggestion.
    QTest::newRow("no rows") << "ID" << "ID" << 0 << 0 << true << false;
}

void TestKeyReports::suggestKeyColumns()
{
    QFETCH(QString, topName);
    QFETCH(QString, bottomName);
    QFETCH(int, rows);
    QFETCH(int, common);
    QFETCH(bool, strict);
    QFETCH(bool, suggested);

    // The prefixes t and u keep the remaining keys of the two sides apart. The sources are
    // declared before the parameters that receive raw pointers to them, so they are destroyed
    // after them.
    const auto top = keySource(topName, sharedKeys(rows, common, QStringLiteral("t")), 1);
    const auto bottom = keySource(bottomName, sharedKeys(rows, common, QStringLiteral("u")), 2);
    Parameter topKey(ParameterKind::SingleColumn, QStringLiteral("Top_Key"), label, top.get());
    Parameter bottomKey(ParameterKind::SingleColumn, QStringLiteral("Bottom_Key"), QStringLiteral("Bottom key column"),
                        bottom.get());
    // A marker that is not a column value shows whether suggestKeyColumns() left a parameter
    // alone. After a refusal both must still hold it.
    const QVariant unset(QStringLiteral("unset"));
    topKey.setValue(unset);
    bottomKey.setValue(unset);

    TestStackTransform transform;
    QCOMPARE(transform.suggestKeyColumns(&topKey, &bottomKey, strict), suggested);
    // The column number counts from 1, while columnId(0) below takes an index from 0. Both mean
    // the key column.
    QCOMPARE(topKey.value(), suggested ? topKey.valueForColumnNumber(1) : unset);
    QCOMPARE(bottomKey.value(), suggested ? bottomKey.valueForColumnNumber(1) : unset);
    if (suggested)
        QCOMPARE(topKey.columnId(), top->dataset().columnId(0));
}

void TestKeyReports::suggestionNeedsSingleColumnParametersWithSources()
{
    // Equal names and 20 shared keys are enough for a suggestion, as the last check confirms, so
    // the refusals before it come from the parameters and not from the data.
    const QStringList keys = sharedKeys(20, 20, QStringLiteral("t"));
    const auto top = keySource(QStringLiteral("ID"), keys, 1);
    const auto bottom = keySource(QStringLiteral("ID"), keys, 2);
    Parameter topKey(ParameterKind::SingleColumn, QStringLiteral("Top_Key"), label, top.get());
    Parameter bottomKey(ParameterKind::SingleColumn, QStringLiteral("Bottom_Key"), label, bottom.get());
    Parameter multiple(ParameterKind::MultipleColumns, QStringLiteral("Keys"), label, bottom.get());
    Parameter sourceless(ParameterKind::SingleColumn, QStringLiteral("Key"), label, nullptr);

    TestStackTransform transform;
    QVERIFY(!transform.suggestKeyColumns(&topKey, nullptr, false));
    QVERIFY(!transform.suggestKeyColumns(&topKey, &multiple, false));
    QVERIFY(!transform.suggestKeyColumns(&sourceless, &bottomKey, false));
    QVERIFY(transform.suggestKeyColumns(&topKey, &bottomKey, false));
}

DARTFOLD_TEST_APPLESS_MAIN(TestKeyReports)
#include "tst_keyreports.moc"
