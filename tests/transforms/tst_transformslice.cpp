/*
 * Checks that TransformSlice keeps or removes one unbroken run of rows, bounded by a From and a To
 * condition. The helpers build option maps: condition() describes one boundary, and merged() joins
 * two boundaries and lays further options over them. The table in execute_data() combines these
 * with small inputs and gives the indexes of the rows that should remain, which execute() turns
 * back into rows and compares. Other tests cover the parameters, which of them are enabled, wrong
 * numbers of inputs, and progress.
 */
#include "core/enumtexts.h"
#include "transform/parameter.h"
#include "transforms/row/transformslice.h"

#include "slicetestsources.h"

#include <QtTest>

class TestTransformSlice : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void parameters();
    void parameterStates_data();
    void parameterStates();
    void execute_data();
    void execute();
    void wrongInputsOrMissingOptions();
    void rowsTenToTwenty();
};

namespace {

// The header of the tables with two columns; execute() uses another for those with one.
const QStringList names = {QStringLiteral("Key"), QStringLiteral("Other")};

// The cases depend on this layout: b is in rows 1 and 3, counted from 0, and row 1 has it in both
// cells, which makes it the only row whose cells are equal.
QList<QStringList> fiveRows()
{
    return {{"a", "x"}, {"b", "b"}, {"c", "y"}, {"b", "z"}, {"d", "w"}};
}

// Builds the three options of one boundary. Mode 0 doesn't search and stands for the first or last
// row, 1 takes the first match (for To, the next one) and 2 the last. So condition("To", 1,
// equalTo, "b") sets 'To_Mode' to "Next row where" and 'To_Value' to b. The boundary has to be
// From or To, as it starts the option names and chooses the mode texts.
QVariantMap condition(const QString &boundary, int mode, int op, const QString &value)
{
    return {{boundary + QStringLiteral("_Mode"), mode == 0 ? (boundary == QLatin1String("From") ? "Start" : "End")
                                                 : mode == 1 ? (boundary == QLatin1String("From") ? "First row where" : "Next row where")
                                                             : "Last row where"},
            {boundary + QStringLiteral("_Operation"), comparisonOperatorText(op)},
            {boundary + QStringLiteral("_Value"), value}};
}

// Where both maps have a key, the value from b wins. The first map is taken by value, so the
// caller's map stays as it was and can be used for several cases.
QVariantMap merged(QVariantMap a, const QVariantMap &b)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// Operator numbers as comparisonOperatorText() takes them.
const int equalTo = 1;
const int isEmpty = 19;

} // namespace

void TestTransformSlice::identity()
{
    TransformSlice slice;
    QCOMPARE(slice.typeId(), 53);
    QCOMPARE(slice.category(), int(Transform::Row));
    QCOMPARE(slice.displayName(), QStringLiteral("Slice"));
    QCOMPARE(slice.typeName(), QStringLiteral("Slice"));
    QCOMPARE(slice.description(), QStringLiteral("Keep or remove a continuous section of rows."));
    QVERIFY(slice.isAdvanced());
    QVERIFY(slice.hasDependentParameters());
    // The output can have fewer rows than the input, which shifts those after a removed one.
    QVERIFY(!slice.supportsCompareChanges());
    QVERIFY(!slice.keepsCellMarks());
    QCOMPARE(slice.minimumInputs(), 1);
    QCOMPARE(slice.maximumInputs(), 1);
    const QSet<QString> words = slice.keywords();
    for (const char *word : {"slice", "rows", "slices", "continuous", "section", "keeps", "removes",
                             "from", "to", "starts", "ends", "matching", "matches"})
        QVERIFY2(words.contains(QLatin1String(word)), word);
    QVERIFY(slice.clone()->typeName() == slice.typeName());
}

