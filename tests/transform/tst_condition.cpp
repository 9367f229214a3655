/*
 * Checks how a condition compares a cell with a value, and how conditions combine into clauses and
 * rules that can be stored in a QVariant. The tests climb in that order: first the plain evaluator
 * with operator numbers, then conditions that find their column and expand variables in their
 * value for a row, then clauses that join several of them. Plain and cached forms must agree, so
 * many checks run both. The comparison caches are shared between calls, and tests that depend on
 * them clear them.
 */
#include <QtTest>

#include "core/cellcomparison.h"
#include "core/columnvariables.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/condition.h"
#include "transform/ifrules.h"

namespace {

// Columns get the identities (1, 1), (1, 2), ... in header order.
Dataset makeDataset(const QStringList &header, const QList<QStringList> &rows)
{
    // The identities matter because conditions look up their column by id and not by position or
    // name; columnId(0) is what the tests pass to Condition.
    Dataset dataset;
    dataset.setColumnCount(header.size());
    dataset.setHeader(header);
    dataset.assignColumnIds(1);
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    return dataset;
}

// Returns the matching row indexes in ascending order, so results can be compared with a literal
// list.
QList<int> rowsWhere(const Dataset &dataset, const std::function<bool(DataIndex)> &test)
{
    QList<int> rows;
    for (int row = 0; row < dataset.rowCount(); ++row) {
        if (test(row))
            rows.append(row);
    }
    return rows;
}

} // namespace

class TestCondition : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void nullCellsAndEmptyValues();
    void operatorLists();

    void regexCompiledOncePerPattern();
    void regexCacheStaysBounded();

    void nullColumnTestsEveryColumn();
    void columnFoundByIdentity();
    void valueVariablesExpandPerRow();
    void dateFormatsByColumn();

    void clauseNeedsEveryCondition();
    void defaultRules();
    void conditionColumns();
    void ifRulesVariantRoundTrip();
    void ifRulesVariantRead_data();
    void ifRulesVariantRead();
};

