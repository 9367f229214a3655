/*
 * Checks which dataset rows a set of filter conditions lets through, which columns it depends on,
 * and how it is stored in a QVariant. The data-driven tests build FilterTerms with makeTerms() or
 * the default constructor and put the expected outcome beside them. matchRow() applies them to the
 * four rows of sampleDataset(), so the expected row numbers rest on its cells, and changing one
 * there can change many results. Plain and cached matching must agree.
 */
#include <QtTest>

#include "core/cellcomparison.h"
#include "core/columnvariables.h"
#include "core/dataset.h"
#include "transform/filterterms.h"

Q_DECLARE_METATYPE(FilterTerms)

namespace {

Dataset sampleDataset()
{
    Dataset dataset;
    dataset.setColumnCount(3);
    dataset.setHeader({"Name", "Cost", "Price"});
    // The id constants below depend on this 4: the columns get the ids (4, 1) to (4, 3), counted
    // from 1, while column indexes count from 0.
    dataset.assignColumnIds(4);
    // Cells chosen for edge cases: row 2 has an empty cost, row 0 alone costs more than its price,
    // and row 3 holds 12 and 12.0, which differ as text but not as numbers.
    const QList<QStringList> rows{{"apple", "10", "9"},
                                  {"banana", "5", "7"},
                                  {"cherry", "", "3"},
                                  {"date x", "12", "12.0"}};
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    return dataset;
}

const ColumnId name(4, 1);
const ColumnId cost(4, 2);
const ColumnId price(4, 3);
const ColumnId missing(9, 1);

FilterTerms makeTerms(bool keep, bool matchAny, const QList<Condition> &terms)
{
    FilterTerms result;
    result.keep = keep;
    result.matchAny = matchAny;
    result.terms = terms;
    return result;
}

} // namespace

class TestFilterTerms : public QObject
{
    Q_OBJECT

private slots:
    void defaultAndCleared();
    void isDefault_data();
    void isDefault();
    void matchRow_data();
    void matchRow();
    void columnIndexes();
    void variantRoundTrip();
    void variantRead_data();
    void variantRead();
};

void TestFilterTerms::defaultAndCleared()
{
    const FilterTerms terms;
    QVERIFY(terms.keep);
    QVERIFY(terms.matchAny);
    QCOMPARE(terms.terms, QList<Condition>{Condition(ColumnId(), 0, QString())});

    // Each member starts away from its expected value, so clear() has to reset all three. It
    // leaves no term, whereas new terms hold one blank condition.
    FilterTerms cleared = makeTerms(false, false, {Condition(cost, 4, "1")});
    cleared.clear();
    QVERIFY(cleared.keep);
    QVERIFY(cleared.matchAny);
    QVERIFY(cleared.terms.isEmpty());
}

void TestFilterTerms::isDefault_data()
{
    QTest::addColumn<FilterTerms>("terms");
    QTest::addColumn<bool>("expected");

    // The baseline. The rows down to the two-term one each differ from it in a single respect, so
    // a failure points at the part that was overlooked.
    QTest::newRow("new") << FilterTerms() << true;
    QTest::newRow("remove") << makeTerms(false, true, {Condition()}) << false;
    QTest::newRow("match all") << makeTerms(true, false, {Condition()}) << false;
    QTest::newRow("operator") << makeTerms(true, true, {Condition(ColumnId(), 1, "")}) << false;
    QTest::newRow("value") << makeTerms(true, true, {Condition(ColumnId(), 0, "x")}) << false;
    QTest::newRow("column") << makeTerms(true, true, {Condition(cost, 0, "")}) << false;
    QTest::newRow("two terms") << makeTerms(true, true, {Condition(), Condition()}) << false;
    FilterTerms cleared;
    cleared.clear();
    QTest::newRow("cleared") << cleared << false;
}

void TestFilterTerms::isDefault()
{
    QFETCH(FilterTerms, terms);
    QFETCH(bool, expected);
    QCOMPARE(terms.isDefault(), expected);
}

