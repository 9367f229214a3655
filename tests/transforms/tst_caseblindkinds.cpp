// Every kind that can ignore case, on Greek words whose capital sigma, small
// sigma and final sigma are one letter: ΟΔΟΣ, οδοσ and οδος meet, as do
// ΑΡΙΘΜΟΣ and αριθμος, ΠΟΣΟΣ and Ποσος, for values, column names and fuzzy
// scores alike. ß stays apart from SS, and a composed é from e with a
// combining acute.
#include "core/enums.h"
#include "core/verifyrule.h"
#include "core/verifyrulekinds.h"
#include "core/verifyrules.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transform/columnoption.h"
#include "transform/filterterms.h"
#include "transform/replaceterm.h"
#include "transform/splitrowssettings.h"
#include "transforms/analysis/transformcluster.h"
#include "transforms/analysis/transformcount.h"
#include "transforms/analysis/transformdiff.h"
#include "transforms/analysis/transformngram.h"
#include "transforms/column/transformcompare.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformreplacemulti.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformlookup.h"
#include "transforms/merge/transformstack.h"
#include "transforms/merge/transformsubtract.h"
#include "transforms/other/transformverify.h"
#include "transforms/row/transformconcatrows.h"
#include "transforms/row/transformdedupe.h"
#include "transforms/row/transformfilter.h"
#include "transforms/row/transformsplitrows.h"
#include "transforms/row/transformunique.h"

#include <QtTest>

#include <functional>
#include <memory>

// One data-driven test serves the whole list: a data row gives the kind's name, its inputs as text
// lines, its options and the expected output lines. A further kind needs a row in
// ignoringCase_data() and a factory in makeKind().
class TestCaseBlindKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ignoringCase_data();
    void ignoringCase();
};

namespace {

// Column c of the top input is (1, c), of the bottom input (2, c).
ColumnId topColumn(int number)
{
    // The 1 has to equal the number that ignoringCase() passes to sourceFromLines() for the top
    // input. Conditions, rules and aggregates built on another number would refer to a column that
    // the input doesn't have.
    return ColumnId(1, uint(number));
}

// Wraps one condition on the first top column in the variant form that the Columns option takes.
QVariant filterOn(int op, const QString &value)
{
    FilterTerms terms;
    terms.clear();
    // With a single condition, matching any or all terms comes to the same; the value is set so
    // that the rows don't depend on a default.
    terms.matchAny = false;
    terms.terms.append(Condition(topColumn(1), op, value));
    return filterTermsToVariant(terms);
}

QVariant repeatedNames()
{
    SplitRowsSettings settings;
    settings.mode = SplitRowsSettings::RepeatedColumnNames;
    return splitRowsSettingsToVariant(settings);
}

// Keeps the rows that fail the rule with a warning.
QVariantMap verifyOptions(int rule)
{
    VerifyRules rules;
    rules.setColumnType(topColumn(1), int(VerifyColumnType::Text));
    rules.setColumnRule(topColumn(1), rule, QVariant(), int(VerifyRuleSeverity::Warning), true);
    // Of the four result flags just No_Warning is true, and it has to agree with the Warning
    // severity given to the rule above. With another severity the failing rows would fall under a
    // flag that is false here.
    return {{"Rules", verifyRulesToVariant(rules)}, {"Keep_Remove_rows", "Keep rows with:"}, {"No_Fail", false},
            {"No_Info", false},  {"No_Error", false},  {"No_Warning", true},  {"Case_Sensitive", false}};
}

// Makes a new transform on each call, so no parameters or results carry over from one data row to
// the next. The caller owns it.
std::unique_ptr<Transform> makeKind(const QString &name)
{
    static const QMap<QString, std::function<Transform *()>> kinds{
        {"Join", [] { return new TransformJoin; }},
        {"Lookup", [] { return new TransformLookup; }},
        {"Intersect", [] { return new TransformIntersect; }},
        {"Subtract", [] { return new TransformSubtract; }},
        {"Stack", [] { return new TransformStack; }},
        {"Dedupe", [] { return new TransformDedupe; }},
        {"Unique", [] { return new TransformUnique; }},
        {"Filter", [] { return new TransformFilter; }},
        {"Concat Rows", [] { return new TransformConcatRows; }},
        {"Split Rows", [] { return new TransformSplitRows; }},
        {"Count", [] { return new TransformCount; }},
        {"Cluster", [] { return new TransformCluster; }},
        {"Ngram", [] { return new TransformNgram; }},
        {"Difference", [] { return new TransformDiff; }},
        {"Verify", [] { return new TransformVerify; }},
        {"Replace Multi", [] { return new TransformReplaceMulti; }},
        {"Compare Cols", [] { return new TransformCompare; }},
        {"Case", [] { return new TransformCase; }},
    };
    // An unknown name yields an empty std::function, and calling that throws
    // std::bad_function_call. The kind column of the data must therefore match a key exactly, as
    // in "Concat Rows" with its space.
    return std::unique_ptr<Transform>(kinds.value(name)());
}

// The values, numbered: three spellings of one word, two of two more, then
// pairs that stay apart.
const QStringList values{"#v|n",     "ΟΔΟΣ|1", "οδοσ|2", "οδος|3", "ΑΡΙΘΜΟΣ|4", "αριθμος|5",
                         "ΠΟΣΟΣ|6",  "Ποσος|7", "ß|8",   "SS|9",   "e\u0301|10", "\u00e9|11"};
// Each word has one spelling here, so the other top spellings can match by folding alone: ΟΔΟΣ and
// οδοσ both have to reach "οδος|street". No key matches ß or the e with a combining accent, so
// rows 8 and 10 must stay without a partner.
const QStringList bottomKeys{"#k|w", "οδος|street", "ΑΡΙΘΜΟΣ|number", "ποσοσ|amount", "ss|double s",
                             "\u00c9|e acute"};

} // namespace