void TestCondition::evaluate_data()
{
    // Raw operator numbers are used so that values outside the known range can be tested too. The
    // row names tell what each number does, such as 4 for greater, 5 for less and 8 for a regular
    // expression.
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cellFormat");
    QTest::addColumn<QString>("valueFormat");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("expected");

    const QString none;
    const QString iso = "yyyy-MM-dd";
    const QString us = "M/d/yyyy";
    QTest::newRow("numbers >") << 4 << "10" << "9" << none << none << true << true;
    // One side that is no number turns the whole comparison into text, where 1 sorts before 9, so
    // 10 is not above 9x.
    QTest::newRow("text > when one side is no number") << 4 << "10" << "9x" << none << none << true << false;
    QTest::newRow("iso dates >") << 4 << "2024-02-01" << "2024-01-31" << iso << iso << true << true;
    // ISO dates sort the same as text and as dates, so this row holds without a format.
    QTest::newRow("iso text >") << 4 << "2024-02-01" << "2024-01-31" << none << none << true << true;
    QTest::newRow("US dates >") << 4 << "1/2/2024" << "12/31/2023" << us << us << true << true;
    // As text, the second characters decide: the slash sorts before 2, so January 2024 comes out
    // below December 2023.
    QTest::newRow("US text >") << 4 << "1/2/2024" << "12/31/2023" << none << none << true << false;
    QTest::newRow("one format is no date reading") << 4 << "1/2/2024" << "12/31/2023" << us << none << true << false;
    QTest::newRow("dates in two formats equal") << 1 << "2024-01-05" << "1/5/2024" << iso << us << true << true;
    QTest::newRow("value no date: text") << 5 << "2024-01-05" << "abc" << iso << iso << true << true;
    QTest::newRow("numbers equal") << 1 << "1.50" << "1.5" << none << none << true << true;
    QTest::newRow("numbers not equal") << 10 << "10" << "10.0" << none << none << true << false;
    // A double holds about 15 digits: longer numbers compare as written.
    const QString id = "12345678901234567890";
    const QString nextId = "12345678901234567891";
    // Doubles of this size lie 2048 apart, so both ids would become the same double and compare
    // equal.
    QTest::newRow("20-digit ids one apart =") << 1 << id << nextId << none << none << true << false;
    QTest::newRow("20-digit ids one apart !=") << 10 << id << nextId << none << none << true << true;
    QTest::newRow("20-digit ids one apart <") << 5 << id << nextId << none << none << true << true;
    QTest::newRow("20-digit ids one apart >") << 4 << id << nextId << none << none << true << false;
    QTest::newRow("20-digit ids one apart >=") << 6 << nextId << id << none << none << true << true;
    QTest::newRow("20-digit ids one apart <=") << 7 << nextId << id << none << none << true << false;
    QTest::newRow("19-digit card numbers =") << 1 << "4111111111111111111" << "4111111111111111112"
                                             << none << none << true << false;
    // Above 2^53 doubles skip odd numbers, so the first value would round to 12345678901234568,
    // the same as the second.
    QTest::newRow("17-digit numbers <") << 5 << "12345678901234567" << "12345678901234568"
                                        << none << none << true << true;
    // The minus sign reverses the order: the number with the larger digits is the smaller one,
    // which comparing the digits alone would get wrong.
    QTest::newRow("negative ids <") << 5 << "-12345678901234567891" << "-" + id << none << none << true << true;
    QTest::newRow("long decimal >") << 4 << "0.10000000000000000001" << "0.1" << none << none << true << true;
    QTest::newRow("long decimal =") << 1 << "0.10000000000000000001" << "0.1" << none << none << true << false;
    QTest::newRow("ids with a currency sign") << 1 << "$" + id << nextId << none << none << true << false;
    QTest::newRow("one number with zeros") << 1 << id + ".000" << id << none << none << true << true;
    // Moving the point 19 places gives exactly the digits of the id, so a different spelling of
    // one number still compares equal.
    QTest::newRow("one number with an exponent") << 1 << "1.2345678901234567890E19" << id << none << none << true << true;
    // Below about 2.2e-308 a double keeps fewer digits.
    QTest::newRow("near zero =") << 1 << "1e-322" << "1.01e-322" << none << none << true << false;
    // Doubles here are about 4.94e-324 apart, and both values round to 20 such steps, so the
    // difference shows only in the written digits.
    QTest::newRow("near zero <") << 5 << "1e-322" << "1.01e-322" << none << none << true << true;
    QTest::newRow("one number near zero") << 1 << "1.0e-322" << "0.1e-321" << none << none << true << true;
    QTest::newRow("007 and 7") << 1 << "007" << "7" << none << none << true << true;
    QTest::newRow("1.0 and 1") << 1 << "1.0" << "1" << none << none << true << true;
    QTest::newRow("1e2 and 100") << 1 << "1e2" << "100" << none << none << true << true;
    // Read as numbers these would never be equal, since NaN differs even from itself; as text they
    // differ in case alone.
    QTest::newRow("nan is text") << 1 << "nan" << "NaN" << none << none << false << true;
    QTest::newRow(">= equal") << 6 << "5" << "5" << none << none << true << true;
    QTest::newRow("<= greater") << 7 << "5" << "4" << none << none << true << false;
    QTest::newRow("< text") << 5 << "b" << "a" << none << none << true << false;
    QTest::newRow("Equal case-sensitive") << 1 << "Apple" << "apple" << none << none << true << false;
    QTest::newRow("Equal ignoring case") << 1 << "Apple" << "apple" << none << none << false << true;
    QTest::newRow("contains") << 0 << "Hello" << "ELL" << none << none << false << true;
    QTest::newRow("contains case") << 0 << "Hello" << "ELL" << none << none << true << false;
    QTest::newRow("doesn't contain") << 9 << "abc" << "z" << none << none << true << true;
    QTest::newRow("starts") << 2 << "abc" << "ab" << none << none << true << true;
    QTest::newRow("doesn't start") << 11 << "abc" << "a" << none << none << true << false;
    QTest::newRow("ends") << 3 << "abc" << "BC" << none << none << false << true;
    QTest::newRow("doesn't end") << 12 << "abc" << "c" << none << none << true << false;
    QTest::newRow("regex anchored") << 8 << "abc" << "^b" << none << none << true << false;
    QTest::newRow("regex anywhere") << 8 << "abc" << "b" << none << none << true << true;
    QTest::newRow("regex invalid") << 8 << "abc" << "(" << none << none << true << false;
    // An invalid pattern matches nothing, so the plain operator fails and its negation holds.
    QTest::newRow("not regex invalid") << 13 << "abc" << "(" << none << none << true << true;
    QTest::newRow("regex case") << 8 << "abc" << "B" << none << none << true << false;
    QTest::newRow("regex ignoring case") << 8 << "abc" << "B" << none << none << false << true;
    QTest::newRow("not regex") << 13 << "abc" << "^a" << none << none << true << false;
    // The pairs sit close to the limits: one edit in ten characters passes at 90, two fail at 90
    // but pass at 80, and further down two in four pass at 50.
    QTest::newRow("fuzzy 90") << 14 << "Jon Smith" << "John Smith" << none << none << true << true;
    QTest::newRow("fuzzy 80") << 15 << "Jon Smith" << "John Smith" << none << none << true << true;
    QTest::newRow("fuzzy 90 two edits") << 14 << "Jon Smyth" << "John Smith" << none << none << true << false;
    QTest::newRow("fuzzy 80 two edits") << 15 << "Jon Smyth" << "John Smith" << none << none << true << true;
    QTest::newRow("fuzzy case") << 14 << "JOHN SMITH" << "john smith" << none << none << true << false;
    QTest::newRow("fuzzy ignoring case") << 14 << "JOHN SMITH" << "john smith" << none << none << false << true;
    QTest::newRow("fuzzy 50") << 18 << "abcd" << "abxy" << none << none << true << true;
    // A blank counts as content. The emptiness operators also ignore the value, which is why x is
    // given here and in the row for an empty cell.
    QTest::newRow("blank not empty") << 19 << " " << "x" << none << none << true << false;
    QTest::newRow("blank is not empty") << 20 << " " << "" << none << none << true << true;
    QTest::newRow("empty is empty") << 19 << "" << "x" << none << none << true << true;
    // An unknown operator never holds, even though cell and value are equal here.
    QTest::newRow("operator 21") << 21 << "a" << "a" << none << none << true << false;
    QTest::newRow("operator -1") << -1 << "a" << "a" << none << none << true << false;
}

