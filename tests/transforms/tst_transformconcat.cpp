/*
 * Tests the joining of cells from chosen columns into one new column at the end of the table. The
 * parameters() test checks defaults and how options switch each other on and off, while execute()
 * runs each row of execute_data() and compares the whole table, the result text and the column
 * ids. A TestApplication is created before the first test and released after the last.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "transforms/column/transformconcat.h"

#include <memory>

class TestTransformConcat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void execute_data();
    void execute();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformConcat::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestTransformConcat::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformConcat::parameters()
{
    TransformConcat transform;
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Auto_New_Name", "New_Name", "Columns", "Delimiter", "Keep_Empty"}));
    QCOMPARE(transform.optionByName("New_Name")->toString(), QStringLiteral("Concat Cols"));
    QCOMPARE(transform.optionByName("Delimiter")->toString(), QStringLiteral(","));
    transform.optionByName("Delimiter")->setValue(QString());
    // An empty delimiter is a valid choice, so it must not count as a missing value.
    QVERIFY(!transform.optionByName("Delimiter")->isValueMissing());
    // The two options are off for different reasons: New_Name because naming is automatic,
    // Keep_Empty because the delimiter was just emptied. Joined with nothing between, an empty
    // cell leaves no trace whether it is kept or not.
    QCOMPARE(transform.parameterStates(),
             ParameterStates({{"New_Name", false}, {"Keep_Empty", false}}));
    transform.optionByName("Delimiter")->setValue(QStringLiteral(";"));
    transform.optionByName("Auto_New_Name")->setValue(false);
    QCOMPARE(transform.parameterStates(), ParameterStates({{"New_Name", true}, {"Keep_Empty", true}}));
}

void TestTransformConcat::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("result");

    // The last row holds a space, which is not an empty cell, so it is joined in both modes. Truly
    // empty cells are skipped unless Keep_Empty is set.
    const QStringList names{"#First|Last", "Ann|Lee", "Ann|", "|", "Ann| "};
    // Columns lists 2 before 1, but the result is First + Last: names and cells follow the order
    // of the table, not of the list.
    QTest::newRow("default delimiter") << names << QVariantMap{{"Columns", QVariantList{2, 1}}}
                                       << QStringList{"#First|Last|First + Last", "Ann|Lee|Ann,Lee",
                                                      "Ann||Ann", "||", "Ann| |Ann, "}
                                       << "Concatenated 2 cols";
    // Each chosen cell now takes part, so an empty last name leaves a trailing delimiter and two
    // empty cells leave a lone one.
    QTest::newRow("keep empty") << names << QVariantMap{{"Columns", QVariantList{1, 2}}, {"Keep_Empty", true}}
                                << QStringList{"#First|Last|First + Last", "Ann|Lee|Ann,Lee",
                                               "Ann||Ann,", "||,", "Ann| |Ann, "}
                                << "Concatenated 2 cols";
    QTest::newRow("no delimiter") << QStringList{"#First|Last", "Ann|Lee"}
                                  << QVariantMap{{"Columns", QVariantList{1, 2}}, {"Delimiter", ""}}
                                  << QStringList{"#First|Last|First + Last", "Ann|Lee|AnnLee"}
                                  << "Concatenated 2 cols";
    QTest::newRow("manual name") << QStringList{"#First|Last", "Ann|Lee"}
                                 << QVariantMap{{"Columns", QVariantList{1, 2}}, {"Auto_New_Name", false},
                                                {"New_Name", "Full name"}}
                                 << QStringList{"#First|Last|Full name", "Ann|Lee|Ann,Lee"}
                                 << "Concatenated 2 cols";
    // Without a header the new name is built from positions, and the output gains a header that
    // numbers the other columns.
    QTest::newRow("no header") << QStringList{"a|b|c"} << QVariantMap{{"Columns", QVariantList{3, 1}}}
                               << QStringList{"#1|2|3|1 + 3", "a|b|c|a,c"} << "Concatenated 2 cols";
    // A column is added even when none is chosen, with an empty name and empty cells, and the
    // result text still says that nothing changed.
    QTest::newRow("no column") << QStringList{"#A|B", "1|2"} << QVariantMap{{"Columns", QVariantList()}}
                               << QStringList{"#A|B|", "1|2|"} << "No changes";
    // With no column to name, the output stays without a header, unlike the earlier row that has
    // chosen columns.
    QTest::newRow("no column, no header") << QStringList{"1|2"} << QVariantMap{{"Columns", QVariantList()}}
                                          << QStringList{"1|2|"} << "No changes";
    QTest::newRow("one column") << QStringList{"#A|B", "1|2"} << QVariantMap{{"Columns", QVariantList{2}}}
                                << QStringList{"#A|B|B", "1|2|2"} << "Concatenated 1 col";
    // The result text counts joined columns, not rows, so a table without rows reads the same as a
    // filled one.
    QTest::newRow("no rows") << QStringList{"#A|B"} << QVariantMap{{"Columns", QVariantList{1, 2}}}
                             << QStringList{"#A|B|A + B"} << "Concatenated 2 cols";
}

void TestTransformConcat::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, output);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, 3);
    TransformConcat transform;
    const Dataset joined = runColumnTransform(transform, *source, options);
    QCOMPARE(linesOf(joined), output);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    // Existing columns must keep their ids in the same order. The new column comes last and has a
    // null id, so only the leading part of the list is compared.
    QCOMPARE(joined.columnIds().mid(0, source->dataset().columnCount()), source->dataset().columnIds());
    QVERIFY(joined.columnId(joined.lastColumn()).isNull());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformConcat)
#include "tst_transformconcat.moc"
