/*
 * Tests a transform that counts runs of consecutive words in a text column, or adds up a second
 * column for each run. The data for execute() holds tables as lines of text with the options,
 * expected lines, warnings and result text; the test sets the text column itself and compares all
 * of them. Other tests cover the options and their defaults, the source rows kept for drilldown,
 * and runs with the column, the options or the input left out.
 */
#include <QtTest>

#include "analysistables.h"
#include "transforms/analysis/transformngram.h"

namespace {

const int itemId = 10;

// Builds the expected warning for a cell that cannot be summed. Value and column are filled in by
// one call, so a place marker inside the value is not replaced by the column name. The row counts
// from 1 without the header.
QString invalidSum(const QString &value, const QString &column, int row)
{
    return QStringLiteral("Invalid numeric value '%1' for column '%2' row %3")
        .arg(value, column)
        .arg(row);
}

} // namespace

class TestTransformNgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void parameters();
    void execute_data();
    void execute();
    void drilldown();
    void unsetColumnOrMissingOptions();
};

void TestTransformNgram::initTestCase()
{
    // The last case of execute_data() expects "1,234", which needs the digit grouping of this
    // locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformNgram::identity()
{
    TransformNgram transform;
    verifyIdentity(transform,
                   {33,
                    "Ngram",
                    "Count sequences of N consecutive words in the selected column.",
                    true,
                    {"ngram", "bigrams", "trigrams", "frequencies", "analysis"}});
    QVERIFY(transform.keepsCellMarks());
    QVERIFY(transform.parameterStates().isEmpty());
}

void TestTransformNgram::parameters()
{
    auto source = sourceFromLines({"#Comment", "x"}, itemId);
    TransformNgram transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Column", "Min_N", "Max_N", "Sum", "Case_Sensitive", "Drilldown"}));
    // The only column is chosen as the text column. The sum column stays at index 0, which means
    // none and is shown as "Rows".
    QCOMPARE(transform.optionByName("Column")->toColumnIndex(), 1);
    QCOMPARE(transform.optionByName("Sum")->toColumnIndex(), 0);
    QCOMPARE(transform.optionByName("Sum")->placeholderText(), QStringLiteral("Rows"));
    QCOMPARE(transform.optionByName("Min_N")->toInt(), 1);
    QCOMPARE(transform.optionByName("Max_N")->toInt(), 5);
    QCOMPARE(transform.optionByName("Max_N")->maximum(), 9);
    QCOMPARE(transform.optionByName("Min_N")->minimum(), 1);
    QVERIFY(transform.optionByName("Sum")->toolTip().startsWith(
        "Select 'Rows' to count the number of rows that contain each ngram.\n"));
    for (const char *name : {"Min_N", "Max_N", "Case_Sensitive", "Drilldown"})
        QVERIFY(transform.optionByName(QLatin1String(name))->remembersDefault());
    for (const char *name : {"Column", "Sum"})
        QVERIFY(!transform.optionByName(QLatin1String(name))->remembersDefault());
}

void TestTransformNgram::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    // The text gives four pairs, "the cat" twice, and five single words. Longer ngrams come first,
    // then higher counts, so "saw" is last; equal counts are ordered by text, which puts "cat"
    // before "the".
    QTest::newRow("longest first, then most frequent, then text")
        << QStringList{"#Comment", "the cat saw the cat"} << QVariantMap{{"Min_N", 1}, {"Max_N", 2}}
        << QStringList{"#Comment Ngrams|Words|Rows",
                       "the cat|2|2",
                       "cat saw|2|1",
                       "saw the|2|1",
                       "cat|1|2",
                       "the|1|2",
                       "saw|1|1"}
        << QStringList() << "6 ngrams from 1 rows";
    // Each occurrence adds to the count, so one row gives 3 here although the heading says Rows.
    QTest::newRow("repeats in one row all count")
        << QStringList{"#T", "a a a"} << QVariantMap{{"Max_N", 1}}
        << QStringList{"#T Ngrams|Words|Rows", "a|1|3"} << QStringList() << "1 ngrams from 1 rows";
    QTest::newRow("case folded") << QStringList{"#T", "The", "the"}
                                 << QVariantMap{{"Case_Sensitive", false}}
                                 << QStringList{"#T Ngrams|Words|Rows", "the|1|2"} << QStringList()
                                 << "1 ngrams from 2 rows";
    // Case is kept by default. The two words tie on length and count, and the capital letter sorts
    // first.
    QTest::newRow("case kept") << QStringList{"#T", "The", "the"} << QVariantMap()
                               << QStringList{"#T Ngrams|Words|Rows", "The|1|1", "the|1|1"}
                               << QStringList() << "2 ngrams from 2 rows";
    // The empty cell is passed over without a warning, "x" is reported and 0 adds nothing, so the
    // sum stays 12. All four rows still count in the result text.
    QTest::newRow("sum column") << QStringList{"#T|N", "go on|12", "go on|", "go on|x", "go on|0"}
                                << QVariantMap{{"Sum", 2}, {"Max_N", 1}}
                                << QStringList{"#T Ngrams|Words|N", "go|1|12", "on|1|12"}
                                << QStringList{"'1' non-numeric value:", invalidSum("x", "N", 3)}
                                << "2 ngrams from 4 rows";
    // The sums are -1.5 + 1 = -0.5 for a and 0.5 for b, so b comes first by value although a has
    // more rows.
    QTest::newRow("negative and fractional sums")
        << QStringList{"#T|N", "a|-1.5", "a|1", "b|0.5"} << QVariantMap{{"Sum", 2}}
        << QStringList{"#T Ngrams|Words|N", "b|1|0.5", "a|1|-0.5"} << QStringList()
        << "2 ngrams from 3 rows";
    // The first row has no words, so its "x" is never read as a number and gives no warning. The
    // row is still counted.
    QTest::newRow("empty text is not read for the sum")
        << QStringList{"#T|N", " |x", "a|1"} << QVariantMap{{"Sum", 2}}
        << QStringList{"#T Ngrams|Words|N", "a|1|1"} << QStringList() << "1 ngrams from 2 rows";
    // With no column name to put in front, the heading is just "Ngrams".
    QTest::newRow("no header") << QStringList{"a b"} << QVariantMap{{"Max_N", 1}}
                               << QStringList{"#Ngrams|Words|Rows", "a|1|1", "b|1|1"}
                               << QStringList() << "2 ngrams from 1 rows";
    QTest::newRow("no rows") << QStringList{"#T"} << QVariantMap()
                             << QStringList{"#T Ngrams|Words|Rows"} << QStringList()
                             << "0 ngrams from 0 rows";
    // An impossible range ends the run before the input is read, hence 0 rows in the result text.
    QTest::newRow("maximum below minimum")
        << QStringList{"#T", "a b"} << QVariantMap{{"Min_N", 3}, {"Max_N", 2}}
        << QStringList{"#T Ngrams|Words|Rows"} << QStringList{"Maximum N must be >= Minimum N"}
        << "0 ngrams from 0 rows";
    // The option's own minimum is 1, so 0 stands for a value that was stored earlier. It gives no
    // ngrams and no warning, but unlike the case above the row is read and counted.
    QTest::newRow("stored minimum of 0 counts rows only")
        << QStringList{"#T", "a b"} << QVariantMap{{"Min_N", 0}}
        << QStringList{"#T Ngrams|Words|Rows"} << QStringList() << "0 ngrams from 1 rows";

    QStringList bad{"#T|N"};
    QStringList badWarnings{"'7' non-numeric values:"};
    for (int row = 1; row <= 7; ++row) {
        // The spaces around the number are expected to be gone in the warning, which shows 'v1'
        // and not ' v1 '.
        bad.append(QStringLiteral("w| v%1 ").arg(row));
        if (row <= 5)
            badWarnings.append(invalidSum(QStringLiteral("v%1").arg(row), "N", row));
    }
    // Only the first five cells are listed. No row has a usable number, so "w" does not appear at
    // all, not even with a sum of 0.
    QTest::newRow("seven bad sums")
        << bad << QVariantMap{{"Sum", 2}} << QStringList{"#T Ngrams|Words|N"}
        << (badWarnings + QStringList{"+ 2 others"}) << "0 ngrams from 7 rows";

    QStringList many{"#T"};
    for (int row = 0; row < 1234; ++row)
        many.append(QStringLiteral("w%1").arg(row));
    // The expected lines are left empty, which makes execute() skip the comparison of this long
    // output.
    QTest::newRow("group separators in the result text")
        << many << QVariantMap() << QStringList() << QStringList()
        << "1,234 ngrams from 1,234 rows";
}

