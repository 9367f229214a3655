// Where the rows' columns go under a file's header: by name as written, as
// a page shows it when nothing matches as written, and under a first row of
// data cells only when it names the rows' columns.
#include "io/textappend.h"

#include <QtTest/QtTest>

#include "testmain.h"

// Checks appendedColumns() on its own with a table of header pairs: each row gives the file's
// header, the rows' column names and two switches, then the column order and the kinds of message
// expected back. No file is opened or written.
class TestAppendedColumns : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with matched() by the _data suffix and runs matched() once for each row
    // it adds.
    void matched_data();
    void matched();
};

void TestAppendedColumns::matched_data()
{
    QTest::addColumn<QStringList>("fileHeader");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("mayBeData");
    QTest::addColumn<bool>("asShown");
    // One entry per file column: the index in names of the column that goes there, or -1 where the
    // rows have none.
    QTest::addColumn<QVector<int>>("order"); // empty: as they are
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("told");

    const QStringList fnNote{QStringLiteral("FN"), QStringLiteral("NOTE")};
    const QStringList noteFn{QStringLiteral("NOTE"), QStringLiteral("FN")};
    QTest::newRow("the same") << fnNote << fnNote << false << false << QVector<int>() << false << false;
    QTest::newRow("another order") << fnNote << noteFn << false << false << QVector<int>{1, 0} << false << false;
    QTest::newRow("blanks at the ends are the name's")
        << QStringList{QStringLiteral(" Age"), QStringLiteral("FN")}
        << QStringList{QStringLiteral("FN"), QStringLiteral(" Age")} << false << true << QVector<int>{1, 0} << false
        << false;
    // Both names show as "Age" once blanks are trimmed, so only comparing them as written first
    // can tell them apart and give 1, 0.
    QTest::newRow("names as written come first")
        << QStringList{QStringLiteral("Age"), QStringLiteral(" Age")}
        << QStringList{QStringLiteral(" Age"), QStringLiteral("Age")} << false << true << QVector<int>{1, 0} << false
        << false;
    // As shown, the line breaks and outer blanks go and the tab becomes one space, which leaves "F
    // N".
    QTest::newRow("a name as a page shows it")
        << QStringList{QStringLiteral("\n  F\tN\n"), QStringLiteral("NOTE")}
        << QStringList{QStringLiteral("NOTE"), QStringLiteral("F N")} << false << true << QVector<int>{1, 0} << false
        << false;
    // With asShown off, " FN" does not match "FN", so the columns stay as they are and a warning
    // is expected.
    QTest::newRow("as shown only where a page is read")
        << QStringList{QStringLiteral(" FN"), QStringLiteral("NOTE")} << noteFn << false << false << QVector<int>()
        << true << false;
    QTest::newRow("a row of data cells naming the columns")
        << fnNote << noteFn << true << true << QVector<int>{1, 0} << false << false;
    // FN is names[1], PHONE is in no row and NOTE is names[0], hence 1, -1, 0; the unfilled column
    // brings information, not a warning.
    QTest::newRow("a row of data cells naming more columns")
        << QStringList{QStringLiteral("FN"), QStringLiteral("PHONE"), QStringLiteral("NOTE")} << noteFn << true
        << true << QVector<int>{1, -1, 0} << false << true;
    // No cell equals a column name, so the row counts as plain data and nothing is reported.
    QTest::newRow("a row of data") << QStringList{QStringLiteral("Ann"), QStringLiteral("Nice")} << noteFn << true
                                   << true << QVector<int>() << false << false;
    // FN matches but NOTE is nowhere in the file's first row, so the order stays empty and a
    // warning is expected.
    QTest::newRow("a row of data cells naming some columns")
        << QStringList{QStringLiteral("FN"), QStringLiteral("PHONE")} << noteFn << true << true << QVector<int>()
        << true << false;
}

void TestAppendedColumns::matched()
{
    QFETCH(QStringList, fileHeader);
    QFETCH(QStringList, names);
    QFETCH(bool, mayBeData);
    QFETCH(bool, asShown);
    QFETCH(QVector<int>, order);
    QFETCH(bool, warned);
    QFETCH(bool, told);

    HeaderMatch match;
    match.mayBeData = mayBeData;
    match.asShown = asShown;
    const AppendedColumns columns = appendedColumns(QStringLiteral("t.html"), fileHeader, names, match);
    QCOMPARE(columns.order, order);
    // Only the presence of a message is compared, so its wording can change without touching the
    // table.
    QCOMPARE(!columns.warning.isEmpty(), warned);
    QCOMPARE(!columns.information.isEmpty(), told);
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendedColumns)
#include "tst_appendedcolumns.moc"
