// The rules that check or uncheck columns in bulk: which columns each rule
// finds, in which order, with and without case, and with a broken expression.
#include <QtTest>

#include "core/dataset.h"
#include "ui/parameters/columncriteria.h"

using namespace ColumnCriteria;

namespace {

// Columns ID, Id, rid, blank, mixed: rows of values chosen so that every rule
// finds a different set.
Dataset sample(int rows = 3)
{
    // The first `rows` lines of the table below are appended, so a test can ask for one row or
    // none and still get all five column names.
    Dataset dataset;
    dataset.setColumnCount(5);
    dataset.setHeader({QStringLiteral("ID"), QStringLiteral("Id"), QStringLiteral("rid"), QStringLiteral("blank"),
                       QStringLiteral("mixed")});
    dataset.setHasHeader(true);
    const QList<QStringList> values{
        {QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("A"), QString(), QStringLiteral("b")},
        {QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("a"), QString(), QString()},
        {QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("x"), QString(), QStringLiteral("x")},
    };
    // `rows` may be 0 to 3, as at() needs a valid index. With 0 the loop is skipped and the
    // dataset has a header but no values.
    for (int row = 0; row < rows; ++row)
        dataset.appendRow(values.at(row), true);
    return dataset;
}

} // namespace

class TestColumnCriteria : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void offeredRules_data();
    void offeredRules();
};

// Each row gives a rule, its text, the case flag, the number of sample rows and the expected
// column indexes. The index list is compared as a list, so its order counts too.
void TestColumnCriteria::matches_data()
{
    QTest::addColumn<int>("criterion");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("columns");

    using L = QList<int>;
    QTest::newRow("name contains, case") << int(NameContains) << "Id" << true << 3 << L{1};
    QTest::newRow("name contains, any case") << int(NameContains) << "Id" << false << 3 << L{0, 1, 2};
    QTest::newRow("name doesn't contain") << int(NameDoesNotContain) << "Id" << false << 3 << L{3, 4};
    // Changing the case of the pattern itself would turn \D into \d, and neither "ID" nor "Id"
    // would match any more.
    QTest::newRow("name regex as typed, with case") << int(NameMatchesRegex) << "^I\\D$" << true << 3 << L{0, 1};
    QTest::newRow("name regex, any case") << int(NameMatchesRegex) << "^i" << false << 3 << L{0, 1};
    // "Id", "rid" and "mixed" end in a small d, which leaves "ID" and "blank".
    QTest::newRow("name doesn't match regex") << int(NameDoesNotMatchRegex) << "d$" << true << 3 << L{0, 3};
    QTest::newRow("all values equal") << int(AllValuesEqual) << "x" << true << 3 << L{0};
    QTest::newRow("any value equal: order of discovery") << int(AnyValueEquals) << "x" << true << 3 << L{0, 2, 4};
    QTest::newRow("any value equal, any case") << int(AnyValueEquals) << "a" << false << 3 << L{2};
    QTest::newRow("no value equal") << int(NoValueEquals) << "x" << true << 3 << L{1, 3};
    QTest::newRow("all values match regex") << int(AllValuesMatchRegex) << "^\\d$" << true << 3 << L{1};
    // Columns come in the order their first hit turns up, row by row. Row 0 has "b" in column 4,
    // and row 1 has "a" in column 2, so 4 comes before 2. The "A" in row 0 doesn't count with
    // case.
    QTest::newRow("any value matches regex") << int(AnyValueMatchesRegex) << "[ab]" << true << 3 << L{4, 2};
    QTest::newRow("no value matches regex") << int(NoValueMatchesRegex) << "x" << true << 3 << L{1, 3};
    QTest::newRow("all values empty") << int(AllValuesEmpty) << "" << true << 3 << L{3};
    QTest::newRow("any value empty: order of discovery") << int(AnyValueEmpty) << "" << true << 3 << L{3, 4};
    QTest::newRow("no value empty") << int(NoValueEmpty) << "" << true << 3 << L{0, 1, 2};
    // Column 3 counts as well: three empty values are equal to each other.
    QTest::newRow("all the same") << int(AllValuesSame) << "" << true << 3 << L{0, 3};
    QTest::newRow("all the same needs two rows") << int(AllValuesSame) << "" << true << 1 << L{};
    QTest::newRow("all different, case") << int(AllValuesDifferent) << "" << true << 3 << L{1, 2, 4};
    // Without case "A" and "a" in column 2 are duplicates, so that column drops out of the result
    // above.
    QTest::newRow("all different, A and a alike") << int(AllValuesDifferent) << "" << false << 3 << L{1, 4};
    QTest::newRow("all different needs two rows") << int(AllValuesDifferent) << "" << true << 1 << L{};
    // An empty text must not be taken literally, or this rule would check or uncheck columns
    // before anything has been typed.
    QTest::newRow("no text: nothing") << int(NameDoesNotContain) << "" << true << 3 << L{};
    // Trimmed to "I", the text would find columns 0 and 1.
    QTest::newRow("text kept as typed, blanks count") << int(NameContains) << "I " << true << 3 << L{};
    QTest::newRow("broken regex matches no name") << int(NameMatchesRegex) << "(" << true << 3 << L{};
    // A broken expression matches nothing, so the negative rules find every column while the
    // positive ones find none.
    QTest::newRow("broken regex: all don't match") << int(NameDoesNotMatchRegex) << "(" << true << 3
                                                    << L{0, 1, 2, 3, 4};
    QTest::newRow("broken regex: no column all matches") << int(AllValuesMatchRegex) << "[" << true << 3 << L{};
    QTest::newRow("broken regex: no value matches") << int(NoValueMatchesRegex) << "[" << true << 3
                                                     << L{0, 1, 2, 3, 4};
}

void TestColumnCriteria::matches()
{
    QFETCH(int, criterion);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(int, rows);
    QFETCH(QList<int>, columns);

    QCOMPARE(matchingColumns(sample(rows), criterion, text, caseSensitive), columns);
}

// One row is enough for the full list, although the rules on same and different values find
// nothing until there are two.
void TestColumnCriteria::offeredRules_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("offered");
    QTest::newRow("with rows: all fifteen") << 1 << 15;
    QTest::newRow("without rows: the name rules but one") << 0 << 3;
}

void TestColumnCriteria::offeredRules()
{
    QFETCH(int, rows);
    QFETCH(int, offered);
    QCOMPARE(offeredCount(sample(rows)), offered);
    // Texts are counted from zero, so the last offered rule is at offered - 1: index 2 without
    // rows, index 14 with them.
    QCOMPARE(text(offered - 1), offered == 3 ? QStringLiteral("Column name matches regex")
                                             : QStringLiteral("All values are different"));
    QVERIFY(usesMatchText(NoValueMatchesRegex) && !usesMatchText(AllValuesEmpty));
    QVERIFY(usesCase(AllValuesDifferent) && !usesCase(NoValueEmpty));
}

DARTFOLD_TEST_GUILESS_MAIN(TestColumnCriteria)
#include "tst_columncriteria.moc"
