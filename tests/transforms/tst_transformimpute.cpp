/*
 * Checks how empty cells are filled with the mode, average or median of a column. Two table-driven
 * tests carry most of the weight: one draws the fill value from the whole column, the other from
 * rows that agree in chosen key columns. Both pass text lines and an option map through runOn and
 * compare the output lines, the warnings and the summary, so the wording of the messages is part
 * of what is pinned. The remaining tests cover the defaults, which options are active, the limit
 * on warnings and calls the transform cannot carry out.
 */
#include "othertesting.h"
#include "transforms/other/transformimpute.h"

#include <QtTest>

// The _data slots fill the tables for the slots of the same name. No state is kept between tests,
// as each makes its own transform.
class TestTransformImpute : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void states();
    void allRows_data();
    void allRows();
    void matchingRows_data();
    void matchingRows();
    void warningCap();
    void missingOptions();
};

namespace {

// Value of the "Of" option that switches from the whole column to matching rows. It has to equal
// the option's text exactly, colon included.
const QString matching = QStringLiteral("Rows with matching values for:");

} // namespace

void TestTransformImpute::initTestCase()
{
    // Expected texts such as 1.5 are written with a decimal point, so the locale is fixed here and
    // not taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformImpute::identity()
{
    TransformImpute transform;
    QCOMPARE(transform.typeId(), 23);
    QCOMPARE(transform.typeName(), QStringLiteral("Impute"));
    QCOMPARE(transform.description(), QStringLiteral("Infer values of missing data."));
    QVERIFY(transform.supportsCompareChanges());
    // The word doubles as the failure message, so a failing run names the keyword that is absent.
    for (const char *word : {"impute", "imputation", "guess", "fill", "missing", "empty", "completes"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    // With a single column to choose from, Columns starts out holding it, while Matching_Columns
    // starts empty.
    FakeSource single({QStringLiteral("Only")}, 1);
    transform.createParameters({&single}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Columns", "Using", "Of", "Matching_Columns", "Match_Type", "Case_Sensitive"}));
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(false), QList<int>({1}));
    QVERIFY(transform.optionByName("Matching_Columns")->toColumnIndexes(false).isEmpty());
    QCOMPARE(transform.optionByName("Using")->toString(), QStringLiteral("Mode"));
    QCOMPARE(transform.optionByName("Of")->toString(), QStringLiteral("All rows"));
    QCOMPARE(transform.optionByName("Match_Type")->toString(), QStringLiteral("Exact match"));
    QVERIFY(transform.optionByName("Case_Sensitive")->toBool());
    for (const char *name : {"Using", "Of", "Match_Type", "Case_Sensitive"})
        QVERIFY2(transform.optionByName(QLatin1String(name))->remembersDefault(), name);
    // Columns is the exception among the options checked here: the others remember their default.
    QVERIFY(!transform.optionByName("Columns")->remembersDefault());
    QVERIFY(transform.optionByName("Of")->toolTip().contains(QStringLiteral("'Rows with matching values for:' uses")));
    QVERIFY(transform.optionByName("Match_Type")->toolTip().startsWith(QStringLiteral("What matches to accept.\n'Exact match'")));
}

// The three matching options have a meaning only when "Of" asks for matching rows, so their flags
// start as false and all turn true once it does. QCOMPARE works on the whole list, so the order of
// the names counts too.
void TestTransformImpute::states()
{
    TransformImpute transform;
    transform.createParameters({}, false);
    const QStringList names = {"Matching_Columns", "Match_Type", "Case_Sensitive"};
    ParameterStates expected;
    for (const QString &name : names)
        expected.append(qMakePair(name, false));
    QCOMPARE(transform.parameterStates(), expected);
    transform.optionByName("Of")->setValue(matching);
    for (auto &state : expected)
        state.second = true;
    QCOMPARE(transform.parameterStates(), expected);
}

// Unless a row sets "Using", the mode is used. The warnings column holds what could not be done or
// was ambiguous; the information column holds what was filled in and with which value.
void TestTransformImpute::allRows_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<QString>("result");

    QTest::newRow("no column chosen") << QStringList{"#V|W", "1|", "|"} << QVariantMap{}
                                      << QStringList{"#V|W", "1|", "|"}
                                      << QStringList{} << QStringList{} << "No changes";
    // A cell holding a single space is not empty, so there is nothing to fill and the column is
    // reported.
    QTest::newRow("nothing empty") << QStringList{"#V", "1", " "} << QVariantMap{{"Columns", QVariantList{1}}}
                                   << QStringList{"#V", "1", " "}
                                   << QStringList{"Column 'V' has no empty values to impute"} << QStringList{}
                                   << "No changes";
    // Text is left out of the average: (1 + 2) / 2 = 1.5, with "x" neither counted nor changed.
    QTest::newRow("average") << QStringList{"#V", "1", "", "2", "x", ""}
                             << QVariantMap{{"Columns", QVariantList{1}}, {"Using", "Average"}}
                             << QStringList{"#V", "1", "1.5", "2", "x", "1.5"} << QStringList{}
                             << QStringList{"2 empty value(s) set to column 'V' average of 1.5"} << "2 changed";
    // The values are unsorted on purpose of the check: in order they are 1, 2, 3, 4, and an even
    // count takes the middle of 2 and 3, which is 2.5.
    QTest::newRow("median") << QStringList{"#V", "4", "1", "", "3", "2"}
                            << QVariantMap{{"Columns", QVariantList{1}}, {"Using", "Median"}}
                            << QStringList{"#V", "4", "1", "2.5", "3", "2"} << QStringList{}
                            << QStringList{"1 empty value(s) set to column 'V' median of 2.5"} << "1 changed";
    // One third is written with 15 significant digits, both in the cell and in the message.
    QTest::newRow("a third") << QStringList{"#V", "0", "0", "1", ""}
                             << QVariantMap{{"Columns", QVariantList{1}}, {"Using", "Average"}}
                             << QStringList{"#V", "0", "0", "1", "0.333333333333333"} << QStringList{}
                             << QStringList{"1 empty value(s) set to column 'V' average of 0.333333333333333"}
                             << "1 changed";
    // An unrecognised "Using" is handled as the average, as the message shows: (50 + 150) / 2 =
    // 100.
    QTest::newRow("a hundred") << QStringList{"#V", "50", "150", ""}
                               << QVariantMap{{"Columns", QVariantList{1}}, {"Using", "Unknown"}}
                               << QStringList{"#V", "50", "150", "100"} << QStringList{}
                               << QStringList{"1 empty value(s) set to column 'V' average of 100"} << "1 changed";
    // Without a single number there is no average, so both cells stay empty and one warning covers
    // the column.
    QTest::newRow("no numbers") << QStringList{"#V", "x", "", ""}
                                << QVariantMap{{"Columns", QVariantList{1}}, {"Using", "Average"}}
                                << QStringList{"#V", "x", "", ""}
                                << QStringList{"No numeric values in column 'V' to set average of 2 empty value(s)"}
                                << QStringList{} << "No changes";
    // "a" and "b" both occur twice. The one that sorts first is used, although "b" comes first in
    // the column. The 5 rows in the message include the one being filled.
    QTest::newRow("mode ties") << QStringList{"#V", "b", "a", "b", "a", ""} << QVariantMap{{"Columns", QVariantList{1}}}
                               << QStringList{"#V", "b", "a", "b", "a", "a"}
                               << QStringList{"2 values occur 2 time(s) in column 'V' and could be used as the mode "
                                              "value:\na,b\nJust 'a' was used as the mode value"}
                               << QStringList{"In column 'V' 1 empty value(s) set to mode of 'a', which occurs 2 "
                                              "time(s) in 5 row(s)"}
                               << "1 changed";
    // "A" and "a" count as different values, which makes eight ties. "A" sorts before the
    // lower-case letters and wins despite coming last, and the message lists five values and sums
    // up the other three.
    QTest::newRow("seven tied modes")
        << QStringList{"#V", "g", "f", "e", "d", "c", "b", "a", "", "A"} << QVariantMap{{"Columns", QVariantList{1}}}
        << QStringList{"#V", "g", "f", "e", "d", "c", "b", "a", "A", "A"}
        << QStringList{"8 values occur 1 time(s) in column 'V' and could be used as the mode value:\n"
                       "A,a,b,c,d,+ 3 more\nJust 'A' was used as the mode value"}
        << QStringList{"In column 'V' 1 empty value(s) set to mode of 'A', which occurs 1 time(s) in 9 row(s)"}
        << "1 changed";
    // The space occurs twice against one "x", so it is the mode and is what gets filled in.
    QTest::newRow("a space is a value") << QStringList{"#V", " ", " ", "x", ""} << QVariantMap{{"Columns", QVariantList{1}}}
                                        << QStringList{"#V", " ", " ", "x", " "} << QStringList{}
                                        << QStringList{"In column 'V' 1 empty value(s) set to mode of ' ', which "
                                                       "occurs 2 time(s) in 4 row(s)"}
                                        << "1 changed";
    // Column W has values but is not chosen; they are not borrowed for V.
    QTest::newRow("mode without values") << QStringList{"#V|W", "|1", "|2"} << QVariantMap{{"Columns", QVariantList{1}}}
                                         << QStringList{"#V|W", "|1", "|2"}
                                         << QStringList{"No non-empty values in column 'V' to set mode of 2 empty values"}
                                         << QStringList{} << "No changes";
    // A column that cannot be filled does not stop the other one. V gets its 3, while the two
    // empty cells of W are added to the summary as left empty.
    QTest::newRow("two columns, one left")
        << QStringList{"#V|W", "|", "3|"} << QVariantMap{{"Columns", QVariantList{2, 1}}}
        << QStringList{"#V|W", "3|", "3|"}
        << QStringList{"No non-empty values in column 'W' to set mode of 2 empty values"}
        << QStringList{"In column 'V' 1 empty value(s) set to mode of '3', which occurs 1 time(s) in 2 row(s)"}
        << "1 changed, 2 left empty";
}

void TestTransformImpute::allRows()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, information);
    QFETCH(QString, result);

    TransformImpute transform;
    const TransformRun run = runOn(transform, input, options);
    QCOMPARE(linesOf(run.output), expected);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.information(), information);
    QCOMPARE(transform.resultText(), result);
    // Rows that only produce warnings must not raise the error flag either.
    QVERIFY(!run.error);
}

