/*
 * Checks the column transform that appends copies of chosen columns at the right of a table. The
 * first test covers the default parameters and an invalid copy count; the second runs a table of
 * inputs and options and compares the output lines, the result text and the ids of the added
 * columns. Column numbers in the options count from 1, and a line starting with # is the header.
 */
#include <QtTest>

#include "columntables.h"
#include "transforms/column/transformcopy.h"

class TestTransformCopy : public QObject
{
    Q_OBJECT

private slots:
    void parameters();
    void execute_data();
    void execute();
};

void TestTransformCopy::parameters()
{
    auto source = sourceFromLines({"#Only", "1"}, 3);
    TransformCopy transform;
    // With a single column in the source, creating the parameters with true selects that column at
    // once.
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"Columns", "Copies"}));
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(false), QList<int>({1}));
    QCOMPARE(transform.optionByName("Copies")->toInt(), 1);
    transform.optionByName("Copies")->setValue(0);
    // A count of 0 is reported as a missing value, yet execute accepts it and answers "No
    // changes", as the rows below show.
    QVERIFY(transform.optionByName("Copies")->isValueMissing());
}

void TestTransformCopy::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("result");

    const QStringList abc{"#A|B|C", "1|2|3"};
    // Copies is left out, so its default of one copy applies.
    QTest::newRow("one copy") << abc << QVariantMap{{"Columns", QVariantList{2}}}
                              << QStringList{"#A|B|C|B", "1|2|3|2"} << "1 col added";
    // Copies follow the order of the columns in the table, not the order 3, 1 of the selection,
    // and those of one column stay together. Two columns times two copies add four.
    QTest::newRow("two copies in column order")
        << abc << QVariantMap{{"Columns", QVariantList{3, 1}}, {"Copies", 2}}
        << QStringList{"#A|B|C|A|A|C|C", "1|2|3|1|1|3|3"} << "4 cols added";
    QTest::newRow("no header") << QStringList{"1|2"} << QVariantMap{{"Columns", QVariantList{1}}}
                               << QStringList{"1|2|1"} << "1 col added";
    QTest::newRow("no copies") << abc << QVariantMap{{"Columns", QVariantList{1}}, {"Copies", 0}} << abc
                               << "No changes";
    // A negative count behaves like 0 and does not remove columns.
    QTest::newRow("negative copies") << abc << QVariantMap{{"Columns", QVariantList{1}}, {"Copies", -2}}
                                     << abc << "No changes";
    QTest::newRow("no column") << abc << QVariantMap{{"Columns", QVariantList()}} << abc << "No changes";
    // The columns are added to the header even when there are no data rows.
    QTest::newRow("no rows") << QStringList{"#A|B"} << QVariantMap{{"Columns", QVariantList{2}}, {"Copies", 3}}
                             << QStringList{"#A|B|B|B|B"} << "3 cols added";
}

void TestTransformCopy::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, output);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, 3);
    TransformCopy transform;
    QSignalSpy spy(&transform, &Transform::processed);
    const Dataset copied = runColumnTransform(transform, *source, options);
    QCOMPARE(linesOf(copied), output);
    QCOMPARE(transform.resultText(), result);
    // This transform is expected to run without sending a single progress signal.
    QCOMPARE(spy.size(), 0);
    // Added columns start where the source columns end and have null ids, as they are new columns
    // and not the ones they were copied from. If nothing was added the loop does not run.
    for (int column = source->dataset().columnCount(); column < copied.columnCount(); ++column)
        QVERIFY(copied.columnId(column).isNull());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformCopy)
#include "tst_transformcopy.moc"
