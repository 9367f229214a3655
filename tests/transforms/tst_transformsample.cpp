/*
 * Checks a transform that keeps a given number of input rows, chosen evenly, from the top, from
 * the bottom or by one of two random draws. The tests feed rows that hold their own number, so
 * sample() runs the transform and rowNumbers() tells which rows survived. The even, top and bottom
 * choices are compared with fixed lists. The random ones are checked for count, order, uniqueness
 * and repeatability, the quality draw also against a second implementation, and both against
 * pinned rows.
 */
#include "transforms/row/transformsample.h"

#include "slicetestsources.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

class TestTransformSample : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void parameters();
    void parameterStates_data();
    void parameterStates();
    void execute_data();
    void execute();
    void wrongInputsOrMissingOptions();
    void randomDraws_data();
    void randomDraws();
    void qualityDrawTakesTheDrawnPositions();
    void qualityDrawReachesEveryRow();
    void tenPercentWithFixedSeed_data();
    void tenPercentWithFixedSeed();
};

namespace {

// These texts are the values of the Spread option itself, so they must equal the entries listed in
// parameters() to the letter.
const QString quality = QStringLiteral("Randomly (for quality)");
const QString speed = QStringLiteral("Randomly (for speed)");

// The caller supplies the transform so that it can read resultText() and warnings() after the run.
// The source exists just for the length of this call.
Dataset sample(const QList<QStringList> &rows, const QVariantMap &options,
               TransformSample &transform)
{
    TableSource source({QStringLiteral("N")}, rows);
    transform.createParameters({&source}, false);
    setOptions(transform, options);
    bool error = false;
    return transform.execute({&source}, error);
}

// The cells hold 1-based row numbers from the input, so the returned list names the rows that were
// kept, in output order.
QList<int> rowNumbers(const Dataset &dataset)
{
    QList<int> numbers;
    for (int row = 0; row < dataset.rowCount(); ++row)
        numbers.append(dataset.cell(DataIndex(row), DataIndex(0)).toInt());
    return numbers;
}

} // namespace

void TestTransformSample::identity()
{
    TransformSample transform;
    QCOMPARE(transform.typeId(), 50);
    QCOMPARE(transform.category(), int(Transform::Row));
    QCOMPARE(transform.displayName(), QStringLiteral("Sample"));
    QCOMPARE(transform.typeName(), QStringLiteral("Sample"));
    QCOMPARE(transform.description(), QStringLiteral("Sample from all rows."));
    QVERIFY(!transform.isAdvanced());
    QVERIFY(!transform.hasDependentParameters());
    QCOMPARE(transform.minimumInputs(), 1);
    QCOMPARE(transform.maximumInputs(), 1);
    const QSet<QString> words = transform.keywords();
    for (const char *word : {"sample", "rows", "samples", "sampling", "randomly", "evenly", "top",
                             "bottom", "from", "selects", "take"})
        QVERIFY2(words.contains(QLatin1String(word)), word);
}

void TestTransformSample::parameters()
{
    TransformSample transform;
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform), QStringList({"Rows", "Spread", "Seed", "Disable"}));
    QCOMPARE(transform.optionByName("Rows")->toInt(), 100);
    QCOMPARE(transform.optionByName("Spread")->options().toStringList(),
             QStringList({"Evenly", "Top", "Bottom", quality, speed}));
    const Parameter *seed = transform.optionByName("Seed");
    // A fresh seed differs between runs, so its range is checked and not its value. It is drawn
    // below 999999, although the editor accepts 999999 as well.
    QVERIFY(seed->toInt() >= 0 && seed->toInt() < 999999);
    QCOMPARE(seed->maximum(), 999999);
    QCOMPARE(seed->toolTip(), QStringLiteral("The seed for the pseudo-random number generator. Set "
                                             "between 0 and 999999. Only used when sampling "
                                             "randomly."));
    // A new item always gets a fresh seed and sampling on.
    QVERIFY(!seed->remembersDefault());
    QVERIFY(!transform.optionByName("Disable")->remembersDefault());
    QVERIFY(transform.optionByName("Disable")->highlightWhenChecked());
    QVERIFY(!transform.optionByName("Disable")->toBool());
}

