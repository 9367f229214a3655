// One real "-cli" run of a document in which every kind that can ignore case
// does so on Greek words whose capital, small and final sigma are one
// letter (ΟΔΟΣ, οδοσ, οδος; ΑΡΙΘΜΟΣ, αριθμος; ΠΟΣΟΣ, Ποσος), as values, as
// column names and in fuzzy scores; beside them Inverted case, Num Base after
// 25 empty rows, and the word count and Ngram on Hebrew words with the
// geresh and the gershayim. Python (data/judge_caseblind.py) judges every
// output from the inputs, with its own folding of one character at a time.
#include <QtTest>

#include "core/columnid.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/verifyrule.h"
#include "core/verifyrulekinds.h"
#include "core/verifyrules.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/columnoption.h"
#include "transform/filterterms.h"
#include "transform/replaceterm.h"
#include "transform/splitrowssettings.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "../transforms/slicetestsources.h"
#include "programrun.h"

namespace {

// The inputs, by file name; the top input of a pair comes first.
const QList<QPair<QString, QString>> inputs{
    {"values.csv", "v,n\nΟΔΟΣ,1\nοδοσ,2\nοδος,3\nΑΡΙΘΜΟΣ,4\nαριθμος,5\nΠΟΣΟΣ,6\nΠοσος,7\nß,8\nSS,9\ne\u0301,10\n"
                   "\u00e9,11\n"},
    {"keys.csv", "k,w\nοδος,street\nΑΡΙΘΜΟΣ,number\nποσοσ,amount\nss,double s\n\u00c9,e acute\n"},
    {"stackA.csv", "ΑΡΙΘΜΟΣ,ΠΟΣΟΣ\n1,2\n"},
    {"stackB.csv", "Ποσος,αριθμος\n4,3\n"},
    {"diffTop.csv", "k,x\nΟΔΟΣ,1\nΑΡΙΘΜΟΣ,2\nΠΟΣΟΣ,3\n"},
    {"diffBottom.csv", "k,x\nοδος,1\nαριθμος,2\nΠοσος,3\n"},
    {"pairs.csv", "a,b\nΟΔΟΣ,οδος\nΠΟΣΟΣ,Ποσος\nß,SS\nΑΡΙΘΜΟΣ,αριθμοσ\nabc,abd\n"},
    {"phrases.csv", "t\nΟΔΟΣ ΑΡΙΘΜΟΣ\nοδοσ αριθμος\nοδος ß SS\nΠοσος ΠΟΣΟΣ\n"},
    {"split.csv", "ΟΔΟΣ,Age,οδος,AGE\na,1,b,2\nc,3,d,4\n"},
    {"case.csv", "v\nİstanbul\nΟΔΟΣ ΣΟΦΙΑΣ\nΠοσος\n"},
    {"numbase.csv", QStringLiteral("b,x\n") + QStringLiteral(",r\n").repeated(25) + "0,r\n1,r\n10,r\n11,r\n101,r\n"},
    {"hebrew.csv", "t\n\u05e6\u05d4\u05f4\u05dc\n\u05d2\u05f3\u05d9\u05e8\u05e4\u05d4 \u05d2\u05f3\n"
                   "\u05d4\u05f3 \u05ea\u05e9\u05e4\u05f4\u05d3\n\u05ea\u05e0\u05f4\u05da \u05d5\u05e8\u05e9\u05f4\u05d9\n"
                   "\"\u05e6\u05d4\"\"\u05dc\"\n"},
};

} // namespace

// The test builds one graph in m_scene, saves it as a document, lets the program run that document
// and hands the folder of results to a Python judge. No output is compared in C++, so a new item
// also needs its expected output known to data/judge_caseblind.py.
class TestCaseBlindRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // All kinds share one slot because they share one run: the program is started once, after the
    // last item has been added. A failed check leaves the slot at once, so a bad input stops the
    // test before anything is saved or run.
    void everyKindIgnoresCaseAlike();

private:
    // An item of the kind fed by the inputs (top first), written to "<output>".
    Transform *addItem(const QString &kind, const QList<InputNode *> &from, const QString &output,
                       const QVariantMap &options);

    // Members are built in this order and destroyed in reverse, so the application exists before
    // the scene and outlives it.
    TestApplication m_application;
    ProgramRunner m_runner;
    GraphScene m_scene;
    // Keyed by file name with its extension. value() gives a null pointer for a name that is not
    // in the inputs table, so the names used below must match that table exactly.
    QMap<QString, InputNode *> m_inputs;
    // Number of items placed so far, which gives each item a row of its own.
    int m_items = 0;
};

// addItem() looks kinds up by type name, so the prototypes must be installed before the test slot
// runs; Qt Test calls initTestCase() first.
void TestCaseBlindRuns::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

