/*
 * Checks that TransformIntersect keeps the rows of a top dataset whose key also occurs in the key
 * column of a bottom one, in their order and with their columns unchanged. The table-driven
 * execute() takes small datasets from text lines through createParameters(), the option values and
 * the transform's execute(), then compares rows and summary. The other tests look at the detailed
 * reports, missing inputs or options, swapped inputs and suggested keys. Counts are written with
 * the default locale's digit grouping, so initTestCase() sets US English first.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/merge/transformintersect.h"

#include <memory>

class TestTransformIntersect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void execute_data();
    void execute();
    void reports();
    void groupedCounts();
    void oneInputOrMissingOptions();
    void movingInputsSwapsKeys();
    void newItemSuggestsKeys();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformIntersect::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformIntersect::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformIntersect::identityAndParameters()
{
    TransformIntersect intersect;
    QCOMPARE(intersect.typeId(), 25);
    QCOMPARE(intersect.category(), int(Transform::Merge));
    QCOMPARE(intersect.displayName(), QStringLiteral("Intersect"));
    QCOMPARE(intersect.description(),
             QStringLiteral("Keep only rows from the top dataset whose key values are also in the bottom dataset."));
    QVERIFY(intersect.isAdvanced());
    QVERIFY(intersect.supportsExploreKeys());
    QVERIFY(!intersect.hasDependentParameters());
    // No parameter's state depends on another one here, which agrees with hasDependentParameters()
    // being false.
    QCOMPARE(intersect.parameterStates(), ParameterStates());
    QCOMPARE(intersect.iconFileName(), QString());
    for (const char *word : {"intersect", "both", "keys", "intersection", "intersects", "merges"})
        QVERIFY2(intersect.keywords().contains(QLatin1String(word)), word);

    intersect.createParameters({}, true);
    QCOMPARE(optionNames(intersect), QStringList({"Column_1", "Column_2", "Case_Sensitive"}));
    QCOMPARE(intersect.optionByName("Column_1")->toolTip(),
             QStringLiteral("Select a common (key) column in the top input dataset."));
    QVERIFY(intersect.optionByName("Case_Sensitive")->toBool());
    QVERIFY(intersect.optionByName("Case_Sensitive")->remembersDefault());
    QVERIFY(!intersect.optionByName("Column_2")->remembersDefault());
}

// The first number of a summary counts the top rows that are kept, not the distinct keys: in the
// first row x occurs twice and z once, which makes 3.
void TestTransformIntersect::execute_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const QVariantMap keys{{"Column_1", 1}, {"Column_2", 1}};
    QTest::newRow("rows kept in top order, duplicates kept")
        << QStringList{"#k|v", "x|1", "y|2", "x|3", "z|4"} << QStringList{"#k", "z", "x", "w"} << keys
        << QStringList{"#k|v", "x|1", "x|3", "z|4"} << "3 rows with keys in both, 1 top only, 1 bottom only";
    // With Case_Sensitive off, ABC and abc both match the one abc in the bottom dataset and are
    // kept as written. The next row leaves the option at its default and finds no match.
    QTest::newRow("case insensitive")
        << QStringList{"#k", "ABC", "abc"} << QStringList{"#k", "abc"}
        << QVariantMap{{"Column_1", 1}, {"Column_2", 1}, {"Case_Sensitive", false}}
        << QStringList{"#k", "ABC", "abc"} << "2 rows with keys in both, 0 top only, 0 bottom only";
    QTest::newRow("case sensitive") << QStringList{"#k", "ABC"} << QStringList{"#k", "abc"} << keys
                                    << QStringList{"#k"} << "0 rows with keys in both, 1 top only, 1 bottom only";
    // An empty key is compared like any other: the empty top cell matches the second bottom row,
    // and only a and b are left over.
    QTest::newRow("empty key matches an empty bottom cell anywhere")
        << QStringList{"#k", "", "a"} << QStringList{"#k|v", "b|1", "|2"} << keys << QStringList{"#k", ""}
        << "1 row with keys in both, 1 top only, 1 bottom only";
    // Without key columns no row is kept, but the header stays, and the summary has a wording of
    // its own.
    QTest::newRow("no key column chosen") << QStringList{"#k|v", "a|1"} << QStringList{"#k", "a"}
                                          << QVariantMap() << QStringList{"#k|v"} << "0 intersecting rows";
    QTest::newRow("a top without header stays without")
        << QStringList{"a|1", "b|2"} << QStringList{"#k", "b"} << keys << QStringList{"b|2"}
        << "1 row with keys in both, 1 top only, 0 bottom only";
}

void TestTransformIntersect::execute()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    const auto topSource = sourceFromLines(top, 1);
    const auto bottomSource = sourceFromLines(bottom, 2);
    TransformIntersect intersect;
    intersect.createParameters({topSource.get(), bottomSource.get()}, false);
    setOptions(intersect, values);
    bool error = false;
    const Dataset output = intersect.execute({topSource.get(), bottomSource.get()}, error);
    QCOMPARE(linesOf(output), expected);
    // This holds even if no row is left: the output columns are still the top ones, with the same
    // ids.
    QCOMPARE(output.columnIds(), topSource->dataset().columnIds());
    QCOMPARE(intersect.resultText(), result);
    // Empty values mean that no key column was chosen, and then there is nothing to report. The
    // texts for chosen keys are checked in reports().
    if (values.isEmpty())
        QCOMPARE(intersect.information(), QStringList());
}

void TestTransformIntersect::reports()
{
    // The key ' y' has the same leading space on both sides, so it matches and is reported as
    // well. The three x rows and ' y' make 4 kept rows with 2 unique keys, and q and r are the
    // misses.
    const auto top = sourceFromLines({"#k", "x", "x", "x", " y", "q"}, 1);
    const auto bottom = sourceFromLines({"#k", "x", " y", "r"}, 2);
    TransformIntersect intersect;
    intersect.createParameters({top.get(), bottom.get()}, false);
    setOptions(intersect, {{"Column_1", 1}, {"Column_2", 1}});
    bool error = false;
    const Dataset output = intersect.execute({top.get(), bottom.get()}, error);
    QCOMPARE(output.rowCount(), 4);
    QCOMPARE(intersect.information(),
             QStringList({"4 rows have keys in both datasets", "2 unique keys appear in both datasets", "",
                          "1 miss in the Top key column:", "'q' at row 5", "", "1 miss in the Bottom key column:",
                          "'r' at row 3", "", "1 values with leading or trailing whitespace in the Top key column:",
                          "' y' at row 4", "(keys are whitespace and case sensitive)", "",
                          "1 values with leading or trailing whitespace in the Bottom key column:", "' y' at row 2",
                          "(keys are whitespace and case sensitive)", ""}));
    // A repeated key is a warning, while misses and whitespace go to information. The repeated
    // rows are kept all the same.
    QCOMPARE(intersect.warnings(),
             QStringList({"1 duplicated key in the Top key column:", "'x' occurs 3 times", ""}));
    QCOMPARE(intersect.resultText(), QStringLiteral("4 rows with keys in both, 1 top only, 1 bottom only"));
}

void TestTransformIntersect::groupedCounts()
{
    QStringList lines{"#k"};
    // It takes at least 1000 matching rows for the thousands separator to appear in the counts.
    for (int row = 0; row < 1234; ++row)
        lines.append(QStringLiteral("k"));
    const auto top = sourceFromLines(lines, 1);
    const auto bottom = sourceFromLines({"#k", "k"}, 2);
    TransformIntersect intersect;
    intersect.createParameters({top.get(), bottom.get()}, false);
    setOptions(intersect, {{"Column_1", 1}, {"Column_2", 1}});
    bool error = false;
    intersect.execute({top.get(), bottom.get()}, error);
    QCOMPARE(intersect.information().first(), QStringLiteral("1,234 rows have keys in both datasets"));
    QCOMPARE(intersect.resultText(), QStringLiteral("1,234 rows with keys in both, 0 top only, 0 bottom only"));
}

void TestTransformIntersect::oneInputOrMissingOptions()
{
    const auto top = sourceFromLines({"#k|v", "a|1"}, 1);
    const auto bottom = sourceFromLines({"#k", "a"}, 2);
    TransformIntersect intersect;
    intersect.createParameters({top.get(), bottom.get()}, false);
    bool error = false;
    // With nothing to compare against no row is kept, so the header and the message are all that
    // comes back.
    QCOMPARE(linesOf(intersect.execute({top.get()}, error)), QStringList({"#k|v"}));
    QCOMPARE(intersect.resultText(), QStringLiteral("Connect a second dataset"));
    // Cleared so that the empty result texts below show that these calls add no message.
    intersect.clearMessages();
    QVERIFY(intersect.execute({}, error).hasNoColumns());
    QCOMPARE(intersect.resultText(), QString());

    QList<Parameter *> options = intersect.options();
    // This is Case_Sensitive, the last of the three options. Once out of the list it is the test's
    // to delete, and execute() then returns a dataset without columns instead of assuming a
    // default.
    std::unique_ptr<Parameter> removed(options.takeLast());
    intersect.setOptions(options);
    QVERIFY(intersect.execute({top.get(), bottom.get()}, error).hasNoColumns());
    QCOMPARE(intersect.resultText(), QString());
}

void TestTransformIntersect::movingInputsSwapsKeys()
{
    const auto upper = sourceFromLines({"#a|k", "1|x"}, 1);
    const auto lower = sourceFromLines({"#k", "x", "y"}, 2);
    TransformIntersect intersect;
    intersect.createParameters({upper.get(), lower.get()}, false);
    // The key k is column 2 in upper and column 1 in lower. After the swap each option must point
    // at the key of the dataset now in its place, so Column_1 becomes 1 and Column_2 becomes 2.
    setOptions(intersect, {{"Column_1", 2}, {"Column_2", 1}});
    QVERIFY(!intersect.orderInputs({upper.get(), lower.get()}));
    QVERIFY(intersect.orderInputs({lower.get(), upper.get()}));
    QCOMPARE(intersect.optionByName("Column_1")->source(), lower.get());
    QCOMPARE(intersect.optionByName("Column_1")->toColumnIndex(), 1);
    QCOMPARE(intersect.optionByName("Column_2")->toColumnIndex(), 2);
    bool error = false;
    // Run right after the swap, with the inputs in their new order: the rows now come from lower,
    // whose x is found in upper and whose y is not.
    QCOMPARE(linesOf(intersect.execute({lower.get(), upper.get()}, error)), QStringList({"#k", "x"}));
}

void TestTransformIntersect::newItemSuggestsKeys()
{
    const auto top = sourceFromLines({"#name|id", "a|1", "b|2", "c|3"}, 1);
    const auto bottom = sourceFromLines({"#code|ID", "z|3", "y|2", "x|9"}, 2);
    TransformIntersect intersect;
    // The columns id and ID share the values 2 and 3 and differ in name only by case, while name
    // and code have neither in common, so column 2 is expected on both sides.
    intersect.createParameters({top.get(), bottom.get()}, true);
    QCOMPARE(intersect.optionByName("Column_1")->toColumnIndex(), 2);
    QCOMPARE(intersect.optionByName("Column_2")->toColumnIndex(), 2);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformIntersect)
#include "tst_transformintersect.moc"
