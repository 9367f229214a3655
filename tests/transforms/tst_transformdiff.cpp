/*
 * Tests TransformDiff by building small datasets from text lines, running the transform on a top
 * and a bottom input, and comparing the output lines and the result text with literal
 * expectations. Qt Test calls initTestCase first, which sets up the application object, locale and
 * date formats shared by the later tests. Most comparison cases are rows of a data table consumed
 * by one generic test. Separate tests cover option setup, an unset key column, missing options or
 * inputs, and swapping the inputs. In the text lines a leading # marks the header and | separates
 * the cells.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "analysistables.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transforms/analysis/transformdiff.h"

#include <memory>

namespace {

// The two ids differ so that the top and bottom sources of a test are distinct datasets.
const int topId = 12;
const int bottomId = 13;
// Expected rows that exist on one side only show the first cell followed by this character, in
// place of the whole row.
const QString ellipsis = QString(QChar(0x2026));

} // namespace

class TestTransformDiff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void identity();
    void parameters();
    void execute_data();
    void execute();
    void unsetKeyColumn();
    void missingOptionsOrInputs();
    void inputOrder();

private:
    // Lives from initTestCase to cleanupTestCase, so every test slot runs while it exists.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformDiff::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // Pins the default locale, so that results do not depend on the regional settings of the
    // machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The sorted date cases rely on both formats: 01/02/2024 has to read as 1 February, and
    // 2024-01-12 has to count as a date too.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
}

void TestTransformDiff::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformDiff::identity()
{
    TransformDiff transform;
    verifyIdentity(transform,
                   {15,
                    "Difference",
                    "Show the differences between 2 datasets.",
                    true,
                    {"difference", "deltas", "comparisons", "updates", "analysis"}});
    QCOMPARE(transform.minimumInputs(), 2);
    QCOMPARE(transform.maximumInputs(), 2);
}

void TestTransformDiff::parameters()
{
    // The options hand back raw pointers to these sources. Declaring the sources before the
    // transform means they are destroyed after it.
    auto top = sourceFromLines({"#A", "1"}, topId);
    auto bottom = sourceFromLines({"#A", "1"}, bottomId);
    TransformDiff transform;
    transform.createParameters({top.get(), bottom.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"By", "Top_Key_Column", "Bottom_Key_Column", "Sort_by_Key",
                          "Case_Sensitive", "Max_Diffs"}));
    QCOMPARE(transform.optionByName("Top_Key_Column")->source(), top.get());
    QCOMPARE(transform.optionByName("Bottom_Key_Column")->source(), bottom.get());
    QCOMPARE(transform.optionByName("Max_Diffs")->toInt(), 9999999);
    QCOMPARE(transform.optionByName("Max_Diffs")->minimum(), 1);
    QVERIFY(transform.optionByName("Case_Sensitive")->toBool());
    for (const char *name : {"By", "Sort_by_Key", "Case_Sensitive", "Max_Diffs"})
        QVERIFY(transform.optionByName(QLatin1String(name))->remembersDefault());
    // The key columns refer to a particular dataset, and unlike the other four options they do not
    // remember a default.
    for (const char *name : {"Top_Key_Column", "Bottom_Key_Column"})
        QVERIFY(!transform.optionByName(QLatin1String(name))->remembersDefault());

    // Builds the expected enabled states. The four options that matter only for key matching
    // switch together, while By and Max_Diffs have no entry.
    auto states = [](bool on) {
        return ParameterStates{qMakePair(QStringLiteral("Top_Key_Column"), on),
                               qMakePair(QStringLiteral("Bottom_Key_Column"), on),
                               qMakePair(QStringLiteral("Sort_by_Key"), on),
                               qMakePair(QStringLiteral("Case_Sensitive"), on)};
    };
    // By has not been set yet, so this also shows that comparing by key is not the default.
    QCOMPARE(transform.parameterStates(), states(false));
    setAnalysisOptions(transform, {{"By", "Key columns"}});
    QCOMPARE(transform.parameterStates(), states(true));
    // Without createParameters there are no options, and so no states to report.
    QVERIFY(TransformDiff().parameterStates().isEmpty());

    TransformDiff alone;
    alone.createParameters({top.get()}, false);
    // With a single input the bottom key option still exists, but it has no source.
    QCOMPARE(alone.optionByName("Bottom_Key_Column")->source(), nullptr);
}

void TestTransformDiff::execute_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const QString header =
        QStringLiteral("#Change|Column|Top row|Bottom row|Top value|Bottom value");
    // Comparing by key adds a seventh column holding the key; comparing by row number leaves it
    // out.
    const QString keyHeader = header + QStringLiteral("|Key");
    QTest::newRow("equal") << QStringList{"#A|B", "1|2"} << QStringList{"#A|B", "1|2"}
                           << QVariantMap() << QStringList{header} << "No differences";
    // Columns pair up by position: B against X is a rename, and C has no partner, so its values 3
    // and 6 are not compared. Column differences come before value differences. Row 1 matches in
    // both shared columns, and row 2 gives 4 against 7 and 5 against 8, which makes four in total.
    QTest::newRow("columns and values")
        << QStringList{"#A|B|C", "1|2|3", "4|5|6"} << QStringList{"#A|X", "1|2", "7|8"}
        << QVariantMap()
        << QStringList{header, "Column in top only|3|N/A|N/A|C|N/A", "Column renamed|2|N/A|N/A|B|X",
                       "Value change|1|2|2|4|7", "Value change|2|2|2|5|8"}
        << "4 differences";
    // Neither dataset has a header line, so the extra column is named by its number, 2.
    QTest::newRow("column in bottom only, names by number")
        << QStringList{"a"} << QStringList{"a|b"} << QVariantMap()
        << QStringList{header, "Column in bottom only|2|N/A|N/A|N/A|2"} << "1 differences";
    QTest::newRow("rows in top only")
        << QStringList{"#A|B", "1|x", "2|x", "3|x", "4|x", "5|x"}
        << QStringList{"#A|B", "1|x", "2|x", "3|x"} << QVariantMap()
        << QStringList{header, "Row in top only|N/A|4|N/A|4" + ellipsis + "|",
                       "Row in top only|N/A|5|N/A|5" + ellipsis + "|"}
        << "2 differences";
    // When comparing by row number, the value on the side without the row is empty. In the key
    // cases below it is N/A.
    QTest::newRow("row in bottom only")
        << QStringList{"#A", "1"} << QStringList{"#A", "1", "2"} << QVariantMap()
        << QStringList{header, "Row in bottom only|N/A|N/A|2||2" + ellipsis} << "1 differences";
    // 1 against 3 uses up the limit, so 2 against 4 is not listed. The closing "Stopped" line is
    // not counted as a difference, and the result still says 1.
    QTest::newRow("stopped") << QStringList{"#A|B", "1|2"} << QStringList{"#A|B", "3|4"}
                             << QVariantMap{{"Max_Diffs", 1}}
                             << QStringList{header, "Value change|1|1|1|1|3",
                                            "Stopped after 1 difference(s)|||||"}
                             << "1 differences";
    QTest::newRow("stored limit below 1 reads as 1")
        << QStringList{"#A|B", "1|2"} << QStringList{"#A|B", "3|4"} << QVariantMap{{"Max_Diffs", 0}}
        << QStringList{header, "Value change|1|1|1|1|3", "Stopped after 1 difference(s)|||||"}
        << "1 differences";

    const QVariantMap byKey{{"By", "Key columns"}, {"Top_Key_Column", 1}, {"Bottom_Key_Column", 2}};
    QVariantMap noCase = byKey;
    noCase.insert("Case_Sensitive", false);
    // Abc and ABC meet under the key abc, which is also how the Key column shows it. The key only
    // pairs the rows; cells are still compared by column position, so Abc is set against 1 and 1
    // against ABC.
    QTest::newRow("keys matched without case")
        << QStringList{"#Id|V", "Abc|1"} << QStringList{"#V|Id", "1|ABC"} << noCase
        << QStringList{keyHeader, "Column renamed|1|N/A|N/A|Id|V|N/A",
                       "Column renamed|2|N/A|N/A|V|Id|N/A", "Value change|1|1|1|Abc|1|abc",
                       "Value change|2|1|1|1|ABC|abc"}
        << "4 differences";
    // Only the first k in the top pairs with the k in the bottom. The second one, row 2, is
    // reported as top only instead of being compared with the same bottom row again.
    QTest::newRow("same key twice in the top")
        << QStringList{"#Id|V", "k|1", "k|2", "m|3"} << QStringList{"#Id|V", "k|1", "n|4"}
        << QVariantMap{{"By", "Key columns"}, {"Top_Key_Column", 1}, {"Bottom_Key_Column", 1}}
        << QStringList{keyHeader, "Row in top only|N/A|2|N/A|k" + ellipsis + "|N/A|k",
                       "Row in top only|N/A|3|N/A|m" + ellipsis + "|N/A|m",
                       "Row in bottom only|N/A|N/A|2|N/A|n" + ellipsis + "|n"}
        << "3 differences";
    const QStringList numberKeys{"#Id", "9", "10", "b"};
    // Unsorted, keys follow the top dataset first and then those found only in the bottom: 9, b,
    // a. Key 10 is in both with equal values, so it yields no line even though its row numbers
    // match only by chance of position.
    QTest::newRow("first occurrence order")
        << numberKeys << QStringList{"#Id", "a", "10"}
        << QVariantMap{{"By", "Key columns"}, {"Top_Key_Column", 1}, {"Bottom_Key_Column", 1}}
        << QStringList{keyHeader, "Row in top only|N/A|1|N/A|9" + ellipsis + "|N/A|9",
                       "Row in top only|N/A|3|N/A|b" + ellipsis + "|N/A|b",
                       "Row in bottom only|N/A|N/A|1|N/A|a" + ellipsis + "|a"}
        << "3 differences";
    // With the same data as the previous case, sorting moves the bottom-only key a between the
    // top-only keys 9 and b.
    QTest::newRow("sorted keys: numbers by value")
        << numberKeys << QStringList{"#Id", "a", "10"}
        << QVariantMap{{"By", "Key columns"},
                       {"Top_Key_Column", 1},
                       {"Bottom_Key_Column", 1},
                       {"Sort_by_Key", true}}
        << QStringList{keyHeader, "Row in top only|N/A|1|N/A|9" + ellipsis + "|N/A|9",
                       "Row in bottom only|N/A|N/A|1|N/A|a" + ellipsis + "|a",
                       "Row in top only|N/A|3|N/A|b" + ellipsis + "|N/A|b"}
        << "3 differences";
    // 15 January comes before 1 February, although 01/02/2024 would come first as text. The bottom
    // has a header but no rows, so both keys are top only.
    QTest::newRow("sorted keys: dates by date")
        << QStringList{"#D", "01/02/2024", "15/01/2024"} << QStringList{"#D"}
        << QVariantMap{{"By", "Key columns"},
                       {"Top_Key_Column", 1},
                       {"Bottom_Key_Column", 1},
                       {"Sort_by_Key", true}}
        << QStringList{keyHeader,
                       "Row in top only|N/A|2|N/A|15/01/2024" + ellipsis + "|N/A|15/01/2024",
                       "Row in top only|N/A|1|N/A|01/02/2024" + ellipsis + "|N/A|01/02/2024"}
        << "2 differences";
    // A key written in the other format of the preferences is the day it names.
    QTest::newRow("sorted keys: a day in another format")
        << QStringList{"#D", "2024-01-12", "2024-01-15", "13/01/2024"} << QStringList{"#D", "2024-01-14"}
        << QVariantMap{{"By", "Key columns"},
                       {"Top_Key_Column", 1},
                       {"Bottom_Key_Column", 1},
                       {"Sort_by_Key", true}}
        << QStringList{keyHeader,
                       "Row in top only|N/A|1|N/A|2024-01-12" + ellipsis + "|N/A|2024-01-12",
                       "Row in top only|N/A|3|N/A|13/01/2024" + ellipsis + "|N/A|13/01/2024",
                       "Row in bottom only|N/A|N/A|1|N/A|2024-01-14" + ellipsis + "|2024-01-14",
                       "Row in top only|N/A|2|N/A|2024-01-15" + ellipsis + "|N/A|2024-01-15"}
        << "4 differences";
}

void TestTransformDiff::execute()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    auto topSource = sourceFromLines(top, topId);
    auto bottomSource = sourceFromLines(bottom, bottomId);
    TransformDiff transform;
    const Dataset output = executeWith(transform, {topSource.get(), bottomSource.get()}, options);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.resultText(), result);
    // None of the table's cases may raise a warning, including the one that stops at the limit.
    QVERIFY(transform.warnings().isEmpty());
}

void TestTransformDiff::unsetKeyColumn()
{
    auto top = sourceFromLines({"#A|B", "1|2"}, topId);
    auto bottom = sourceFromLines({"#A|C", "1|3"}, bottomId);
    TransformDiff transform;
    const Dataset output = executeWith(transform, {top.get(), bottom.get()},
                                       {{"By", "Key columns"}, {"Top_Key_Column", 1}});
    // Without a bottom key nothing is compared at all: even the rename of B to C is not listed.
    // The output still has the seven columns of a key comparison.
    QCOMPARE(output.rowCount(), 0);
    QCOMPARE(output.columnCount(), 7);
    QCOMPARE(transform.resultText(), QStringLiteral("No differences"));
    // The warning about the unset option is read only after this call, which is what reports it.
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), QStringList{"1 option not set ('Bottom key column')"});

    // Unset key columns are not missing while rows are compared by number.
    TransformDiff byRow;
    bool error = false;
    byRow.createParameters({top.get(), bottom.get()}, false);
    byRow.execute({top.get(), bottom.get()}, error);
    byRow.unsetOptionsReport();
    QVERIFY(byRow.warnings().isEmpty());
}

void TestTransformDiff::missingOptionsOrInputs()
{
    auto top = sourceFromLines({"#A", "1"}, topId);
    TransformDiff bare;
    bool error = false;
    // With no options created the result is an entirely empty dataset, without even a header.
    // Below, with options but a single input, the header is still produced.
    const Dataset nothing = bare.execute({top.get(), top.get()}, error);
    QCOMPARE(nothing.columnCount(), 0);
    QVERIFY(!nothing.hasHeader());
    QCOMPARE(bare.resultText(), QStringLiteral("No differences"));

    TransformDiff transform;
    transform.createParameters({top.get()}, false);
    const Dataset headerOnly = transform.execute({top.get()}, error);
    QCOMPARE(linesOf(headerOnly),
             QStringList{"#Change|Column|Top row|Bottom row|Top value|Bottom value"});
    QCOMPARE(transform.resultText(), QStringLiteral("No differences"));
}

// Moving the bottom input above the top one swaps the key options with their
// columns, so each stays with its dataset; the result names the new top first.
void TestTransformDiff::inputOrder()
{
    auto first = sourceFromLines({"#Id|V", "k|1"}, topId);
    auto second = sourceFromLines({"#V|Id", "2|k"}, bottomId);
    TransformDiff transform;
    transform.createParameters({first.get(), second.get()}, false);
    setAnalysisOptions(transform,
                       {{"By", "Key columns"}, {"Top_Key_Column", 1}, {"Bottom_Key_Column", 2}});

    // The return value tells whether anything was swapped. An empty list or the order already in
    // use changes nothing.
    QVERIFY(!transform.orderInputs({}));
    QVERIFY(!transform.orderInputs({first.get(), second.get()}));
    QVERIFY(transform.orderInputs({second.get(), first.get()}));
    const Parameter *top = transform.optionByName("Top_Key_Column");
    const Parameter *bottom = transform.optionByName("Bottom_Key_Column");
    // Source and column move together: Id is column 2 in the second dataset and column 1 in the
    // first, so both options still point at Id.
    QCOMPARE(top->source(), second.get());
    QCOMPARE(top->toColumnIndex(), 2);
    QCOMPARE(bottom->source(), first.get());
    QCOMPARE(bottom->toColumnIndex(), 1);
    // The new order is now the current one, so passing it again must not swap the options back.
    QVERIFY(!transform.orderInputs({second.get(), first.get()}));

    bool error = false;
    const Dataset output = transform.execute({second.get(), first.get()}, error);
    // The rows pair on key k. Position 1 then compares 2 with k and position 2 compares k with 1,
    // with the values of the new top input first.
    QCOMPARE(linesOf(output),
             QStringList({"#Change|Column|Top row|Bottom row|Top value|Bottom value|Key",
                          "Column renamed|1|N/A|N/A|V|Id|N/A", "Column renamed|2|N/A|N/A|Id|V|N/A",
                          "Value change|1|1|1|2|k|k", "Value change|2|1|1|k|1|k"}));
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included here, after the definition.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformDiff)
#include "tst_transformdiff.moc"
