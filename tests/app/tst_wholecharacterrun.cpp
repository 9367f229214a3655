// A real "-cli" run of a document on a file of characters of more than one
// UTF-16 unit or code point: read, cut and written in UTF-32 whole.
#include <QtTest>

#include "core/columnid.h"
#include "core/enums.h"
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
#include "../core/wholecharacters.h"
#include "onetransformdocument.h"
#include "programrun.h"

#include <QtCore/QtEndian>

// Each test writes its input into the runner's folder, builds a document as a scene, saves it,
// runs the program on it and checks the file that the run wrote. The scene and the run share
// nothing but those files, so everything the run needs must be set before the save.
class TestWholeCharacterRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chopWrittenAsUtf32();
    void mostFrequentCutWhole();
    void aliasFromFileNameCutWhole();

private:
    // Saves scene as name in the runner's folder.
    void save(GraphScene &scene, const QString &name);

    TestApplication m_application;
    // One folder serves every test, so each test gives its files names of their own.
    ProgramRunner m_runner;
};

// Qt Test calls this once before the first test. The registry is local and gone afterwards;
// transformByTypeName() in mostFrequentCutWhole() is called after that.
void TestWholeCharacterRun::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

void TestWholeCharacterRun::chopWrittenAsUtf32()
{
    // One row per character: "x" and the character, whose last code point
    // Chop takes off.
    QString input = QStringLiteral("value\n");
    // The header stands uncut in the expected text too: Chop changes the values and leaves the
    // column's name.
    QString expected = QStringLiteral("value\n");
    for (const auto &character : wholeCharacters()) {
        // The "x" keeps a row from becoming empty: with a character of one code point, "x" and the
        // character become "x". A character of several code points loses just the last of them.
        const QString value = QStringLiteral("x") + character.second;
        input += value + QLatin1Char('\n');
        expected += withoutLastCodePoints(value, 1) + QLatin1Char('\n');
    }
    m_runner.writeFile(QStringLiteral("characters.csv"), input.toUtf8());

    OneTransformScene made(m_runner.path(QStringLiteral("characters.csv")), QStringLiteral("Chop"),
                           m_runner.path(QStringLiteral("chopped.csv")));
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    made.out->setEncoding(QStringLiteral("UTF-32LE"));
    Transform *transform = made.transform();
    // The ids come from the input's dataset, so the CSV file has to be written before the scene is
    // made.
    transform->optionByName(QStringLiteral("Columns"))->setValue(ColumnId::listToVariant(made.in->dataset().columnIds()));
    transform->optionByName(QStringLiteral("Length"))->setValue(1);
    transform->optionByName(QStringLiteral("From"))->setValue(QStringLiteral("End"));
    const QString error = made.save(m_runner.path(QStringLiteral("chop.transform")));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const ProgramResult result = m_runner.run({QStringLiteral("chop.transform"), QStringLiteral("-cli")});
    // An exit code means something only once the program has ended, so this is checked first.
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QByteArray bytes = m_runner.readFile(QStringLiteral("chopped.csv"));
    QByteArray model;
    // The expected bytes are built by hand, four to a code point with the lowest first: "x"
    // (U+0078) gives 78 00 00 00. No byte order mark is put in front, so the file must start with
    // the "v" of the header.
    for (const uint code : codePointsOf(expected)) {
        char unit[4];
        qToLittleEndian(code, unit);
        // The length is given because the bytes hold zeros, at which an append without it would
        // stop.
        model.append(unit, 4);
    }
    QCOMPARE(bytes.toHex(' '), model.toHex(' '));
}

void TestWholeCharacterRun::save(GraphScene &scene, const QString &name)
{
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(name), true, &error),
             qPrintable(error));
}

