/*
 * Tests the transform that adds one column to the top dataset, filled with values found in the
 * bottom dataset by matching keys. Most tests are data driven: a _data slot supplies the cases,
 * and its partner runs the transform on small in-memory datasets and compares the new column, the
 * messages or the header. LookupRun does the building and running where both inputs are complete;
 * other tests drive TransformLookup directly to reach unset, missing or moved parameters. The
 * locale and date formats are set once before the first test, and the date cases depend on them.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "mergeruns.h"
#include "transforms/merge/transformlookup.h"

#include <memory>

class TestTransformLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void parameterStates_data();
    void parameterStates();
    void execute_data();
    void execute();
    void reports();
    void naming_data();
    void naming();
    void oneInputOrNoColumns();
    void missingMatchParameter();
    void movingInputsSwapsKeys();
    void newItemColumns_data();
    void newItemColumns();

private:
    // Held by pointer so that the application starts in initTestCase() and ends in
    // cleanupTestCase(), instead of living as long as the test object.
    std::unique_ptr<TestApplication> m_test;
};

namespace {

// One finished run: the base class gets both datasets and the options, so the output can be read
// as soon as the object exists. The starting choice is column 1 as the key on both sides and
// column 2 of the bottom as the value; the values argument carries what a test sets beyond that.
struct LookupRun : TwoInputRun<TransformLookup>
{
    LookupRun(const QStringList &top, const QStringList &bottom, const QVariantMap &values)
        : TwoInputRun(top, bottom,
                      {{"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2}}, values),
          lookup(transform)
    {
    }
    // The new column goes after those of the top dataset, so the last column is the added one.
    QStringList added() const { return lastColumn(); }
    // Another name for the transform held by the base, which is built before this member is bound.
    TransformLookup &lookup;
};

} // namespace

void TestTransformLookup::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // Fixed so that results do not vary with the locale of the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The order matters: 02/01/2020 fits both slash formats, and with the day-first one listed
    // earlier it is read as 2 January when nothing else decides. The date cases in execute_data()
    // count on this.
    settings()->setDateFormats(QStringLiteral("yyyy-MM-dd\ndd/MM/yyyy\nMM/dd/yyyy"));
}

void TestTransformLookup::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformLookup::identityAndParameters()
{
    TransformLookup lookup;
    QCOMPARE(lookup.typeId(), 29);
    QCOMPARE(lookup.category(), int(Transform::Merge));
    QCOMPARE(lookup.typeName(), QStringLiteral("Lookup"));
    QVERIFY(!lookup.isAdvanced());
    QVERIFY(lookup.supportsExploreKeys());
    QCOMPARE(lookup.topKeyParameterName(), QStringLiteral("Top_Lookup_Column"));
    QCOMPARE(lookup.bottomKeyParameterName(), QStringLiteral("Bottom_Lookup_Column"));
    for (const char *word : {"lookup", "xlookup", "vlookup", "fuzzy", "table", "merges"})
        QVERIFY2(lookup.keywords().contains(QLatin1String(word)), word);

    // Names, defaults and limits exist without any input, so none is connected.
    lookup.createParameters({}, true);
    // The order is part of the check: missingMatchParameter() takes the option at index 7, counted
    // from 0, and oneInputOrNoColumns() takes the last one.
    QCOMPARE(optionNames(lookup),
             QStringList({"Auto_New_Name", "New_Name", "Top_Lookup_Column", "Bottom_Lookup_Column",
                          "Bottom_Value_Column", "Match_Type", "Fuzziness", "Bottom_Values_Used",
                          "Fuzzy_Bottom_Values_Used", "Delim", "If_No_Match", "Non_Matching_Value",
                          "Case_Sensitive"}));
    const QStringList matchTypes = lookup.optionByName("Match_Type")->options().toStringList();
    // The count and two positions, 15 and the last, 22, are pinned, so an entry inserted ahead of
    // them is noticed.
    QCOMPARE(matchTypes.size(), 23);
    QCOMPARE(matchTypes.at(15), QStringLiteral("Not exact"));
    QCOMPARE(matchTypes.at(22), QStringLiteral("Top doesn't end with bottom"));
    const Parameter *fuzziness = lookup.optionByName("Fuzziness");
    QCOMPARE(fuzziness->toInt(), 80);
    QCOMPARE(fuzziness->minimum(), 40);
    QCOMPARE(fuzziness->maximum(), 99);
    QCOMPARE(fuzziness->suffix(), QStringLiteral("%"));
    QCOMPARE(lookup.optionByName("New_Name")->toString(), QStringLiteral("Lookup"));
    QVERIFY(!lookup.optionByName("New_Name")->remembersDefault());
    QVERIFY(lookup.optionByName("Delim")->remembersDefault());
    QVERIFY(!lookup.optionByName("Non_Matching_Value")->highlightText());
    QCOMPARE(lookup.optionByName("Bottom_Lookup_Column")->toolTip(),
             QStringLiteral("Select a column in the bottom dataset matching 'Top key column'."));
    QCOMPARE(lookup.optionByName("Delim")->toolTip(),
             QStringLiteral("The delimiter to use between concatenated terms for 'Bottom values used'='All' or "
                            "'Bottom values used'='All best'."));
    // Only the part up to the first line break is compared; the rest of the tool tip is left open.
    QVERIFY(lookup.optionByName("Non_Matching_Value")
                ->toolTip()
                .startsWith("The value to set for any value in 'Top key column' not found in 'Bottom key column' "
                            "when 'If no match' set to 'Use no match value'.\n"));
}

void TestTransformLookup::parameterStates_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<ParameterStates>("states");

    // New_Name is off because naming is automatic, and Delim is off because a single value needs
    // no delimiter.
    QTest::newRow("defaults") << QVariantMap()
                              << ParameterStates{{"New_Name", false},         {"Bottom_Values_Used", true},
                                                 {"Fuzziness", false},        {"Fuzzy_Bottom_Values_Used", false},
                                                 {"Non_Matching_Value", true}, {"Delim", false}};
    // Fuzzy matching swaps the two value choices: Fuzzy_Bottom_Values_Used comes on and
    // Bottom_Values_Used goes off. 'All best' can yield several values, so Delim comes on, and
    // leaving the key unchanged makes Non_Matching_Value pointless.
    QTest::newRow("fuzzy, all best, leave unchanged, own name")
        << QVariantMap{{"Match_Type", "Fuzzy"}, {"Fuzzy_Bottom_Values_Used", "All best"},
                       {"If_No_Match", "Leave unchanged"}, {"Auto_New_Name", false}}
        << ParameterStates{{"New_Name", true},           {"Bottom_Values_Used", false},
                           {"Fuzziness", true},          {"Fuzzy_Bottom_Values_Used", true},
                           {"Non_Matching_Value", false}, {"Delim", true}};
    // A regex match keeps the ordinary value choice, as the default match type does, and 'All'
    // alone is enough to turn Delim on.
    QTest::newRow("regex, all values")
        << QVariantMap{{"Match_Type", "Bottom matches top regex"}, {"Bottom_Values_Used", "All"}}
        << ParameterStates{{"New_Name", false},         {"Bottom_Values_Used", true},
                           {"Fuzziness", false},        {"Fuzzy_Bottom_Values_Used", false},
                           {"Non_Matching_Value", true}, {"Delim", true}};
}

void TestTransformLookup::parameterStates()
{
    QFETCH(QVariantMap, values);
    QFETCH(ParameterStates, states);
    TransformLookup lookup;
    lookup.createParameters({}, false);
    setOptions(lookup, values);
    QCOMPARE(lookup.parameterStates(), states);
}

void TestTransformLookup::execute_data()
{
    QTest::addColumn<QStringList>("topKeys");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("result");

    // Key a has two values, which shows the one taken: 1, the first in bottom order.
    const QStringList prices{"#k|Price", "a|1", "a|2", "b|3"};
    QTest::newRow("exact, first value of a key") << QStringList{"a", "b", "c"} << prices << QVariantMap()
                                                 << QStringList{"1", "3", ""} << "2 matched, 1 unmatched";
    // k finds b, a and b again, which gives 'b,a': the repeat is dropped and the order is that of
    // the bottom rows, not sorted. x finds an empty value and c, and the empty one still counts as
    // a term, hence ',c'.
    QTest::newRow("exact, all distinct values in bottom order")
        << QStringList{"k", "x"} << QStringList{"#k|v", "k|b", "k|a", "x|", "k|b", "x|c"}
        << QVariantMap{{"Bottom_Values_Used", "All"}} << QStringList{"b,a", ",c"} << "2 matched, 0 unmatched";
    QTest::newRow("exact, own delimiter")
        << QStringList{"k"} << QStringList{"#k|v", "k|1", "k|2"}
        << QVariantMap{{"Bottom_Values_Used", "All"}, {"Delim", " / "}} << QStringList{"1 / 2"}
        << "1 matched, 0 unmatched";
    // Case is ignored for comparing keys only; the value comes through as 'Value', not 'value'.
    QTest::newRow("exact, case insensitive keeps the value's case")
        << QStringList{"ABC"} << QStringList{"#k|v", "abc|Value"} << QVariantMap{{"Case_Sensitive", false}}
        << QStringList{"Value"} << "1 matched, 0 unmatched";
    QTest::newRow("exact, case sensitive") << QStringList{"ABC"} << QStringList{"#k|v", "abc|Value"}
                                           << QVariantMap() << QStringList{""} << "0 matched, 1 unmatched";
    // An empty key is a key like any other: it equals the empty bottom key and counts as matched.
    QTest::newRow("exact, empty keys match") << QStringList{""} << QStringList{"#k|v", "|e"} << QVariantMap()
                                             << QStringList{"e"} << "1 matched, 0 unmatched";
    // abcdf shares four of five letters with abcde and wins over abxyz, which comes earlier but
    // shares two. The repeated key counts twice, because the result counts top rows, not distinct
    // keys.
    QTest::newRow("fuzzy at 80")
        << QStringList{"abcde", "abcde", "zzzzz"} << QStringList{"#k|v", "abxyz|1", "abcdf|2"}
        << QVariantMap{{"Match_Type", "Fuzzy"}} << QStringList{"2", "2", ""} << "2 matched, 1 unmatched";
    // Keys that are one letter off come first, but the two exact ones score higher, and the
    // earlier of those gives 3 and not 4.
    QTest::newRow("fuzzy, first best keeps the earlier of equal scores")
        << QStringList{"abcde"} << QStringList{"#k|v", "abcdx|1", "abcdy|2", "abcde|3", "abcde|4"}
        << QVariantMap{{"Match_Type", "Fuzzy"}, {"Fuzziness", 70}} << QStringList{"3"} << "1 matched, 0 unmatched";
    // abcxx is off by two letters, so its 0 is left out. The other three tie at one letter off
    // with the values 1, 2 and 1, written as '1,2' once the repeat is dropped.
    QTest::newRow("fuzzy, all best")
        << QStringList{"abcde"} << QStringList{"#k|v", "abcxx|0", "abcdx|1", "abcdy|2", "abcdz|1"}
        << QVariantMap{{"Match_Type", "Fuzzy"}, {"Fuzzy_Bottom_Values_Used", "All best"}, {"Fuzziness", 60}}
        << QStringList{"1,2"} << "1 matched, 0 unmatched";
    // Unlike 'All best', the weaker abcxx contributes too: the values are 0, 1 and 0, joined as
    // '0,1'. zzzzz falls short of 60, so 9 is absent.
    QTest::newRow("fuzzy, all")
        << QStringList{"abcde"} << QStringList{"#k|v", "abcxx|0", "abcdx|1", "zzzzz|9", "abcdy|0"}
        << QVariantMap{{"Match_Type", "Fuzzy"}, {"Fuzzy_Bottom_Values_Used", "All"}, {"Fuzziness", 60}}
        << QStringList{"0,1"} << "1 matched, 0 unmatched";
    // Each top key takes the first bottom row whose key differs: a passes over its own row and
    // gets 2, b gets 1 straight away.
    QTest::newRow("not exact, first") << QStringList{"a", "b"} << QStringList{"#k|v", "a|1", "b|2"}
                                      << QVariantMap{{"Match_Type", "Not exact"}} << QStringList{"2", "1"}
                                      << "2 matched, 0 unmatched";
    // Compared as text the outcome would differ: '10' sorts before both '20' and '9' and would
    // find nothing, while '5' sorts after '20' and would find twenty.
    QTest::newRow("top greater than bottom compares numbers")
        << QStringList{"10", "5"} << QStringList{"#k|v", "20|twenty", "9|nine"}
        << QVariantMap{{"Match_Type", "Top greater than bottom"}} << QStringList{"nine", ""}
        << "1 matched, 1 unmatched";
    // Read day first, 02/01/2020 is 2 January and equals the top key, while 01/02/2020 is 1
    // February.
    QTest::newRow("equal compares dates of different formats")
        << QStringList{"2020-01-02"} << QStringList{"#k|v", "01/02/2020|no", "02/01/2020|yes"}
        << QVariantMap{{"Match_Type", "Equal"}} << QStringList{"yes"} << "1 matched, 0 unmatched";
    // The leading keys read both day first and month first; a later one
    // decides, and every key is read month first.
    QTest::newRow("equal reads dates as the whole column does")
        << QVector<QString>(60, QStringLiteral("02/01/2020")).toList() + QStringList{"12/31/2020"}
        << QStringList{"#k|v", "2020-01-02|jan", "2020-02-01|feb", "2020-12-31|dec"}
        << QVariantMap{{"Match_Type", "Equal"}} << QVector<QString>(60, QStringLiteral("feb")).toList() + QStringList{"dec"}
        << "61 matched, 0 unmatched";
    // 'an' occurs in banana and mango but not in cherry or pear, so 1 and 3 are joined.
    QTest::newRow("bottom contains top, all")
        << QStringList{"an"} << QStringList{"#k|v", "banana|1", "cherry|2", "mango|3", "pear|1"}
        << QVariantMap{{"Match_Type", "Bottom contains top"}, {"Bottom_Values_Used", "All"}} << QStringList{"1,3"}
        << "1 matched, 0 unmatched";
    // '[' is no valid pattern: it matches nothing, and the rows after it are still tried. A12 fits
    // the second pattern, and B falls through to the third.
    QTest::newRow("top matches bottom regex")
        << QStringList{"A12", "B"} << QStringList{"#k|v", "[|bad", "^A\\d+$|code", "B|letter"}
        << QVariantMap{{"Match_Type", "Top matches bottom regex"}} << QStringList{"code", "letter"}
        << "2 matched, 0 unmatched";
    // Here the top key is the pattern: ^x rejects yx, where x is not at the start, and accepts xy.
    QTest::newRow("bottom matches top regex")
        << QStringList{"^x"} << QStringList{"#k|v", "yx|1", "xy|2"}
        << QVariantMap{{"Match_Type", "Bottom matches top regex"}} << QStringList{"2"} << "1 matched, 0 unmatched";
    // Lowering turns \D+, which matches non-digits, into \d+, which matches digits, so ABC finds
    // nothing. The next case keeps the pattern as written and does match.
    QTest::newRow("case insensitive lowers a pattern, escapes too")
        << QStringList{"ABC"} << QStringList{"#k|v", "\\D+|letters"}
        << QVariantMap{{"Match_Type", "Top matches bottom regex"}, {"Case_Sensitive", false}} << QStringList{""}
        << "0 matched, 1 unmatched";
    QTest::newRow("case sensitive pattern") << QStringList{"ABC"} << QStringList{"#k|v", "\\D+|letters"}
                                            << QVariantMap{{"Match_Type", "Top matches bottom regex"}}
                                            << QStringList{"letters"} << "1 matched, 0 unmatched";
    // abc ends with bc, so the first row is out and the second gives 2.
    QTest::newRow("top doesn't end with bottom")
        << QStringList{"abc"} << QStringList{"#k|v", "bc|1", "x|2"}
        << QVariantMap{{"Match_Type", "Top doesn't end with bottom"}} << QStringList{"2"} << "1 matched, 0 unmatched";
    // $(1) and $(2) stand for the columns of the top row being filled. z is in row 2, whose n is
    // 2, which makes '2 missing z'.
    QTest::newRow("no match value with a column variable")
        << QStringList{"a", "z"} << prices << QVariantMap{{"Non_Matching_Value", "$(2) missing $(1)"}}
        << QStringList{"1", "2 missing z"} << "1 matched, 1 unmatched";
    // The key z itself goes into the new column, yet the row still counts as unmatched.
    QTest::newRow("no match leaves the key") << QStringList{"a", "z"} << prices
                                             << QVariantMap{{"If_No_Match", "Leave unchanged"}}
                                             << QStringList{"1", "z"} << "1 matched, 1 unmatched";
}

void TestTransformLookup::execute()
{
    QFETCH(QStringList, topKeys);
    QFETCH(QStringList, bottom);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, added);
    QFETCH(QString, result);

    // The second column numbers the rows from 1, which gives a column variable such as $(2) a
    // known value.
    QStringList topLines{"#key|n"};
    for (int row = 0; row < topKeys.size(); ++row)
        topLines.append(topKeys.at(row) + QLatin1Char('|') + QString::number(row + 1));
    LookupRun run(topLines, bottom, values);
    QCOMPARE(run.added(), added);
    QCOMPARE(run.lookup.resultText(), result);
    // The two top columns keep their names and ids, and exactly one column joins them.
    QCOMPARE(run.output.columnCount(), 3);
    QCOMPARE(run.output.header().mid(0, 2), QStringList({"key", "n"}));
    QCOMPARE(run.output.columnIds().mid(0, 2), run.top->dataset().columnIds());
    // The run must leave its input dataset as it was.
    QCOMPARE(linesOf(run.top->dataset()), topLines);
}

void TestTransformLookup::reports()
{
    // Rows are counted from 1 without the header, so p is at row 2. Of the six misses five are
    // listed and the last is summed up as '+ 1 other miss'. ' r' appears twice, as a miss and for
    // its leading space; 'b ' is listed although no top key asks for it.
    LookupRun run({"#key", "a", "p", "q", " r", "s", "t", "u"}, {"#k|Price", "a|1", "a|2", "b |3"}, {});
    QCOMPARE(run.lookup.information(),
             QStringList({"6 misses in the Bottom key column:", "'p' at row 2", "'q' at row 3", "' r' at row 4",
                          "'s' at row 5", "'t' at row 6", "+ 1 other miss", "",
                          "1 values with leading or trailing whitespace in the Top key column:", "' r' at row 4",
                          "(keys are whitespace and case sensitive)", "",
                          "1 values with leading or trailing whitespace in the Bottom key column:", "'b ' at row 3",
                          "(keys are whitespace and case sensitive)", ""}));
    // Taking the first value of a passes over its second one, 2, and the repeated key is reported
    // as a warning, not as information.
    QCOMPARE(run.lookup.warnings(),
             QStringList({"1 duplicated key in the Bottom key column:", "'a' occurs 2 times", ""}));
    QCOMPARE(run.lookup.resultText(), QStringLiteral("1 matched, 6 unmatched"));

    // "All" has no use for the duplicate report.
    LookupRun all({"#key", "a"}, {"#k|v", "a|1", "a|2"}, {{"Bottom_Values_Used", "All"}});
    QCOMPARE(all.lookup.warnings(), QStringList());
    QCOMPARE(all.lookup.information(), QStringList());
}

void TestTransformLookup::naming_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("automatic") << QStringList{"#key", "a"} << QStringList{"#k|Price", "a|1"} << QVariantMap()
                               << QStringList{"key", "Lookup Price"};
    // A bottom column without a name is called by its number, here 2.
    QTest::newRow("bottom without header") << QStringList{"#key", "a"} << QStringList{"a|1"} << QVariantMap()
                                           << QStringList{"key", "Lookup 2"};
    // The top columns get their numbers as names, because the result has a header even when the
    // top dataset has none.
    QTest::newRow("top without header") << QStringList{"a|x"} << QStringList{"#k|Price", "a|1"} << QVariantMap()
                                        << QStringList{"1", "2", "Lookup Price"};
    QTest::newRow("own name") << QStringList{"#key", "a"} << QStringList{"#k|Price", "a|1"}
                              << QVariantMap{{"Auto_New_Name", false}, {"New_Name", "Cost"}}
                              << QStringList{"key", "Cost"};
}

void TestTransformLookup::naming()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, header);
    LookupRun run(top, bottom, values);
    QVERIFY(run.output.hasHeader());
    QCOMPARE(run.output.header(), header);
}

void TestTransformLookup::oneInputOrNoColumns()
{
    // Without a leading # the line a|b is a data row, and the columns go by the names 1 and 2.
    const auto top = sourceFromLines({"a|b", "1|2"}, 1);
    const auto bottom = sourceFromLines({"#k|v", "1|x"}, 2);
    TransformLookup lookup;
    lookup.createParameters({top.get(), bottom.get()}, false);
    bool error = false;
    // Only the top source is passed to execute(), although the parameters were made for both. The
    // column is still added, empty, and the message asks for the other input.
    QCOMPARE(linesOf(lookup.execute({top.get()}, error)), QStringList({"#1|2|Lookup", "a|b|", "1|2|"}));
    QCOMPARE(lookup.resultText(), QStringLiteral("Connect a second dataset"));

    // Bottom_Value_Column stays unset. Even with both keys chosen the new column is then empty,
    // and no misses are reported.
    setOptions(lookup, {{"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Auto_New_Name", false},
                        {"New_Name", "Mine"}});
    QCOMPARE(linesOf(lookup.execute({top.get(), bottom.get()}, error)),
             QStringList({"#1|2|Mine", "a|b|", "1|2|"}));
    QCOMPARE(lookup.resultText(), QStringLiteral("No changes"));
    QCOMPARE(lookup.information(), QStringList());

    // The last check below expects an empty result text, so the message of the run before has to
    // go first.
    lookup.clearMessages();
    QVERIFY(lookup.execute({}, error).hasNoColumns());
    QList<Parameter *> options = lookup.options();
    // This takes Case_Sensitive out of the list, and the unique_ptr becomes responsible for
    // deleting it. Without that option the run gives no columns and no result text, even with both
    // inputs connected.
    std::unique_ptr<Parameter> removed(options.takeLast());
    lookup.setOptions(options);
    QVERIFY(lookup.execute({top.get(), bottom.get()}, error).hasNoColumns());
    QCOMPARE(lookup.resultText(), QString());
}

void TestTransformLookup::missingMatchParameter()
{
    const auto top = sourceFromLines({"#k", "a"}, 1);
    const auto bottom = sourceFromLines({"#k|v", "a|1"}, 2);
    TransformLookup lookup;
    lookup.createParameters({top.get(), bottom.get()}, false);
    setOptions(lookup, {{"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2}});
    QList<Parameter *> options = lookup.options();
    // Index 7 holds only while the option order checked in identityAndParameters() does; the name
    // check on the next line catches a shift.
    std::unique_ptr<Parameter> removed(options.takeAt(7));
    QCOMPARE(removed->name(), QStringLiteral("Bottom_Values_Used"));
    lookup.setOptions(options);
    bool error = false;
    // Key a is on both sides, yet without this option the row is counted neither as matched nor as
    // unmatched: the new column is named and left empty.
    QCOMPARE(linesOf(lookup.execute({top.get(), bottom.get()}, error)), QStringList({"#k|Lookup v", "a|"}));
    QCOMPARE(lookup.resultText(), QStringLiteral("0 matched, 0 unmatched"));
}

void TestTransformLookup::movingInputsSwapsKeys()
{
    const auto upper = sourceFromLines({"#a|k", "1|x"}, 1);
    const auto lower = sourceFromLines({"#k|v", "x|2"}, 2);
    TransformLookup lookup;
    lookup.createParameters({upper.get(), lower.get()}, false);
    setOptions(lookup, {{"Top_Lookup_Column", 2}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2}});
    // The inputs already come in this order, so nothing changes and the answer is false.
    QVERIFY(!lookup.orderInputs({upper.get(), lower.get()}));
    // With the order reversed each key keeps its column but changes side: the top key becomes
    // column 1 of source 2 and the bottom key column 2 of source 1.
    QVERIFY(lookup.orderInputs({lower.get(), upper.get()}));
    const Parameter *topKey = lookup.optionByName("Top_Lookup_Column");
    const Parameter *bottomKey = lookup.optionByName("Bottom_Lookup_Column");
    const Parameter *value = lookup.optionByName("Bottom_Value_Column");
    QCOMPARE(topKey->source(), lower.get());
    QCOMPARE(topKey->columnId(), ColumnId(2, 1));
    QCOMPARE(bottomKey->source(), upper.get());
    QCOMPARE(bottomKey->columnId(), ColumnId(1, 2));
    QCOMPARE(value->source(), upper.get());
    // The value column lay in source 2, which is now the top, so the choice is emptied while the
    // parameter moves to the new bottom source.
    QVERIFY(value->value().isNull());
    QVERIFY(!lookup.orderInputs({lower.get(), upper.get()}));

    // New connections bind by order; a one-column source chooses its column.
    const auto single = sourceFromLines({"#only", "x"}, 3);
    // The parameter pointers fetched above are used again after this call, so inputsChanged() has
    // to update the parameters in place and not replace them.
    lookup.inputsChanged({upper.get(), single.get()}, true);
    QCOMPARE(topKey->source(), upper.get());
    QCOMPARE(bottomKey->source(), single.get());
    QCOMPARE(value->source(), single.get());
    QCOMPARE(value->toColumnIndex(), 1);
}

void TestTransformLookup::newItemColumns_data()
{
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");

    // Nothing here resembles the top ids 1 to 3, so the two columns are taken in order: the first
    // as key, the second as value.
    QTest::newRow("no key suggested") << QStringList{"#p|q", "7|8"} << 1 << 2;
    // The id column shares its name and values with the top column, so it becomes the key and the
    // other column the value.
    QTest::newRow("second column suggested") << QStringList{"#v|id", "x|1", "y|2", "z|3"} << 2 << 1;
    // 0 stands for no choice, as columns count from 1.
    QTest::newRow("three columns: nothing") << QStringList{"#p|q|r", "7|8|9"} << 0 << 0;
}

void TestTransformLookup::newItemColumns()
{
    QFETCH(QStringList, bottom);
    QFETCH(int, key);
    QFETCH(int, value);
    const auto top = sourceFromLines({"#id", "1", "2", "3"}, 1);
    const auto bottomSource = sourceFromLines(bottom, 2);
    TransformLookup lookup;
    // True asks for the suggestions of a new item; with false, as in oneInputOrNoColumns(), a
    // two-column bottom is left without a value column.
    lookup.createParameters({top.get(), bottomSource.get()}, true);
    QCOMPARE(lookup.optionByName("Bottom_Lookup_Column")->toColumnIndex(), key);
    QCOMPARE(lookup.optionByName("Bottom_Value_Column")->toColumnIndex(), value);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformLookup)
#include "tst_transformlookup.moc"
