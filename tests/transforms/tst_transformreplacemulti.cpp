/*
 * Checks how a list of replace terms rewrites the cells of chosen columns. A term holds a kind
 * number, the text to find and the text to put in, and terms act in list order on the value left
 * by the term before. Kind 1 differs, since it compares the cell as it was before the list
 * started. execute() runs the rows of execute_data() through runFormat() and compares output,
 * result text, warnings and the state of the input, while invalidPattern() covers a term that
 * cannot be used.
 */
#include "formatruns.h"
#include "transforms/format/transformreplacemulti.h"

#include <QtTest>

class TestTransformReplaceMulti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void invalidPattern();
    void options();
};

namespace {

// Packs the terms into a QVariant because that is the type of the "replace" test column and of the
// option value handed to runFormat().
QVariant terms(const QList<ReplaceTerm> &list)
{
    return replaceTermsToVariant(list);
}

} // namespace

void TestTransformReplaceMulti::initTestCase()
{
    // Runs once before the other test functions and fixes the default locale, so text formatted by
    // locale does not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformReplaceMulti::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QVariant>("replace");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    QTest::newRow("default term") << columnA({"a"}) << QList<int>{1} << terms(defaultReplaceTerms())
                                  << true << columnA({"a"}) << "No changes";
    // With case ignored the capital A is hit as well, so all three occurrences become b. In the
    // next row the capital stays and two are replaced.
    QTest::newRow("text, case-insensitive") << columnA({"Aardvark"}) << QList<int>{1}
                                            << terms({{0, "a", "b"}}) << false
                                            << columnA({"bbrdvbrk"}) << "1 changed, 0 unchanged";
    QTest::newRow("text, case-sensitive") << columnA({"Aardvark"}) << QList<int>{1}
                                          << terms({{0, "a", "b"}}) << true
                                          << columnA({"Abrdvbrk"}) << "1 changed, 0 unchanged";
    // Kind 1 needs the whole cell to match: "abcd" contains the text but is left alone, and "ABC"
    // fails on case.
    QTest::newRow("exact text") << columnA({"abc", "abcd", "ABC"}) << QList<int>{1}
                                << terms({{1, "abc", "x"}}) << true
                                << columnA({"x", "abcd", "ABC"}) << "1 changed, 2 unchanged";
    QTest::newRow("exact text, case-insensitive") << columnA({"ABC"}) << QList<int>{1}
                                                  << terms({{1, "abc", "x"}}) << false
                                                  << columnA({"x"}) << "1 changed, 0 unchanged";
    // The first term turns "abc" into "bbc", yet the second still matches because it looks at the
    // original "abc". Testing the working value would leave "bbc" here.
    QTest::newRow("exact text tests the cell before its terms")
        << columnA({"abc"}) << QList<int>{1} << terms({{0, "a", "b"}, {1, "abc", "X"}}) << true
        << columnA({"X"}) << "1 changed, 0 unchanged";
    // Kind 3 does look at the working value: the first term empties the cell, and the second then
    // finds it empty and fills in "none".
    QTest::newRow("empty tests the working value")
        << columnA({"a"}) << QList<int>{1} << terms({{0, "a", ""}, {3, "", "none"}}) << true
        << columnA({"none"}) << "1 changed, 0 unchanged";
    // Digits are replaced one by one, not as a run, so "22" becomes "##".
    QTest::newRow("digits") << columnA({"a1b22"}) << QList<int>{1} << terms({{5, "", "#"}}) << true
                            << columnA({"a#b##"}) << "1 changed, 0 unchanged";
    QTest::newRow("digits removed") << columnA({"a1b22"}) << QList<int>{1} << terms({{5, "", ""}})
                                    << true << columnA({"ab"}) << "1 changed, 0 unchanged";
    // Both letters are replaced once, giving "xy" twice. Scanning the inserted text again would
    // find more letters in it and the value would keep growing.
    QTest::newRow("the with text is not examined") << columnA({"ab"}) << QList<int>{1}
                                                   << terms({{4, "", "xy"}}) << true
                                                   << columnA({"xyxy"})
                                                   << "1 changed, 0 unchanged";
    // The dash U+2013 is removed but é is kept, so kind 10 does not take out every character
    // beyond ASCII.
    QTest::newRow("non-ASCII") << columnA({"café", "a\u2013b"}) << QList<int>{1}
                               << terms({{10, "", ""}}) << true << columnA({"café", "ab"})
                               << "1 changed, 1 unchanged";
    // Kind 6 drops the comma, 9 turns $ and € into C, 7 turns + into S and 8 turns the three
    // spaces into underscores. The order matters: an underscore is itself punctuation, so running
    // kind 6 last would remove what kind 8 put in.
    QTest::newRow("punctuation, symbols, whitespace, currency")
        << columnA({"a, b+c $5 €"}) << QList<int>{1}
        << terms({{6, "", ""}, {9, "", "C"}, {7, "", "S"}, {8, "", "_"}}) << true
        << columnA({"a_bSc_C5_C"}) << "1 changed, 0 unchanged";
    // \1 holds "12" and \2 holds "34", so the with text swaps them around the hyphen.
    QTest::newRow("regex groups") << columnA({"12-34"}) << QList<int>{1}
                                  << terms({{2, "(\\d+)-(\\d+)", "\\2-\\1"}}) << true
                                  << columnA({"34-12"}) << "1 changed, 0 unchanged";
    QTest::newRow("regex, case-insensitive") << columnA({"ABC"}) << QList<int>{1}
                                             << terms({{2, "b", "x"}}) << false
                                             << columnA({"AxC"}) << "1 changed, 0 unchanged";
    // The variable is resolved for each row from that row's Code cell: the first row looks for b
    // and gives "a-c", the second looks for c and gives "ab-".
    QTest::newRow("variable as the replace text")
        << QStringList{"#Text|Code", "abc|b", "abc|c"} << QList<int>{1}
        << terms({{0, "$(Code)", "-"}}) << true << QStringList{"#Text|Code", "a-c|b", "ab-|c"}
        << "2 changed, 0 unchanged";
    // An empty cell leaves the term nothing to look for.
    QTest::newRow("variable naming an empty cell")
        << QStringList{"#Text|Code", "abc|"} << QList<int>{1} << terms({{0, "$(Code)", "-"}})
        << true << QStringList{"#Text|Code", "abc|"} << "No changes";
    // A text term with nothing to find must not insert its text anywhere, so no x appears. The
    // empty cell is then filled by the kind 3 term, and "a" counts as unchanged.
    QTest::newRow("empty replace text skips text terms")
        << columnA({"", "a"}) << QList<int>{1} << terms({{0, "", "x"}, {3, "", "e"}}) << true
        << columnA({"e", "a"}) << "1 changed, 1 unchanged";
    // The counts are cells of the chosen columns, not rows: 2 columns times 10 rows is 20, of
    // which 3 change and 17 do not. The header is not counted.
    QTest::newRow("two columns, ten rows")
        << QStringList{"#A|B", "a|x", "x|x", "x|a", "x|x", "x|x", "x|x", "x|x", "x|x", "x|x",
                       "x|a"}
        << QList<int>{1, 2} << terms({{0, "a", "b"}}) << true
        << QStringList{"#A|B", "b|x", "x|x", "x|b", "x|x", "x|x", "x|x", "x|x", "x|x", "x|x",
                       "x|b"}
        << "3 changed, 17 unchanged";
}

