/*
 * Runs the pseudonym transform on small in-memory tables and compares the added column, the
 * messages and the progress signals with fixed expectations. Most tests build a one-column source
 * with column(), pass it through runColumnTransform with 1-based column numbers, and read the
 * result at index 1, right of the source column. drawnPositions() is an independent model of the
 * random assignment, against which the transform's output is checked row by row. The application
 * object and the default locale are set up once, before the first test, and shared by them all.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "transforms/column/transformpseudonym.h"

#include <QRandomGenerator>

#include <memory>

namespace {

// The leading # marks the line as a header. Without it the line counts as data and the columns are
// named by number, as the "no header" row in naming_data() shows.
QStringList column(const QStringList &cells)
{
    return QStringList{QStringLiteral("#Name")} + cells;
}

// The draw as plainly as it can be written: take from the sorted list at the
// drawn index, shifting the rest.
QHash<QString, int> drawnPositions(QStringList values, int seed)
{
    std::sort(values.begin(), values.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first. It also fixes
    // the order the drawn indexes refer to.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    const quint32 word = quint32(seed);
    QRandomGenerator generator(&word, &word + 1);
    QHash<QString, int> positions;
    for (int draw = 0; !values.isEmpty(); ++draw) {
        int index = 0;
        // The factor is size - 1, so the index runs from 0 to size - 2 and the last value is out
        // of reach until it is alone. With three values left, a word of 2^31 gives (2 * 2^31) >>
        // 32 = 1. A single remaining value takes no word from the generator.
        if (values.size() > 1)
            index = int((quint64(values.size() - 1) * generator.generate()) >> 32);
        positions.insert(values.takeAt(index), draw);
    }
    return positions;
}

} // namespace

class TestTransformPseudonym : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void assignment();
    void drawMatchesThePlainDraw();
    void width_data();
    void width();
    void naming_data();
    void naming();
    void noColumn();
    void progress();

private:
    // Created in initTestCase() and destroyed in cleanupTestCase(), so it spans every test but
    // does not wait for the test object's own destruction.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformPseudonym::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // The message expected in progress() groups thousands with commas, "2,000 rows", so the locale
    // must not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformPseudonym::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformPseudonym::parameters()
{
    TransformPseudonym transform;
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Auto_New_Name", "New_Name", "Column", "Prefix", "Start_At", "Seed"}));
    const Parameter *seed = transform.optionByName("Seed");
    // The initial seed has no fixed value to compare with, so only its range is checked. It ends
    // one below the largest seed a user may set.
    QVERIFY(seed->toInt() >= 0 && seed->toInt() <= 999998);
    QCOMPARE(seed->maximum(), 999999);
    QVERIFY(!seed->remembersDefault());
    QCOMPARE(seed->toolTip(), QStringLiteral("The seed for the pseudo-random number generator.\nSet between 0 "
                                             "and 999999.\nUsed for randomizing the order pseudonyms are assigned."));
    QCOMPARE(transform.optionByName("Prefix")->toString(), QStringLiteral("ID-"));
    QVERIFY(transform.optionByName("Prefix")->remembersDefault());
    QCOMPARE(transform.optionByName("Start_At")->toInt(), 1);
    // An empty prefix is reported as missing, yet it does not stop a run:
    // drawMatchesThePlainDraw() uses one to get bare numbers.
    transform.optionByName("Prefix")->setValue(QString());
    QVERIFY(transform.optionByName("Prefix")->isValueMissing());
}

void TestTransformPseudonym::assignment()
{
    // Four rows hold three distinct values. Rows 0 and 2 are both "b" and must share a pseudonym,
    // while "c" in row 3 sorts last and so gets the highest number.
    auto source = sourceFromLines(column({"b", "a", "b", "c"}), 3);
    TransformPseudonym transform;
    const Dataset output = runColumnTransform(transform, *source, {{"Column", 1}, {"Seed", 4242}});
    const QStringList pseudonyms = cellsOfColumn(output, 1);
    QCOMPARE(pseudonyms.at(0), pseudonyms.at(2));
    QCOMPARE(QSet<QString>(pseudonyms.cbegin(), pseudonyms.cend()),
             QSet<QString>({"ID-1", "ID-2", "ID-3"}));
    // The value that sorts last stays in the pool to the end.
    QCOMPARE(pseudonyms.at(3), QStringLiteral("ID-3"));
    // The trailing blank is part of the expected information text; the result text has none.
    QCOMPARE(transform.information(), QStringList({"4 rows pseudonymized with 3 pseudonyms "}));
    QCOMPARE(transform.resultText(), QStringLiteral("4 rows pseudonymized"));

    // A fresh instance with the same seed must give the same column, so the assignment may depend
    // on nothing but options and input.
    TransformPseudonym again;
    QCOMPARE(cellsOfColumn(runColumnTransform(again, *source, {{"Column", 1}, {"Seed", 4242}}), 1), pseudonyms);

    // Case and leading blanks make values different, and the empty cell is a value with a
    // pseudonym of its own, hence four from five rows. No seed is given, so only equality and
    // difference can be checked.
    auto cases = sourceFromLines(column({"a", "A", " a", "", ""}), 4);
    TransformPseudonym distinct;
    const QStringList different = cellsOfColumn(runColumnTransform(distinct, *cases, {{"Column", 1}}), 1);
    QCOMPARE(QSet<QString>(different.cbegin(), different.cend()).size(), 4);
    QCOMPARE(different.at(3), different.at(4));
}

void TestTransformPseudonym::drawMatchesThePlainDraw()
{
    QStringList cells;
    // 7919 and 1200 share no factor, so the first 1200 rows give each number once and the last 300
    // repeat the beginning: row 1200 is "v0" again, like row 0.
    for (int row = 0; row < 1500; ++row)
        cells.append(QStringLiteral("v%1").arg((row * 7919) % 1200));
    auto source = sourceFromLines(column(cells), 3);
    for (const int seed : {0, 1, 77, 999999}) {
        TransformPseudonym transform;
        // With no prefix and a start of 0, the cell read as a number is the draw position itself.
        // toInt() ignores any zero padding.
        const Dataset output =
            runColumnTransform(transform, *source, {{"Column", 1}, {"Seed", seed}, {"Prefix", ""}, {"Start_At", 0}});
        const QHash<QString, int> expected = drawnPositions(cells, seed);
        for (int row = 0; row < cells.size(); ++row)
            QCOMPARE(output.cell(row, 1).toInt(), expected.value(cells.at(row)));
    }
}

void TestTransformPseudonym::width_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("distinct");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    // The padding follows the row count, not the number of pseudonyms: 150 rows give three digits
    // for only 12 values. 100 rows need just two, as many as 99 has.
    QTest::newRow("150 rows") << 150 << 12 << 1 << "ID-001" << "ID-012";
    QTest::newRow("100 rows") << 100 << 5 << 1 << "ID-01" << "ID-05";
    QTest::newRow("one row") << 1 << 1 << 1 << "ID-1" << "ID-1";
    QTest::newRow("start 0") << 10 << 10 << 0 << "ID-0" << "ID-9";
    // The width is a minimum. 50 rows ask for two digits, but 1000 is written in full.
    QTest::newRow("numbers longer than the width") << 50 << 2 << 1000 << "ID-1000" << "ID-1001";
}

void TestTransformPseudonym::width()
{
    QFETCH(int, rows);
    QFETCH(int, distinct);
    QFETCH(int, start);
    QFETCH(QString, first);
    QFETCH(QString, last);

    QStringList cells;
    for (int row = 0; row < rows; ++row)
        cells.append(QString::number(row % distinct));
    auto source = sourceFromLines(column(cells), 3);
    TransformPseudonym transform;
    const QStringList pseudonyms =
        cellsOfColumn(runColumnTransform(transform, *source, {{"Column", 1}, {"Start_At", start}}), 1);
    QStringList sorted = QSet<QString>(pseudonyms.cbegin(), pseudonyms.cend()).values();
    // Sorting as text gives numeric order here because the numbers within a row of test data all
    // have the same length.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted.size(), distinct);
    QCOMPARE(sorted.first(), first);
    QCOMPARE(sorted.last(), last);
}

void TestTransformPseudonym::naming_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("automatic") << column({"a"}) << QVariantMap{{"Column", 1}}
                               << QStringList{"Name", "Name-Pseudonym"};
    // A source without a header lends its column number as the base of the automatic name, so
    // column 2 becomes "2-Pseudonym".
    QTest::newRow("no header") << QStringList{"x|a"} << QVariantMap{{"Column", 2}}
                               << QStringList{"1", "2", "2-Pseudonym"};
    QTest::newRow("manual") << column({"a"})
                            << QVariantMap{{"Column", 1}, {"Auto_New_Name", false}, {"New_Name", "Alias"}}
                            << QStringList{"Name", "Alias"};
}

void TestTransformPseudonym::naming()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, header);
    auto source = sourceFromLines(input, 3);
    TransformPseudonym transform;
    QCOMPARE(runColumnTransform(transform, *source, options).header(), header);
}

void TestTransformPseudonym::noColumn()
{
    auto source = sourceFromLines({"#A|B", "1|2"}, 3);
    TransformPseudonym transform;
    // With no column chosen the new column is still added, with empty cells and a plain name. The
    // warning is read only after the explicit unsetOptionsReport() call.
    const Dataset output = runColumnTransform(transform, *source, {});
    QCOMPARE(linesOf(output), QStringList({"#A|B|Pseudonym", "1|2|"}));
    QVERIFY(transform.information().isEmpty());
    QCOMPARE(transform.resultText(), QStringLiteral("0 rows pseudonymized"));
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), QStringList({"1 option not set ('Column')"}));
}

void TestTransformPseudonym::progress()
{
    QStringList cells;
    for (int row = 0; row < 2000; ++row)
        cells.append(QString::number(row % 1500));
    auto source = sourceFromLines(column(cells), 3);
    TransformPseudonym transform;
    // The spy has to be connected before the run, or the signals would be lost.
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source, {{"Column", 1}});
    const QList<double> fractions = progressFractions(spy);
    QCOMPARE(fractions.size(), 6);
    QCOMPARE(fractions.at(0), 0.0);
    QCOMPARE(fractions.at(1), 0.2);
    QCOMPARE(fractions.at(2), 0.4);
    // The stages start at multiples of 0.2. The one extra signal lies inside the third, after 1000
    // of the 1500 distinct values: 0.4 + 0.2 * 1000 / 1500, about 0.533.
    QCOMPARE(fractions.at(3), 0.4 + 0.2 * 1000 / 1500);
    QCOMPARE(fractions.at(4), 0.6);
    QCOMPARE(fractions.at(5), 0.8);
    QCOMPARE(transform.information(), QStringList({"2,000 rows pseudonymized with 1,500 pseudonyms "}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformPseudonym)
#include "tst_transformpseudonym.moc"
