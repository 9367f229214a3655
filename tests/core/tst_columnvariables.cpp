/*
 * Checks the replacement of tokens such as $(Price) or $(2) in a text by cells of one row. A
 * dataset yields a hash from names and one-based numbers to columns, ColumnVariables is built from
 * that hash, and expandVariables uses both with a row index to fill in the text. The cases settle
 * which column wins when names and numbers clash, and what stays as written when a token matches
 * nothing.
 */
#include "core/columnvariables.h"
#include "core/dataset.h"

#include <QtTest/QtTest>

// QtTest can carry DataIndex through addColumn and QFETCH only once it is declared as a metatype.
Q_DECLARE_METATYPE(DataIndex)

namespace {

Dataset makeDataset(const QStringList &header, const QList<QStringList> &rows)
{
    Dataset dataset;
    dataset.setColumnCount(header.size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    dataset.setHeader(header);
    return dataset;
}

} // namespace

class TestColumnVariables : public QObject
{
    Q_OBJECT

private slots:
    void tokens();
    void variableHash_data();
    void variableHash();
    void expand_data();
    void expand();
    void expandLeavesTextWithoutTokensShared();
    void tableOutlivesHeaderChanges();
};

void TestColumnVariables::tokens()
{
    QCOMPARE(variableToken(QStringLiteral(" Price ")), QStringLiteral("$(Price)"));
    // Columns are indexed from zero but numbered from one in tokens, so index 11 gives $(12).
    QCOMPARE(columnNumberToken(0), QStringLiteral("$(1)"));
    QCOMPARE(columnNumberToken(11), QStringLiteral("$(12)"));
}

void TestColumnVariables::variableHash_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("name");
    QTest::addColumn<DataIndex>("expected");
    QTest::newRow("trimmed name") << QStringList{" Price ", "Qty"} << "Price" << DataIndex(0);
    // Names are trimmed when the hash is built, not when it is searched, so the key is "Price" and
    // the spaced name finds only the default DataIndex().
    QTest::newRow("untrimmed name absent") << QStringList{" Price ", "Qty"} << " Price "
                                           << DataIndex();
    QTest::newRow("later duplicate wins") << QStringList{"Total", "Total"} << "Total"
                                          << DataIndex(1);
    // Column 0 is named "2", but the key "2" goes to the second column, index 1: numbers take
    // precedence over names.
    QTest::newRow("number beats name") << QStringList{"2", "x"} << "2" << DataIndex(1);
    QTest::newRow("empty name is its number") << QStringList{"a", ""} << "2" << DataIndex(1);
    QTest::newRow("beyond the columns") << QStringList{"a", "b"} << "3" << DataIndex();
}

void TestColumnVariables::variableHash()
{
    QFETCH(QStringList, header);
    QFETCH(QString, name);
    QFETCH(DataIndex, expected);
    const QHash<QString, DataIndex> table = makeDataset(header, {}).columnVariableHash();
    QCOMPARE(table.value(name, DataIndex()), expected);
    QCOMPARE(ColumnVariables(table).column(name), expected);
}

void TestColumnVariables::expand_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QStringList priceQty{"Price", "Qty", "Note"};
    const QStringList values{"10", "3", "$(Price)"};
    QTest::newRow("name and number") << priceQty << values << "$(Price) x $(2)" << "10 x 3";
    QTest::newRow("repeated token") << priceQty << values << "$(1)$(1)" << "1010";
    QTest::newRow("spaces inside not matched") << priceQty << values << "$( Price )"
                                               << "$( Price )";
    QTest::newRow("number beyond columns") << priceQty << values << "$(4)" << "$(4)";
    QTest::newRow("case-sensitive") << priceQty << values << "$(price)" << "$(price)";
    QTest::newRow("no token, column name") << priceQty << values << "Price" << "Price";
    QTest::newRow("unterminated") << priceQty << values << "$(Price" << "$(Price";
    // Inserted cell text is not searched again: the Note cell holds "$(Price)", which stays as it
    // is and does not become 10.
    QTest::newRow("cell token inserted literally") << priceQty << values << "[$(Note)]"
                                                   << "[$(Price)]";
    QTest::newRow("cell token by number literally") << priceQty << values << "$(3) $(1)"
                                                    << "$(Price) 10";
    // Shorter names come later in a longest-first search; still not expanded.
    QTest::newRow("cell tokens of shorter names literally")
        << priceQty << QStringList{"10", "3", "$(Qty) $(1)"} << "$(Note)" << "$(Qty) $(1)";
    QTest::newRow("header with spaces") << QStringList{" Price ", "Qty", "x"} << values
                                        << "$(Price)" << "10";
    QTest::newRow("duplicate names, last wins") << QStringList{"Total", "Total", "x"}
                                                << QStringList{"1", "2", "3"} << "$(Total)"
                                                << "2";
    // Longer names are tried first. Otherwise $(a) would match at the start of "$(a)b)" and give
    // "Ab)" instead of "AB".
    QTest::newRow("name holding a bracket") << QStringList{"a", "a)b", "x"}
                                            << QStringList{"A", "AB", "X"} << "$(a)b) $(a)"
                                            << "AB A";
    QTest::newRow("token after dollar") << priceQty << values << "$$(Qty)" << "$3";
    // The outer "$(" starts no known token, so the search goes on and turns the inner $(Qty) into
    // 3. The resulting "$(3)" is left alone, although a third column exists.
    QTest::newRow("token inside unknown one") << priceQty << values << "$($(Qty))" << "$(3)";
}

void TestColumnVariables::expand()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, row);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The row under test is second, so a lookup in the wrong row would bring up x, y or z.
    const Dataset dataset = makeDataset(header, {QStringList{"x", "y", "z"}, row});
    const ColumnVariables variables(dataset.columnVariableHash());
    QCOMPARE(expandVariables(dataset, variables, 1, text), expected);
}

void TestColumnVariables::expandLeavesTextWithoutTokensShared()
{
    const Dataset dataset = makeDataset({"a"}, {{"1"}});
    const ColumnVariables variables(dataset.columnVariableHash());
    const QString text = QStringLiteral("plain $ ( a )");
    // With nothing to replace, the returned string must share the buffer of the one passed in;
    // equal text in a new buffer would fail here.
    QVERIFY(expandVariables(dataset, variables, 0, text).isSharedWith(text));
    // A row outside the dataset has no cells to insert.
    QCOMPARE(expandVariables(dataset, variables, 5, QStringLiteral("$(a)")),
             QStringLiteral("$(a)"));
    QCOMPARE(expandVariables(dataset, ColumnVariables(), 0, QStringLiteral("$(a)")),
             QStringLiteral("$(a)"));
}

void TestColumnVariables::tableOutlivesHeaderChanges()
{
    // The table is a value of its own: it keeps working after the dataset's
    // header changes, expanding by the names it was made from.
    Dataset dataset = makeDataset({"a", "b"}, {{"1", "2"}});
    const ColumnVariables variables(dataset.columnVariableHash());
    dataset.setColumnName(0, QStringLiteral("renamed"));
    // $(a) still means column 0 after the rename, so the cells "1" and "2" join to "12".
    QCOMPARE(expandVariables(dataset, variables, 0, QStringLiteral("$(a)$(b)")),
             QStringLiteral("12"));
    QVERIFY(!variables.isEmpty());
}

DARTFOLD_TEST_MAIN(TestColumnVariables)
#include "tst_columnvariables.moc"
