// A real "-cli" run of a document on a file of words whose letters carry
// combining marks, Greek capitals, and words that hold joiners, a soft
// hyphen, typographic apostrophes and points: Title case, Ngram, the word
// count of Calculate and Verify's title-case rule keep each word whole as
// ICU's word break iterator does, and lower a final sigma to its final form.
#include <QtTest>

#include "core/columnid.h"
#include "core/enums.h"
#include "core/verifyrule.h"
#include "core/verifyrulekinds.h"
#include "core/verifyrules.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "../transforms/icuwords.h"
#include "programrun.h"
#include "transformbranch.h"

using namespace IcuJudge;

namespace {

// Decomposed Latin, Devanagari vowel signs and virama, Greek capitals; a
// typographic apostrophe, already in title case too; the Catalan middle
// dot; the Armenian question mark; the zero-width non-joiner of Persian and
// the joiner of Sinhala; the soft hyphen; points in an abbreviation and an
// address.
const QStringList texts{QStringLiteral("CAFE\u0301S NOE\u0308L"),
                        QStringLiteral("\u0939\u093F\u0928\u094D\u0926\u0940 \u092D\u093E\u0937\u093E"),
                        QStringLiteral("\u039F\u0394\u039F\u03A3"),
                        QStringLiteral("it\u2019s fine"),
                        QStringLiteral("It\u2019s Fine"),
                        QStringLiteral("l\u00b7lei col\u00b7lecci\u00f3"),
                        QStringLiteral("\u056b\u0576\u0579\u0578\u055e\u0582 \u0565\u057d"),
                        QStringLiteral("\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645"),
                        QStringLiteral("\u0dc1\u0dca\u200d\u0dbb\u0dd3 \u0dbd\u0d82\u0d9a\u0dcf"),
                        QStringLiteral("co\u00adoperate now"),
                        QStringLiteral("e.g. www.example.com")};

} // namespace

class TestMarkedWordsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wordsAsIcuCutsThem();

private:
    // A transform item of the kind between the input and an output "<name>.csv".
    Transform *addBranch(GraphScene &scene, InputNode *in, const QString &kind, const QString &name, double y);
    // The cells of a column of an output, header left out.
    QStringList written(const QString &name, int column) const;

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestMarkedWordsRun::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

Transform *TestMarkedWordsRun::addBranch(GraphScene &scene, InputNode *in, const QString &kind, const QString &name,
                                         double y)
{
    return addTransformBranch(scene, in, *transformByTypeName(kind), m_runner.path(name + QStringLiteral(".csv")),
                              name, y);
}

QStringList TestMarkedWordsRun::written(const QString &name, int column) const
{
    QStringList cells;
    const QStringList lines =
        QString::fromUtf8(m_runner.readFile(name + QStringLiteral(".csv"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i)
        cells.append(lines.at(i).section(QLatin1Char(','), column, column));
    return cells;
}

void TestMarkedWordsRun::wordsAsIcuCutsThem()
{
    m_runner.writeFile(QStringLiteral("words.csv"), (QStringLiteral("text\n") + texts.join(QLatin1Char('\n'))).toUtf8());

    GraphScene scene;
    auto *in = new InputNode(0, m_runner.path(QStringLiteral("words.csv")), QString(), QStringLiteral("in"));
    scene.addItem(in);
    in->setCentre({0, 0});
    in->process(false, false);
    const QList<ColumnId> columns = in->dataset().columnIds();
    QCOMPARE(columns.size(), 1);
    QCOMPARE(in->dataset().rowCount(), texts.size());

    Transform *toTitle = addBranch(scene, in, QStringLiteral("Case"), QStringLiteral("titled"), 0);
    toTitle->optionByName(QStringLiteral("Columns"))->setValue(ColumnId::listToVariant(columns));
    toTitle->optionByName(QStringLiteral("Case"))->setValue(QStringLiteral("Title case"));

    const double step = GraphScene::gridColumnSpacing;
    Transform *counter = addBranch(scene, in, QStringLiteral("Ngram"), QStringLiteral("ngrams"), step);
    counter->optionByName(QStringLiteral("Column"))->setValue(columns.first().toVariant());
    counter->optionByName(QStringLiteral("Min_N"))->setValue(1);
    counter->optionByName(QStringLiteral("Max_N"))->setValue(1);
    counter->optionByName(QStringLiteral("Case_Sensitive"))->setValue(true);

    Transform *calculate = addBranch(scene, in, QStringLiteral("Calculate"), QStringLiteral("counted"), 2 * step);
    calculate->optionByName(QStringLiteral("Operation"))->setValue(QStringLiteral("WordCount"));
    calculate->optionByName(QStringLiteral("Column1"))->setValue(columns.first().toVariant());

    // Only the rows that fail "Is title case" (a warning) stay.
    Transform *verify = addBranch(scene, in, QStringLiteral("Verify"), QStringLiteral("untitled"), 3 * step);
    VerifyRules rules;
    rules.setColumnType(columns.first(), int(VerifyColumnType::Text));
    rules.setColumnRule(columns.first(), int(VerifyColumnRuleKind::IsTitleCase), QVariant(),
                        int(VerifyRuleSeverity::Warning), true);
    verify->optionByName(QStringLiteral("Rules"))->setValue(verifyRulesToVariant(rules));
    verify->optionByName(QStringLiteral("Keep_Remove_rows"))->setValue(QStringLiteral("Keep rows with:"));
    for (const char *box : {"No_Fail", "No_Info", "No_Error"})
        verify->optionByName(QLatin1String(box))->setValue(false);
    verify->optionByName(QStringLiteral("No_Warning"))->setValue(true);

    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("words.transform")),
                                   true, &error),
             qPrintable(error));

    const ProgramResult result = m_runner.run({QStringLiteral("words.transform"), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));

    // ICU's title case of each text, its words and their number (cut at
    // apostrophes and points, as the word count does); the texts that are
    // not their own title case fail Verify.
    QStringList titles;
    QStringList words;
    QStringList counts;
    QStringList untitled;
    for (const QString &text : texts) {
        titles.append(icuTitled(text));
        for (const auto &word : icuWords(text).words)
            words.append(text.mid(word.first, word.second - word.first));
        counts.append(QString::number(icuCountWithApostrophesCut(text)));
        if (titles.last() != text)
            untitled.append(text);
    }
    QCOMPARE(titles.at(0), QStringLiteral("Cafe\u0301s Noe\u0308l"));
    QCOMPARE(titles.at(2), QStringLiteral("\u039F\u03B4\u03BF\u03C2"));
    QCOMPARE(titles.at(3), QStringLiteral("It\u2019s Fine"));

    QCOMPARE(written(QStringLiteral("titled"), 0), titles);
    QStringList ngrams = written(QStringLiteral("ngrams"), 0);
    ngrams.sort();
    words.sort();
    QCOMPARE(ngrams, words);
    QCOMPARE(written(QStringLiteral("counted"), 1), counts);
    QCOMPARE(written(QStringLiteral("untitled"), 0), untitled);
}

DARTFOLD_TEST_APPLESS_MAIN(TestMarkedWordsRun)
#include "tst_markedwordsrun.moc"
