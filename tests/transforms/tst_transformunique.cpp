/*
 * Checks the transform that groups rows by key columns and reduces the other columns of each group
 * to one cell. Tests build a source from text lines, call createParameters on it, set the options
 * and then run execute, comparing the output with expected lines or cells. Column options travel
 * as a variant made by optionsValue, whose column ids must carry the same item id as the source.
 * The application object and the date formats in the settings are shared by all slots, so a slot
 * that changes the formats has to put them back.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/row/transformunique.h"

#include <memory>

namespace {

// Used both for the sources and for the ids in optionsValue. If the two differed, the options
// would name columns the source does not have, and nothing would be grouped.
const int itemId = 6;

// Options by 1-based column number of the test source.
QVariant optionsValue(const QList<QPair<int, Aggregate>> &options)
{
    // Records keep the order given, and a column may appear twice. The grouping case with both Sum
    // and KeepLast on column 2 depends on this, so do not sort or merge them here.
    QList<ColumnOption> records;
    for (const auto &option : options)
        records.append(ColumnOption(ColumnId(itemId, uint(option.first)), int(option.second)));
    return columnOptionsToVariant(records);
}

} // namespace

class TestTransformUnique : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void parameterStates_data();
    void parameterStates();
    void grouping_data();
    void grouping();
    void aggregates_data();
    void aggregates();
    void datesInAnotherFormat_data();
    void datesInAnotherFormat();
    void drilldownAndIdentities();
    void wrongInputsOrMissingParameters();
    void progress();

private:
    // Lives from initTestCase to cleanupTestCase, around all the other slots.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformUnique::initTestCase()
{
    // Created before the first call to settings() below.
    m_test = std::make_unique<TestApplication>();
    // Fixes the default locale, so that code using a default QLocale acts the same on every
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The date cases in aggregates_data are written day first, such as 15/01/2021, and need this
    // format. datesInAnotherFormat replaces it for a while and then restores it.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy"));
}

void TestTransformUnique::cleanupTestCase()
{
    // Destroys the application at a fixed point, while the test object still exists, rather than
    // in the destructor of the test object.
    m_test.reset();
}

void TestTransformUnique::identityAndParameters()
{
    TransformUnique transform;
    QCOMPARE(transform.typeId(), 70);
    QCOMPARE(transform.category(), int(Transform::Row));
    QCOMPARE(transform.displayName(), QStringLiteral("Unique"));
    QCOMPARE(transform.typeName(), QStringLiteral("Unique"));
    QCOMPARE(transform.description(), QStringLiteral("Aggregate rows that have matching values in selected column(s)."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(transform.keepsCellMarks());
    QVERIFY(!transform.hasDependentParameters());
    for (const char *word : {"unique", "rows", "flatten", "sumif", "rollup", "group_by", "groupby", "mean",
                             "latest", "deduplication"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    auto source = sourceFromLines({"#a|b|c", "1|2|3"}, itemId);
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Column_Options", "Delim", "Concat_Ignore_Empty", "Count", "Case_Sensitive", "Drilldown"}));
    // By default only the first column gets a record, with option value 0. drilldownAndIdentities
    // sets no column options before its first run and relies on this default to group by the first
    // column.
    QCOMPARE(transform.optionByName("Column_Options")->toColumnOptions(),
             QList<ColumnOption>({ColumnOption(ColumnId(itemId, 1), 0)}));
    QVERIFY(!transform.optionByName("Column_Options")->remembersDefault());
    QCOMPARE(transform.optionByName("Delim")->toString(), QStringLiteral(","));
    QCOMPARE(transform.optionByName("Delim")->toolTip(),
             QStringLiteral("The delimiter to use between concatenated terms for 'Concat' or 'Concat distinct'."));
    QCOMPARE(transform.optionByName("Case_Sensitive")->toolTip(),
             QStringLiteral("Check for case sensitive 'Keep unique' matching."));
    QVERIFY(transform.optionByName("Case_Sensitive")->toBool());
    QVERIFY(transform.optionByName("Drilldown")->remembersDefault());
}

void TestTransformUnique::parameterStates_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("sum") << int(Aggregate::Sum) << false;
    QTest::newRow("concat") << int(Aggregate::Concat) << true;
    QTest::newRow("concat distinct") << int(Aggregate::ConcatDistinct) << true;
}

void TestTransformUnique::parameterStates()
{
    QFETCH(int, option);
    QFETCH(bool, enabled);
    TransformUnique transform;
    // There is nothing to enable or disable until createParameters has made the options.
    QVERIFY(transform.parameterStates().isEmpty());
    transform.createParameters({}, false);
    // Column 1 stays the key while column 2 takes the option under test. The states follow from
    // the option value alone, since no source was passed to createParameters.
    setOptions(transform, {{"Column_Options", optionsValue({{1, Aggregate::KeepUnique}, {2, Aggregate(option)}})}});
    // The delimiter and the switch for empty cells matter only when cells are joined, so both are
    // enabled together for Concat and Concat distinct and disabled for Sum.
    const ParameterStates expected{{QStringLiteral("Delim"), enabled}, {QStringLiteral("Concat_Ignore_Empty"), enabled}};
    QCOMPARE(transform.parameterStates(), expected);
}

void TestTransformUnique::grouping_data()
{
    QTest::addColumn<QStringList>("input");
    // Kept apart from the other options because grouping() adds it to the map itself, under
    // Column_Options.
    QTest::addColumn<QVariant>("columnOptions");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const QStringList cases{"#k|n", "a|1", "A|2", "b|3"};
    const QVariant sumByKey = optionsValue({{1, Aggregate::KeepUnique}, {2, Aggregate::Sum}});
    // a and A are different keys here, so each row is its own group. The output equals the input
    // and the text says so instead of counting zero removed rows.
    QTest::newRow("case sensitive keys") << cases << sumByKey << QVariantMap() << cases << "No changes";
    // a|1 and A|2 now fall into one group with the sum 3, which leaves two of the three rows.
    QTest::newRow("keys ignoring case") << cases << sumByKey << QVariantMap{{"Case_Sensitive", false}}
                                        << QStringList{"#k|n", "a|3", "b|3"} << "1 row(s) removed";
    // The merged key keeps the spelling of the group's first row: A, not a.
    QTest::newRow("key as the first row writes it")
        << QStringList{"#k|n", "A|1", "a|2"} << sumByKey << QVariantMap{{"Case_Sensitive", false}}
        << QStringList{"#k|n", "A|3"} << "1 row(s) removed";
    // The records list column 2 before column 1, but the output keeps the source's column order.
    // Rows one and four share the key b and 1, so x and w are joined with the default comma, and
    // that group stays first because its first row came first.
    QTest::newRow("two key columns, groups in order of their first rows")
        << QStringList{"#k|j|v", "b|1|x", "a|1|y", "b|2|z", "b|1|w"}
        << optionsValue({{2, Aggregate::KeepUnique}, {1, Aggregate::KeepUnique}, {3, Aggregate::Concat}})
        << QVariantMap() << QStringList{"#k|j|v", "b|1|x,w", "a|1|y", "b|2|z"} << "1 row(s) removed";
    // Column 2 has no record, so it shows 1 from the first row of the group and not 2.
    QTest::newRow("columns without a record keep the first value")
        << QStringList{"#k|v", "a|1", "a|2"} << optionsValue({{1, Aggregate::KeepUnique}}) << QVariantMap()
        << QStringList{"#k|v", "a|1"} << "1 row(s) removed";
    // Sum would give 3 and KeepLast gives 2, so the result shows that the second record for column
    // 2 wins outright.
    QTest::newRow("a later record replaces an earlier one")
        << QStringList{"#k|v", "a|1", "a|2"}
        << optionsValue({{1, Aggregate::KeepUnique}, {2, Aggregate::Sum}, {2, Aggregate::KeepLast}}) << QVariantMap()
        << QStringList{"#k|v", "a|2"} << "1 row(s) removed";
    // Count is appended as the last column and holds the size of each group before merging: two
    // rows for a, one for b.
    QTest::newRow("count column") << QStringList{"#k|v", "a|1", "a|2", "b|3"} << optionsValue({{1, Aggregate::KeepUnique}})
                                  << QVariantMap{{"Count", true}} << QStringList{"#k|v|Count", "a|1|2", "b|3|1"}
                                  << "1 row(s) removed";
    // The added column needs a name, so the output gains a header even though the input has none.
    // The existing columns are named by their numbers, 1 and 2.
    QTest::newRow("count column without a header")
        << QStringList{"a|1", "a|2"} << optionsValue({{1, Aggregate::KeepUnique}}) << QVariantMap{{"Count", true}}
        << QStringList{"#1|2|Count", "a|1|2"} << "1 row(s) removed";
    // A Sum record without any key column does not collapse the table into one total row; the rows
    // pass through untouched.
    QTest::newRow("no key column") << cases << optionsValue({{1, Aggregate::Sum}}) << QVariantMap() << cases
                                   << "No changes";
    // The source has only two columns, so the key in column 5 cannot be found. This is treated
    // like having no key at all.
    QTest::newRow("key column gone") << cases << optionsValue({{5, Aggregate::KeepUnique}}) << QVariantMap() << cases
                                     << "No changes";
    QTest::newRow("no rows") << QStringList{"#k|v"} << sumByKey << QVariantMap() << QStringList{"#k|v"}
                             << "No changes";
}

void TestTransformUnique::grouping()
{
    QFETCH(QStringList, input);
    QFETCH(QVariant, columnOptions);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    // Held here until the end of the test because createParameters and execute are given only the
    // raw pointer.
    auto source = sourceFromLines(input, itemId);
    TransformUnique transform;
    transform.createParameters({source.get()}, false);
    // Added just before setOptions, so that one call applies every option of the case. This comes
    // after createParameters, which makes the options.
    options.insert("Column_Options", columnOptions);
    setOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    QVERIFY(transform.information().isEmpty());
}

void TestTransformUnique::aggregates_data()
{
    // The cells of one group in row order. aggregates() puts each on a row of its own with the
    // same key.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("option");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("expected");

    QTest::newRow("keep first") << QStringList{"a", "b"} << int(Aggregate::KeepFirst) << QVariantMap() << "a";
    QTest::newRow("keep last") << QStringList{"a", "b"} << int(Aggregate::KeepLast) << QVariantMap() << "b";
    QTest::newRow("sum with decimals") << QStringList{"1.5", "2.25"} << int(Aggregate::Sum) << QVariantMap() << "3.75";
    QTest::newRow("sum of whole numbers") << QStringList{"10", "20"} << int(Aggregate::Sum) << QVariantMap() << "30";
    // $1,000 is read as 1000, while x and the empty cell are skipped: 1000 + 2 = 1002.
    QTest::newRow("sum skips other cells") << QStringList{"$1,000", "x", "", "2"} << int(Aggregate::Sum)
                                           << QVariantMap() << "1002";
    // Without any number the sum is 0, whereas the maximum and the average of such a group are
    // empty.
    QTest::newRow("sum without numbers") << QStringList{"x", "y"} << int(Aggregate::Sum) << QVariantMap() << "0";
    // The comparison is by value: as text, 9.0 would come after 10 and win.
    QTest::newRow("maximum") << QStringList{"9", "10", "9.0"} << int(Aggregate::Maximum) << QVariantMap() << "10";
    // 5 and 5.0 are equal in value, so the earlier cell stays and keeps its own spelling.
    QTest::newRow("maximum, first of equals") << QStringList{"5", "5.0"} << int(Aggregate::Maximum) << QVariantMap()
                                              << "5";
    // The winning cell is copied as written; a number formatted anew would lose the trailing zero
    // of 1.50.
    QTest::newRow("minimum keeps the text") << QStringList{"3", "1.50", "2"} << int(Aggregate::Minimum)
                                            << QVariantMap() << "1.50";
    // One double can stand for two long numbers, or two near zero.
    QTest::newRow("maximum of long ids") << QStringList{"12345678901234567890", "12345678901234567891", "12345678901234567889"}
                                         << int(Aggregate::Maximum) << QVariantMap() << "12345678901234567891";
    // Both cells round to the same double. Compared that way they would tie and the first would
    // stay, but the smaller one is the second.
    QTest::newRow("minimum of long decimals") << QStringList{"0.10000000000000000001", "0.1"} << int(Aggregate::Minimum)
                                              << QVariantMap() << "0.1";
    // These are equal even when compared exactly, as .0 adds nothing, so the rule of keeping the
    // first applies again.
    QTest::newRow("long ids, first of equals") << QStringList{"12345678901234567890", "12345678901234567890.0"}
                                               << int(Aggregate::Maximum) << QVariantMap() << "12345678901234567890";
    // Doubles this small are about 4.9e-324 apart, so both cells round to the same one, twenty
    // steps above zero. Only an exact comparison of the written numbers picks the second.
    QTest::newRow("maximum near zero") << QStringList{"1e-322", "1.01e-322"} << int(Aggregate::Maximum)
                                       << QVariantMap() << "1.01e-322";
    QTest::newRow("maximum without numbers") << QStringList{"x", ""} << int(Aggregate::Maximum) << QVariantMap()
                                             << "";
    QTest::newRow("latest date") << QStringList{"02/03/2020", "15/01/2021", "01/12/2020"} << int(Aggregate::Maximum)
                                 << QVariantMap() << "15/01/2021";
    QTest::newRow("earliest date") << QStringList{"02/03/2020", "15/01/2021", "01/12/2019"}
                                   << int(Aggregate::Minimum) << QVariantMap() << "01/12/2019";
    // The x is left out of the divisor as well as the sum: (1 + 2) / 2 = 1.5, not 3 / 3 = 1.
    QTest::newRow("average") << QStringList{"1", "2", "x"} << int(Aggregate::Average) << QVariantMap() << "1.5";
    QTest::newRow("average without numbers") << QStringList{"x"} << int(Aggregate::Average) << QVariantMap() << "";
    // An empty cell still takes its place between two delimiters unless Concat_Ignore_Empty is
    // set, as in the next case.
    QTest::newRow("concat") << QStringList{"a", "", "b"} << int(Aggregate::Concat) << QVariantMap{{"Delim", ", "}}
                            << "a, , b";
    QTest::newRow("concat ignoring empty") << QStringList{"a", "", "b"} << int(Aggregate::Concat)
                                           << QVariantMap{{"Delim", ", "}, {"Concat_Ignore_Empty", true}} << "a, b";
    // Case_Sensitive governs the matching of keys only. Even with it off, a and A stay distinct
    // terms, and just the repeated a is dropped.
    QTest::newRow("concat distinct") << QStringList{"a", "A", "a"} << int(Aggregate::ConcatDistinct)
                                     << QVariantMap{{"Delim", ", "}, {"Case_Sensitive", false}} << "a, A";
    // A cell holding a space counts as non-empty, so the space is returned and not c. The count
    // cases below draw the same line.
    QTest::newRow("first non-empty") << QStringList{"", " ", "c"} << int(Aggregate::KeepFirstNonEmpty)
                                     << QVariantMap() << " ";
    QTest::newRow("last non-empty") << QStringList{"a", "b", ""} << int(Aggregate::KeepLastNonEmpty)
                                    << QVariantMap() << "b";
    QTest::newRow("all empty") << QStringList{"", ""} << int(Aggregate::KeepFirstNonEmpty) << QVariantMap() << "";
    // The empty cell is a value like the others: a, b and the empty text make 3.
    QTest::newRow("count distinct") << QStringList{"a", "a", "b", ""} << int(Aggregate::CountDistinct)
                                    << QVariantMap() << "3";
    // Counts the values that occur exactly once, here only b; CountDistinct would give 2.
    QTest::newRow("count unique") << QStringList{"a", "a", "b"} << int(Aggregate::CountUnique) << QVariantMap() << "1";
    QTest::newRow("count duplicate") << QStringList{"a", "a", "b"} << int(Aggregate::CountDuplicate) << QVariantMap()
                                     << "1";
    QTest::newRow("count empty") << QStringList{"", " ", "x"} << int(Aggregate::CountEmpty) << QVariantMap() << "1";
    QTest::newRow("count non-empty") << QStringList{"", " ", "x"} << int(Aggregate::CountNonEmpty) << QVariantMap()
                                     << "2";
    QTest::newRow("set empty") << QStringList{"a"} << int(Aggregate::SetEmpty) << QVariantMap() << "";
    // An option number that the transform does not know falls back to the first cell instead of
    // failing.
    QTest::newRow("unknown option keeps the first") << QStringList{"a", "b"} << 42 << QVariantMap() << "a";
}

void TestTransformUnique::aggregates()
{
    QFETCH(QStringList, cells);
    QFETCH(int, option);
    QFETCH(QVariantMap, options);
    QFETCH(QString, expected);

    QStringList lines{"#k|v"};
    for (const QString &cell : cells)
        lines.append(QStringLiteral("g|") + cell);
    // A second group that must not leak into the first. For the cells a and b the rows are g|a,
    // g|b and h|a; if the last one were mixed in, KeepLast would give a instead of b. It also
    // makes the expected row count 2 for every case.
    lines.append(QStringLiteral("h|") + cells.first());
    auto source = sourceFromLines(lines, itemId);
    TransformUnique transform;
    transform.createParameters({source.get()}, false);
    options.insert("Column_Options", optionsValue({{1, Aggregate::KeepUnique}, {2, Aggregate(option)}}));
    setOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(output.rowCount(), 2);
    QCOMPARE(output.cell(0, 1), expected);
    QCOMPARE(output.cell(0, 0), QStringLiteral("g"));
}

void TestTransformUnique::datesInAnotherFormat_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("expected");

    // In group g the two cells written year first are the latest and the earliest day. If they
    // were not read as dates, 17/7/2021 or 13/1/2021 would win instead. The result keeps the
    // spelling of the cell.
    QTest::newRow("latest") << int(Aggregate::Maximum) << QStringList{"#k|d", "g|2021-12-25", "h|5/5/2020"};
    QTest::newRow("earliest") << int(Aggregate::Minimum) << QStringList{"#k|d", "g|1999-1-1", "h|3/3/2020"};
}

// A column of d/M/yyyy days holding days written yyyy-M-d, the other format
// of the preferences: those are the days they name.
void TestTransformUnique::datesInAnotherFormat()
{
    QFETCH(int, option);
    QFETCH(QStringList, expected);
    // The formats are separated by a line break. They are set before the source is built and stay
    // in force until execute has returned.
    settings()->setDateFormats(QStringLiteral("d/M/yyyy\nyyyy-M-d"));
    // Five of the seven cells fit d/M/yyyy, and 13/1 and 17/7 can only be read day first. The
    // other two fit only the second format.
    auto source = sourceFromLines({"#k|d", "g|13/1/2021", "g|17/7/2021", "g|2021-12-25", "g|1999-1-1", "h|3/3/2020",
                                   "h|4/4/2020", "h|5/5/2020"},
                                  itemId);
    TransformUnique transform;
    transform.createParameters({source.get()}, false);
    setOptions(transform, {{"Column_Options", optionsValue({{1, Aggregate::KeepUnique}, {2, Aggregate(option)}})}});
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    // Restored before the first QCOMPARE, because a failing check returns from the slot at once
    // and would leave the changed formats to the slots that follow.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(linesOf(output), expected);
    QVERIFY(transform.warnings().isEmpty());
}

void TestTransformUnique::drilldownAndIdentities()
{
    auto source = sourceFromLines({"#k|v", "a|1", "b|2", "a|3"}, itemId);
    // Gives the input's first row a drill-down record of its own, pointing to row 9. The expected
    // lists below do not contain 9: the output refers to rows of this input, not to those recorded
    // earlier.
    source->mutableDataset().addSourceRow(0, DataIndex(), 9);
    TransformUnique transform;
    transform.createParameters({source.get()}, false);
    // Column_Options keeps its default, so the rows group by column k: rows 0 and 2 under a, row 1
    // under b.
    setOptions(transform, {{"Drilldown", true}, {"Count", true}});
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QList<DataIndex> first = output.sourceRows(0, DataIndex());
    // Sorted so that the check does not depend on the order in which the source rows are reported.
    std::sort(first.begin(), first.end());
    QCOMPARE(first, QList<DataIndex>({0, 2}));
    QCOMPARE(output.sourceRows(1, DataIndex()), QList<DataIndex>({1}));
    // The columns taken from the source keep their ids. The Count column comes from no source
    // column and so has a default ColumnId.
    QCOMPARE(output.columnIds(), QList<ColumnId>({ColumnId(itemId, 1), ColumnId(itemId, 2), ColumnId()}));

    // Passed through without a key column: the input's drill-down records are dropped.
    setOptions(transform, {{"Column_Options", optionsValue({{1, Aggregate::Sum}})}});
    const Dataset unchanged = transform.execute({source.get()}, error);
    QVERIFY(unchanged.sourceRows(0, DataIndex()).isEmpty());
}

void TestTransformUnique::wrongInputsOrMissingParameters()
{
    // Two equal rows, which a proper run would merge into one; the outputs below have no columns
    // at all.
    auto source = sourceFromLines({"a", "a"}, itemId);
    TransformUnique transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
    TransformUnique bare;
    // Without createParameters there are no options to read. The output is empty and the result
    // text stays blank, as it does for a missing input.
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QVERIFY(bare.resultText().isEmpty());
}

void TestTransformUnique::progress()
{
    // All 2000 rows have different keys, so none are merged and the row count below is the same as
    // the input's.
    TableSource source({QStringLiteral("N")}, numberedRows(2000));
    TransformUnique transform;
    transform.createParameters({&source}, false);
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    QCOMPARE(transform.execute({&source}, error).rowCount(), 2000);
    QList<double> fractions;
    // qAsConst keeps the range-based loop from detaching the spy's list, which would copy it.
    for (const QList<QVariant> &signal : qAsConst(spy))
        fractions.append(signal.first().toDouble());
    // Progress starts at 0 and moves in even quarters; no closing signal of 1.0 is expected.
    QCOMPARE(fractions, QList<double>({0.0, 0.25, 0.5, 0.75}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformUnique)
#include "tst_transformunique.moc"
