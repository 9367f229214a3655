#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transform/transform.h"

#include <memory>

class TestConditionDateFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void formats_data();
    void formats();
    void onlyTheFirstCellsAreSampled();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestConditionDateFormats::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestConditionDateFormats::cleanupTestCase()
{
    m_test.reset();
}

void TestConditionDateFormats::formats_data()
{
    QTest::addColumn<QString>("userFormats");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("expected"); // empty: the column is not in the map

    const QString both = QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd");
    QTest::newRow("second format") << both << QStringList{"2021-02-03", "", "1999-12-31"} << "yyyy-MM-dd";
    QTest::newRow("first format wins") << QStringLiteral("d/M/yyyy\ndd/MM/yyyy") << QStringList{"03/02/2021"}
                                       << "d/M/yyyy";
    QTest::newRow("one cell no date") << both << QStringList{"2021-02-03", "soon"} << QString();
    QTest::newRow("formats mixed") << both << QStringList{"2021-02-03", "03/02/2021"} << QString();
    QTest::newRow("only empty cells") << both << QStringList{"", ""} << QString();
    QTest::newRow("no user formats") << QString() << QStringList{"2021-02-03"} << QString();
}

void TestConditionDateFormats::formats()
{
    QFETCH(QString, userFormats);
    QFETCH(QStringList, cells);
    QFETCH(QString, expected);

    settings()->setDateFormats(userFormats);
    Dataset dataset;
    dataset.setColumnCount(2);
    for (const QString &cell : cells)
        dataset.appendRow({QStringLiteral("2021-02-03"), cell}, true);

    // Only the asked columns are looked at; unknown indexes are passed over.
    const ColumnDateFormats formats = Transform::conditionDateFormats(dataset, {1, 5, -1});
    QVERIFY(!formats.contains(0));
    if (expected.isEmpty()) {
        QVERIFY(formats.isEmpty());
    } else {
        QCOMPARE(formats.size(), 1);
        QCOMPARE(formats.value(1), expected);
    }
}

void TestConditionDateFormats::onlyTheFirstCellsAreSampled()
{
    settings()->setDateFormats(QStringLiteral("yyyy-MM-dd"));
    Dataset dataset;
    dataset.setColumnCount(1);
    for (int row = 0; row < 50; ++row)
        dataset.appendRow({QStringLiteral("2021-02-03")}, true);
    dataset.appendRow({QStringLiteral("not a date")}, true);

    QCOMPARE(Transform::conditionDateFormats(dataset, {0}).value(0), QStringLiteral("yyyy-MM-dd"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestConditionDateFormats)
#include "tst_conditiondateformats.moc"
