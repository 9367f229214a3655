/*
 * Checks a transform that appends a column of row numbers to its input. The number starts at
 * Start_At and grows by Increment after every group of Every rows. execute() compares the numbers
 * and the untouched first column, header() covers how the new name combines with a present or
 * absent header, and the remaining functions pin the fixed texts, the option limits, unusable
 * calls and progress. In these tests createParameters() comes before setOptions() and execute(),
 * except where its absence is the point.
 */
#include "transforms/row/transformrownum.h"

#include "slicetestsources.h"

#include <QtTest>

class TestTransformRowNum : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void parameters();
    void execute_data();
    void execute();
    void header_data();
    void header();
    void wrongInputsOrMissingOptions();
    void progress();
};

namespace {

// Returns the cells as text, so numbers are compared exactly as written and not after a
// conversion.
QStringList column(const Dataset &dataset, int position)
{
    QStringList values;
    for (int row = 0; row < dataset.rowCount(); ++row)
        values.append(dataset.cell(DataIndex(row), DataIndex(position)));
    return values;
}

} // namespace

void TestTransformRowNum::identity()
{
    TransformRowNum transform;
    QCOMPARE(transform.typeId(), 49);
    QCOMPARE(transform.category(), int(Transform::Row));
    QCOMPARE(transform.displayName(), QStringLiteral("Row Num"));
    // The type name is the display name with an underscore for the space, and both are pinned
    // because they are separate strings.
    QCOMPARE(transform.typeName(), QStringLiteral("Row_Num"));
    QCOMPARE(transform.description(), QStringLiteral("Add a new column with the row number."));
    QVERIFY(!transform.isAdvanced());
    QVERIFY(transform.parameterStates().isEmpty());
    const QSet<QString> words = transform.keywords();
    // Checks that these words are included, so further keywords do not fail the test. The word is
    // passed as the message to show which one is missing.
    for (const char *word : {"row", "num", "rows", "numbers", "numbering", "increments", "every",
                             "starting", "new", "columns", "lines"})
        QVERIFY2(words.contains(QLatin1String(word)), word);
}

void TestTransformRowNum::parameters()
{
    TransformRowNum transform;
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform), QStringList({"New_Name", "Start_At", "Increment", "Every"}));
    QCOMPARE(transform.optionByName("New_Name")->toString(), QStringLiteral("Row Num"));
    // The name is not carried over to new items, unlike the three number options checked in the
    // loop below.
    QVERIFY(!transform.optionByName("New_Name")->remembersDefault());
    QCOMPARE(transform.optionByName("Start_At")->minimum(), -999999999);
    QCOMPARE(transform.optionByName("Increment")->minimum(), -999999);
    QCOMPARE(transform.optionByName("Increment")->maximum(), 999999);
    QCOMPARE(transform.optionByName("Every")->minimum(), 1);
    QCOMPARE(transform.optionByName("Every")->maximum(), 999999999);
    for (const char *name : {"Start_At", "Increment", "Every"}) {
        QCOMPARE(transform.optionByName(QLatin1String(name))->toInt(), 1);
        QVERIFY(transform.optionByName(QLatin1String(name))->remembersDefault());
    }
}

void TestTransformRowNum::execute_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("result");

    QTest::newRow("defaults") << 4 << QVariantMap() << QStringList{"1", "2", "3", "4"}
                              << "4 rows numbered";
    // The fourth row gets 10 + 3 x -2 = 4.
    QTest::newRow("counting down") << 4 << QVariantMap{{"Start_At", 10}, {"Increment", -2}}
                                   << QStringList{"10", "8", "6", "4"} << "4 rows numbered";
    // The group is the zero-based row index divided by 3 without remainder: rows 0 to 2 get 1,
    // rows 3 to 5 get 2, and row 6 opens a third group that stays incomplete.
    QTest::newRow("every third row") << 7 << QVariantMap{{"Every", 3}}
                                     << QStringList{"1", "1", "1", "2", "2", "2", "3"}
                                     << "7 rows numbered";
    // An increment of zero is allowed and repeats the start value. The start may be negative.
    QTest::newRow("no increment") << 3 << QVariantMap{{"Start_At", -5}, {"Increment", 0}}
                                  << QStringList{"-5", "-5", "-5"} << "3 rows numbered";
    // The result text uses the singular for exactly one row, while zero takes the plural as the
    // next row shows.
    QTest::newRow("one row") << 1 << QVariantMap() << QStringList{"1"} << "1 row numbered";
    QTest::newRow("no rows") << 0 << QVariantMap() << QStringList() << "0 rows numbered";
    // The editor forbids it, but a stored document may hold it.
    QTest::newRow("every zero numbers each row") << 3 << QVariantMap{{"Every", 0}}
                                                 << QStringList{"1", "2", "3"}
                                                 << "3 rows numbered";
    // 2147483647 is the largest 32-bit int, so the second row, 2147483647 + 999999 = 2148483646,
    // no longer fits one. The sum has to be formed in a wider type or the numbers would be wrong
    // from there on.
    QTest::newRow("beyond 32 bits stays exact")
        << 3 << QVariantMap{{"Start_At", 2147483647}, {"Increment", 999999}}
        << QStringList{"2147483647", "2148483646", "2149483645"} << "3 rows numbered";
}

