/*
 * Tests the clustering of text rows by their closeness to a list of terms, which is typed
 * (manual), searched for from typed terms (guided) or found by the search alone (automatic).
 * Tables come from companies(), or from sourceFromLines() where two columns are needed, and the
 * cluster and closeness columns that the transform appends are read back with lastTwoColumns() or
 * linesOf(). Other checks read the information, warnings and result text, which belong to the
 * transform and are filled by execute(), so they are read after it.
 */
#include <QtTest>

#include "analysistables.h"
#include "transform/editdistance.h"
#include "transforms/analysis/transformcluster.h"

namespace {

const int itemId = 11;

// The input's rows in one column named Company.
std::unique_ptr<FakeSource> companies(const QStringList &values)
{
    // The leading # marks the header line, so the first value is row 0 and list indexes match row
    // numbers.
    return sourceFromLines(QStringList{"#Company"} + values, itemId);
}

// Gives one cluster|closeness line per row. An unassigned row reads <None>| because its closeness
// cell is empty, while | alone means that both cells are empty. The output needs at least two
// columns.
QStringList lastTwoColumns(const Dataset &output)
{
    QStringList lines;
    for (int row = 0; row < output.rowCount(); ++row)
        lines.append(output.cell(row, output.columnCount() - 2) + QLatin1Char('|')
                     + output.cell(row, output.columnCount() - 1));
    return lines;
}

} // namespace

class TestTransformCluster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void parameters();
    void parameterStates_data();
    void parameterStates();
    void manual_data();
    void manual();
    void manualSummary();
    void manualWithoutTerms();
    void unsetColumn();
    void manyUnclustered();
    void guidedKeepsGoodTerms();
    void automatic();
    void automaticKeepsCaseOfValues();
    void insufficientData();
    void timeLimit();
};

void TestTransformCluster::initTestCase()
{
    // Fixes the default locale so that number formatting does not vary with the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformCluster::identity()
{
    TransformCluster transform;
    verifyIdentity(transform,
                   {4,
                    "Cluster",
                    "Classify rows with similar text into clusters.",
                    true,
                    {"cluster", "fuzzy", "categorize", "classification", "analyze"}});
    QVERIFY(transform.hasDependentParameters());
    // Trimming happens in both modes; the second argument is case sensitivity, and lower-casing
    // happens only when it is false.
    QCOMPARE(TransformCluster::normaliseText(" AbC ", false), QStringLiteral("abc"));
    QCOMPARE(TransformCluster::normaliseText(" AbC ", true), QStringLiteral("AbC"));
}

void TestTransformCluster::parameters()
{
    auto source = companies({"x"});
    TransformCluster transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Column", "Clustering", "Terms", "Fuzziness", "Max_Auto_Clusters",
                          "Max_Auto_Time", "Case_Sensitive"}));
    // The source has a single column, and it is preselected. Tests that run on one column without
    // setting Column rely on this.
    QCOMPARE(transform.optionByName("Column")->toColumnIndex(), 1);
    const Parameter *terms = transform.optionByName("Terms");
    QCOMPARE(terms->kind(), ParameterKind::LongText);
    QVERIFY(terms->highlightText());
    QVERIFY(!terms->remembersDefault());
    const Parameter *fuzziness = transform.optionByName("Fuzziness");
    // The option is named Fuzziness but labelled Closeness, the same word that heads the output
    // column. A higher value demands a closer match.
    QCOMPARE(fuzziness->label(), QStringLiteral("Closeness"));
    QCOMPARE(fuzziness->toInt(), 50);
    QCOMPARE(fuzziness->maximum(), 100);
    QCOMPARE(fuzziness->suffix(), QStringLiteral("%"));
    QCOMPARE(transform.optionByName("Max_Auto_Clusters")->maximum(), 1000);
    QCOMPARE(transform.optionByName("Max_Auto_Time")->minimum(), 10);
    QCOMPARE(transform.optionByName("Max_Auto_Time")->suffix(), QStringLiteral(" seconds"));
    QVERIFY(!transform.optionByName("Case_Sensitive")->toBool());
    for (const char *name :
         {"Clustering", "Fuzziness", "Max_Auto_Clusters", "Max_Auto_Time", "Case_Sensitive"})
        QVERIFY(transform.optionByName(QLatin1String(name))->remembersDefault());
}

void TestTransformCluster::parameterStates_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("searches");
    QTest::addColumn<bool>("terms");

    QTest::newRow("manual") << "Manual" << false << true;
    QTest::newRow("guided") << "Guided" << true << true;
    QTest::newRow("automatic") << "Automatic" << true << false;
    QTest::newRow("unknown reads as manual") << "Fuzzy" << false << true;
}