void TestFilterTerms::matchRow_data()
{
    QTest::addColumn<FilterTerms>("terms");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("passing");

    // Holds for rows 0 and 3, with costs 10 and 12. As text "10" would sort before "6", so the
    // comparison has to be numeric. The empty cost doesn't match.
    const Condition costAbove6(cost, 4, "6");
    const Condition nameHasA(name, 0, "a");
    const QList<int> all{0, 1, 2, 3};

    QTest::newRow("new terms pass everything") << FilterTerms() << true << all;
    QTest::newRow("keep one term") << makeTerms(true, true, {costAbove6}) << true << QList<int>{0, 3};
    QTest::newRow("remove one term") << makeTerms(false, true, {costAbove6}) << true << QList<int>{1, 2};
    QTest::newRow("keep any") << makeTerms(true, true, {costAbove6, Condition(name, 2, "b")}) << true
                              << QList<int>{0, 1, 3};
    QTest::newRow("keep all") << makeTerms(true, false, {costAbove6, nameHasA}) << true
                              << QList<int>{0, 3};
    QTest::newRow("remove all") << makeTerms(false, false, {costAbove6, nameHasA}) << true
                                << QList<int>{1, 2};
    QTest::newRow("remove any") << makeTerms(false, true, {costAbove6, Condition(name, 2, "b")})
                                << true << QList<int>{2};
    QTest::newRow("only B holds, any") << makeTerms(true, true, {Condition(name, 1, "zzz"), Condition(name, 1, "cherry")})
                                       << true << QList<int>{2};
    QTest::newRow("only B holds, all") << makeTerms(true, false, {Condition(name, 1, "zzz"), Condition(name, 1, "cherry")})
                                       << true << QList<int>{};
    // An empty value makes terms with these operators inactive. When no active term is left, rows
    // pass even though keep is false.
    QTest::newRow("inactive terms, remove")
        << makeTerms(false, false, {Condition(name, 0, ""), Condition(cost, 4, ""), Condition(price, 2, "")})
        << true << all;
    QTest::newRow("inactive term ignored")
        << makeTerms(true, false, {Condition(name, 3, ""), costAbove6}) << true << QList<int>{0, 3};
    // Operator 1 stays active with an empty value, unlike 0, 2, 3 and 4 in the cases above.
    QTest::newRow("equal to nothing finds empty cells")
        << makeTerms(true, true, {Condition(cost, 1, "")}) << true << QList<int>{2};
    QTest::newRow("any column is empty")
        << makeTerms(true, true, {Condition(ColumnId(), 19, "")}) << true << QList<int>{2};
    QTest::newRow("any column contains x")
        << makeTerms(true, true, {Condition(ColumnId(), 0, "x")}) << true << QList<int>{3};
    // A term on an absent column counts as not matching, which differs from being ignored: under
    // all it blocks the rows the name term accepts, and with removal nothing is removed.
    QTest::newRow("missing column, all") << makeTerms(true, false, {Condition(missing, 20, ""), nameHasA})
                                         << true << QList<int>{};
    QTest::newRow("missing column, remove") << makeTerms(false, true, {Condition(missing, 20, "")})
                                            << true << all;
    QTest::newRow("cost above own price")
        << makeTerms(true, true, {Condition(cost, 4, "$(Price)")}) << true << QList<int>{0};
    // A reference can also give the column number, counted from 1, so $(3) is Price. Row 3 matches
    // because 12 equals 12.0 as a number.
    QTest::newRow("cost equal to own price")
        << makeTerms(true, true, {Condition(cost, 1, "$(3)")}) << true << QList<int>{3};
    QTest::newRow("case-sensitive") << makeTerms(true, true, {Condition(name, 2, "APP")}) << true
                                    << QList<int>{};
    QTest::newRow("ignoring case") << makeTerms(true, true, {Condition(name, 2, "APP")}) << false
                                   << QList<int>{0};
    QTest::newRow("regex, remove") << makeTerms(false, true, {Condition(name, 8, "an+a$")}) << true
                                   << QList<int>{0, 2, 3};
    QTest::newRow("fuzzy") << makeTerms(true, true, {Condition(name, 16, "bananna")}) << true
                           << QList<int>{1};
}