void TestTransformSlice::parameters()
{
    // With a single column both column options are expected to be set to it without a choice.
    TableSource oneColumn({QStringLiteral("Only")}, {{"1"}});
    TransformSlice slice;
    slice.createParameters({&oneColumn}, false);
    QCOMPARE(optionNames(slice),
             QStringList({"Keep_Remove", "From_Mode", "From_Column", "From_Operation", "From_Value",
                          "From_Include_First", "To_Mode", "To_Column", "To_Operation", "To_Value",
                          "To_Include_Last", "Case_Sensitive"}));
    QCOMPARE(slice.optionByName("Keep_Remove")->toString(), QStringLiteral("Keep"));
    QCOMPARE(slice.optionByName("From_Mode")->toString(), QStringLiteral("First row where"));
    QCOMPARE(slice.optionByName("To_Mode")->toString(), QStringLiteral("Last row where"));
    QCOMPARE(slice.optionByName("To_Mode")->options().toStringList(),
             QStringList({"End", "Next row where", "Last row where"}));
    const QStringList operators = slice.optionByName("From_Operation")->options().toStringList();
    // The number of operators is fixed here, so adding one to the list means changing this test.
    QCOMPARE(operators.size(), 21);
    QCOMPARE(operators.first(), QStringLiteral("c   Contains"));
    QCOMPARE(slice.optionByName("From_Operation")->toString(), QStringLiteral("c   Contains"));
    QVERIFY(slice.optionByName("From_Include_First")->toBool());
    QVERIFY(slice.optionByName("Case_Sensitive")->toBool());
    QCOMPARE(slice.optionByName("To_Value")->toolTip(),
             QStringLiteral("The 'To' value to match.\nYou can use column variables. e.g. $(1) to "
                            "reference the first column value.\nSee 'Column variables' in the help."));
    // Both boundaries must treat their column alike: none chosen is allowed and means any column,
    // so it isn't highlighted as a lack.
    for (const char *name : {"From_Column", "To_Column"}) {
        const Parameter *column = slice.optionByName(QLatin1String(name));
        QCOMPARE(column->placeholderText(), QStringLiteral("<Any>"));
        QVERIFY(!column->highlightNoColumn());
        QCOMPARE(column->toColumnIndex(), 1); // the only column is chosen
        QVERIFY(!column->remembersDefault());
    }
}

void TestTransformSlice::parameterStates_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QList<bool>>("enabled"); // From column, operation, value, then To

    // The values are left empty on purpose: what is enabled depends on mode and operator, not on
    // the value.
    const auto both = [](int fromMode, int fromOp, int toMode, int toOp) {
        return merged(condition("From", fromMode, fromOp, QString()),
                      condition("To", toMode, toOp, QString()));
    };
    QTest::newRow("searching both") << both(1, equalTo, 2, equalTo)
                                    << QList<bool>{true, true, true, true, true, true};
    // Operators are given, but without a search there is nothing to compare, so all three options
    // of each boundary are disabled.
    QTest::newRow("start and end") << both(0, equalTo, 0, equalTo)
                                   << QList<bool>{false, false, false, false, false, false};
    // Only the value is disabled, as column and operator still matter. The boundaries use
    // different modes and operators, so each is judged by itself.
    QTest::newRow("emptiness tests need no value")
        << both(2, isEmpty, 1, 20) << QList<bool>{true, true, false, true, true, false};
}

void TestTransformSlice::parameterStates()
{
    QFETCH(QVariantMap, options);
    QFETCH(QList<bool>, enabled);
    TransformSlice slice;
    // No input is needed, since the states depend on option values alone.
    slice.createParameters({}, false);
    setOptions(slice, options);
    const ParameterStates states = slice.parameterStates();
    const QStringList expectedNames = {"From_Column", "From_Operation", "From_Value",
                                       "To_Column",   "To_Operation",   "To_Value"};
    // Checked before the loop, which reads all three lists by the same index.
    QCOMPARE(states.size(), expectedNames.size());
    for (int i = 0; i < states.size(); ++i) {
        QCOMPARE(states.at(i).first, expectedNames.at(i));
        QCOMPARE(states.at(i).second, enabled.at(i));
    }
}