void TestTransformNgram::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformNgram transform;
    transform.createParameters({source.get()}, false);
    QVariantMap all = options;
    // Added for every case, so the data rows need not name the text column.
    all.insert(QStringLiteral("Column"), 1);
    setAnalysisOptions(transform, all);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    if (!expected.isEmpty())
        QCOMPARE(linesOf(output), expected);
    // Also holds for the case whose lines are not compared: ngram, word count, and rows or sum.
    QCOMPARE(output.columnCount(), 3);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), result);
}

void TestTransformNgram::drilldown()
{
    auto source = sourceFromLines({"#T", "a a a", "b", "a b"}, itemId);
    TransformNgram transform;
    const Dataset output =
        executeWith(transform, {source.get()}, {{"Column", 1}, {"Max_N", 1}, {"Drilldown", true}});
    // Row 0 gives "a" three times and row 2 once more, so 4; "b" comes from rows 1 and 2.
    QCOMPARE(linesOf(output), QStringList({"#T Ngrams|Words|Rows", "a|1|4", "b|1|2"}));
    // Source rows count from 0, unlike the rows in warnings. Row 0 is listed once although it
    // holds "a" three times.
    QCOMPARE(output.sourceRows(0, DataIndex()), QList<DataIndex>({0, 2}));
    QCOMPARE(output.sourceRows(1, DataIndex()), QList<DataIndex>({1, 2}));
}

void TestTransformNgram::unsetColumnOrMissingOptions()
{
    auto source = sourceFromLines({"#A|Price", "x|1"}, itemId);
    TransformNgram transform;
    transform.createParameters({source.get()}, false);
    // The source has two columns and the text column is left unset, so no row is read. The output
    // still has its header, with the sum column's name "Price" in third place.
    setAnalysisOptions(transform, {{"Sum", 2}});
    bool error = false;
    QCOMPARE(linesOf(transform.execute({source.get()}, error)), QStringList{"#Ngrams|Words|Price"});
    QCOMPARE(transform.resultText(), QStringLiteral("0 ngrams from 0 rows"));
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), QStringList{"1 option not set ('Column')"});

    // Without createParameters() even the header is missing, but the result text is still written.
    TransformNgram bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QCOMPARE(bare.resultText(), QStringLiteral("0 ngrams from 0 rows"));
    // Removes the texts of the earlier run, so that the empty result text below belongs to the run
    // without an input.
    transform.clearMessages();
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformNgram)
#include "tst_transformngram.moc"