void TestTransformCluster::parameterStates()
{
    QFETCH(QString, mode);
    QFETCH(bool, searches);
    QFETCH(bool, terms);

    TransformCluster transform;
    transform.createParameters({}, false);
    setAnalysisOptions(transform, {{"Clustering", mode}});
    // The two search limits go together and are on in the modes that search. Guided is the mode
    // with both the limits and Terms on, since its search begins from typed terms.
    const ParameterStates states{qMakePair(QStringLiteral("Max_Auto_Clusters"), searches),
                                 qMakePair(QStringLiteral("Max_Auto_Time"), searches),
                                 qMakePair(QStringLiteral("Terms"), terms)};
    QCOMPARE(transform.parameterStates(), states);
    // Before createParameters() there are no options to describe, so the list of states has to be
    // empty.
    QVERIFY(TransformCluster().parameterStates().isEmpty());
}

void TestTransformCluster::manual_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("terms");
    QTest::addColumn<int>("fuzziness");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");

    // Closeness is the share of the longer text that needs no edit. Lower-cased, the first value
    // has 9 characters and needs 5 deletions to become the 4-letter term, so 4/9 gives 44, below
    // 50, and no cluster. The second has one extra dot in 5 characters, so 80. Blank values get no
    // cluster.
    QTest::newRow("closeness reaches fuzziness")
        << QStringList{"ACME Corp", "acme.", "Globex", " ", ""} << "Acme\nGlobex" << 50 << false
        << QStringList{"<None>|", "Acme|80", "Globex|100", "<None>|", "<None>|"};
    // The same 44 is enough once the threshold is 0, yet the empty value still gets no cluster.
    QTest::newRow("fuzziness 0 joins the nearest")
        << QStringList{"ACME Corp", ""} << "Acme\nGlobex" << 0 << false
        << QStringList{"Acme|44", "<None>|"};
    // With case kept, three of the four letters differ, so the upper-case value is only 25 close
    // and misses the 100 demanded.
    QTest::newRow("case kept") << QStringList{"ACME", "Acme"} << "Acme" << 100 << true
                               << QStringList{"<None>|", "Acme|100"};
    // One edit in two characters gives 50 for both terms, and the order of the list decides. The
    // row also shows that a closeness equal to the fuzziness is enough.
    QTest::newRow("ties go to the first term")
        << QStringList{"a"} << "ab\nac" << 50 << false << QStringList{"ab|50"};
    // Matching ignores case here, but the output shows the term as typed, without its outer spaces
    // or the carriage return.
    QTest::newRow("terms shown as typed, trimmed")
        << QStringList{"north"} << "  North  \r\nSouth" << 50 << false << QStringList{"North|100"};
    // With no letter in common, the empty term and abc both score 0, so the tie rule picks the
    // empty one, which comes first. The result is an empty name with closeness 0, which is not the
    // same as <None>.
    QTest::newRow("a blank line is an empty term")
        << QStringList{"zzz"} << "\n  \nabc" << 0 << false << QStringList{"|0"};
}

void TestTransformCluster::manual()
{
    QFETCH(QStringList, values);
    QFETCH(QString, terms);
    QFETCH(int, fuzziness);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);

    auto source = companies(values);
    TransformCluster transform;
    // Clustering is not set, so these rows also depend on manual being the default mode.
    const Dataset output = executeWith(transform, {source.get()},
                                       {{"Column", 1},
                                        {"Terms", terms},
                                        {"Fuzziness", fuzziness},
                                        {"Case_Sensitive", caseSensitive}});
    QCOMPARE(output.header(), QStringList({"Company", "Cluster", "Closeness"}));
    QCOMPARE(lastTwoColumns(output), expected);
    // The value column must keep the raw text, with its case and blanks, although matching works
    // on normalised text.
    for (int row = 0; row < values.size(); ++row)
        QCOMPARE(output.cell(row, 0), values.at(row));
}

void TestTransformCluster::manualSummary()
{
    auto source = companies({"ACME Corp", "acme.", "Globex", " ", "", "acme"});
    TransformCluster transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(transform, {{"Terms", "Acme\nGlobex"}});
    bool error = false;
    transform.execute({source.get()}, error);
    // Two rows join the first term and one joins the second; the list by count starts with the
    // larger cluster.
    QCOMPARE(
        transform.information(),
        QStringList({"2 clustering term(s)", "\nClustering term(s) alphabetically:", "Acme\nGlobex",
                     "\nClustering term(s) by count:", "2  - Acme\n1  - Globex"}));
    // Quotes make empty and blank values visible. The values come sorted as text, not in row
    // order.
    QCOMPARE(transform.warnings(),
             QStringList({"3 row(s) not assigned a cluster", "\nValues not clustered:", "''", "' '",
                          "'ACME Corp'"}));
    QCOMPARE(transform.resultText(), QStringLiteral("3 clustered from 6 row(s)"));
}