// Every form of the evaluator gives the same answer.
void TestCondition::evaluate()
{
    QFETCH(int, op);
    QFETCH(QString, cell);
    QFETCH(QString, value);
    QFETCH(QString, cellFormat);
    QFETCH(QString, valueFormat);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, expected);

    RegexCache regexes;
    // Results left by an earlier row could hide a wrong answer, so every row starts with empty
    // caches and its own RegexCache.
    clearComparisonCaches();
    QCOMPARE(evaluateCondition(op, cell, value, cellFormat, valueFormat, caseSensitive), expected);
    QCOMPARE(evaluateCondition(op, cell, value, cellFormat, valueFormat, caseSensitive, &regexes),
             expected);
    // The first pass fills the caches and the second can answer from them; both must give the same
    // result.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(evaluateConditionCached(op, cell, value, cellFormat, valueFormat, caseSensitive,
                                         &regexes),
                 expected);
    }
    clearComparisonCaches();
}

void TestCondition::nullCellsAndEmptyValues()
{
    // A null QString and an empty one are different states in Qt, and conditions must treat them
    // alike. The cells cover null, empty and filled text.
    const QString nullCell;
    const QString emptyValue(QLatin1String(""));
    for (const QString &cell : {nullCell, QString(""), QString("abc")}) {
        // Every text contains, starts with and ends with the empty text, a null cell included, so
        // the three negations below must fail.
        for (int op : {0, 2, 3})
            QVERIFY(evaluateCondition(op, cell, emptyValue, {}, {}, true));
        for (int op : {9, 11, 12})
            QVERIFY(!evaluateCondition(op, cell, nullCell, {}, {}, true));
    }
    QVERIFY(evaluateCondition(1, nullCell, emptyValue, {}, {}, true));
    QVERIFY(!evaluateCondition(1, "a", emptyValue, {}, {}, true));
    QVERIFY(evaluateCondition(19, nullCell, {}, {}, {}, true));
    // An empty pattern matches anywhere.
    QVERIFY(evaluateCondition(8, "abc", emptyValue, {}, {}, true));
}