void TestTransformReplaceMulti::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QList<int>, columns);
    QFETCH(QVariant, replace);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformReplaceMulti transform;
    const FormatRun run = runFormat(transform, input, columns,
                                    {{"Replace", replace}, {"Case_Sensitive", caseSensitive}});
    QCOMPARE(run.output, expected);
    QCOMPARE(run.result, result);
    // Holds for all rows of the data table, so a case that is meant to warn needs a function of
    // its own, as invalidPattern() has.
    QVERIFY(run.warnings.isEmpty());
    QVERIFY(run.inputKept);
}

void TestTransformReplaceMulti::invalidPattern()
{
    // The term changes nothing; the others still act and the item says why.
    TransformReplaceMulti transform;
    // The unusable term stands first on purpose of the check: the "a" to "A" term behind it must
    // still run.
    const FormatRun run = runFormat(transform, columnA({"a(b"}), {1},
                                    {{"Replace", terms({{2, "(", "x"}, {0, "a", "A"}})}});
    QCOMPARE(run.output, columnA({"A(b"}));
    QCOMPARE(run.result, QStringLiteral("1 changed, 0 unchanged"));
    QCOMPARE(run.warnings.size(), 1);
    // Compares just the start of the message, so the wording after it is free to change.
    QVERIFY(run.warnings.first().startsWith(QLatin1String("'(' is not a valid regular expression")));
}

void TestTransformReplaceMulti::options()
{
    TransformReplaceMulti transform;
    transform.createParameters({}, true);
    const Parameter *replace = transform.optionByName("Replace");
    QCOMPARE(replace->kind(), ParameterKind::ReplaceTerms);
    QCOMPARE(replace->toReplaceTerms(), defaultReplaceTerms());
    // A new item has to start from the default terms rather than from those last used.
    QVERIFY(!replace->remembersDefault());
    QCOMPARE(replace->toolTip(), QStringLiteral("Replace terms."));
    QVERIFY(transform.optionByName("Case_Sensitive")->toBool());
    QVERIFY(transform.parameterStates().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformReplaceMulti)
#include "tst_transformreplacemulti.moc"