void TestTransformCluster::manualWithoutTerms()
{
    auto source = companies({"a", "b"});
    TransformCluster transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    // An empty Terms option still counts as one empty term. The rows show two empty cells instead
    // of <None>, and the list by count puts both under the empty name, while the result text
    // reports no row as clustered.
    QCOMPARE(lastTwoColumns(output), QStringList({"|", "|"}));
    QCOMPARE(transform.warnings(),
             QStringList({"2 row(s) not assigned a cluster", "No terms to cluster on"}));
    QCOMPARE(transform.information(),
             QStringList({"1 clustering term(s)", "\nClustering term(s) alphabetically:", "",
                          "\nClustering term(s) by count:", "2  - "}));
    QCOMPARE(transform.resultText(), QStringLiteral("0 clustered from 2 row(s)"));
    // The report adds its line after the warnings that execute() left, so it is looked for at the
    // end.
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings().last(), QStringLiteral("1 option not set ('Terms')"));
}

void TestTransformCluster::unsetColumn()
{
    // Without a # line the columns are headed by their numbers, 1 and 2.
    auto source = sourceFromLines({"a|b", "c|d"}, itemId);
    TransformCluster transform;
    // With two columns and no Column option there is nothing to cluster on. The two output columns
    // are still added but stay empty, and no information is written.
    const Dataset output = executeWith(transform, {source.get()}, {{"Terms", "a"}});
    QCOMPARE(linesOf(output), QStringList({"#1|2|Cluster|Closeness", "a|b||", "c|d||"}));
    QCOMPARE(transform.warnings(), QStringList{"2 row(s) not assigned a cluster"});
    QVERIFY(transform.information().isEmpty());
    QCOMPARE(transform.resultText(), QStringLiteral("0 clustered from 2 row(s)"));

    // Without createParameters() the transform has no options, so it returns an empty table even
    // for a valid input, and reports zero rows rather than two.
    TransformCluster bare;
    bool error = false;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QCOMPARE(bare.resultText(), QStringLiteral("0 clustered from 0 row(s)"));
    // Messages of the earlier run are cleared first, so that the empty result text below speaks
    // for the run without inputs.
    transform.clearMessages();
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
}

void TestTransformCluster::manyUnclustered()
{
    QStringList values;
    // Two digits with a leading zero make text order equal to number order, so v00 to v19 are the
    // values listed.
    for (int value = 0; value < 23; ++value)
        values.append(QStringLiteral("v%1").arg(value, 2, 10, QLatin1Char('0')));
    auto source = companies(values);
    TransformCluster transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(transform, {{"Terms", "zzzzzz"}});
    bool error = false;
    transform.execute({source.get()}, error);
    const QStringList warnings = transform.warnings();
    // One count line and one heading come first, then 20 of the 23 values at indexes 2 to 21, then
    // a line for the other 3.
    QCOMPARE(warnings.size(), 2 + 20 + 1);
    QCOMPARE(warnings.at(2), QStringLiteral("'v00'"));
    QCOMPARE(warnings.at(21), QStringLiteral("'v19'"));
    QCOMPARE(warnings.last(), QStringLiteral("+ 3 more"));
}

void TestTransformCluster::guidedKeepsGoodTerms()
{
    auto source = companies({"Apple", "banana", "apple", "BANANA"});
    TransformCluster transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(
        transform,
        {{"Clustering", "Guided"}, {"Terms", "APPLE\nbanana\ncherry"}, {"Max_Auto_Clusters", 2}});
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    // Guided mode shows the lower-cased terms, not the typed spelling that manual mode keeps.
    QCOMPARE(lastTwoColumns(output),
             QStringList({"apple|100", "banana|100", "apple|100", "banana|100"}));
    // Two of the typed terms already match all four rows at 100, and the search ends with the
    // first combination.
    QCOMPARE(transform.information().first(),
             QStringLiteral("Tried 1 different combinations of clustering terms\n"));
    QVERIFY(transform.warnings().isEmpty());
    QCOMPARE(transform.resultText(), QStringLiteral("4 clustered from 4 row(s)"));
}

