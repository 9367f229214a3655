/*
 * Checks the box that chooses how many rows to sample. Setting the total row count rebuilds the
 * entries: powers of ten from 1,000 that are below the total, then one for all rows. The chosen
 * position goes to the application settings, which outlive a box, so init() has to reset it before
 * each test.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/settings.h"
#include "ui/panels/samplingcombobox.h"

class TestSamplingComboBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void entries_data();
    void entries();
    void evenSample();
    void choiceKeptByPosition();

private:
    TestApplication m_application;
};

void TestSamplingComboBox::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A test that stored position 2 would otherwise change the expected current entry of the next
    // one.
    m_application.application()->settings()->setSampleComboIndex(1);
}

void TestSamplingComboBox::entries_data()
{
    QTest::addColumn<int>("totalRows");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("sampled");

    QTest::newRow("no rows") << 0 << QStringList{"All 0 rows"} << 0 << 0;
    // With 1000 rows there is one entry, so the remembered position 1 falls back to 0 and the box
    // is disabled.
    QTest::newRow("exactly a thousand") << 1000 << QStringList{"All 1,000 rows"} << 0 << 1000;
    QTest::newRow("one more") << 1001 << QStringList{"1,000 rows", "All 1,001 rows"} << 1 << 1001;
    QTest::newRow("many") << 25000000
                          << QStringList{"1,000 rows", "10,000 rows", "100,000 rows", "1,000,000 rows",
                                         "10,000,000 rows", "All 25,000,000 rows"}
                          << 1 << 10000;
}

void TestSamplingComboBox::entries()
{
    QFETCH(int, totalRows);
    QFETCH(QStringList, texts);
    QFETCH(int, current);
    QFETCH(int, sampled);

    SamplingComboBox combo;
    combo.setTotalRows(totalRows);
    QStringList shown;
    for (int index = 0; index < combo.count(); ++index)
        shown.append(combo.itemText(index));
    QCOMPARE(shown, texts);
    QCOMPARE(combo.currentIndex(), current);
    QCOMPARE(combo.isEnabled(), texts.size() >= 2);
    if (totalRows <= 1000000)
        QCOMPARE(combo.sampleRows().size(), sampled);
}

void TestSamplingComboBox::evenSample()
{
    SamplingComboBox combo;
    combo.setTotalRows(2002);
    combo.setCurrentIndex(0);
    const QList<DataIndex> rows = combo.sampleRows();
    QCOMPARE(rows.size(), 1000);
    // The step is whole: 2002 / 1000 gives 2, so the sample is 2, 4, up to 1000 * 2 = 2000.
    QCOMPARE(rows.first().value(), 2);
    QCOMPARE(rows.at(1).value(), 4);
    QCOMPARE(rows.last().value(), 2000);
}

// The position is what is remembered: the same place means another count after a rebuild.
void TestSamplingComboBox::choiceKeptByPosition()
{
    SamplingComboBox combo;
    combo.setTotalRows(50000);
    combo.setCurrentIndex(2);
    // The entries are 1,000, 10,000 and all; with 5,000,000 rows position 2 is 100,000.
    QCOMPARE(combo.currentText(), QStringLiteral("All 50,000 rows"));
    QCOMPARE(m_application.application()->settings()->sampleComboIndex(), 2);
    combo.setTotalRows(5000000);
    QCOMPARE(combo.currentText(), QStringLiteral("100,000 rows"));

    SamplingComboBox later;
    later.setTotalRows(50000);
    QCOMPARE(later.currentIndex(), 2);
}

DARTFOLD_TEST_APPLESS_MAIN(TestSamplingComboBox)
#include "tst_samplingcombobox.moc"