void TestCondition::operatorLists()
{
    const QList<int> all = conditionOperators(true);
    QCOMPARE(all.size(), 21);
    QCOMPARE(all.first(), 0);
    QCOMPARE(all.last(), 20);
    const QList<int> withoutEmptiness = conditionOperators(false);
    // The numbers are consecutive from 0 to 20, so leaving out the two emptiness tests, 19 and 20,
    // removes just the tail and keeps 0 to 18.
    QCOMPARE(withoutEmptiness, all.mid(0, 19));
    QCOMPARE(withoutEmptiness.last(), int(ComparisonOperator::FuzzyMatch50));
}

void TestCondition::regexCompiledOncePerPattern()
{
    QList<QStringList> rows;
    // The 300 rows share three patterns, chosen by i % 3, so a cache that works per pattern ends
    // with three entries and not 300.
    for (int i = 0; i < 300; ++i)
        rows.append({QString("a%1").arg(i), QStringList{"^a1", "^a2", "0$"}.at(i % 3)});
    const Dataset dataset = makeDataset({"text", "pattern"}, rows);
    const ColumnVariables variables(dataset.columnVariableHash());

    const Condition fixed(dataset.columnId(0), 8, "^a1");
    const Condition perRow(dataset.columnId(0), 13, "$(pattern)");
    const Condition anyColumn(ColumnId(), 8, "^a");
    int fixedMatches = 0;
    for (int row = 0; row < dataset.rowCount(); ++row) {
        fixedMatches += fixed.matchesRow(dataset, variables, row, {}, true);
        // The result is dropped on purpose: this call matters for the pattern it leaves in the
        // cache.
        perRow.matchesRowCached(dataset, variables, row, {}, true);
        anyColumn.matchesRow(dataset, variables, row, {}, false);
    }
    QCOMPARE(fixedMatches, 111); // a1, a10..a19, a100..a199
    QCOMPARE(fixed.regexCache().size(), 1);
    // Three entries show that the cache is keyed by the expanded pattern and not by the text
    // $(pattern), which would give one.
    QCOMPARE(perRow.regexCache().size(), 3);
    QCOMPARE(anyColumn.regexCache().size(), 1);

    // A copy takes the compiled patterns along and still compares equal.
    const Condition copy = fixed;
    QCOMPARE(copy.regexCache().size(), 1);
    // The freshly made condition has compiled nothing yet, so equality must leave the cache out.
    QCOMPARE(copy, Condition(dataset.columnId(0), 8, "^a1"));

    RegexCache cache;
    // Comparing addresses shows that the second request returns the stored expression; equal
    // contents alone would not rule out a second compilation.
    const QRegularExpression *first = &cache.expression("x+", true);
    QCOMPARE(&cache.expression("x+", true), first);
    QVERIFY(&cache.expression("x+", false) != first);
    QVERIFY(cache.expression("x+", false)
                .patternOptions()
                .testFlag(QRegularExpression::CaseInsensitiveOption));
    // Case sensitivity is part of the key, so one pattern takes two entries.
    QCOMPARE(cache.size(), 2);
}