void TestCaseBlindKinds::initTestCase()
{
    // Fixes the default locale, so that reading and writing numbers, as in the sums of Unique,
    // gives the same text on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestCaseBlindKinds::ignoringCase_data()
{
    // The names must match the QFETCH calls in ignoringCase(), and the rows below must stream
    // their values in this order and with these types.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");

    // Shared by Join, Intersect and Subtract, which take the same key options; their three results
    // can thus be checked against each other.
    const QVariantMap keys{{"Column_1", 1}, {"Column_2", 1}, {"Case_Sensitive", false}};
    // A match keeps the top row's own spelling and adds w from the bottom, without a second key
    // column. Rows 8 and 10 find no key and drop out.
    QTest::newRow("Join") << "Join" << values << bottomKeys << keys
                          << QStringList{"#v|n|w",          "ΟΔΟΣ|1|street",    "οδοσ|2|street",
                                         "οδος|3|street",   "ΑΡΙΘΜΟΣ|4|number", "αριθμος|5|number",
                                         "ΠΟΣΟΣ|6|amount",  "Ποσος|7|amount",   "SS|9|double s",
                                         "\u00e9|11|e acute"};
    // The same nine rows as Join, but without the bottom's w column.
    QTest::newRow("Intersect") << "Intersect" << values << bottomKeys << keys
                               << QStringList{"#v|n",      "ΟΔΟΣ|1",  "οδοσ|2",  "οδος|3", "ΑΡΙΘΜΟΣ|4",
                                              "αριθμος|5", "ΠΟΣΟΣ|6", "Ποσος|7", "SS|9",   "\u00e9|11"};
    // The complement of Intersect: 9 rows there and 2 here make up the 11 of the input.
    QTest::newRow("Subtract") << "Subtract" << values << bottomKeys << keys
                              << QStringList{"#v|n", "ß|8", "e\u0301|10"};
    // Unlike Join, a lookup keeps the rows that find nothing, so ß and the combining é end in an
    // empty cell. Auto_New_Name is off so that the new column takes the name "w".
    QTest::newRow("Lookup")
        << "Lookup" << values << bottomKeys
        << QVariantMap{{"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2},
                       {"Case_Sensitive", false}, {"Auto_New_Name", false}, {"New_Name", "w"}}
        << QStringList{"#v|n|w",        "ΟΔΟΣ|1|street", "οδοσ|2|street", "οδος|3|street", "ΑΡΙΘΜΟΣ|4|number",
                       "αριθμος|5|number", "ΠΟΣΟΣ|6|amount", "Ποσος|7|amount", "ß|8|",          "SS|9|double s",
                       "e\u0301|10|",   "\u00e9|11|e acute"};
    // The fuzzy scores fold as the exact keys do: οδοσ is 100% of ΟΔΟΣ.
    QTest::newRow("Lookup, fuzzy")
        << "Lookup" << QStringList{"#v", "ΟΔΟΣ", "ΑΡΙΘΜΟ"} << QStringList{"#k|w", "οδος|street", "αριθμοσ|number"}
        << QVariantMap{{"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2},
                       {"Match_Type", "Fuzzy"}, {"Fuzziness", 80}, {"Case_Sensitive", false},
                       {"Auto_New_Name", false}, {"New_Name", "w"}}
        << QStringList{"#v|w", "ΟΔΟΣ|street", "ΑΡΙΘΜΟ|number"};
    // The bottom columns come in the other order, so 4|3 must turn into 3|4 under the top's
    // header. Stacking by position would give 4|3. No options are set, which makes this the
    // behaviour of the defaults.
    QTest::newRow("Stack by name") << "Stack" << QStringList{"#ΑΡΙΘΜΟΣ|ΠΟΣΟΣ", "1|2"}
                                   << QStringList{"#Ποσος|αριθμος", "4|3"} << QVariantMap()
                                   << QStringList{"#ΑΡΙΘΜΟΣ|ΠΟΣΟΣ", "1|2", "3|4"};
    // The first row of a group stays, with its spelling. The groups of 3, 2 and 2 rows shrink to
    // one each and four single rows remain, 7 of 11.
    QTest::newRow("Dedupe") << "Dedupe" << values << QStringList()
                            << QVariantMap{{"Columns", QVariantList{1}}, {"Case_Sensitive", false}}
                            << QStringList{"#v|n", "ΟΔΟΣ|1", "ΑΡΙΘΜΟΣ|4", "ΠΟΣΟΣ|6", "ß|8", "SS|9", "e\u0301|10",
                                           "\u00e9|11"};
    // The first two texts are equal once folded, so the second goes. The third differs from them
    // in one character of six, which is too much for a fuzziness of 90.
    QTest::newRow("Dedupe, fuzzy") << "Dedupe" << QStringList{"#v", "ΟΔΟΣ Α", "οδος α", "οδοσ β"} << QStringList()
                                   << QVariantMap{{"Columns", QVariantList{1}}, {"Case_Sensitive", false},
                                                  {"Match_Type", "Fuzzy"}, {"Fuzziness", 90}}
                                   << QStringList{"#v", "ΟΔΟΣ Α", "οδοσ β"};
    // Column 1 forms the groups and column 2 is added up within them.
    QList<ColumnOption> aggregates{ColumnOption(topColumn(1), int(Aggregate::KeepUnique)),
                                   ColumnOption(topColumn(2), int(Aggregate::Sum))};
    // The sums show which rows met: 1+2+3 is 6, 4+5 is 9 and 6+7 is 13. The text shown for a group
    // is its first spelling.
    QTest::newRow("Unique") << "Unique" << values << QStringList()
                            << QVariantMap{{"Column_Options", columnOptionsToVariant(aggregates)},
                                           {"Case_Sensitive", false}}
                            << QStringList{"#v|n", "ΟΔΟΣ|6", "ΑΡΙΘΜΟΣ|9", "ΠΟΣΟΣ|13", "ß|8", "SS|9", "e\u0301|10",
                                           "\u00e9|11"};
    // Larger counts come first. The four values counted once don't follow the input order but the
    // character codes of the text as shown: S, e, ß, é.
    QTest::newRow("Count") << "Count" << values << QStringList()
                           << QVariantMap{{"Column", 1}, {"Case_Sensitive", false}}
                           << QStringList{"#v|Count v", "ΟΔΟΣ|3", "ΑΡΙΘΜΟΣ|2", "ΠΟΣΟΣ|2", "SS|1",
                                          "e\u0301|1", "ß|1", "\u00e9|1"};
    // The terms are separated by line breaks. A matched row shows the term as typed in the list,
    // not its own spelling, with a closeness of 100; a row that no term reaches gets <None> and an
    // empty closeness.
    QTest::newRow("Cluster") << "Cluster" << values << QStringList()
                             << QVariantMap{{"Column", 1}, {"Clustering", "Manual"},
                                            {"Terms", "οδοσ\nΑριθμοσ\nποσος\nss"}, {"Fuzziness", 90},
                                            {"Case_Sensitive", false}}
                             << QStringList{"#v|n|Cluster|Closeness", "ΟΔΟΣ|1|οδοσ|100",   "οδοσ|2|οδοσ|100",
                                            "οδος|3|οδοσ|100",        "ΑΡΙΘΜΟΣ|4|Αριθμοσ|100", "αριθμος|5|Αριθμοσ|100",
                                            "ΠΟΣΟΣ|6|ποσος|100",      "Ποσος|7|ποσος|100",    "ß|8|<None>|",
                                            "SS|9|ss|100",            "e\u0301|10|<None>|",   "\u00e9|11|<None>|"};
    // With Min_N and Max_N both 1 the n-grams are single words. They are listed in folded form, so
    // even the final sigma of οδος appears as σ. The word οδοσ is found in three rows, once per
    // spelling.
    QTest::newRow("Ngram") << "Ngram" << QStringList{"#t", "ΟΔΟΣ ΑΡΙΘΜΟΣ", "οδοσ αριθμος", "οδος ß SS"}
                           << QStringList()
                           << QVariantMap{{"Column", 1}, {"Min_N", 1}, {"Max_N", 1}, {"Case_Sensitive", false}}
                           << QStringList{"#t Ngrams|Words|Rows", "οδοσ|1|3", "αριθμοσ|1|2", "ss|1|1", "ß|1|1"};
    // The keys meet; the Key column shows them as compared, and the cells
    // of the key column still differ as text.
    QTest::newRow("Difference")
        << "Difference" << QStringList{"#k|x", "ΟΔΟΣ|1", "ΑΡΙΘΜΟΣ|2"} << QStringList{"#k|x", "οδος|1", "αριθμος|3"}
        << QVariantMap{{"By", "Key columns"}, {"Top_Key_Column", 1}, {"Bottom_Key_Column", 1},
                       {"Case_Sensitive", false}}
        << QStringList{"#Change|Column|Top row|Bottom row|Top value|Bottom value|Key",
                       "Value change|1|1|1|ΟΔΟΣ|οδος|οδοσ", "Value change|1|2|2|ΑΡΙΘΜΟΣ|αριθμος|αριθμοσ",
                       "Value change|2|2|2|2|3|αριθμοσ"};
    // The first eight entries are the header and the seven rows whose text recurs in another
    // spelling. The other four values are unique, pass the rule and are left out.
    QTest::newRow("Verify, no duplicate values")
        << "Verify" << values << QStringList() << verifyOptions(int(VerifyColumnRuleKind::NoDuplicateTexts))
        << QStringList(values.mid(0, 8));
    // The condition is typed with a plain small sigma, which just row 2 has as written; rows 1 and
    // 3 need the folding.
    QTest::newRow("Filter, equal") << "Filter" << values << QStringList()
                                   << QVariantMap{{"Columns", filterOn(int(ComparisonOperator::EqualTo), "οδοσ")},
                                                  {"Case_Sensitive", false}}
                                   << QStringList{"#v|n", "ΟΔΟΣ|1", "οδοσ|2", "οδος|3"};
    // Gives the same rows as the equal filter: the three spellings score full marks and the other
    // words stay under 90%.
    QTest::newRow("Filter, fuzzy") << "Filter" << values << QStringList()
                                   << QVariantMap{{"Columns", filterOn(int(ComparisonOperator::FuzzyMatch90), "οδοσ")},
                                                  {"Case_Sensitive", false}}
                                   << QStringList{"#v|n", "ΟΔΟΣ|1", "οδοσ|2", "οδος|3"};
    // Rows of one key are laid side by side. The widest group has three rows of two cells, so the
    // result has six columns, and the group of two is filled up with two empty cells.
    QTest::newRow("Concat Rows") << "Concat Rows" << QStringList(values.mid(0, 6)) << QStringList()
                                 << QVariantMap{{"Mode", "By key"}, {"Key_Column", 1}, {"Case_Sensitive", false}}
                                 << QStringList{"#v|n|v|n|v|n", "ΟΔΟΣ|1|οδοσ|2|οδος|3", "ΑΡΙΘΜΟΣ|4|αριθμος|5||"};
    // Two pairs of names meet, ΟΔΟΣ with οδος and Age with AGE, so four columns fold into two and
    // the one row becomes two. The header keeps the first spelling of each pair.
    QTest::newRow("Split Rows by repeated names")
        << "Split Rows" << QStringList{"#ΟΔΟΣ|Age|οδος|AGE", "a|1|b|2"} << QStringList()
        << QVariantMap{{"Split_Rows", repeatedNames()}, {"Case_Sensitive", false}}
        << QStringList{"#ΟΔΟΣ|Age", "a|1", "b|2"};
    // Terms with 0 also match inside a value: the second one replaces both sigmas of Ποσος,
    // whichever form they have, and leaves the case of the other letters alone.
    QTest::newRow("Replace Multi") << "Replace Multi" << QStringList(values.mid(0, 8)) << QStringList()
                                   << QVariantMap{{"Columns", QVariantList{1}},
                                                  {"Replace", replaceTermsToVariant({{0, "οδοσ", "X"}, {0, "Σ", "s"}})},
                                                  {"Case_Sensitive", false}}
                                   << QStringList{"#v|n", "X|1", "X|2", "X|3", "ΑΡΙΘΜΟs|4", "αριθμοs|5",
                                                  "ΠΟsΟs|6", "Ποsοs|7"};
    // Picks the header, the three spellings of ΟΔΟΣ, ß and SS. The term ss must hit SS but not ß,
    // which it would if folding expanded ß to two letters.
    QTest::newRow("Replace Multi, exact") << "Replace Multi" << QStringList(values.mid(0, 4) + values.mid(8, 2)) << QStringList()
                                          << QVariantMap{{"Columns", QVariantList{1}},
                                                         {"Replace", replaceTermsToVariant({{1, "οδοσ", "X"},
                                                                                            {1, "ss", "Y"}})},
                                                         {"Case_Sensitive", false}}
                                          << QStringList{"#v|n", "X|1", "X|2", "X|3", "ß|8", "Y|9"};
    // Both sides of a row are folded before they are compared, so neither column has to hold the
    // small spelling. ß against SS has to give false.
    QTest::newRow("Compare Cols, equal")
        << "Compare Cols" << QStringList{"#a|b", "ΟΔΟΣ|οδος", "ΠΟΣΟΣ|Ποσος", "ß|SS"} << QStringList()
        << QVariantMap{{"Column1", 1}, {"Column2", 2}, {"Comparison", "=   Equal to"}, {"Case_Sensitive", false},
                       {"Auto_New_Name", false}, {"New_Name", "same"}}
        << QStringList{"#a|b|same", "ΟΔΟΣ|οδος|true", "ΠΟΣΟΣ|Ποσος|true", "ß|SS|false"};
    // ß and SS share no character once folded, so they fail the fuzzy comparison as well as the
    // exact one.
    QTest::newRow("Compare Cols, fuzzy")
        << "Compare Cols" << QStringList{"#a|b", "ΟΔΟΣ|οδος", "ΑΡΙΘΜΟΣ|αριθμοσ", "ß|SS"} << QStringList()
        << QVariantMap{{"Column1", 1}, {"Column2", 2}, {"Comparison", QString::fromUtf8("≈9  90% fuzzy match")},
                       {"Case_Sensitive", false}, {"Auto_New_Name", false}, {"New_Name", "close"}}
        << QStringList{"#a|b|close", "ΟΔΟΣ|οδος|true", "ΑΡΙΘΜΟΣ|αριθμοσ|true", "ß|SS|false"};
    // Here case is changed, not ignored. İ must become a plain i without a combining dot, and the
    // last Σ of ΟΔΟΣ a final ς, while in the other direction both sigmas of Ποσος become Σ.
    QTest::newRow("Case, inverted") << "Case" << QStringList{"#v", "İstanbul", "ΟΔΟΣ", "Ποσος"} << QStringList()
                                    << QVariantMap{{"Columns", QVariantList{1}}, {"Case", "Inverted case"}}
                                    << QStringList{"#v", "iSTANBUL", "οδος", "πΟΣΟΣ"};
}

void TestCaseBlindKinds::ignoringCase()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);

    const std::unique_ptr<FakeSource> topSource = sourceFromLines(top, 1);
    // An empty list stands for no second input at all, not for an empty table, so kinds that work
    // on one input are given exactly one.
    const std::unique_ptr<FakeSource> bottomSource = bottom.isEmpty() ? nullptr : sourceFromLines(bottom, 2);
    // The list holds bare pointers; the two unique_ptrs above own the sources and keep them alive
    // until the function ends.
    QList<SourceItem *> inputs{topSource.get()};
    if (bottomSource)
        inputs.append(bottomSource.get());
    const std::unique_ptr<Transform> transform = makeKind(kind);
    // The parameters have to exist before setOptions() can give them values. Passing false leaves
    // saved defaults out, so the result rests on the options of the row and the built-in defaults.
    transform->createParameters(inputs, false);
    setOptions(*transform, options);
    bool error = false;
    const Dataset output = transform->execute(inputs, error);
    QVERIFY(!error);
    // Compares the header and the rows as text, so row order and the spelling that was kept count
    // as well as which values met.
    QCOMPARE(linesOf(output), expected);
}

DARTFOLD_TEST_APPLESS_MAIN(TestCaseBlindKinds)
#include "tst_caseblindkinds.moc"