void TestTransformSample::parameterStates_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QList<bool>>("enabled"); // Rows, Spread, Seed

    // Seed is enabled for the two random spreads alone, as an even choice does not use it.
    QTest::newRow("evenly") << QVariantMap{{"Spread", "Evenly"}} << QList<bool>{true, true, false};
    QTest::newRow("quality") << QVariantMap{{"Spread", quality}} << QList<bool>{true, true, true};
    QTest::newRow("speed") << QVariantMap{{"Spread", speed}} << QList<bool>{true, true, true};
    // Disable overrides the spread: even with a random one, all three options are switched off.
    QTest::newRow("disabled") << QVariantMap{{"Spread", speed}, {"Disable", true}}
                              << QList<bool>{false, false, false};
}

void TestTransformSample::parameterStates()
{
    QFETCH(QVariantMap, options);
    QFETCH(QList<bool>, enabled);
    TransformSample transform;
    transform.createParameters({}, false);
    setOptions(transform, options);
    const ParameterStates states = transform.parameterStates();
    // Disable is not among the states, so it is not switched off along with the options it
    // controls.
    QCOMPARE(states.size(), 3);
    const QStringList expectedNames = {"Rows", "Spread", "Seed"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(states.at(i).first, expectedNames.at(i));
        QCOMPARE(states.at(i).second, enabled.at(i));
    }
}

void TestTransformSample::execute_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QList<int>>("kept"); // 1-based row numbers
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("warnings");

    // The kept rows fit the zero-based positions 10 x k / (3 + 1), rounded down, for k = 1 to 3:
    // 2, 5 and 7, which are rows 3, 6 and 8. The gaps therefore also lie before the first and
    // after the last kept row.
    QTest::newRow("evenly") << 10 << QVariantMap{{"Rows", 3}} << QList<int>{3, 6, 8}
                            << "3 sampled, 7 unsampled" << QStringList();
    QTest::newRow("top") << 5 << QVariantMap{{"Rows", 2}, {"Spread", "Top"}} << QList<int>{1, 2}
                         << "2 sampled, 3 unsampled" << QStringList();
    QTest::newRow("bottom") << 5 << QVariantMap{{"Rows", 2}, {"Spread", "Bottom"}}
                            << QList<int>{4, 5} << "2 sampled, 3 unsampled" << QStringList();
    // When the requested count equals the row count, all five spreads must return the rows
    // complete and in order. The result is then "No changes" and not "5 sampled, 0 unsampled".
    for (const QString &spread : {QStringLiteral("Evenly"), QStringLiteral("Top"),
                                  QStringLiteral("Bottom"), quality, speed}) {
        QTest::addRow("all rows, %s", qPrintable(spread))
            << 5 << QVariantMap{{"Rows", 5}, {"Spread", spread}} << QList<int>{1, 2, 3, 4, 5}
            << "No changes" << QStringList();
    }
    QTest::newRow("more rows than the input") << 3 << QVariantMap{{"Rows", 10}}
                                              << QList<int>{1, 2, 3} << "No changes"
                                              << QStringList();
    // Asking for zero rows is valid and empties the table, which counts as a change.
    QTest::newRow("no rows asked") << 5 << QVariantMap{{"Rows", 0}} << QList<int>{}
                                   << "0 sampled, 5 unsampled" << QStringList();
    // A negative count acts as zero, for a random spread too.
    QTest::newRow("negative rows") << 5 << QVariantMap{{"Rows", -3}, {"Spread", quality}}
                                   << QList<int>{} << "0 sampled, 5 unsampled" << QStringList();
    // Zero of zero rows is already the whole input, so this gives "No changes" where zero of five
    // gave "0 sampled, 5 unsampled".
    QTest::newRow("empty input") << 0 << QVariantMap{{"Rows", 0}} << QList<int>{} << "No changes"
                                 << QStringList();
    // All rows pass through although Rows asks for 2. The warning tells this apart from an input
    // that was simply small enough.
    QTest::newRow("disabled") << 5 << QVariantMap{{"Rows", 2}, {"Disable", true}}
                              << QList<int>{1, 2, 3, 4, 5} << "No changes"
                              << QStringList{"Sampling is disabled"};
    // 2000 - 1 must be written as "1,999", with the thousands grouped.
    QTest::newRow("grouped counts") << 2000 << QVariantMap{{"Rows", 1}, {"Spread", "Top"}}
                                    << QList<int>{1} << "1 sampled, 1,999 unsampled"
                                    << QStringList();
}