void TestFilterTerms::matchRow()
{
    QFETCH(FilterTerms, terms);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, passing);

    const Dataset dataset = sampleDataset();
    const ColumnVariables variables(dataset.columnVariableHash());
    QList<int> plain;
    QList<int> cached;
    // The caches outlast a single call, so they are emptied first to keep out results of earlier
    // cases, and again below to leave none behind.
    clearComparisonCaches();
    for (int row = 0; row < dataset.rowCount(); ++row) {
        if (terms.matchRow(dataset, variables, row, {}, caseSensitive))
            plain.append(row);
        if (terms.matchRowCached(dataset, variables, row, {}, caseSensitive))
            cached.append(row);
    }
    clearComparisonCaches();
    QCOMPARE(plain, passing);
    QCOMPARE(cached, passing);
}

void TestFilterTerms::columnIndexes()
{
    const Dataset dataset = sampleDataset();
    // Price is at index 2. Its term is inactive for matching but still counts here, while the
    // missing column is left out.
    QCOMPARE(makeTerms(true, true, {Condition(price, 0, ""), Condition(missing, 1, "x")})
                 .columnIndexes(dataset),
             QSet<int>{2});
    // A null column can match in any cell, so it stands for all indexes. The extra parentheses
    // stop the commas in the braces from splitting the macro's arguments.
    QCOMPARE(FilterTerms().columnIndexes(dataset), (QSet<int>{0, 1, 2}));
    FilterTerms none;
    none.clear();
    QVERIFY(none.columnIndexes(dataset).isEmpty());
}

void TestFilterTerms::variantRoundTrip()
{
    // Covers a column reference, a null column, and a value with a control character, a caret and
    // a percent sequence, none of which may be taken for a separator or an escape.
    const FilterTerms terms = makeTerms(false, true, {Condition(cost, 4, "$(Price)"),
                                                      Condition(ColumnId(), 19, ""),
                                                      Condition(name, 8, "a\x1f^b %2A")});
    const QVariant stored = filterTermsToVariant(terms);
    QCOMPARE(filterTermsFromVariant(stored), terms);

    const QVariantList list = stored.toList();
    // Two flags, keep before matchAny, followed by three terms, each of them a list of column,
    // operator and value.
    QCOMPARE(list.size(), 5);
    QCOMPARE(list.at(0), QVariant(false));
    QCOMPARE(list.at(1), QVariant(true));
    QCOMPARE(list.at(2).toList(), (QVariantList{cost.toVariant(), 4, QString("$(Price)")}));

    QCOMPARE(filterTermsFromVariant(filterTermsToVariant(FilterTerms())), FilterTerms());
    FilterTerms cleared;
    cleared.clear();
    QCOMPARE(filterTermsFromVariant(filterTermsToVariant(cleared)), cleared);
}

void TestFilterTerms::variantRead_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("matchAny");
    QTest::addColumn<int>("termCount");

    const QVariant term(QVariantList{name.toVariant(), 1, "x"});
    // Absent flags read as true, but no blank term is filled in, so an invalid variant gives the
    // cleared state, not the default one.
    QTest::newRow("nothing") << QVariant() << true << true << 0;
    QTest::newRow("[true]") << QVariant(QVariantList{true}) << true << true << 0;
    QTest::newRow("[false, true]") << QVariant(QVariantList{false, true}) << false << true << 0;
    QTest::newRow("[true, false, term]") << QVariant(QVariantList{true, false, term}) << true << false << 1;
    // A term needs three parts. The two-part list and the plain string are dropped, and reading
    // goes on to the complete term.
    QTest::newRow("short entries skipped")
        << QVariant(QVariantList{false, false, QVariant(QVariantList{name.toVariant(), 1}), "x", term})
        << false << false << 1;
    QTest::newRow("null column as [-1, 0]")
        << QVariant(QVariantList{true, true, QVariant(QVariantList{QVariant(QVariantList{-1, 0}), 0, ""})})
        << true << true << 1;
}

void TestFilterTerms::variantRead()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, keep);
    QFETCH(bool, matchAny);
    QFETCH(int, termCount);

    const FilterTerms terms = filterTermsFromVariant(stored);
    QCOMPARE(terms.keep, keep);
    QCOMPARE(terms.matchAny, matchAny);
    QCOMPARE(terms.terms.size(), termCount);
    // Reached by the [-1, 0] case, since the other single-term cases use the name column. The
    // stored pair must come back as a null id.
    if (termCount == 1 && terms.terms.first().column.isNull())
        QVERIFY(terms.terms.first() == Condition());
}

DARTFOLD_TEST_MAIN(TestFilterTerms)
#include "tst_filterterms.moc"