void TestTransformSlice::execute_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QVariantMap>("options");
    // Indexes from 0 into the input rows, in output order.
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QString>("result");

    const QList<QStringList> five = fiveRows();
    // The operator 0 and the empty value play no part, as neither boundary searches.
    const QVariantMap startToEnd = merged(condition("From", 0, 0, QString()),
                                          condition("To", 0, 0, QString()));
    const QVariantMap remove = {{"Keep_Remove", "Remove"}};
    const QVariantMap exclusive = {{"From_Include_First", false}, {"To_Include_Last", false}};
    // Both conditions look for the same text, which shows where the search for To begins.
    const QVariantMap firstBThenNextB = merged(condition("From", 1, equalTo, "b"),
                                               condition("To", 1, equalTo, "b"));
    // Only row 0 holds an a, so both boundaries fall on one row.
    const QVariantMap onlyA = merged(condition("From", 1, equalTo, "a"),
                                     condition("To", 2, equalTo, "a"));
    const QVariantMap noMatch = merged(condition("From", 1, equalTo, "none"),
                                       condition("To", 0, 0, QString()));

    QTest::newRow("start to end keeps all") << five << startToEnd << QList<int>{0, 1, 2, 3, 4}
                                            << "No changes";
    QTest::newRow("start to end removed") << five << merged(startToEnd, remove) << QList<int>{}
                                          << "5 rows removed";
    // Both flags are off, so the slice from 0 to 4 shrinks to 1 to 3.
    QTest::newRow("boundaries left out") << five << merged(startToEnd, exclusive)
                                         << QList<int>{1, 2, 3} << "2 rows removed";
    // From matches row 1. The search for the next match starts after that row, or it would find
    // row 1 again; it finds row 3, so 1 to 3 stay.
    QTest::newRow("first to next match, start row ignored")
        << five << firstBThenNextB << QList<int>{1, 2, 3} << "2 rows removed";
    // The same slice, 1 to 3, now taken out, which leaves the rows on either side.
    QTest::newRow("removing first to next match")
        << five << merged(firstBThenNextB, remove) << QList<int>{0, 4} << "3 rows removed";
    // Unlike the next match, the last match may be the start row itself, which gives a slice of
    // one row.
    QTest::newRow("last match of To may be the start row") << five << onlyA << QList<int>{0}
                                                           << "4 rows removed";
    // Start and end are both row 0; leaving out the end moves it before the start, so the slice is
    // empty and keeping it keeps nothing.
    QTest::newRow("start row left out of To leaves no slice")
        << five << merged(onlyA, {{"To_Include_Last", false}}) << QList<int>{}
        << "5 rows removed";
    // The match is row 4, the last one, so leaving it out puts the start past the end of the
    // table.
    QTest::newRow("From after the last row leaves no slice")
        << five << merged(condition("From", 1, equalTo, "d"), {{"From_Include_First", false}})
        << QList<int>{} << "5 rows removed";
    // Without a start there is no slice, even though To is the end of the table. Keep then drops
    // all rows, while Remove in the next case drops none.
    QTest::newRow("no From match keeps nothing") << five << noMatch << QList<int>{}
                                                 << "5 rows removed";
    QTest::newRow("no From match removes nothing") << five << merged(noMatch, remove)
                                                   << QList<int>{0, 1, 2, 3, 4} << "No changes";
    // The later b, in row 3, is the start; a first match would have kept row 1 too.
    QTest::newRow("last match From to end")
        << five << merged(condition("From", 2, equalTo, "b"), condition("To", 0, 0, QString()))
        << QList<int>{3, 4} << "3 rows removed";
    // $(2) is replaced row by row with the second cell: row 0 compares a with x and fails, row 1
    // compares b with b and starts the slice.
    QTest::newRow("column variable compares with the row's own cell")
        << five
        << merged(merged(condition("From", 1, equalTo, "$(2)"), {{"From_Column", 1}}),
                  condition("To", 0, 0, QString()))
        << QList<int>{1, 2, 3, 4} << "1 row removed";
    QTest::newRow("case insensitive")
        << five
        << merged(merged(condition("From", 1, equalTo, "B"), condition("To", 0, 0, QString())),
                  {{"Case_Sensitive", false}})
        << QList<int>{1, 2, 3, 4} << "1 row removed";
    // 'Case_Sensitive' isn't set, so its default applies: B matches no b, and the slice has no
    // start.
    QTest::newRow("case sensitive") << five
                                    << merged(condition("From", 1, equalTo, "B"),
                                              condition("To", 0, 0, QString()))
                                    << QList<int>{} << "5 rows removed";
    // y is only in the second column, so a search limited to the first finds no start.
    QTest::newRow("From column limits the match")
        << five
        << merged(merged(condition("From", 1, equalTo, "y"), {{"From_Column", 1}}),
                  condition("To", 0, 0, QString()))
        << QList<int>{} << "5 rows removed";
    // The same search without a column looks at all cells and finds y in row 2.
    QTest::newRow("any column")
        << five << merged(condition("From", 1, equalTo, "y"), condition("To", 0, 0, QString()))
        << QList<int>{2, 3, 4} << "2 rows removed";
    QTest::newRow("is empty needs no value")
        << QList<QStringList>{{"a", "1"}, {"", "2"}, {"c", "3"}}
        << merged(merged(condition("From", 1, isEmpty, QString()), {{"From_Column", 1}}),
                  condition("To", 0, 0, QString()))
        << QList<int>{1, 2} << "1 row removed";
    // An empty table must pass without an error, and 0 removed rows read as no changes.
    QTest::newRow("no rows") << QList<QStringList>{} << startToEnd << QList<int>{}
                             << "No changes";
    // Only the last of 1,500 rows matches; the count of 1,499 is large enough to show the
    // separator in the summary.
    QTest::newRow("grouped count") << numberedRows(1500)
                                   << merged(condition("From", 1, equalTo, "1500"),
                                             condition("To", 0, 0, QString()))
                                   << QList<int>{1499} << "1,499 rows removed";
}