void TestTransformImpute::matchingRows_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    // Base options for most rows: fill column 3 from rows equal in columns 1 and 2. "Using" and
    // "Match_Type" are left out, so mode and exact match apply. The variants below are copies with
    // one entry changed.
    const QVariantMap exact = {{"Columns", QVariantList{3}}, {"Of", matching}, {"Matching_Columns", QVariantList{1, 2}}};
    QVariantMap best = exact;
    best["Match_Type"] = QStringLiteral("Best match");

    // The pool is built for each key: "a|x" offers 1 and 1, "b|x" offers 2, so the two empty cells
    // get different values.
    QTest::newRow("exact groups") << QStringList{"#K|L|V", "a|x|1", "b|x|2", "a|x|1", "a|x|", "b|x|"} << exact
                                  << QStringList{"#K|L|V", "a|x|1", "b|x|2", "a|x|1", "a|x|1", "b|x|2"}
                                  << QStringList{} << "2 changed";
    // Row numbers in warnings start at 1 with the first line after the header, so "c|y" is row 2.
    // A closing warning gives the number of cells left empty in the column.
    QTest::newRow("exact without a match")
        << QStringList{"#K|L|V", "a|x|1", "c|y|", "a|x|"} << exact
        << QStringList{"#K|L|V", "a|x|1", "c|y|", "a|x|1"}
        << QStringList{"No matches for row 2, value(s)=c,y", "1 empty value(s) not imputed in column 'V'"}
        << "1 changed, 1 left empty";
    // "c|w" agrees with no row in either key column. The best score is then zero, which the three
    // filled rows share, so the mode is taken over 1, 1 and 2.
    QTest::newRow("best without any agreement uses every row")
        << QStringList{"#K|L|V", "a|x|1", "b|y|1", "b|z|2", "c|w|"} << best
        << QStringList{"#K|L|V", "a|x|1", "b|y|1", "b|z|2", "c|w|1"} << QStringList{} << "1 changed";
    QVariantMap bestOfThree = {{"Columns", QVariantList{4}}, {"Of", matching}, {"Matching_Columns", QVariantList{1, 2, 3}},
                               {"Match_Type", "Best match"}, {"Using", "Average"}};
    // Against "a|b|c" the first and third rows agree in two columns and the second in one. Only 10
    // and 20 enter the average, giving 15; including 50 would raise it.
    QTest::newRow("best agreeing in most columns")
        << QStringList{"#K|L|M|V", "a|b|z|10", "a|z|z|50", "z|b|c|20", "a|b|c|"} << bestOfThree
        << QStringList{"#K|L|M|V", "a|b|z|10", "a|z|z|50", "z|b|c|20", "a|b|c|15"} << QStringList{} << "1 changed";
    QVariantMap caseless = exact;
    caseless["Case_Sensitive"] = false;
    // Only the comparison ignores case: the keys keep their own spelling in the output.
    QTest::newRow("case ignored") << QStringList{"#K|L|V", "ABC|x|7", "abc|X|"} << caseless
                                  << QStringList{"#K|L|V", "ABC|x|7", "abc|X|7"} << QStringList{} << "1 changed";
    QTest::newRow("case kept") << QStringList{"#K|L|V", "ABC|x|7", "abc|x|"} << exact
                               << QStringList{"#K|L|V", "ABC|x|7", "abc|x|"}
                               << QStringList{"No matches for row 2, value(s)=abc,x",
                                              "1 empty value(s) not imputed in column 'V'"}
                               << "No changes";
    // The one matching row holds "n/a", so there is nothing to average. The 4 from "b|x" is not
    // used as a substitute, and the warning differs from the one for a row without matches.
    QVariantMap average = exact;
    average["Using"] = QStringLiteral("Average");
    QTest::newRow("pool without numbers")
        << QStringList{"#K|L|V", "a|x|n/a", "b|x|4", "a|x|"} << average
        << QStringList{"#K|L|V", "a|x|n/a", "b|x|4", "a|x|"}
        << QStringList{"No matches with numeric values in column 'V' to set average of row 3 empty value",
                       "1 empty value(s) not imputed in column 'V'"}
        << "No changes";
    // Ties are settled within the pool of one row, so the warning names that row; "p" sorts before
    // "q" and is used.
    QTest::newRow("tie for one row")
        << QStringList{"#K|L|V", "a|x|q", "a|x|p", "a|x|"} << exact << QStringList{"#K|L|V", "a|x|q", "a|x|p", "a|x|p"}
        << QStringList{"2 values occur 1 time(s) in column 'V' and could be used as the mode value for row 3:\n"
                       "p,q\nJust 'p' was used as the mode value"}
        << "1 changed";
    // The column being filled is left out of its own matching. Here it is the only key, which
    // leaves nothing to compare and gives one warning for the column.
    QVariantMap self = {{"Columns", QVariantList{1}}, {"Of", matching}, {"Matching_Columns", QVariantList{1}}};
    QTest::newRow("matching only itself") << QStringList{"#V", "1", ""} << self << QStringList{"#V", "1", ""}
                                          << QStringList{"No columns checked to match against"} << "No changes";
    // With no value anywhere in the column, one warning covers it instead of one for each row.
    QTest::newRow("nothing to draw from")
        << QStringList{"#K|L|V", "a|x|", "b|x|"} << exact << QStringList{"#K|L|V", "a|x|", "b|x|"}
        << QStringList{"No non-empty values in column 'V' to impute 2 empty values"} << "No changes";
    // A value filled into A in this run does not take part in matching for B.
    QVariantMap crossed = {{"Columns", QVariantList{1, 2}}, {"Of", matching}, {"Matching_Columns", QVariantList{1, 2}}};
    // Row 2 gets A = 1 from row 1, since both have an empty B. For its B, row 2 still counts as
    // having an empty A, which no other row has. Matching on the new 1 would have found the "x" of
    // row 3.
    QTest::newRow("filled values are not matched")
        << QStringList{"#A|B", "1|", "|", "1|x"} << crossed << QStringList{"#A|B", "1|x", "1|", "1|x"}
        << QStringList{"No matches for row 2, value(s)=", "1 empty value(s) not imputed in column 'B'"}
        << "2 changed, 1 left empty";
}