// Summary's "Most frequent" cuts the value to 16 units before a pair, not
// inside it.
void TestWholeCharacterRun::mostFrequentCutWhole()
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // 14 units of "a", 2 of the pair and 4 of "b" make 20. With the ellipsis as the 16th unit, a
    // plain cut would keep 15 and split the pair; a whole cut keeps the 14 letters.
    const QString value = QString(14, QLatin1Char('a')) + emoji + QStringLiteral("bbbb");
    // The value stands twice and "x" once, so it is the most frequent, with the count 2 looked for
    // below.
    m_runner.writeFile(QStringLiteral("frequent.csv"), (QStringLiteral("value\n") + value + '\n' + value + "\nx\n").toUtf8());

    GraphScene scene;
    auto *in = new InputNode(0, m_runner.path(QStringLiteral("frequent.csv")), QString(), QStringLiteral("in"));
    scene.addItem(in);
    in->setCentre({0, 0});
    // Reads the file now, as the Summary's parameters and the column ids below are taken from this
    // input.
    in->process(false, false);
    // A clone, so that the options set below do not change the shared prototype.
    auto *item = new TransformNode(transformByTypeName(QStringLiteral("Summary"))->clone());
    scene.addItem(item);
    item->setCentre({GraphScene::gridColumnSpacing, 0});
    auto *out = new OutputNode(0, m_runner.path(QStringLiteral("summary.csv")), QString(), QStringLiteral("out"));
    // fromUtf8() drops a leading byte order mark, so with one the round trip below would not give
    // the same bytes.
    out->setBom(false);
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, item));
    scene.addItem(new Connection(item, out));
    // Has to come before optionByName(), which looks up the options made here.
    item->transform()->createParameters({in}, true);
    item->transform()->optionByName(QStringLiteral("Columns"))->setValue(ColumnId::listToVariant(in->dataset().columnIds()));
    save(scene, QStringLiteral("summary.transform"));

    const ProgramResult result = m_runner.run({QStringLiteral("summary.transform"), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QByteArray bytes = m_runner.readFile(QStringLiteral("summary.csv"));
    const QString written = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to U+FFFD and encode differently, so equality shows
    // that no broken sequence was written.
    QCOMPARE(written.toUtf8(), bytes);
    QVERIFY2(written.contains(QString(14, QLatin1Char('a')) + QChar(0x2026) + QStringLiteral(" X 2")), bytes.constData());
}

// An item's alias, made from the first 30 units of its file's name, ends on a
// whole character: it goes through Save and Open as it is and names the item
// in "-file".
void TestWholeCharacterRun::aliasFromFileNameCutWhole()
{
    const QString emoji = QString::fromUcs4(U"\U0001FAE0");
    // A to Z and ABC are 29 units, and the emoji takes the 30th and 31st. A cut at 30 units would
    // fall inside the pair, so the alias ends after 29.
    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABC") + emoji + QStringLiteral("tail.csv");
    m_runner.writeFile(name, "value\nfirst\n");
    // The two files differ in their value, which tells below which of them the run read.
    m_runner.writeFile(QStringLiteral("other.csv"), "value\nsecond\n");

    GraphScene scene;
    const QString alias = scene.uniqueAlias(m_runner.path(name));
    QCOMPARE(alias, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABC"));
    // The input is not processed here, as no option needs its columns.
    auto *in = new InputNode(0, m_runner.path(name), QString(), alias);
    scene.addItem(in);
    in->setCentre({0, 0});
    auto *out = new OutputNode(0, m_runner.path(QStringLiteral("copied.csv")), QString(), QStringLiteral("out"));
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    save(scene, QStringLiteral("alias.transform"));

    // A second, empty scene, so the aliases found in it can come only from the saved document.
    GraphScene reopened;
    DocumentContent content;
    QString error;
    QVERIFY2(loadTransformDocument(&reopened, m_runner.path(QStringLiteral("alias.transform")), &content, &error),
             qPrintable(error));
    QStringList aliases;
    for (const Node *node : reopened.nodes())
        aliases.append(node->alias());
    QVERIFY2(aliases.contains(alias), qPrintable(aliases.join(QLatin1Char(','))));

    // The alias picks the input whose path is replaced for this run: "second" in the output shows
    // that it matched, while "first" would mean the saved path was read.
    const ProgramResult result = m_runner.run({QStringLiteral("alias.transform"), QStringLiteral("-cli"),
                                               QStringLiteral("-file"), alias + '=' + m_runner.path(QStringLiteral("other.csv"))});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QVERIFY2(m_runner.readFile(QStringLiteral("copied.csv")).contains("second"),
             m_runner.readFile(QStringLiteral("copied.csv")).constData());
}

DARTFOLD_TEST_APPLESS_MAIN(TestWholeCharacterRun)
#include "tst_wholecharacterrun.moc"