void TestCondition::regexCacheStaysBounded()
{
    RegexCache cache;
    // Three times the limit in distinct patterns forces the cache to drop entries. Each expression
    // is used right after it is returned, and the size is checked after every insertion, not just
    // at the end.
    for (int i = 0; i < 3 * RegexCache::maximumSize; ++i) {
        const QString pattern = QString::number(i);
        // Digits have no special meaning in a pattern, so each number matches itself.
        QVERIFY(cache.expression(pattern, true).match(pattern).hasMatch());
        QVERIFY(cache.size() <= RegexCache::maximumSize);
    }
    cache.clear();
    QCOMPARE(cache.size(), 0);
}

void TestCondition::nullColumnTestsEveryColumn()
{
    const Dataset dataset = makeDataset({"a", "b", "c"}, {{"x1", "", "q"},
                                                          {"p", "q", "ax"},
                                                          {"p", "q", "r"},
                                                          {"5", "20", "7"}});
    const ColumnVariables variables(dataset.columnVariableHash());
    // The plain and the cached forms agree, or the list is marked.
    const auto rows = [&](const Condition &condition) {
        const QList<int> plain = rowsWhere(dataset, [&](DataIndex row) {
            return condition.matchesRow(dataset, variables, row, {}, true);
        });
        const QList<int> cached = rowsWhere(dataset, [&](DataIndex row) {
            return condition.matchesRowCached(dataset, variables, row, {}, true);
        });
        // No row has the index -1, so a disagreement between the two forms fails against whatever
        // list is expected.
        return plain == cached ? plain : QList<int>{-1};
    };
    // A null ColumnId means any column: row 0 has x1 in the first column and row 1 has ax in the
    // third.
    QCOMPARE(rows(Condition(ColumnId(), 0, "x")), (QList<int>{0, 1}));
    QCOMPARE(rows(Condition(ColumnId(), 19, "")), (QList<int>{0}));
    // A negation on any column holds when one cell lacks the value.
    QCOMPARE(rows(Condition(ColumnId(), 9, "p")), (QList<int>{0, 1, 2, 3}));
    // Row 1 contains q, but its p is enough for the negation, so the rows that hold here overlap
    // with those of the equality test below.
    QCOMPARE(rows(Condition(ColumnId(), 10, "q")), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(rows(Condition(ColumnId(), 1, "q")), (QList<int>{0, 1, 2}));
    // Some cell above the row's own first cell ("20" above "5" as numbers).
    QCOMPARE(rows(Condition(ColumnId(), 4, "$(a)")), (QList<int>{1, 2, 3}));
    // Variables may also name a column by number, counted from 1, so $(1) is column a. Row 0 fails
    // because neither the empty cell nor q sorts above x1.
    QCOMPARE(rows(Condition(ColumnId(), 4, "$(1)")), (QList<int>{1, 2, 3}));

    // Beyond the rows nothing holds.
    QVERIFY(!Condition(ColumnId(), 20, "").matchesRow(dataset, variables, 4, {}, true));
    QVERIFY(!Condition(ColumnId(), 20, "").matchesRow(dataset, variables, -1, {}, true));
    // Even the test for emptiness fails on a missing row: a cell that does not exist is not an
    // empty cell.
    QVERIFY(!Condition(ColumnId(), 19, "").matchesRow(Dataset(), variables, 0, {}, true));

    QSet<int> columns;
    Condition(ColumnId(), 0, "").addColumnIndexes(dataset, columns);
    QCOMPARE(columns, (QSet<int>{0, 1, 2}));
}

void TestCondition::columnFoundByIdentity()
{
    const Dataset dataset = makeDataset({"a", "b"}, {{"1", "2"}});
    const ColumnVariables variables(dataset.columnVariableHash());
    const Condition onB(dataset.columnId(1), 1, "2");
    QVERIFY(onB.matchesRow(dataset, variables, 0, {}, true));

    // Moved columns are followed; a removed column never holds.
    Dataset moved = makeDataset({"b", "a"}, {{"2", "1"}});
    // makeDataset has numbered the columns by position, so the ids are swapped to let b keep the
    // identity it had in the first dataset while it now stands at index 0.
    moved.setColumnIds({dataset.columnId(1), dataset.columnId(0)});
    QVERIFY(onB.matchesRow(moved, variables, 0, {}, true));
    Dataset removed = dataset;
    removed.removeColumn(1);
    QVERIFY(!onB.matchesRow(removed, variables, 0, {}, true));
    // A removed column does not pass as empty either.
    QVERIFY(!Condition(dataset.columnId(1), 19, "").matchesRowCached(removed, variables, 0, {}, true));

    QSet<int> columns;
    onB.addColumnIndexes(removed, columns);
    QVERIFY(columns.isEmpty());
    // addColumnIndexes adds to the set it is given. The removed column added nothing, so the 0
    // comes from the moved dataset alone.
    onB.addColumnIndexes(moved, columns);
    QCOMPARE(columns, QSet<int>{0});
}

void TestCondition::valueVariablesExpandPerRow()
{
    const Dataset dataset = makeDataset({"Cost", "Price"}, {{"10", "9"}, {"5", "7"}, {"12", "12.0"}});
    const ColumnVariables variables(dataset.columnVariableHash());
    // Compared as numbers, 10 is above 9, 5 is below 7 and 12 equals 12.0, so row 0 alone holds.
    // As text, 10 would sort below 9.
    const Condition costAbovePrice(dataset.columnId(0), 4, "$(Price)");
    QCOMPARE(rowsWhere(dataset,
                       [&](DataIndex row) {
                           return costAbovePrice.matches(dataset, variables, row,
                                                         dataset.cell(row, 0), {}, true);
                       }),
             QList<int>{0});
    QCOMPARE(rowsWhere(dataset,
                       [&](DataIndex row) {
                           // The matches forms take the cell from the caller, while the matchesRow
                           // forms look it up through the column id. Here $(2) is Price, and row 2
                           // holds because 12 and 12.0 are one number.
                           return Condition(dataset.columnId(0), 1, "$(2)")
                               .matchesCached(dataset, variables, row, dataset.cell(row, 0), {},
                                              true);
                       }),
             QList<int>{2});
    // Unknown names stay as they are.
    QVERIFY(Condition(ColumnId(), 1, "$(nope)")
                .matches(dataset, variables, 0, "$(nope)", {}, true));
}

void TestCondition::dateFormatsByColumn()
{
    const Dataset dataset = makeDataset({"when", "other"}, {{"1/2/2024", "1/2/2024"}});
    const ColumnVariables variables(dataset.columnVariableHash());
    // Readings are keyed by column index. Column 1 has none, so the same cell text is compared as
    // a date in one column and as plain text in the other.
    const ColumnDateFormats formats{{0, DateReading(QStringLiteral("M/d/yyyy"))}};
    const Condition onWhen(dataset.columnId(0), 4, "12/31/2023");
    const Condition onOther(dataset.columnId(1), 4, "12/31/2023");
    QVERIFY(onWhen.matchesRow(dataset, variables, 0, formats, true));
    QVERIFY(!onOther.matchesRow(dataset, variables, 0, formats, true));
    QVERIFY(!onWhen.matchesRow(dataset, variables, 0, {}, true));
    // One column read as a date is enough for an any-column condition, even though the other
    // column fails as text.
    QVERIFY(Condition(ColumnId(), 4, "12/31/2023").matchesRowCached(dataset, variables, 0, formats, true));
    // The cached form was used just above, so its entries are dropped before another test runs.
    clearComparisonCaches();
}

void TestCondition::clauseNeedsEveryCondition()
{
    const Dataset dataset = makeDataset({"a", "b"}, {{"x", "1"}, {"y", "1"}, {"x", "2"}});
    const ColumnVariables variables(dataset.columnVariableHash());
    const IfClause both{{Condition(dataset.columnId(0), 1, "x"), Condition(dataset.columnId(1), 1, "1")},
                        "hit"};
    const auto rows = [&](const IfClause &clause) {
        return rowsWhere(dataset, [&](DataIndex row) {
            return clause.matches(dataset, variables, row, {}, true);
        });
    };
    // Row 1 fails on its y and row 2 on its 2, so one matching condition is not enough.
    QCOMPARE(rows(both), QList<int>{0});
    // A clause without conditions holds nowhere, which a bare loop over all conditions would get
    // the other way round.
    QCOMPARE(rows(IfClause{{}, "never"}), QList<int>{});
    // No column has the identity (9, 9), so that condition fails and takes the clause with it,
    // although the other one holds for rows 0 and 2.
    QCOMPARE(rows(IfClause{{Condition(ColumnId(9, 9), 19, ""), both.conditions.first()}, ""}),
             QList<int>{});
    // A single empty condition holds for every row, the opposite of having no condition.
    QCOMPARE(rows(IfClause::withEmptyCondition()), (QList<int>{0, 1, 2}));

    IfClause cleared = both;
    cleared.clear();
    QCOMPARE(cleared, IfClause());
    QCOMPARE(IfClause::withEmptyCondition(), (IfClause{{Condition()}, QString()}));
}

void TestCondition::defaultRules()
{
    const IfRules rules = IfRules::defaultRules();
    QCOMPARE(rules.clauses.size(), 1);
    QCOMPARE(rules.clauses.first(), IfClause::withEmptyCondition());
    QVERIFY(rules.elseText.isEmpty());
    QVERIFY(rules.isDefault());
    // Rules made without defaultRules have no clause, so they do not count as the default.
    QVERIFY(!IfRules().isDefault());

    IfRules changed = rules;
    changed.elseText = "e";
    QVERIFY(!changed.isDefault());
    // Starting again from the untouched rules means that each check sees one change alone.
    changed = rules;
    changed.clauses[0].conditions[0].op = 1;
    QVERIFY(!changed.isDefault());
    changed = rules;
    changed.clauses[0].conditions[0].column = ColumnId(1, 1);
    QVERIFY(!changed.isDefault());
    changed = rules;
    changed.clauses[0].result = "r";
    QVERIFY(!changed.isDefault());
    changed = rules;
    // The added clause equals the default one, so it is the number of clauses that makes the
    // difference.
    changed.clauses.append(IfClause::withEmptyCondition());
    QVERIFY(!changed.isDefault());
}

void TestCondition::conditionColumns()
{
    const Dataset dataset = makeDataset({"a", "b", "c"}, {});
    IfRules rules;
    rules.clauses = {IfClause{{Condition(dataset.columnId(2), 0, "x"), Condition(ColumnId(5, 5), 0, "")}, ""},
                     IfClause{{Condition(dataset.columnId(0), 1, "")}, ""}};
    // Column c gives 2 and column a gives 0; the unknown identity (5, 5) adds nothing.
    QCOMPARE(rules.conditionColumns(dataset), (QSet<int>{0, 2}));
    // A condition on any column reads them all, so a single one widens the result to every index.
    rules.clauses.prepend(IfClause{{Condition()}, ""});
    QCOMPARE(rules.conditionColumns(dataset), (QSet<int>{0, 1, 2}));
    QVERIFY(IfRules().conditionColumns(dataset).isEmpty());
}

void TestCondition::ifRulesVariantRoundTrip()
{
    IfRules rules;
    // The clauses cover several conditions, none at all, and a value with a control character,
    // which must come back unchanged.
    rules.clauses = {IfClause{{Condition(ColumnId(3, 1), 4, "$(b)"), Condition(ColumnId(), 19, "")}, "big"},
                     IfClause{{}, "no conditions"},
                     IfClause{{Condition(ColumnId(3, 2), 8, "a\x1f^b")}, ""}};
    rules.elseText = "small";
    const QVariant stored = ifRulesToVariant(rules);
    QCOMPARE(ifRulesFromVariant(stored), rules);

    // Conditions lie flat in their clause, three fields each, before THEN.
    const QVariantList list = stored.toList();
    // Three clauses and the ELSE text, which is always the last entry, make four.
    QCOMPARE(list.size(), 4);
    // Two conditions of three fields and the result make seven entries. The null column is stored
    // as an invalid QVariant, so the place of the fields stays fixed.
    QCOMPARE(list.at(0).toList(),
             (QVariantList{ColumnId(3, 1).toVariant(), 4, QString("$(b)"), QVariant(), 19,
                           QString(""), QString("big")}));
    QCOMPARE(list.at(1).toList(), QVariantList{QString("no conditions")});
    QCOMPARE(list.last(), QVariant(QString("small")));

    QCOMPARE(ifRulesFromVariant(ifRulesToVariant(IfRules::defaultRules())), IfRules::defaultRules());
    QCOMPARE(ifRulesFromVariant(ifRulesToVariant(IfRules())), IfRules());
}

void TestCondition::ifRulesVariantRead_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("clauses");
    QTest::addColumn<QList<int>>("conditionCounts");
    QTest::addColumn<QString>("elseText");

    const QVariant id = ColumnId(1, 1).toVariant();
    // With nothing stored, reading gives the default rules, one clause with one condition, and not
    // empty rules.
    QTest::newRow("nothing") << QVariant() << 1 << QList<int>{1} << QString();
    QTest::newRow("empty list") << QVariant(QVariantList{}) << 1 << QList<int>{1} << QString();
    // A single entry is the ELSE text, so there are no clauses. This keeps stored rules without
    // clauses apart from nothing stored.
    QTest::newRow("only ELSE") << QVariant(QVariantList{QString()}) << 0 << QList<int>{} << QString();
    QTest::newRow("empty clause")
        << QVariant(QVariantList{QVariant(QVariantList{}), "e"}) << 1 << QList<int>{0} << "e";
    // The last field is the result, so two remain, one short of a condition. It is skipped, but
    // the clause still counts.
    QTest::newRow("partial condition skipped")
        << QVariant(QVariantList{QVariant(QVariantList{id, 1, "then"}), "e"}) << 1 << QList<int>{0} << "e";
    // Of the four fields before the result, the first three make a condition and the fourth is
    // left over.
    QTest::newRow("trailing fields skipped")
        << QVariant(QVariantList{QVariant(QVariantList{id, 1, "x", id, "then"}), "e"}) << 1
        << QList<int>{1} << "e";
    // An entry that is not a list still counts as a clause, with no conditions, so the clauses
    // after it would keep their places.
    QTest::newRow("not a list clause")
        << QVariant(QVariantList{"text", "e"}) << 1 << QList<int>{0} << "e";
}

void TestCondition::ifRulesVariantRead()
{
    QFETCH(QVariant, stored);
    QFETCH(int, clauses);
    QFETCH(QList<int>, conditionCounts);
    QFETCH(QString, elseText);

    const IfRules rules = ifRulesFromVariant(stored);
    // QCOMPARE leaves the test when it fails, so the loop below cannot index past the clauses that
    // were read.
    QCOMPARE(rules.clauses.size(), clauses);
    for (int i = 0; i < clauses; ++i)
        QCOMPARE(rules.clauses.at(i).conditions.size(), conditionCounts.at(i));
    QCOMPARE(rules.elseText, elseText);
}

DARTFOLD_TEST_MAIN(TestCondition)
#include "tst_condition.moc"