void TestTransformImpute::matchingRows()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    TransformImpute transform;
    const TransformRun run = runOn(transform, input, options);
    QCOMPARE(linesOf(run.output), expected);
    QCOMPARE(transform.warnings(), warnings);
    // Unlike filling from all rows, matching does not report the values it filled in as
    // information.
    QVERIFY(transform.information().isEmpty());
    QCOMPARE(transform.resultText(), result);
}

// Gives 1500 rows a key of their own, so that none finds a match. The "a|1" line is needed:
// without a value in the column there would be one warning in all.
void TestTransformImpute::warningCap()
{
    QStringList lines = {"#K|V", "a|1"};
    for (int row = 0; row < 1500; ++row)
        lines.append(QStringLiteral("k%1|").arg(row));
    TransformImpute transform;
    const QVariantMap options = {{"Columns", QVariantList{2}}, {"Of", matching}, {"Matching_Columns", QVariantList{1}}};
    // The second run on the same transform shows that the warnings and their limit start afresh
    // and do not add up.
    for (int run = 0; run < 2; ++run) {
        runOn(transform, lines, options);
        const QStringList warnings = transform.warnings();
        // 1000 warnings are kept and the closing "...etc" makes 1001. Row 1 is "a", so k0 is row 2
        // and k999 is row 1001, the thousandth warning at index 999.
        QCOMPARE(warnings.size(), 1001);
        QCOMPARE(warnings.at(999), QStringLiteral("No matches for row 1001, value(s)=k999"));
        QCOMPARE(warnings.last(), QStringLiteral("\n...etc"));
        QCOMPARE(transform.resultText(), QStringLiteral("No changes"));
    }
}

// A run that cannot be carried out yields a dataset without columns. The source has a column and
// two rows, so a result of zero columns cannot be the input passed through.
void TestTransformImpute::missingOptions()
{
    FakeSource source({QStringLiteral("A")}, 1);
    source.appendRows(2);
    bool error = false;
    // createParameters is not called, so the transform has no options at all.
    TransformImpute bare;
    QCOMPARE(bare.execute({&source}, error).columnCount(), 0);
    QVERIFY(bare.resultText().isEmpty());
    TransformImpute transform;
    transform.createParameters({&source}, false);
    // The options are present this time, but two inputs are given where the other tests give one.
    QCOMPARE(transform.execute({&source, &source}, error).columnCount(), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformImpute)
#include "tst_transformimpute.moc"
