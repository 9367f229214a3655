/*
 * Feeds formulas to XlsxStructuredReferences::columnsNamed, with "Sales" as the table asked about,
 * and compares the list it returns. Each data row pairs a formula with the names expected from it,
 * in the order they appear. An empty list means that the formula names no column of that table.
 */
#include "io/spreadsheet/xlsxstructuredreferences.h"

#include <QtTest/QtTest>

// The column names a formula gives a table, in every form a structured
// reference takes.
class TestStructuredReferences : public QObject
{
    Q_OBJECT

private slots:
    void columnsNamed_data();
    void columnsNamed();
};

void TestStructuredReferences::columnsNamed_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("one column") << "SUM(Sales[Units])" << QStringList{"Units"};
    // The table's name matches in any letter case; the column's name is returned as the formula
    // writes it.
    QTest::newRow("any letter case") << "sum(sales[Units])" << QStringList{"Units"};
    QTest::newRow("this row") << "Sales[@Units]*2" << QStringList{"Units"};
    QTest::newRow("this row, bracketed") << "Sales[@[Unit Price]]" << QStringList{"Unit Price"};
    QTest::newRow("special items") << "Sales[[#This Row],[Units]]" << QStringList{"Units"};
    // Gives the two ends of the range, since the formula alone does not tell which columns lie
    // between them.
    QTest::newRow("a range of columns") << "SUM(Sales[[#Data],[Units]:[Price]])" << QStringList{"Units", "Price"};
    // An apostrophe takes the next character literally, so '[Net'] is the name "[Net]".
    QTest::newRow("escaped brackets") << "Sales['[Net']]" << QStringList{"[Net]"};
    // An escaped "#" or "@" begins a column's name, not a special item.
    QTest::newRow("a name beginning with #") << "SUM(Sales['#Qty])" << QStringList{"#Qty"};
    QTest::newRow("a name beginning with @") << "Sales['@Home]" << QStringList{"@Home"};
    QTest::newRow("this row of a name beginning with #") << "Sales[@'#Qty]*2" << QStringList{"#Qty"};
    QTest::newRow("special item beside a name beginning with #") << "SUM(Sales[[#Data],['#Qty]])"
                                                                 << QStringList{"#Qty"};
    QTest::newRow("the whole table") << "ROWS(Sales[])" << QStringList();
    QTest::newRow("only special items") << "Sales[#Headers]" << QStringList();
    // A search for the bare text "Sales[" would find it here too; the name has to match from its
    // start.
    QTest::newRow("another table ending alike") << "SUM(NetSales[Units])" << QStringList();
    QTest::newRow("two references") << "Sales[a]+Sales[b]" << QStringList{"a", "b"};
    // The [1]! prefix points to another workbook, whose table merely shares the name.
    QTest::newRow("another workbook's table") << "[1]!Sales[Units]" << QStringList();
}

void TestStructuredReferences::columnsNamed()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, columns);
    QCOMPARE(XlsxStructuredReferences::columnsNamed(formula, QStringLiteral("Sales")), columns);
}

DARTFOLD_TEST_MAIN(TestStructuredReferences)
#include "tst_structuredreferences.moc"
