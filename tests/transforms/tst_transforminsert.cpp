/*
 * Checks inserting text at the start or end of cells, including the replacement of $(...)
 * variables by values from the same row. Each table row goes through runFormat with its input
 * lines, chosen columns and options, and the outcome is compared as output lines plus a summary. A
 * separate test uses enough rows to show digit grouping and progress steps. The locale must be set
 * first, as the grouped count depends on it.
 */
#include "formatruns.h"
#include "transforms/format/transforminsert.h"

#include <QtTest>

class TestTransformInsert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void groupedCount();
};

void TestTransformInsert::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformInsert::execute_data()
{
    QTest::addColumn<QStringList>("input");
    // Column numbers start at 1, so 2 picks B in "#A|B".
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // The empty cell is filled as well and counts as changed.
    QTest::newRow("at the end") << columnA({"a", ""}) << QList<int>{1}
                                << QVariantMap{{"Insert", "x"}, {"With", "End"}}
                                << columnA({"ax", "x"}) << "2 changed";
    // "With" is left out, so the start is the default place.
    QTest::newRow("at the start") << columnA({"a"}) << QList<int>{1}
                                  << QVariantMap{{"Insert", "x-"}} << columnA({"x-a"})
                                  << "1 changed";
    QTest::newRow("empty text") << columnA({"a"}) << QList<int>{1} << QVariantMap{{"Insert", ""}}
                                << columnA({"a"}) << "No changes";
    // Variables read the row as it was before the run.
    QTest::newRow("variables read the input")
        << QStringList{"#A|B", "x|y"} << QList<int>{1, 2} << QVariantMap{{"Insert", "$(B)"}}
        << QStringList{"#A|B", "yx|yy"} << "2 changed";
    // $(1) gives the "x" of column 1, and the colon after it is kept as plain text, so "y" becomes
    // "x:y".
    QTest::newRow("by number") << QStringList{"#A|B", "x|y"} << QList<int>{2}
                               << QVariantMap{{"Insert", "$(1):"}} << QStringList{"#A|B", "x|x:y"}
                               << "1 changed";
    // The variable table is the dataset's: a number names the column at that
    // place, even when another column is named like it.
    QTest::newRow("numbers win over a column named 2")
        << QStringList{"#2|B", "x|y"} << QList<int>{2} << QVariantMap{{"Insert", "$(2)"}}
        << QStringList{"#2|B", "x|yy"} << "1 changed";
    // Both "$(a)" and "$(a)b)" fit the start of this text. Trying the shorter name first would
    // give "1b)"; the longer one gives the 2 of the second column.
    QTest::newRow("longer names first")
        << QStringList{"#a|a)b|C", "1|2|"} << QList<int>{3} << QVariantMap{{"Insert", "$(a)b)"}}
        << QStringList{"#a|a)b|C", "1|2|2"} << "1 changed";
    // An unknown name is inserted as typed, trailing space included, and the cell counts as
    // changed.
    QTest::newRow("unknown variables stay") << columnA({"v"}) << QList<int>{1}
                                            << QVariantMap{{"Insert", "$(Z) "}}
                                            << columnA({"$(Z) v"}) << "1 changed";
    // B is empty in this row, so the text to insert ends up empty; the cell keeps its value and is
    // not counted.
    QTest::newRow("expands to nothing") << QStringList{"#A|B", "x|"} << QList<int>{1}
                                        << QVariantMap{{"Insert", "$(B)"}}
                                        << QStringList{"#A|B", "x|"} << "No changes";
}

void TestTransformInsert::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QList<int>, columns);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformInsert transform;
    const FormatRun run = runFormat(transform, input, columns, options);
    QCOMPARE(run.output, expected);
    QCOMPARE(run.result, result);
    QVERIFY(run.warnings.isEmpty());
    // Holds for all rows of the table: the run must leave its input dataset as it was.
    QVERIFY(run.inputKept);
}

void TestTransformInsert::groupedCount()
{
    TransformInsert transform;
    const FormatRun run = runFormat(transform, columnA(QStringList() << QVector<QString>(1234, "a").toList()),
                                    {1}, {{"Insert", "x"}});
    QCOMPARE(run.result, QStringLiteral("1,234 changed"));
    // Progress comes at rows 0 and 1000 of 1234, so the last value is about 0.81 and not 1.
    QCOMPARE(run.progress, QList<double>({0.0, 1000.0 / 1234}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformInsert)
#include "tst_transforminsert.moc"