// Only builds the graph and never processes the item: the files named by output are written by the
// later program run. The nodes are placed in three columns, with inputs at 0, items at one spacing
// and outputs at two.
Transform *TestCaseBlindRuns::addItem(const QString &kind, const QList<InputNode *> &from, const QString &output,
                                      const QVariantMap &options)
{
    const double y = (m_items++) * GraphScene::gridColumnSpacing;
    auto *item = new TransformNode(transformByTypeName(kind)->clone());
    m_scene.addItem(item);
    item->setCentre({GraphScene::gridColumnSpacing, y});
    // The last argument is the file name up to its first dot, so "join.csv" gives "join".
    auto *out = new OutputNode(0, m_runner.path(output), QString(), output.section(QLatin1Char('.'), 0, 0));
    // With no byte order mark and with Unix line endings set, the output format does not hang on
    // the platform's defaults.
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    m_scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, y});
    QList<SourceItem *> sources;
    // The order of this list is the order of connection and of sources, so for two-input kinds the
    // first entry is the top input.
    for (InputNode *in : from) {
        m_scene.addItem(new Connection(in, item));
        sources.append(in);
    }
    m_scene.addItem(new Connection(item, out));
    // The parameters are created from the sources first, and the options are then set on them.
    // Anything a caller leaves out keeps what createParameters() gave it.
    item->transform()->createParameters(sources, true);
    setOptions(*item->transform(), options);
    return item->transform();
}

