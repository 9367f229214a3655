/*
 * Checks how a dataset reads one column across its rows: as a shortened one-line text, as a list
 * of values and as a search for a text. The helper builds a small dataset from literal rows, and
 * the data tables feed each case to its test through QFETCH. The cases centre on limits: cut rows,
 * cut cells, columns out of range and datasets without rows.
 */
#include "core/dataset.h"

#include <QtTest/QtTest>

namespace {

const QString ellipsis(QChar(0x2026));

Dataset makeDataset(int columns, const QList<QStringList> &rows)
{
    Dataset dataset;
    dataset.setColumnCount(columns);
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    return dataset;
}

} // namespace

class TestColumnValues : public QObject
{
    Q_OBJECT

private slots:
    void valuesText_data();
    void valuesText();
    void columnValues();
    void columnContains_data();
    void columnContains();
};

void TestColumnValues::valuesText_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    const QStringList abc{"a", "bb", "ccc"};
    QTest::newRow("cut rows") << abc << 2 << 20 << "( a, bb, " + ellipsis + " )";
    QTest::newRow("all rows") << abc << 5 << 20 << "( a, bb, ccc )";
    QTest::newRow("exactly all rows") << abc << 3 << 20 << "( a, bb, ccc )";
    // Zero and negative limits take no row, yet the ellipsis still tells that rows were left out;
    // "( No values )" is kept for a dataset with no rows at all.
    QTest::newRow("no rows taken") << abc << 0 << 20 << "( " + ellipsis + " )";
    QTest::newRow("negative rows") << abc << -1 << 20 << "( " + ellipsis + " )";
    // The ellipsis counts towards maxLength: with 4, "abcdef" keeps three characters and the
    // ellipsis.
    QTest::newRow("long cell cut") << QStringList{"abcdef"} << 5 << 4
                                   << "( abc" + ellipsis + " )";
    QTest::newRow("no rows") << QStringList() << 5 << 20 << "( No values )";
    // The emoji takes two UTF-16 units, so "abc", emoji and "d" make 6 against a limit of 5.
    // Keeping 4 units would split the pair, so the cut falls back to "abc".
    const QString emoji = QString::fromUcs4(U"\U0001FAE0");
    QTest::newRow("cut before a pair") << QStringList{"abc" + emoji + "d"} << 5 << 5
                                       << "( abc" + ellipsis + " )";
}

void TestColumnValues::valuesText()
{
    QFETCH(QStringList, cells);
    QFETCH(int, maxRows);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    Dataset dataset = makeDataset(2, {});
    for (const QString &cell : cells)
        dataset.appendRow({cell, cell}, false);
    QCOMPARE(dataset.valuesText(maxRows, maxLength), (QStringList{expected, expected}));
}

void TestColumnValues::columnValues()
{
    const Dataset dataset = makeDataset(2, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    QCOMPARE(dataset.columnValues(1), (QStringList{"1", "2", "3"}));
    QCOMPARE(makeDataset(2, {}).columnValues(0), QStringList());
    QCOMPARE(dataset.columnValues(2), QStringList());

    // A first row narrower than the columns reads as empty cells.
    Dataset narrow = makeDataset(3, {{"x"}});
    QCOMPARE(narrow.columnValues(2), QStringList{QString()});
    // One empty cell stands between the opening and closing spaces, hence two spaces and not the
    // text for no values.
    QCOMPARE(narrow.valuesText(5, 10).last(), QStringLiteral("(  )"));
}

void TestColumnValues::columnContains_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("expected");
    // An empty text counts as contained even where there is no row to hold it.
    QTest::newRow("empty text, no rows") << false << "" << true << true;
    QTest::newRow("text, no rows") << false << "a" << true << false;
    QTest::newRow("insensitive") << true << "B" << false << true;
    QTest::newRow("sensitive") << true << "B" << true << false;
    QTest::newRow("later row") << true << "yz" << true << true;
    QTest::newRow("other column only") << true << "9" << false << false;
}

void TestColumnValues::columnContains()
{
    QFETCH(bool, withRows);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, expected);
    const Dataset dataset = withRows ? makeDataset(2, {{"abc", "9"}, {"xyz", "8"}})
                                     : makeDataset(2, {});
    QCOMPARE(dataset.columnContains(0, text, caseSensitive ? Qt::CaseSensitive
                                                           : Qt::CaseInsensitive),
             expected);
}

DARTFOLD_TEST_MAIN(TestColumnValues)
#include "tst_columnvalues.moc"
