// A real "-cli" run of a document on a file of words whose letters carry
// combining marks, and of Greek capitals: Title case and Ngram keep each mark
// with its letter and lower a final sigma to its final form.
#include <QtTest>

#include "core/columnid.h"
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
#include "programrun.h"

class TestMarkedWordsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titleCaseAndNgrams();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestMarkedWordsRun::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

void TestMarkedWordsRun::titleCaseAndNgrams()
{
    // Decomposed Latin, Devanagari vowel signs and virama, Greek capitals.
    const QString input = QStringLiteral("text\n"
                                         "CAFE\u0301S NOE\u0308L\n"
                                         "\u0939\u093F\u0928\u094D\u0926\u0940 \u092D\u093E\u0937\u093E\n"
                                         "\u039F\u0394\u039F\u03A3\n");
    m_runner.writeFile(QStringLiteral("words.csv"), input.toUtf8());

    GraphScene scene;
    auto *in = new InputNode(0, m_runner.path(QStringLiteral("words.csv")), QString(), QStringLiteral("in"));
    scene.addItem(in);
    in->setCentre({0, 0});
    in->process(false, false);
    const QList<ColumnId> columns = in->dataset().columnIds();
    QCOMPARE(columns.size(), 1);

    auto *caseItem = new TransformNode(transformByTypeName(QStringLiteral("Case"))->clone());
    scene.addItem(caseItem);
    caseItem->setCentre({GraphScene::gridColumnSpacing, 0});
    auto *ngramItem = new TransformNode(transformByTypeName(QStringLiteral("Ngram"))->clone());
    scene.addItem(ngramItem);
    ngramItem->setCentre({GraphScene::gridColumnSpacing, GraphScene::gridColumnSpacing});
    auto *titled = new OutputNode(0, m_runner.path(QStringLiteral("titled.csv")), QString(), QStringLiteral("titled"));
    titled->setBom(false);
    scene.addItem(titled);
    titled->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    auto *ngrams = new OutputNode(0, m_runner.path(QStringLiteral("ngrams.csv")), QString(), QStringLiteral("ngrams"));
    ngrams->setBom(false);
    scene.addItem(ngrams);
    ngrams->setCentre({2 * GraphScene::gridColumnSpacing, GraphScene::gridColumnSpacing});
    scene.addItem(new Connection(in, caseItem));
    scene.addItem(new Connection(caseItem, titled));
    scene.addItem(new Connection(in, ngramItem));
    scene.addItem(new Connection(ngramItem, ngrams));

    Transform *toTitle = caseItem->transform();
    toTitle->createParameters({in}, true);
    toTitle->optionByName(QStringLiteral("Columns"))->setValue(ColumnId::listToVariant(columns));
    toTitle->optionByName(QStringLiteral("Case"))->setValue(QStringLiteral("Title case"));
    Transform *counter = ngramItem->transform();
    counter->createParameters({in}, true);
    counter->optionByName(QStringLiteral("Column"))->setValue(columns.first().toVariant());
    counter->optionByName(QStringLiteral("Min_N"))->setValue(1);
    counter->optionByName(QStringLiteral("Max_N"))->setValue(1);
    counter->optionByName(QStringLiteral("Case_Sensitive"))->setValue(true);
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("words.transform")),
                                   true, &error),
             qPrintable(error));

    const ProgramResult result = m_runner.run({QStringLiteral("words.transform"), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));

    const QString titleText = QString::fromUtf8(m_runner.readFile(QStringLiteral("titled.csv")));
    QStringList titleLines = titleText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : titleLines)
        line.remove(QLatin1Char('\r'));
    QCOMPARE(titleLines, QStringList({QStringLiteral("text"), QStringLiteral("Cafe\u0301s Noe\u0308l"),
                                      QStringLiteral("\u0939\u093F\u0928\u094D\u0926\u0940 \u092D\u093E\u0937\u093E"),
                                      QStringLiteral("\u039F\u03B4\u03BF\u03C2")}));

    // Every word once, whole with its marks.
    const QString ngramText = QString::fromUtf8(m_runner.readFile(QStringLiteral("ngrams.csv")));
    QStringList words;
    const QStringList ngramLines = ngramText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 1; i < ngramLines.size(); ++i)
        words.append(ngramLines.at(i).section(QLatin1Char(','), 0, 0));
    words.sort();
    QStringList expected{QStringLiteral("CAFE\u0301S"), QStringLiteral("NOE\u0308L"),
                         QStringLiteral("\u0939\u093F\u0928\u094D\u0926\u0940"), QStringLiteral("\u092D\u093E\u0937\u093E"),
                         QStringLiteral("\u039F\u0394\u039F\u03A3")};
    expected.sort();
    QCOMPARE(words, expected);
}

DARTFOLD_TEST_APPLESS_MAIN(TestMarkedWordsRun)
#include "tst_markedwordsrun.moc"
