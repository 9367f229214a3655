/*
 * Checks a transform that scores the numbers of one column, by quartiles or by standard deviation,
 * and then changes, removes or keeps the rows that score beyond a threshold. Option defaults and
 * enabled states are tested first, then output tables, then warnings and information, and last the
 * progress signals. The table-driven tests take their input from the matching _data() function and
 * mostly share one list of five numbers. In that list 100 is an outlier by standard deviation but
 * not by quartiles, so one input covers both outcomes.
 */
#include "othertesting.h"
#include "transforms/other/transformoutliers.h"

#include <QtTest>

class TestTransformOutliers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void states_data();
    void states();
    void execute_data();
    void execute();
    void messages_data();
    void messages();
    void progress();
};

namespace {

const QStringList fiveValues = {"#V", "1", "2", "3", "4", "100"};

} // namespace

void TestTransformOutliers::initTestCase()
{
    // Fixes the default locale, so that number text made through it does not depend on the machine
    // running the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformOutliers::identity()
{
    TransformOutliers transform;
    QCOMPARE(transform.typeId(), 37);
    QCOMPARE(transform.typeName(), QStringLiteral("Outliers"));
    QCOMPARE(transform.description(), QStringLiteral("Find outlier numerical values."));
    QVERIFY(transform.supportsCompareChanges());
    for (const char *word : {"outliers", "winsorize", "z", "zscore", "iqr", "fence", "deviation"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);
    // A source with one column lets the test see that this column is picked by default.
    FakeSource single({QStringLiteral("Only")}, 1);
    transform.createParameters({&single}, true);
    QCOMPARE(optionNames(transform), QStringList({"Column", "Score_By", "Threshold", "Action", "New_Value",
                                                  "Non_Numeric", "Add_Scores"}));
    QCOMPARE(transform.optionByName("Column")->toColumnIndex(), 1);
    // The column belongs to one dataset, so unlike the other options it is not remembered for the
    // next use.
    QVERIFY(!transform.optionByName("Column")->remembersDefault());
    QCOMPARE(transform.optionByName("Threshold")->toReal(), 1.5);
    QCOMPARE(transform.optionByName("Threshold")->minimumReal(), 1.0);
    QCOMPARE(transform.optionByName("Threshold")->maximumReal(), 100.0);
    QVERIFY(!transform.optionByName("New_Value")->highlightText());
    QCOMPARE(transform.optionByName("Score_By")->toolTip(),
             QStringLiteral("How to score outliers.\nInter Quartile Range: Number of IQRs above Q3 or below Q1.\n"
                            "Standard Deviation: Number of Standard Deviations from average (mean)."));
    for (const char *name : {"Score_By", "Threshold", "Action", "New_Value", "Non_Numeric", "Add_Scores"})
        QVERIFY2(transform.optionByName(QLatin1String(name))->remembersDefault(), name);
}

void TestTransformOutliers::states_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("newValue");
    QTest::addColumn<bool>("nonNumeric");
    // Non_Numeric is disabled for this action because a cell without a number has no threshold to
    // be changed to; messages_data() expects a warning that says so.
    QTest::newRow("threshold") << "Change to threshold" << false << false;
    QTest::newRow("remove") << "Remove outlier rows" << false << true;
    QTest::newRow("set value") << "Set value" << true << true;
}

void TestTransformOutliers::states()
{
    QFETCH(QString, action);
    QFETCH(bool, newValue);
    QFETCH(bool, nonNumeric);
    TransformOutliers transform;
    // The options must exist even without a source, so the states can be read before any data is
    // given.
    transform.createParameters({}, false);
    transform.optionByName("Action")->setValue(action);
    QCOMPARE(transform.parameterStates(), ParameterStates({qMakePair(QStringLiteral("New_Value"), newValue),
                                                           qMakePair(QStringLiteral("Non_Numeric"), nonNumeric)}));
    // Before createParameters() there are no options, and the states must come back empty instead
    // of failing.
    TransformOutliers bare;
    QVERIFY(bare.parameterStates().isEmpty());
}

void TestTransformOutliers::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const QVariantMap iqr = {{"Column", 1}};
    // Newly added rows hold copies of the maps, so a map can be altered afterwards for the next
    // row without touching earlier ones.
    QVariantMap deviation = {{"Column", 1}, {"Score_By", "Standard Deviation"}};
    QTest::newRow("no outlier by quartiles") << fiveValues << iqr << fiveValues << "No changes";
    QTest::newRow("change to the upper fence") << fiveValues << deviation
                                               << QStringList{"#V", "1", "2", "3", "4", "87.4264854626932"}
                                               << "1 changed";
    // A score is the distance outside the quartiles in units of their range: (1 - 1.5) / 50.5 =
    // -0.0099 and (100 - 52) / 50.5 = 0.9505. Values between the quartiles score 0.
    QVariantMap scores = iqr;
    scores["Add_Scores"] = true;
    QTest::newRow("scores") << fiveValues << scores
                            << QStringList{"#V|Score", "1|-0.00990099009901", "2|0", "3|0", "4|0", "100|0.95049504950495"}
                            << "1 col added";
    QVariantMap remove = deviation;
    remove["Action"] = QStringLiteral("Remove outlier rows");
    QTest::newRow("remove outlier rows") << fiveValues << remove << QStringList{"#V", "1", "2", "3", "4"}
                                         << "1 row removed";
    QVariantMap keep = deviation;
    keep["Action"] = QStringLiteral("Keep outlier rows");
    QTest::newRow("keep outlier rows") << fiveValues << keep << QStringList{"#V", "100"} << "4 rows removed";
    // From here on keep also treats non-numbers as outliers, and the maps copied from it below
    // inherit that unless they set Non_Numeric again. The x row is kept, so the 4 removed rows are
    // the ordinary numbers.
    keep["Non_Numeric"] = QStringLiteral("Treat as outlier");
    QTest::newRow("keep outliers and non-numbers")
        << QStringList{"#V", "1", "x", "2", "3", "4", "100"} << keep << QStringList{"#V", "x", "100"}
        << "4 rows removed, 1 non-numeric";
    QVariantMap set = deviation;
    // Writing 100 over 100 leaves the text as it was, so it does not count as a change even though
    // the cell is an outlier.
    set["Action"] = QStringLiteral("Set value");
    set["New_Value"] = QStringLiteral("100");
    QTest::newRow("set to the same text") << fiveValues << set << fiveValues << "No changes";
    set["New_Value"] = QStringLiteral("big");
    QTest::newRow("set value") << fiveValues << set << QStringList{"#V", "1", "2", "3", "4", "big"} << "1 changed";
    QVariantMap threshold = deviation;
    // This is exactly the score of 100: its distance from the mean, 100 - 22 = 78, over the
    // standard deviation. A value is an outlier when its score is greater than the threshold, not
    // when it equals it.
    threshold["Threshold"] = 78.0 / 43.617656975128774;
    QTest::newRow("a score equal to the threshold is kept") << fiveValues << threshold << fiveValues << "No changes";
    // The currency sign is ignored when reading the number, but the replacement is the bare fence
    // value, without the sign.
    QTest::newRow("currency symbols removed")
        << QStringList{"#V", "$1", "$2", "$3", "$4", "$100"} << deviation
        << QStringList{"#V", "$1", "$2", "$3", "$4", "87.4264854626932"} << "1 changed";
    // With no column chosen there is nothing to score, yet the Score column is still added, with
    // empty cells.
    QVariantMap unset = {{"Add_Scores", true}};
    QTest::newRow("score column without a column") << QStringList{"#A|B", "1|2"} << unset
                                                   << QStringList{"#A|B|Score", "1|2|"} << "1 col added";
    // Too few numbers to score: every row stays, whatever the action.
    QVariantMap keepNumbers = keep;
    keepNumbers["Non_Numeric"] = QStringLiteral("Treat as not outlier");
    QTest::newRow("too few numbers keep every row")
        << QStringList{"#V", "1", "x", "2"} << keepNumbers << QStringList{"#V", "1", "x", "2"} << "1 non-numeric";
    QVariantMap removeNonNumeric = remove;
    removeNonNumeric["Non_Numeric"] = QStringLiteral("Treat as outlier");
    QTest::newRow("too few numbers remove no row")
        << QStringList{"#V", "1", "x"} << removeNonNumeric << QStringList{"#V", "1", "x"} << "1 non-numeric";
    // Equal numbers have no spread, so none is an outlier and keeping outliers removes them all.
    // This differs from too few numbers, where the rows stay.
    QVariantMap allEqual = keep;
    allEqual["Non_Numeric"] = QStringLiteral("Treat as not outlier");
    QTest::newRow("no spread removes every row when keeping outliers")
        << QStringList{"#V", "5", "5", "5"} << allEqual << QStringList{"#V"} << "3 rows removed";
}