void TestTransformRowNum::execute()
{
    QFETCH(int, rowCount);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, numbers);
    QFETCH(QString, result);

    TableSource source({QStringLiteral("N")}, numberedRows(rowCount));
    TransformRowNum transform;
    // The options must exist before setOptions() can give them values.
    transform.createParameters({&source}, false);
    setOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute({&source}, error);
    QCOMPARE(output.columnCount(), 2);
    // The new column goes last, under the default name, since no row of the data table sets
    // New_Name.
    QCOMPARE(output.header(), QStringList({"N", "Row Num"}));
    QCOMPARE(column(output, 0), column(source.dataset(), 0));
    QCOMPARE(column(output, 1), numbers);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
}

void TestTransformRowNum::header_data()
{
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("named") << true << "Index" << QStringList{"N", "Index"};
    // With a header present, an empty name is still added as an empty header cell, so the header
    // stays as wide as the table.
    QTest::newRow("empty name") << true << "" << QStringList{"N", ""};
    // Naming the new column creates a header where there was none. The old column then needs a
    // name too and gets its position, "1".
    QTest::newRow("named, no header before") << false << "Index" << QStringList{"1", "Index"};
    // With neither a header nor a name the output stays without a header.
    QTest::newRow("empty name, no header") << false << "" << QStringList();
}

void TestTransformRowNum::header()
{
    QFETCH(bool, hasHeader);
    QFETCH(QString, name);
    QFETCH(QStringList, header);

    TableSource source({QStringLiteral("N")}, numberedRows(2), hasHeader);
    TransformRowNum transform;
    transform.createParameters({&source}, false);
    setOptions(transform, {{"New_Name", name}});
    bool error = false;
    const Dataset output = transform.execute({&source}, error);
    QCOMPARE(output.header(), header);
    QCOMPARE(output.hasHeader(), !header.isEmpty());
    QCOMPARE(output.rowCount(), 2);
    // The numbers must be the same whichever way the header turns out.
    QCOMPARE(column(output, 1), QStringList({"1", "2"}));
}

void TestTransformRowNum::wrongInputsOrMissingOptions()
{
    TableSource source({QStringLiteral("N")}, numberedRows(3));
    TransformRowNum transform;
    transform.createParameters({&source}, false);
    bool error = false;
    // Without an input the output has no columns and no result text is set.
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());

    // Here createParameters() was not called, so there are no options to read. The input comes
    // back unchanged and the result text stays empty.
    TransformRowNum bare;
    QCOMPARE(bare.execute({&source}, error), source.dataset());
    QVERIFY(bare.resultText().isEmpty());
}

void TestTransformRowNum::progress()
{
    TableSource source({QStringLiteral("N")}, numberedRows(2500));
    TransformRowNum transform;
    transform.createParameters({&source}, false);
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    transform.execute({&source}, error);
    // 2500 rows give three reports, which fits one every 1000 rows: 0/2500, 1000/2500 and
    // 2000/2500. There is no closing report of 1.0.
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).first().toDouble(), 0.0);
    QCOMPARE(spy.at(1).first().toDouble(), 0.4);
    QCOMPARE(spy.at(2).first().toDouble(), 0.8);
}

DARTFOLD_TEST_MAIN(TestTransformRowNum)
#include "tst_transformrownum.moc"