void TestTransformSample::execute()
{
    QFETCH(int, rowCount);
    QFETCH(QVariantMap, options);
    QFETCH(QList<int>, kept);
    QFETCH(QString, result);
    QFETCH(QStringList, warnings);

    TransformSample transform;
    const Dataset output = sample(numberedRows(rowCount), options, transform);
    QCOMPARE(rowNumbers(output), kept);
    QCOMPARE(output.columnCount(), 1);
    // The header has to survive even when no row is kept.
    QCOMPARE(output.header(), QStringList{"N"});
    QCOMPARE(transform.resultText(), result);
    QCOMPARE(transform.warnings(), warnings);
}

void TestTransformSample::wrongInputsOrMissingOptions()
{
    TableSource source({QStringLiteral("N")}, numberedRows(5));
    TransformSample transform;
    transform.createParameters({&source}, false);
    bool error = false;
    // The transform takes exactly one input, so two give an output without columns.
    QCOMPARE(transform.execute({&source, &source}, error).columnCount(), 0);
    // Without createParameters() there are no options. The output then has no columns, whereas the
    // row number transform returns its input in the same situation.
    TransformSample bare;
    QCOMPARE(bare.execute({&source}, error).columnCount(), 0);
    QVERIFY(bare.resultText().isEmpty());
}

void TestTransformSample::randomDraws_data()
{
    QTest::addColumn<QString>("spread");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("rows");
    QTest::newRow("quality") << quality << 1000 << 37;
    QTest::newRow("speed") << speed << 1000 << 37;
    // Drawing 49 of 50 leaves few free rows towards the end, which is where a draw that repeats
    // rows or stops short would show.
    QTest::newRow("quality, nearly all") << quality << 50 << 49;
    QTest::newRow("speed, nearly all") << speed << 50 << 49;
    QTest::newRow("speed, one") << speed << 50 << 1;
}

void TestTransformSample::randomDraws()
{
    QFETCH(QString, spread);
    QFETCH(int, rowCount);
    QFETCH(int, rows);
    for (int seed = 0; seed < 20; ++seed) {
        const QVariantMap options = {{"Rows", rows}, {"Spread", spread}, {"Seed", seed}};
        TransformSample first;
        const QList<int> drawn = rowNumbers(sample(numberedRows(rowCount), options, first));
        // The draw must give exactly the requested number of rows, in input order and without
        // repeats. Looking at neighbours is enough to find repeats because the list has just been
        // shown to be sorted.
        QCOMPARE(drawn.size(), rows);
        QVERIFY(std::is_sorted(drawn.begin(), drawn.end()));
        QVERIFY(std::adjacent_find(drawn.begin(), drawn.end()) == drawn.end());
        // A new transform with the same seed must give the same rows, so the draw cannot depend on
        // state left in an earlier object.
        TransformSample again;
        QCOMPARE(rowNumbers(sample(numberedRows(rowCount), options, again)), drawn);
        TransformSample other;
        QVariantMap otherSeed = options;
        // Adding 1000 keeps the second seed clear of the loop's own 0 to 19.
        otherSeed.insert("Seed", seed + 1000);
        // A single row may well repeat; a larger draw practically never does.
        if (rows >= 10 && rows < rowCount / 2)
            QVERIFY(rowNumbers(sample(numberedRows(rowCount), otherSeed, other)) != drawn);
    }
}