void TestTransformCluster::automatic()
{
    const QStringList values{
        "apple pie",    "apple tart", "apple", "Apple crumble", "banana split", "banana",
        "banana bread", "cherry",     "",      "kiwi"};
    auto source = companies(values);
    // Results go back through references because the QtTest macros return from the function they
    // fail in, which needs a void return type. A failure in here leaves only the lambda, and the
    // test goes on after the call. Each call makes a new transform, so no state carries over
    // between runs.
    auto run = [&](Dataset &output, QStringList &information, QStringList &warnings) {
        TransformCluster transform;
        transform.createParameters({source.get()}, false);
        setAnalysisOptions(
            transform,
            {{"Clustering", "Automatic"}, {"Max_Auto_Clusters", 3}, {"Terms", "ignored"}});
        // Connected before execute(), since a spy records only signals sent after it is made.
        QSignalSpy spy(&transform, &Transform::processed);
        bool error = false;
        output = transform.execute({source.get()}, error);
        information = transform.information();
        warnings = transform.warnings();
        QVERIFY(!spy.isEmpty());
        QCOMPARE(spy.first().first().toDouble(), 0.0);
    };
    Dataset first;
    QStringList information;
    QStringList warnings;
    run(first, information, warnings);

    // Every assigned row is as close to its term as the cell says, and
    // reaches the fuzziness.
    QSet<QString> terms;
    for (int row = 0; row < first.rowCount(); ++row) {
        const QString cluster = first.cell(row, 1);
        const QString value = TransformCluster::normaliseText(values.at(row), false);
        if (cluster == QStringLiteral("<None>")) {
            QVERIFY(first.cell(row, 2).isEmpty());
            continue;
        }
        terms.insert(cluster);
        // The 50 is the default Fuzziness, which the options above leave alone. Comparing the
        // normalised value with the cluster as it stands works because the terms are lower-cased
        // too while Case_Sensitive is off.
        QCOMPARE(first.cell(row, 2).toInt(), similarityPercent(value, cluster, 50));
        QVERIFY(first.cell(row, 2).toInt() >= 50);
    }
    QVERIFY(!terms.isEmpty());
    QVERIFY(terms.size() <= 3);
    QCOMPARE(first.cell(8, 1), QStringLiteral("<None>"));
    // A search cut off by the time limit puts its exit message first, as in timeLimit(), so this
    // also requires that the search ended in time.
    QVERIFY(information.first().startsWith("Tried "));
    // The set holds just the terms that some row joined, so equal counts mean that no reported
    // term is without rows.
    QCOMPARE(information.at(1), QStringLiteral("%1 clustering term(s)").arg(terms.size()));

    // The same input and options give the same clusters.
    Dataset second;
    QStringList secondInformation;
    QStringList secondWarnings;
    run(second, secondInformation, secondWarnings);
    QCOMPARE(linesOf(second), linesOf(first));
    // The information includes the number of combinations tried, so both searches must also take
    // equally many steps.
    QCOMPARE(secondInformation, information);
    QCOMPARE(secondWarnings, warnings);
}

void TestTransformCluster::automaticKeepsCaseOfValues()
{
    auto source = companies({"Apple"});
    TransformCluster transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(
        transform,
        {{"Clustering", "Automatic"}, {"Max_Auto_Clusters", 1}, {"Case_Sensitive", true}});
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    // The first term is the lower-cased word; the search then moves it to the value.
    QCOMPARE(lastTwoColumns(output), QStringList{"Apple|100"});
    // The lower-cased word differs from the value in one letter of five, which is 80; the value
    // itself as the term gives 100 and is the second combination.
    QCOMPARE(transform.information().first(),
             QStringLiteral("Tried 2 different combinations of clustering terms\n"));
}

void TestTransformCluster::insufficientData()
{
    auto source = companies({"", " "});
    TransformCluster transform;
    const Dataset output = executeWith(transform, {source.get()}, {{"Clustering", "Guided"}});
    QCOMPARE(lastTwoColumns(output), QStringList({"|", "|"}));
    // Both values are blank once trimmed, so the search has no text to work with. As in
    // manualWithoutTerms(), one empty term remains and both cells stay empty.
    QCOMPARE(transform.warnings(),
             QStringList({"2 row(s) not assigned a cluster", "Insufficient data for clustering"}));
    QCOMPARE(transform.information().first(), QStringLiteral("1 clustering term(s)"));
}

// A time limit of 0, which only a document can hold, ends both stages at once.
void TestTransformCluster::timeLimit()
{
    auto source = companies({"red car", "red bus", "blue car"});
    TransformCluster transform;
    transform.createParameters({source.get()}, false);
    // The value lies below the minimum of 10 that parameters() checks, so the test needs
    // setAnalysisOptions() to store it without raising it.
    setAnalysisOptions(transform, {{"Clustering", "Automatic"}, {"Max_Auto_Time", 0}});
    bool error = false;
    transform.execute({source.get()}, error);
    const QStringList information = transform.information();
    // The exit message comes ahead of the usual lines and shifts them by one. One combination is
    // still counted, not zero.
    QCOMPARE(information.at(0), QStringLiteral("Exited when max time reached"));
    QCOMPARE(information.at(1),
             QStringLiteral("Tried 1 different combinations of clustering terms\n"));
    QVERIFY(transform.warnings().contains(
        QStringLiteral("Set 'Max_Auto_Time' longer for better results")));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformCluster)
#include "tst_transformcluster.moc"