void TestCaseBlindRuns::everyKindIgnoresCaseAlike()
{
    for (int i = 0; i < inputs.size(); ++i) {
        const QString name = inputs.at(i).first;
        m_runner.writeFile(name, inputs.at(i).second.toUtf8());
        auto *in = new InputNode(0, m_runner.path(name), QString(), name.section(QLatin1Char('.'), 0, 0));
        m_scene.addItem(in);
        in->setCentre({0, i * GraphScene::gridColumnSpacing});
        // The input is loaded here, not just in the later run, because the column ids below are
        // read from its dataset.
        in->process(false, false);
        QCOMPARE(in->state(), int(ItemStatus::UpToDate));
        m_inputs.insert(name, in);
    }
    InputNode *values = m_inputs.value("values.csv");
    const QList<InputNode *> valuesAndKeys{values, m_inputs.value("keys.csv")};
    // Column ids come from a zero-based index, while the plain column options below count from 1:
    // columnId(0) and "Column" 1 both mean v.
    const ColumnId v = values->dataset().columnId(0);
    const ColumnId n = values->dataset().columnId(1);
    const QVariantMap keys{{"Column_1", 1}, {"Column_2", 1}, {"Case_Sensitive", false}};

    // The keys never repeat the spelling in every matching row: οδος must meet ΟΔΟΣ and οδοσ too.
    // The key É is one code point, while values.csv holds é both as one code point and as e with a
    // combining accent.
    addItem("Join", valuesAndKeys, "join.csv", keys);
    addItem("Lookup", valuesAndKeys, "lookup.csv",
            {{"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2},
             {"Case_Sensitive", false}, {"Auto_New_Name", false}, {"New_Name", "w"}});
    addItem("Intersect", valuesAndKeys, "intersect.csv", keys);
    addItem("Subtract", valuesAndKeys, "subtract.csv", keys);
    addItem("Dedupe", {values}, "dedupe.csv", {{"Columns", QVariantList{1}}, {"Case_Sensitive", false}});
    addItem("Unique", {values}, "unique.csv",
            {{"Column_Options", columnOptionsToVariant({ColumnOption(v, int(Aggregate::KeepUnique)),
                                                        ColumnOption(n, int(Aggregate::Sum))})},
             {"Case_Sensitive", false}});
    addItem("Count", {values}, "count.csv", {{"Column", 1}, {"Case_Sensitive", false}});

    // The rule reports duplicates at Warning severity, and No_Warning is the one flag of the four
    // set to true, so the rows written depend on which ones the duplicate check marks.
    VerifyRules rules;
    rules.setColumnType(v, int(VerifyColumnType::Text));
    rules.setColumnRule(v, int(VerifyColumnRuleKind::NoDuplicateTexts), QVariant(), int(VerifyRuleSeverity::Warning),
                        true);
    addItem("Verify", {values}, "verify.csv",
            {{"Rules", verifyRulesToVariant(rules)}, {"Keep_Remove_rows", "Keep rows with:"}, {"No_Fail", false},
             {"No_Info", false}, {"No_Error", false}, {"No_Warning", true}, {"Case_Sensitive", false}});

    // The threshold makes sigma matter: if ς and σ counted as different, οδος and οδοσ would share
    // 3 letters of 4, or 75%, well under 90.
    FilterTerms fuzzy;
    fuzzy.clear();
    fuzzy.matchAny = false;
    fuzzy.terms.append(Condition(v, int(ComparisonOperator::FuzzyMatch90), QStringLiteral("οδοσ")));
    addItem("Filter", {values}, "filter.csv", {{"Columns", filterTermsToVariant(fuzzy)}, {"Case_Sensitive", false}});
    // The manual terms are separated by line breaks and end in the small sigma σ where normal
    // spelling has ς, so they differ from the values by more than capitals.
    addItem("Cluster", {values}, "cluster.csv",
            {{"Column", 1}, {"Clustering", "Manual"}, {"Terms", "οδοσ\nΑριθμοσ\nποσος\nss"}, {"Fuzziness", 90},
             {"Case_Sensitive", false}});
    addItem("Concat_Rows", {values}, "concat.csv", {{"Mode", "By key"}, {"Key_Column", 1}, {"Case_Sensitive", false}});
    // The terms overlap, so their order shows: if Σ were replaced first, ΟΔΟΣ would become ΟΔΟs
    // and the term οδοσ would no longer match it.
    addItem("Replace_Multi", {values}, "replace.csv",
            {{"Columns", QVariantList{1}},
             {"Replace", replaceTermsToVariant({{0, QStringLiteral("οδοσ"), "X"}, {0, QStringLiteral("Σ"), "s"}})},
             {"Case_Sensitive", false}});
    // The pair abc and abd is the counterexample, with one letter of three really different.
    addItem("Compare_Cols", {m_inputs.value("pairs.csv")}, "compare.csv",
            {{"Column1", 1}, {"Column2", 2}, {"Comparison", comparisonOperatorText(ComparisonOperator::FuzzyMatch90)},
             {"Case_Sensitive", false}, {"Auto_New_Name", false}, {"New_Name", "close"}});
    addItem("Ngram", {m_inputs.value("phrases.csv")}, "ngram.csv",
            {{"Column", 1}, {"Min_N", 1}, {"Max_N", 1}, {"Case_Sensitive", false}});
    // The second file has its columns in the opposite order. Matched by name, its row 4,3 puts 3
    // under ΑΡΙΘΜΟΣ and 4 under ΠΟΣΟΣ; matched by position, it would stay 4,3.
    addItem("Stack", {m_inputs.value("stackA.csv"), m_inputs.value("stackB.csv")}, "stack.csv", {});
    // The third and fourth headings repeat the first two only when case is ignored. The row
    // a,1,b,2 can then be split into a,1 and b,2.
    SplitRowsSettings repeated;
    repeated.mode = SplitRowsSettings::RepeatedColumnNames;
    addItem("Split_Rows", {m_inputs.value("split.csv")}, "splitrows.csv",
            {{"Split_Rows", splitRowsSettingsToVariant(repeated)}, {"Case_Sensitive", false}});
    addItem("Difference", {m_inputs.value("diffTop.csv"), m_inputs.value("diffBottom.csv")}, "difference.csv",
            {{"By", "Key columns"}, {"Top_Key_Column", 1}, {"Bottom_Key_Column", 1}, {"Case_Sensitive", false}});
    // İ is a hard case because its full lower-case form is two code points, i and a combining dot.
    // In Ποσος both small sigmas, σ and ς, have the same capital Σ.
    addItem("Case", {m_inputs.value("case.csv")}, "case_out.csv",
            {{"Columns", QVariantList{1}}, {"Case", "Inverted case"}});
    addItem("Num_Base", {m_inputs.value("numbase.csv")}, "numbase_out.csv", {{"Columns", QVariantList{1}}, {"To", 16}});
    // The last Hebrew row has a plain quotation mark where the first has the gershayim; it is
    // doubled in the file because CSV quoting requires that.
    addItem("Calculate", {m_inputs.value("hebrew.csv")}, "wordcount.csv",
            {{"Operation", "WordCount"}, {"Column1", 1}});
    addItem("Ngram", {m_inputs.value("hebrew.csv")}, "hebrewngram.csv",
            {{"Column", 1}, {"Min_N", 1}, {"Max_N", 1}, {"Case_Sensitive", true}});

    QString error;
    QVERIFY2(saveTransformDocument(m_scene, QString(), BatchValues(), m_runner.path("caseblind.transform"), true, &error),
             qPrintable(error));
    // The program gets the document by bare name, while it was saved under the full path from
    // m_runner.path().
    const ProgramResult result = m_runner.run({QStringLiteral("caseblind.transform"), QStringLiteral("-cli")});
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    // Checked besides the exit code, so a run that ends with 0 but prints an error still fails.
    QVERIFY2(!result.standardOutput.contains(QLatin1String("Error")), qPrintable(result.report()));

    // The judge has to succeed and also print nothing; whatever it prints becomes the failure
    // message.
    QByteArray judged;
    QVERIFY2(PythonScripts::run(QStringLiteral("judge_caseblind.py"), {m_runner.folder()}, &judged),
             judged.constData());
    QVERIFY2(judged.trimmed().isEmpty(), judged.constData());
}

// The test object holds its own application in m_application. The .moc file is included below
// because a class with Q_OBJECT is declared in this .cpp.
DARTFOLD_TEST_APPLESS_MAIN(TestCaseBlindRuns)
#include "tst_caseblindruns.moc"