void TestTransformOutliers::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformOutliers transform;
    const TransformRun run = runOn(transform, input, options);
    QCOMPARE(linesOf(run.output), expected);
    QCOMPARE(transform.resultText(), result);
    // The Score column may follow the source columns, so only the leading ids are compared; those
    // must be unchanged.
    QCOMPARE(run.output.columnIds().mid(0, run.source->dataset().columnCount()), run.source->dataset().columnIds());
    QVERIFY(!run.error);
}

void TestTransformOutliers::messages_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("information");

    // The quartiles are the medians of the halves beside the middle value 3: (1 + 2) / 2 = 1.5 and
    // (4 + 100) / 2 = 52.
    QTest::newRow("quartiles") << fiveValues << QVariantMap{{"Column", 1}} << QStringList{}
                               << QStringList{"5 numeric values", "Quartile 1=1.5", "Quartile 3=52",
                                              "Inter Quartile Range=50.5", "Lower fence=-74.25", "Upper fence=127.75"};
    QTest::newRow("deviation") << fiveValues << QVariantMap{{"Column", 1}, {"Score_By", "Standard Deviation"}}
                               << QStringList{}
                               << QStringList{"5 numeric values", "Average (mean)=22", "Standard deviation=43.6177",
                                              "Lower fence=-43.4265", "Upper fence=87.4265"};
    // Two numbers are too few and three are enough, as the next row shows. The count of numbers is
    // reported even so, but no fences.
    QTest::newRow("too few numbers") << QStringList{"#V", "1", "2"} << QVariantMap{{"Column", 1}}
                                     << QStringList{"Insufficient numeric values to calculate outliers."}
                                     << QStringList{"2 numeric values"};
    // With a deviation of 0 both fences are reported as 0, not as the mean 5, and the mean itself
    // is left out.
    QTest::newRow("no spread") << QStringList{"#V", "5", "5", "5"}
                               << QVariantMap{{"Column", 1}, {"Score_By", "Standard Deviation"}}
                               << QStringList{"Standard deviation = 0."}
                               << QStringList{"3 numeric values", "Lower fence=0", "Upper fence=0"};
    // Five of the 6 bad values are quoted and the rest are counted as "+ 1 other". The words nan
    // and inf count as non-numeric. An empty line closes the list, and the warning after it
    // belongs to the default action, which changes values to the threshold.
    QTest::newRow("non-numeric values")
        << QStringList{"#V", "1", "", "x", "2", "nan", "inf", "y", "z", "3"}
        << QVariantMap{{"Column", 1}}
        << QStringList{"6 non-numeric values:", "'' at row 2", "'x' at row 3", "'nan' at row 5", "'inf' at row 6",
                       "'y' at row 7", "+ 1 other", "", "Can't change non-numeric values to threshold."}
        << QStringList{"3 numeric values", "Quartile 1=1", "Quartile 3=3", "Inter Quartile Range=2",
                       "Lower fence=-2", "Upper fence=6"};
    // The closing empty line stays even when no further warning follows.
    QTest::newRow("one non-numeric value, removing")
        << QStringList{"#V", "1", "2", "3", "?"} << QVariantMap{{"Column", 1}, {"Action", "Remove outlier rows"}}
        << QStringList{"1 non-numeric value:", "'?' at row 4", ""}
        << QStringList{"3 numeric values", "Quartile 1=1", "Quartile 3=3", "Inter Quartile Range=2",
                       "Lower fence=-2", "Upper fence=6"};
    QTest::newRow("unset column") << QStringList{"#V|W", "1|2"} << QVariantMap{} << QStringList{} << QStringList{};
}

void TestTransformOutliers::messages()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, information);

    TransformOutliers transform;
    runOn(transform, input, options);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.information(), information);
}

void TestTransformOutliers::progress()
{
    FakeSource source({QStringLiteral("A")}, 1);
    source.appendRows(2000);
    TransformOutliers transform;
    transform.createParameters({&source}, false);
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    transform.execute({&source}, error);
    QList<double> fractions;
    for (const QList<QVariant> &signal : spy)
        fractions.append(signal.first().toDouble());
    // Three passes take shares of 0.33, 0.33 and 0.34, and each reports at rows 0 and 1000 of
    // 2000. The last pass reports 0.83 before 0.66, the order of a walk from the last row to the
    // first.
    QCOMPARE(fractions, QList<double>({0.0, 0.33 * 0.5, 0.33, 0.33 + 0.33 * 0.5, 0.66 + 0.34 * 0.5, 0.66}));
    bool error2 = false;
    // An empty list of sources must give an empty dataset.
    QCOMPARE(transform.execute({}, error2).columnCount(), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformOutliers)
#include "tst_transformoutliers.moc"