void TestTransformSlice::execute()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QVariantMap, options);
    QFETCH(QList<int>, kept);
    QFETCH(QString, result);

    // An empty list has no first row to look at, so it is tested first and gets the two-column
    // header; otherwise the width of the first row decides.
    const QStringList header = rows.isEmpty() || rows.first().size() == 2 ? names
                                                                           : QStringList{"N"};
    TableSource source(header, rows);
    TransformSlice slice;
    slice.createParameters({&source}, false);
    setOptions(slice, options);
    bool error = false;
    const Dataset output = slice.execute({&source}, error);

    QVERIFY(!error);
    QCOMPARE(rowsOf(output), pickRows(rows, kept));
    QCOMPARE(output.columnCount(), header.size());
    QCOMPARE(output.header(), header);
    // Removing rows must leave the columns with the ids they have in the source.
    QCOMPARE(output.columnIds(), source.dataset().columnIds());
    QCOMPARE(slice.resultText(), result);
    QVERIFY(slice.warnings().isEmpty());
    QVERIFY(slice.information().isEmpty());
}

void TestTransformSlice::wrongInputsOrMissingOptions()
{
    TableSource source(names, fiveRows());
    TransformSlice slice;
    slice.createParameters({&source}, false);
    bool error = false;
    // The transform takes exactly one input, so none and two both give an empty dataset and no
    // summary.
    QCOMPARE(slice.execute({}, error).columnCount(), 0);
    QCOMPARE(slice.execute({&source, &source}, error).columnCount(), 0);
    QVERIFY(slice.resultText().isEmpty());

    // Without parameters the result is an empty dataset too; the input isn't passed through.
    TransformSlice bare;
    const Dataset output = bare.execute({&source}, error);
    QCOMPARE(output.columnCount(), 0);
    QCOMPARE(output.rowCount(), 0);
    QVERIFY(bare.resultText().isEmpty());
}

void TestTransformSlice::rowsTenToTwenty()
{
    const QList<QStringList> rows = numberedRows(30);
    TableSource source({QStringLiteral("N")}, rows);
    TransformSlice slice;
    slice.createParameters({&source}, false);
    // 10 is at index 9 and 20 at index 19, both included, so 11 rows stay and 30 - 11 = 19 go.
    setOptions(slice, merged(condition("From", 1, equalTo, "10"), condition("To", 1, equalTo, "20")));
    // Has to be attached before the run to catch the first report, at 0.
    QSignalSpy progress(&slice, &Transform::processed);
    bool error = false;
    const Dataset output = slice.execute({&source}, error);
    QCOMPARE(rowsOf(output), rows.mid(9, 11));
    QCOMPARE(slice.resultText(), QStringLiteral("19 rows removed"));
    // One report at the start of each of the three passes.
    QCOMPARE(progress.size(), 3);
    QCOMPARE(progress.at(0).first().toDouble(), 0.0);
    QCOMPARE(progress.at(1).first().toDouble(), 0.33);
    QCOMPARE(progress.at(2).first().toDouble(), 0.67);
}

DARTFOLD_TEST_MAIN(TestTransformSlice)
#include "tst_transformslice.moc"