// Every draw takes the row at floor(left x v / 2^32) among the rows left.
void TestTransformSample::qualityDrawTakesTheDrawnPositions()
{
    const int rowCount = 3000;
    // The counts run from a single row over half the input to all but one, so a draw that works
    // differently for small and large shares is checked on both.
    for (const int rows : {1, 10, 1500, 2999}) {
        const quint32 seed = 4242;
        // The expected rows use one generate() call per drawn row from a generator with the same
        // seed. If the transform drew an extra number, or used the numbers in another order, the
        // lists would part from there on.
        QRandomGenerator generator(seed);
        // Holds the rows not drawn yet. takeAt() removes the chosen one, so it cannot come up
        // again and the next number is scaled to the shorter list.
        QList<int> left;
        for (int row = 1; row <= rowCount; ++row)
            left.append(row);
        QList<int> expected;
        // Scales a 32-bit number v to an index below left.size(): with 3000 rows left and v = 2^31
        // the index is 1500, which at the first draw is row 1501. The product needs 64 bits, as
        // 3000 x v would overflow 32 before the shift.
        for (int i = 0; i < rows; ++i)
            expected.append(left.takeAt(int((quint64(left.size()) * generator.generate()) >> 32)));
        // The rows were drawn in random order but the transform returns them in input order.
        std::sort(expected.begin(), expected.end());

        TransformSample transform;
        const QVariantMap options = {{"Rows", rows}, {"Spread", quality}, {"Seed", int(seed)}};
        QCOMPARE(rowNumbers(sample(numberedRows(rowCount), options, transform)), expected);
    }
}

void TestTransformSample::qualityDrawReachesEveryRow()
{
    // Collects the single row drawn for each of 200 seeds. All five must turn up, so a scaling
    // that can never reach the first or last row would fail. The seeds are fixed, so the outcome
    // is the same on every run.
    QSet<int> reached;
    for (int seed = 0; seed < 200; ++seed) {
        TransformSample transform;
        const QVariantMap options = {{"Rows", 1}, {"Spread", quality}, {"Seed", seed}};
        const QList<int> drawn = rowNumbers(sample(numberedRows(5), options, transform));
        reached.unite(QSet<int>(drawn.begin(), drawn.end()));
    }
    QCOMPARE(reached.size(), 5);
}

// Pinned rows: the same seed must give these rows on every run and machine.
void TestTransformSample::tenPercentWithFixedSeed_data()
{
    QTest::addColumn<QString>("spread");
    QTest::addColumn<QList<int>>("expected");
    // The two spreads pick different rows from the same seed, so each needs its own list. Any
    // change to how a draw uses the generator will alter these rows, and with them the samples
    // that existing seeds produce.
    QTest::newRow("quality") << quality << QList<int>{2, 8, 20, 28, 31, 57, 59, 86, 87, 96};
    QTest::newRow("speed") << speed << QList<int>{6, 10, 26, 29, 38, 46, 48, 69, 70, 86};
}

void TestTransformSample::tenPercentWithFixedSeed()
{
    QFETCH(QString, spread);
    QFETCH(QList<int>, expected);
    // Ten of the 100 rows are requested as a count, since Rows is a number of rows and not a
    // percentage.
    const QVariantMap options = {{"Rows", 10}, {"Spread", spread}, {"Seed", 12345}};
    TransformSample transform;
    const QList<int> drawn = rowNumbers(sample(numberedRows(100), options, transform));
    QCOMPARE(drawn, expected);
    QCOMPARE(transform.resultText(), QStringLiteral("10 sampled, 90 unsampled"));
}

DARTFOLD_TEST_MAIN(TestTransformSample)
#include "tst_transformsample.moc"
