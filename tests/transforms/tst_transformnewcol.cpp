/*
 * Tests a transform that appends one column, with a given name and one value for every row. The
 * execute() data gives tables as lines of text, where | separates cells and a leading # marks the
 * header; each is run through the transform and compared as lines again. Separate tests check the
 * stored defaults and the message about an option left unset.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transforms/column/transformnewcol.h"

#include <memory>

class TestTransformNewCol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void execute_data();
    void execute();
    void unsetOptions();

private:
    // Lives from initTestCase() to cleanupTestCase(), so the tests between them share one
    // application object.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformNewCol::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestTransformNewCol::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformNewCol::parameters()
{
    // Both options get a stored default, but only the value takes it up: the name has to stay
    // empty although "Old" is stored for it.
    settings()->setTransformDefault(QStringLiteral("New_Col"), QStringLiteral("New_Value"), QStringLiteral("n/a"));
    settings()->setTransformDefault(QStringLiteral("New_Col"), QStringLiteral("New_Name"), QStringLiteral("Old"));
    TransformNewCol fresh;
    fresh.createParameters({}, true);
    QCOMPARE(optionNames(fresh), QStringList({"New_Name", "New_Value"}));
    QCOMPARE(fresh.optionByName("New_Value")->toString(), QStringLiteral("n/a"));
    QCOMPARE(fresh.optionByName("New_Name")->toString(), QString());
    QCOMPARE(fresh.optionByName("New_Value")->label(), QStringLiteral("New column value"));

    TransformNewCol loaded;
    // With false the stored "n/a" is not applied, and the option does not remember defaults
    // either.
    loaded.createParameters({}, false);
    QCOMPARE(loaded.optionByName("New_Value")->toString(), QString());
    QVERIFY(!loaded.optionByName("New_Value")->remembersDefault());
}

void TestTransformNewCol::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("output");

    QTest::newRow("header") << QStringList{"#A|B", "1|2", "3|4"} << "Status" << "new"
                            << QStringList{"#A|B|Status", "1|2|new", "3|4|new"};
    // A name needs a header to stand in, so one is made from the first row, which also stays as
    // data.
    QTest::newRow("no header") << QStringList{"1|2", "3|4"} << "Status" << "new"
                               << QStringList{"#1|2|Status", "1|2|new", "3|4|new"};
    QTest::newRow("no name, header") << QStringList{"#A|B", "1|2"} << "" << "x"
                                     << QStringList{"#A|B|", "1|2|x"};
    QTest::newRow("no name, no header") << QStringList{"1|2"} << "" << "x" << QStringList{"1|2|x"};
    QTest::newRow("no value") << QStringList{"#A", "1"} << "N" << "" << QStringList{"#A|N", "1|"};
    QTest::newRow("no rows") << QStringList{"#A"} << "N" << "x" << QStringList{"#A|N"};
    QTest::newRow("nothing at all") << QStringList() << "N" << "x" << QStringList{"#N"};
    // A name already in use is accepted, and the value keeps its surrounding spaces.
    QTest::newRow("spaces kept") << QStringList{"#A", "1"} << "A" << "  x " << QStringList{"#A|A", "1|  x "};
}

void TestTransformNewCol::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, output);

    auto source = sourceFromLines(input, 3);
    TransformNewCol transform;
    const Dataset result = runColumnTransform(transform, *source, {{"New_Name", name}, {"New_Value", value}});
    QCOMPARE(linesOf(result), output);
    QCOMPARE(result.columnCount(), source->dataset().columnCount() + 1);
    // The added column has a null id, as it matches no column of the source.
    QVERIFY(result.columnId(result.lastColumn()).isNull());
    QCOMPARE(transform.resultText(), QStringLiteral("1 col added"));
}

void TestTransformNewCol::unsetOptions()
{
    auto source = sourceFromLines({"#A", "1"}, 3);
    TransformNewCol transform;
    runColumnTransform(transform, *source, {{"New_Name", "N"}});
    transform.unsetOptionsReport();
    // The message gives the option's label, not its name New_Value.
    QCOMPARE(transform.warnings(), QStringList({"1 option not set ('New column value')"}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformNewCol)
#include "tst_transformnewcol.moc"
