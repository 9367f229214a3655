/*
 * Runs the UUID transform on small text tables and checks the column it appends. Two of the tests
 * are driven by data functions: one pairs a format name with the pattern its ids must match, the
 * other pairs input lines and a column name with the expected header. Both build a fresh
 * transform, run it through runOn and then read the output dataset and the transform's result
 * text, so no state passes between rows.
 */
#include "othertesting.h"
#include "transforms/other/transformuuid.h"

#include <QRegularExpression>
#include <QtTest>

class TestTransformUUID : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void forms_data();
    void forms();
    void noRowsAndNames_data();
    void noRowsAndNames();
};

void TestTransformUUID::identity()
{
    TransformUUID transform;
    QCOMPARE(transform.typeId(), 72);
    QCOMPARE(transform.typeName(), QStringLiteral("UUID"));
    QCOMPARE(transform.description(), QStringLiteral("Add a new column, filled with Universally Unique Identifiers."));
    QVERIFY(transform.isAdvanced());
    for (const char *word : {"uuid", "unique", "universally", "identifier", "guid", "globally"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);
    // optionByName is dereferenced below, so the options have to be created before they are looked
    // up.
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform), QStringList({"New_Name", "Format"}));
    QVERIFY(!transform.optionByName("New_Name")->remembersDefault());
    QVERIFY(transform.optionByName("Format")->remembersDefault());
    QCOMPARE(transform.optionByName("Format")->toString(), QStringLiteral("Standard"));
}

void TestTransformUUID::forms_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("pattern");

    // Version 4 layout in lower case: the third group starts with the version digit 4 and the
    // fourth with a variant digit 8, 9, a or b.
    const QString group = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    QTest::newRow("standard") << "Standard" << "\\{" + group + "\\}";
    QTest::newRow("without braces") << "Without braces" << group;
    // The same layout without dashes: 8+4 = 12 digits, then 4 and three digits, then the variant
    // digit and 3+12 = 15 more, 32 in all.
    QTest::newRow("digits only") << "Without braces or dashes" << "[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}";
    QTest::newRow("unknown form is standard") << "Fancy" << "\\{" + group + "\\}";
}

void TestTransformUUID::forms()
{
    QFETCH(QString, format);
    QFETCH(QString, pattern);

    TransformUUID transform;
    const TransformRun run = runOn(transform, {"#A", "x", "y", "z"}, {{"Format", format}});
    const QStringList ids = columnOf(run.output, 1);
    QCOMPARE(ids.size(), 3);
    // Anchoring makes the pattern cover the whole cell. Otherwise the pattern without braces would
    // also match an id that still has them.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(pattern));
    for (const QString &id : ids)
        QVERIFY2(expected.match(id).hasMatch(), qPrintable(id));
    // A set drops duplicates, so a size of 3 proves that the rows did not share one id.
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 3);
    QCOMPARE(columnOf(run.output, 0), QStringList({"x", "y", "z"}));
    QCOMPARE(transform.resultText(), QStringLiteral("1 col added"));
}

void TestTransformUUID::noRowsAndNames_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("no rows") << QStringList{"#A"} << "UUID" << QStringList{"A", "UUID"};
    QTest::newRow("empty name") << QStringList{"#A", "x"} << "" << QStringList{"A", ""};
    // With neither a header nor a name, the output header stays empty. In the next row the new
    // name forces a header, and the unnamed input column then reads "1".
    QTest::newRow("no header, empty name") << QStringList{"x"} << "" << QStringList{};
    QTest::newRow("no header, named") << QStringList{"x"} << "Id" << QStringList{"1", "Id"};
}

void TestTransformUUID::noRowsAndNames()
{
    QFETCH(QStringList, input);
    QFETCH(QString, name);
    QFETCH(QStringList, header);

    TransformUUID transform;
    const TransformRun run = runOn(transform, input, {{"New_Name", name}});
    // The column is added even when there are no rows to fill.
    QCOMPARE(run.output.columnCount(), 2);
    QCOMPARE(run.output.header(), header);
    QCOMPARE(transform.resultText(), QStringLiteral("1 col added"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformUUID)
#include "tst_transformuuid.moc"
