// ".transform" documents: the text the writer makes, reading it back, older
// and damaged documents, and documents written by hand.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "documentlines.h"

#include <QTemporaryDir>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parts of one attribute value are joined by this raw control character, as in pos_v12. Plain XML
// 1.0 does not allow it, so a test body spells it {US} and handWritten() puts the real one in.
const QChar unitSeparator(0x1F);

// A kind named like an old one whose stored values changed meaning.
class RandomLikeTransform : public TestStackTransform
{
public:
    RandomLikeTransform() : TestStackTransform(info()) {}
    // Static, because the constructor passes the result to the base class before the object itself
    // exists.
    static TestKindInfo info()
    {
        TestKindInfo kind;
        kind.displayName = QStringLiteral("Random");
        kind.typeName = QStringLiteral("Random");
        kind.typeId = 901;
        return kind;
    }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override
    {
        // The base class makes its own parameters first; Maximum_Int is then added to them.
        TestStackTransform::createParameters(inputs, applyDefaults);
        // The name must match the parameter in olderVersionsAreUpgraded(). The 100 is neither the
        // 9 nor the 10 expected there, so a value that fails to arrive from the document cannot
        // pass for one that did.
        addOption(std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Maximum_Int"),
                                              QStringLiteral("Maximum"), 100));
    }
    // Names this class, since a copy made as a plain TestStackTransform would lack Maximum_Int.
    std::unique_ptr<Transform> clone() const override { return cloneAs<RandomLikeTransform>(); }
};

// Wraps the body in the document type, the root element and a meta element that holds the version.
// The default of 81 is the number the writer puts out, so no upgrade step is wanted unless a test
// asks for an older one.
QByteArray handWritten(const QString &body, int version = 81)
{
    // The body has to go in last. Its percent codes, such as %20 or %3B, look like place markers
    // to arg(), and a further arg() call after it would replace them.
    QString text = QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"%1\"/></meta>\n%2\n</root>\n")
                       .arg(version)
                       .arg(body);
    text.replace(QStringLiteral("{US}"), unitSeparator);
    // Gives one byte per character, while XML without a declared encoding is read as UTF-8. The
    // two agree only for ASCII, so bodies should write other characters as percent codes.
    return text.toLatin1();
}

} // namespace

// Most tests build or write a document in the shared temporary folder, load it into a fresh
// TestScene and compare the scene, the DocumentContent and the exact warnings or error. The folder
// lives as long as the test object, so files stay from one test to the next: give a new test its
// own file names, and keep missing.transform and the folder "missing" uncreated, since two tests
// rely on their absence.
class TestTransformDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and each data row, so a locale changed by one
    // test does not reach the next.
    void init();
    void emptyScene();
    void savedTwiceGivesSameBytes();
    void roundTripKeepsItems();
    void failedLoads_data();
    void failedLoads();
    void pipeIsNoDocument();
    void valuesOutOfRangeAreInvalid();
    void notAddedTransformsAreListed();
    void olderVersionsAreUpgraded();
    void damagedGraphLoadsWithoutTheDamage();
    void handWrittenDocument();
    void failedSaveLeavesFileAlone();
    void saveReachesEveryName();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QByteArray bytes(const QString &name) const;
    void writeBytes(const QString &name, const QByteArray &content) const;
    bool load(TestScene &scene, const QString &name, DocumentContent *content, QString *error = nullptr);

    // Built together with the test object, so it exists before initTestCase() hands it the
    // prototypes.
    TestApplication m_application;
    // Deletes the folder with its files when the test object goes.
    QTemporaryDir m_dir;
};

// Registers the transform kinds that documents may name here, Test_Stack and Random. A name
// without a prototype, such as Foo, ends in the warnings instead of the scene.
void TestTransformDocument::initTestCase()
{
    QList<QObject *> prototypes;
    auto stack = std::make_unique<TestStackTransform>();
    // The list holds plain pointers, so release() is needed: otherwise the unique_ptr would delete
    // the prototype at the end of this function, while the application still refers to it.
    prototypes.append(stack.release());
    prototypes.append(new RandomLikeTransform);
    m_application.application()->setTransformPrototypes(prototypes);
}

void TestTransformDocument::init()
{
    // The writer stores the default locale. emptyScene() and roundTripKeepsItems() expect en_GB,
    // which must not depend on the machine the tests run on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// A file that can't be opened gives the same empty result as an empty file, so a check that only
// compares two results needs another one that shows there is content.
QByteArray TestTransformDocument::bytes(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestTransformDocument::writeBytes(const QString &name, const QByteArray &content) const
{
    QFile file(path(name));
    // QVERIFY leaves only this function. If the file can't be opened the test is marked as failed,
    // but the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes are sure to be on disk only after the QFile closes, which its destructor does on
    // return, before the caller loads the document.
    file.write(content);
}

// The loader is given a real string in every case, so callers that don't care about the message
// can leave out the error. On success the caller's string is overwritten too.
bool TestTransformDocument::load(TestScene &scene, const QString &name, DocumentContent *content, QString *error)
{
    QString message;
    const bool loaded = loadTransformDocument(&scene, path(name), content, &message);
    if (error)
        *error = message;
    return loaded;
}

void TestTransformDocument::emptyScene()
{
    TestScene scene;
    QString error;
    // The true is the auto-run flag and comes back below as auto_run_on value="1".
    QVERIFY(saveTransformDocument(scene, QString(), BatchValues(), path(QStringLiteral("empty.transform")), true,
                                  &error));
    const QStringList lines = withoutStamp(bytes(QStringLiteral("empty.transform")));
    // The order of elements and attributes counts as well as their values. The empty string at the
    // end stands for what follows the last line break: the file has to end with a newline.
    const QStringList expected{
        QStringLiteral("<!DOCTYPE Dartfold>"),
        QStringLiteral("<root>"),
        QStringLiteral("    <meta>"),
        QStringLiteral("        <version value=\"81\"/>"),
        QStringLiteral("<last_saved_by/>"),
        QStringLiteral("        <locale value=\"en_GB\"/>"),
        QStringLiteral("        <snap_to_grid value=\"1\"/>"),
        QStringLiteral("        <notes/>"),
        QStringLiteral("        <doc_path value=\"%1\"/>").arg(QString::fromLatin1(
            QUrl::toPercentEncoding(path(QStringLiteral("empty.transform"))))),
        QStringLiteral("        <auto_run_on value=\"1\"/>"),
        QStringLiteral("    </meta>"),
        QStringLiteral("    <inputs/>"),
        QStringLiteral("    <transforms/>"),
        QStringLiteral("    <outputs/>"),
        QStringLiteral("    <notes/>"),
        QStringLiteral("    <connections/>"),
        QStringLiteral("    <batch_values/>"),
        QStringLiteral("    <batch_logging verbose=\"0\" enabled=\"0\" mode=\"0\"/>"),
        QStringLiteral("</root>"),
        QString(),
    };
    QCOMPARE(lines, expected);
    // Lines must end in a bare \n.
    QVERIFY(!bytes(QStringLiteral("empty.transform")).contains('\r'));
}

// Saves, loads and saves again. Whatever the reader drops or changes shows up as a difference
// between the two files, even for values that no other test looks at.
void TestTransformDocument::savedTwiceGivesSameBytes()
{
    TestScene scene;
    // Snapping is off so that the odd note position set below is kept instead of moved to the
    // grid.
    scene.setSnapToGrid(false);
    auto *input = new InputNode(0, path(QStringLiteral("in.csv")), QString(), QStringLiteral("in"));
    scene.place(input, {0, 0});
    // Markup characters and a line break in one comment. A raw line break in an XML attribute
    // would be read back as a space, so the file must hold percent codes: %3C, %26 and %0A.
    input->setComment(QStringLiteral("<&\nline"));
    TransformNode *transform = scene.placeTransform({240, 0});
    auto *output = new OutputNode(0, path(QStringLiteral("out.csv")), QString(), QStringLiteral("out"));
    scene.place(output, {480, 0});
    NoteNode *note = scene.place(new NoteNode, {0, 240});
    note->setComment(QStringLiteral("remember"));
    // Set after place(), which gives the note its first position. Seven digits are one more than
    // the writer keeps: 1234567 is written as 1.23457e+06 and so reads back as 1234570. The second
    // save must then give the same text again.
    note->setPos(1234567.0, -0.25);
    scene.link(input, transform);
    scene.link(transform, output);

    QString error;
    QVERIFY(saveTransformDocument(scene, QStringLiteral("notes"), BatchValues(), path(QStringLiteral("a.transform")),
                                  false, &error));
    const QByteArray first = bytes(QStringLiteral("a.transform"));
    QVERIFY(first.contains("comment=\"%3C%26%0Aline\""));
    // The hex escape ends at the minus sign, which is no hex digit. A digit or a letter from a to
    // f in that place would be taken into the escape.
    QVERIFY(first.contains(QByteArray("pos_v12=\"1.23457e+06\x1f-0.25\"")));

    TestScene reloaded;
    DocumentContent content;
    QVERIFY2(load(reloaded, QStringLiteral("a.transform"), &content, &error), qPrintable(error));
    // Saved from what the load returned, not from the original values, so lost notes or a lost
    // auto-run flag would show. The path has to be the same as before because the document stores
    // it in doc_path.
    QVERIFY(saveTransformDocument(reloaded, content.notes, content.batchValues, path(QStringLiteral("a.transform")),
                                  content.autoRun, &error));
    const QStringList again = withoutStamp(bytes(QStringLiteral("a.transform")));
    const QStringList before = withoutStamp(first);
    QCOMPARE(again, before);
}

void TestTransformDocument::roundTripKeepsItems()
{
    TestScene scene;
    auto *input = new InputNode(0, QStringLiteral("/data/sales.csv"), QString(), QStringLiteral("sales"));
    input->setIgnoredRows(3);
    input->setTrimWhitespace(true);
    input->setFixedWidths({4, 7});
    Schema schema;
    schema.inUse = true;
    // The second column has no name. It must come back as a second, empty entry and not vanish
    // from the list.
    schema.columnNames = QStringList{QStringLiteral("a"), QString()};
    input->setSchema(schema);
    scene.place(input, {0, 0});
    TransformNode *transform = scene.placeTransform({240, 0});
    transform->setComment(QStringLiteral("sorted \u00e9"));
    transform->transform()->optionByName(QStringLiteral("Value"))->setValue(QStringLiteral("a^b\u001fc"));
    auto *output = new OutputNode(4, QStringLiteral("/data/out.json"), QString(), QStringLiteral("out"));
    output->setWriteMode(int(WriteMode::New));
    // An empty root name is not kept: the copy is expected to have "root".
    output->setXmlRoot(QString());
    scene.place(output, {480, 0});
    NoteNode *note = scene.place(new NoteNode, {0, 240});
    note->setArrow(3);
    note->setColor(QColor(1, 2, 3));
    scene.link(input, transform);
    scene.link(transform, output);
    BatchValues batch;
    batch.setValue(1, QStringLiteral("sales"), QStringLiteral("/data/b.csv"));
    batch.setLogOptions(true, false, QStringLiteral("log {date}.txt"), true);

    QString error;
    // The file is read back into a second scene, so the original items stay available for the
    // comparison.
    QVERIFY(saveTransformDocument(scene, QStringLiteral("n"), batch, path(QStringLiteral("b.transform")), false, &error));
    TestScene reloaded;
    DocumentContent content;
    QVERIFY2(load(reloaded, QStringLiteral("b.transform"), &content, &error), qPrintable(error));
    QCOMPARE(content.notes, QStringLiteral("n"));
    QVERIFY(!content.autoRun);
    QCOMPARE(content.locale, QStringLiteral("en_GB"));
    QCOMPARE(content.batchValues, batch);
    QVERIFY(content.warnings.isEmpty());

    QCOMPARE(reloaded.nodes().size(), 4);
    QCOMPARE(reloaded.connections().size(), 2);
    // The lookup works because a load keeps the stored ids. The cast does not check the type, so
    // the id must belong to an item of that class.
    auto *inputCopy = static_cast<InputNode *>(reloaded.findNodeById(input->id()));
    QCOMPARE(inputCopy->path(), QStringLiteral("/data/sales.csv"));
    QCOMPARE(inputCopy->ignoredRows(), 3);
    QVERIFY(inputCopy->trimWhitespace());
    QCOMPARE(inputCopy->fixedWidths(), (QList<int>{4, 7}));
    QCOMPARE(inputCopy->schema(), schema);
    QCOMPARE(inputCopy->pos(), input->pos());
    auto *transformCopy = static_cast<TransformNode *>(reloaded.findNodeById(transform->id()));
    QCOMPARE(transformCopy->comment(), QStringLiteral("sorted \u00e9"));
    // Needed before optionByName(): the tests that read a loaded parameter first let the node
    // build its parameters and then look at the value.
    transformCopy->refreshParameters();
    QCOMPARE(transformCopy->transform()->optionByName(QStringLiteral("Value"))->toString(),
             QStringLiteral("a^b\u001fc"));
    auto *outputCopy = static_cast<OutputNode *>(reloaded.findNodeById(output->id()));
    QCOMPARE(outputCopy->writeMode(), int(WriteMode::New));
    QCOMPARE(outputCopy->fileType(), 4);
    QCOMPARE(outputCopy->xmlRoot(), QStringLiteral("root"));
    auto *noteCopy = static_cast<NoteNode *>(reloaded.findNodeById(note->id()));
    QCOMPARE(noteCopy->arrow(), 3);
    QCOMPARE(noteCopy->color(), QColor(1, 2, 3));
    // The note was made last. The counter must have passed its id, or the next new item could get
    // an id that is already in the scene.
    QVERIFY(Node::nodeIdCounter() > note->id());
}

// The second column is the start of the expected message, not all of it, since the parser's own
// wording and positions may follow. A %1 in it stands for the path of the document and is filled
// in by failedLoads().
void TestTransformDocument::failedLoads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("File '%1' is empty (size=0).");
    QTest::newRow("not XML") << QByteArray("<root>") << QStringLiteral("Format error ");
    QTest::newRow("other type") << QByteArray("<!DOCTYPE Other>\n<root/>\n") << QStringLiteral("Incorrect document type.");
    QTest::newRow("no type") << QByteArray("<root/>\n") << QStringLiteral("Incorrect document type.");
    QTest::newRow("other root") << QByteArray("<!DOCTYPE Dartfold>\n<top/>\n") << QStringLiteral("Document root not found.");
    // What the parser cannot survive is refused before it starts.
    const int depth = 100000;
    // The root element counts as level 1, so the 1000th <a> is level 1001 and the first one too
    // deep. The six characters of <root> and 1000 times the three of <a> put its closing bracket
    // at column 6 + 3000 = 3006. A changed limit changes this number too.
    QTest::newRow("nested 100,000 deep")
        << QByteArray("<!DOCTYPE Dartfold>\n<root>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth)
                      + "</root>\n")
        << QStringLiteral("Format error 'elements nested more than 1000 deep' detected at line 2 column 3006.");
    // A file of about 200 KB that would grow to 50,000 x 50,000 = 2.5 billion characters. There is
    // no nesting of entities here, so a limit on their depth alone would not catch it.
    QTest::newRow("one long entity used 50,000 times")
        << QByteArray("<!DOCTYPE Dartfold [<!ENTITY e \"" + QByteArray(50000, 'x') + "\">]>\n<root><meta notes=\""
                      + QByteArray("&e;").repeated(50000) + "\"/></root>\n")
        << QStringLiteral("Format error 'entities expand to more than ");
    // Each entity holds the one before it ten times: a is 10 characters, b 100, and so on up to h
    // with 100 million, from less than 1 KB of text. The expanded size has to be worked out
    // without doing the expansion.
    QTest::newRow("billion laughs")
        << QByteArray("<!DOCTYPE Dartfold [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                      "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>\n"
                      "<root>&h;</root>\n")
        << QStringLiteral("Format error 'entities expand to more than ");
}

void TestTransformDocument::failedLoads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    writeBytes(QStringLiteral("bad.transform"), content);
    TestScene scene;
    // An item that is there before the load, to show that the loader does not clear the scene
    // until it knows that the document can be used.
    FakeInputNode *kept = scene.placeInput({0, 0});
    DocumentContent documentContent;
    QString message;
    QVERIFY(!load(scene, QStringLiteral("bad.transform"), &documentContent, &message));
    // Compares only the beginning; the whole message is shown when the check fails.
    QVERIFY2(message.startsWith(error.arg(path(QStringLiteral("bad.transform")))), qPrintable(message));
    // A failed load changes nothing.
    QCOMPARE(scene.nodes(), QList<Node *>{kept});
    // A missing file is one more failure on the same scene, and its message is known in full.
    QVERIFY(!load(scene, QStringLiteral("missing.transform"), &documentContent, &message));
    QCOMPARE(message, QStringLiteral("Can't open file '%1'.").arg(path(QStringLiteral("missing.transform"))));
}

void TestTransformDocument::pipeIsNoDocument()
{
    const QString pipe = path(QStringLiteral("pipe.transform"));
    // Zero means that the pipe was made. The loader must find out the kind of file before it opens
    // it, and must say so in its message.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    TestScene scene;
    DocumentContent content;
    QString message;
    // Opening a pipe without a writer would wait for ever.
    QVERIFY(!load(scene, QStringLiteral("pipe.transform"), &content, &message));
    QCOMPARE(message, QStringLiteral("Unable to read '%1': it is not a regular file.").arg(pipe));
}

void TestTransformDocument::valuesOutOfRangeAreInvalid()
{
    // The largest id would make the next item's id overflow; positions that
    // are no numbers or far away would overflow the grid's rounding.
    const QString body = QStringLiteral(
        "<meta><snap_to_grid value=\"1\"/></meta>"
        "<inputs><input id=\"2147483647\" path=\"/a.csv\"/><input id=\"3\" path=\"/b.csv\" pos_v12=\"inf{US}nan\"/></inputs>"
        "<outputs><output id=\"4\" path=\"/o.csv\" pos_v12=\"1e300{US}-1e300\"/></outputs>"
        "<notes><note id=\"5\" comment=\"n\" pos_v12=\"-inf{US}1e308\"/></notes>"
        "<connections><connection start_id=\"2147483647\" end_id=\"4\"/><connection start_id=\"3\" end_id=\"4\"/>"
        "</connections>");
    writeBytes(QStringLiteral("range.transform"), handWritten(body));
    TestScene scene;
    DocumentContent content;
    QVERIFY(load(scene, QStringLiteral("range.transform"), &content));
    // The only warning. Positions that can't be used are replaced without a word, and so is the
    // connection of the refused input dropped.
    QCOMPARE(content.warnings, QStringLiteral("Input Id=2147483647 was not added: the id is out of range."));
    // Input 3, output 4 and note 5 are added in spite of their positions.
    QCOMPARE(scene.nodes().size(), 3);
    // Only the connection from 3 to 4 has both its ends in the scene.
    QCOMPARE(scene.connections().size(), 1);
    // The counter is static and may have been moved on by earlier tests, so no exact value can be
    // expected. It must be past the highest id loaded, 5, and far below the refused 2147483647,
    // which must not have moved it.
    QVERIFY(Node::nodeIdCounter() > 5 && Node::nodeIdCounter() < 1000000);
    for (const Node *node : scene.nodes()) {
        const QPointF centre = node->centre();
        // Covers infinity, values that are no numbers and the huge 1e300 and 1e308 alike: wherever
        // the loader puts these items, the place has to be finite and within 20 million of the
        // origin on both axes.
        QVERIFY2(std::isfinite(centre.x()) && std::isfinite(centre.y()) && qAbs(centre.x()) < 2e7
                     && qAbs(centre.y()) < 2e7,
                 qPrintable(QStringLiteral("%1 at %2, %3").arg(node->id()).arg(centre.x()).arg(centre.y())));
    }
}

void TestTransformDocument::notAddedTransformsAreListed()
{
    writeBytes(QStringLiteral("old.transform"),
               handWritten(QStringLiteral("<transforms><transform id=\"1\" name=\"Trim\"/><transform id=\"2\" name=\"Trim\"/>"
                                          "<transform id=\"3\" name=\"Foo\"/></transforms>"
                                          "<connections><connection start_id=\"1\" end_id=\"3\"/></connections>")));
    TestScene scene;
    DocumentContent content;
    QVERIFY(load(scene, QStringLiteral("old.transform"), &content));
    // Names are grouped and counted, deprecated ones first with their replacement, then unknown
    // ones. The two Trim items give one line with "2 occurrences" and the single Foo gives "1
    // occurrence". The connection between items 1 and 3 goes without a warning, as neither end was
    // added.
    QCOMPARE(content.warnings,
             QStringLiteral("The following deprecated transforms were not added:\n"
                            "'Trim' (2 occurrences) - use the newer 'Whitespace' transform.\n\n"
                            "The following unknown transforms were not added:\n"
                            "'Foo' (1 occurrence)"));
    QVERIFY(scene.nodes().isEmpty());
}

void TestTransformDocument::olderVersionsAreUpgraded()
{
    const QString body = QStringLiteral(
        "<transforms><transform id=\"4\" name=\"Random\"><parameters>"
        "<parameter name=\"Maximum_Int\" value=\"10\"/><parameter name=\"Gone\" value=\"x\"/>"
        "</parameters></transform></transforms>");
    // The two sides of the boundary: 77 is the last version whose stored values need the change,
    // 78 the first that is taken as it stands.
    for (int version : {77, 78}) {
        writeBytes(QStringLiteral("random.transform"), handWritten(body, version));
        TestScene scene;
        DocumentContent content;
        QVERIFY(load(scene, QStringLiteral("random.transform"), &content));
        auto *node = static_cast<TransformNode *>(scene.findNodeById(4));
        // Stops here if the transform was not added, since the next line uses the pointer.
        QVERIFY(node);
        node->refreshParameters();
        // The stored 10 becomes 9 from version 77 and stays 10 from version 78.
        QCOMPARE(node->transform()->optionByName(QStringLiteral("Maximum_Int"))->toInt(), version == 77 ? 9 : 10);
        // The parameter "Gone", which the transform does not have, is dropped without a warning.
        QVERIFY(content.warnings.isEmpty());
    }
    // One above the 81 that the writer puts out. Such a document still loads, and laterVersion
    // tells the caller about it.
    writeBytes(QStringLiteral("later.transform"), handWritten(QString(), 82));
    TestScene scene;
    DocumentContent content;
    QVERIFY(load(scene, QStringLiteral("later.transform"), &content));
    QVERIFY(content.laterVersion);
}

// Connections are judged in document order against those already accepted, so the order in the
// body decides the result. Kept are 1 to 2, 2 to 3 and 2 to 5. With 3 to 2 listed before 2 to 3,
// the latter would be the one to close the cycle.
void TestTransformDocument::damagedGraphLoadsWithoutTheDamage()
{
    const QString body = QStringLiteral(
        "<inputs><input id=\"1\" path=\"/a.csv\"/><input id=\"1\" path=\"/b.csv\"/></inputs>"
        "<transforms><transform id=\"2\" name=\"Test_Stack\"/><transform id=\"3\" name=\"Test_Stack\"/></transforms>"
        "<outputs><output id=\"5\" path=\"/o.csv\"/></outputs>"
        "<connections><connection start_id=\"1\" end_id=\"2\"/><connection start_id=\"1\" end_id=\"2\"/>"
        "<connection start_id=\"2\" end_id=\"3\"/><connection start_id=\"3\" end_id=\"2\"/>"
        "<connection start_id=\"2\" end_id=\"5\"/><connection start_id=\"3\" end_id=\"5\"/>"
        "<connection start_id=\"5\" end_id=\"3\"/><connection start_id=\"2\" end_id=\"2\"/></connections>");
    writeBytes(QStringLiteral("damaged.transform"), handWritten(body));
    TestScene scene;
    DocumentContent content;
    QVERIFY(load(scene, QStringLiteral("damaged.transform"), &content));
    QCOMPARE(scene.nodes().size(), 4);
    // The first item to use an id keeps it, so /a.csv stays and /b.csv is refused.
    QCOMPARE(static_cast<IONode *>(scene.findNodeById(1))->path(), QStringLiteral("/a.csv"));
    QCOMPARE(scene.connections().size(), 3);
    const QStringList warnings = content.warnings.split(QLatin1Char('\n'));
    // Five warnings in document order, one per line. Once 2 to 5 is in, output 5 has its single
    // upstream connection, so 3 to 5 is refused. The connection from 2 to itself is dropped as
    // well, but without a warning.
    QCOMPARE(warnings,
             (QStringList{QStringLiteral("Input Id=1 was not added: the id is used by another item."),
                          QStringLiteral("Connection from Id=1 to Id=2 was not added: it repeats another connection."),
                          QStringLiteral("Connection from Id=3 to Id=2 was not added: it would close a cycle."),
                          QStringLiteral("Connection from Id=3 to Id=5 was not added: Id=5 takes at most 1 upstream connection(s)."),
                          QStringLiteral("Connection from Id=5 to Id=3 was not added: Id=5 takes at most 0 downstream connection(s).")}));
    // Running the whole scene must come to an end, which a cycle left in the graph could prevent.
    scene.run(GraphScene::Everything, true);
    QVERIFY(!scene.isRunning());
}

// Checks the reader on its own, with text that the writer did not make: attributes left out, an
// older attribute, percent codes, and values that are no numbers or out of range.
void TestTransformDocument::handWrittenDocument()
{
    const QString body = QStringLiteral(
        "<meta><notes value=\"hand%20made\"/><auto_run_on value=\"x\"/><snap_to_grid value=\"0\"/></meta>"
        "<inputs>"
        "<input id=\"7\" path=\"C:\\data\\in.csv\" delimiter=\"8\" custom_delimiter=\"%3B\" quote=\"2\" header=\"1\""
        " encoding=\"windows-1252\" ignore_empty=\"0\" show_meta=\"2\" meta_text=\"{fname}\" alias=\"src\""
        " schema_in_use=\"1\" schema_col_name=\"a{US}b\" pos=\"10^20\"/>"
        "<input id=\"8\" text=\"a,b%0A1,2\"/>"
        "</inputs>"
        "<transforms><transform id=\"9\" name=\"Test_Stack\" comment=\"c\" pos_v12=\"300{US}20\"><parameters>"
        "<parameter name=\"Value\" type=\"7\" value=\"x%20y\"/></parameters></transform></transforms>"
        "<outputs><output id=\"11\" path=\"/tmp/out.tsv\" enable_output=\"2\" line_endings=\"2\" quote=\"9\""
        " write_header=\"0\" pos_v12=\"600{US}20\"/></outputs>"
        "<notes><note id=\"12\" comment=\"n\" arrow=\"2\" pos_v12=\"0{US}200\"/></notes>"
        "<connections><connection start_id=\"7\" end_id=\"9\"/><connection start_id=\"9\" end_id=\"11\"/></connections>"
        "<batch_values><batch_value row=\"2\" alias=\"src\" value=\"%2Fx.csv\"/></batch_values>"
        "<batch_logging verbose=\"1\" enabled=\"1\" path=\"b.log\" mode=\"1\"/>");
    // The text replaced below must match the frame made by handWritten() byte for byte. If that
    // frame changes, nothing is replaced and the checks on notes and auto-run fail. What remains
    // has no version at all and must still load.
    QByteArray text = handWritten(body);
    // The meta element of the frame comes first: drop it so that the hand-made one counts.
    text.replace("<meta><version value=\"81\"/></meta>\n", "");
    writeBytes(QStringLiteral("hand.transform"), text);
    TestScene scene;
    DocumentContent content;
    QString error;
    QVERIFY2(load(scene, QStringLiteral("hand.transform"), &content, &error), qPrintable(error));
    QCOMPARE(content.notes, QStringLiteral("hand made"));
    // The value "x" is no number and counts as off.
    QVERIFY(!content.autoRun);
    QVERIFY(!scene.snapToGrid());

    auto *input = static_cast<InputNode *>(scene.findNodeById(7));
    // Backslashes in a stored path come back as forward slashes.
    QCOMPARE(input->path(), QStringLiteral("C:/data/in.csv"));
    QCOMPARE(input->delimiterType(), int(DelimiterType::Custom));
    // The character comes from custom_delimiter, where %3B is the semicolon, and goes with the
    // delimiter type Custom.
    QCOMPARE(input->delimiterChar(), QStringLiteral(";"));
    QCOMPARE(input->quoting(), 2);
    QVERIFY(input->hasHeader());
    QCOMPARE(input->encoding(), QStringLiteral("windows-1252"));
    QVERIFY(!input->ignoreEmptyRows());
    QCOMPARE(input->showMetaInfo(), 2);
    QCOMPARE(input->metaInfoText(), QStringLiteral("{fname}"));
    // The document gives no name for this column, so the default is expected.
    QCOMPARE(input->metaInfoColumnName(), QStringLiteral("Meta Info"));
    QCOMPARE(input->schema().columnNames, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(input->alias(), QStringLiteral("src"));
    // This input has only the older pos attribute, with its parts joined by ^. It has to be
    // understood where pos_v12 is absent.
    QCOMPARE(input->pos(), QPointF(10, 20));
    auto *clipboard = static_cast<InputNode *>(scene.findNodeById(8));
    // An input with text and no path is taken as clipboard data.
    QVERIFY(clipboard->isClipboard());
    QCOMPARE(clipboard->text(), QStringLiteral("a,b\n1,2"));

    auto *transform = static_cast<TransformNode *>(scene.findNodeById(9));
    transform->refreshParameters();
    QCOMPARE(transform->transform()->optionByName(QStringLiteral("Value"))->toString(), QStringLiteral("x y"));
    QCOMPARE(transform->comment(), QStringLiteral("c"));

    auto *output = static_cast<OutputNode *>(scene.findNodeById(11));
    // The 2 stored in enable_output selects appending, so the attribute holds a write mode and not
    // just on or off.
    QCOMPARE(output->writeMode(), int(WriteMode::Append));
    QCOMPARE(output->lineEndings(), 2);
    // The 9 is out of range and falls back to 0, while the 2 in the input's quote attribute above
    // is kept.
    QCOMPARE(output->quote(), 0);
    QVERIFY(!output->writeHeader());
    QCOMPARE(output->encoding(), QStringLiteral("UTF-8"));
    // The document gives the output no alias, so it is made from the file name: out.tsv gives
    // "out".
    QCOMPARE(output->alias(), QStringLiteral("out"));
    QCOMPARE(output->fileType(), 0);

    auto *note = static_cast<NoteNode *>(scene.findNodeById(12));
    QCOMPARE(note->arrow(), 2);
    // White is the default for a note without a stored colour.
    QCOMPARE(note->color(), QColor(Qt::white));
    QCOMPARE(scene.connections().size(), 2);
    QCOMPARE(content.batchValues.value(2, QStringLiteral("src")), QStringLiteral("/x.csv"));
    // Rows count from 0, so a single value in row 2 makes three rows, the first two without
    // values.
    QCOMPARE(content.batchValues.rowCount(), 3);
    QVERIFY(content.batchValues.verbose() && content.batchValues.logEnabled() && content.batchValues.append());
}

void TestTransformDocument::failedSaveLeavesFileAlone()
{
    writeBytes(QStringLiteral("kept.transform"), "old");
    QFile::setPermissions(path(QStringLiteral("kept.transform")), QFile::ReadOwner);
    TestScene scene;
    QString error;
    // Neither folder exists and a save does not create folders, so the file can't be opened.
    const QString target = path(QStringLiteral("missing/folder/x.transform"));
    QVERIFY(!saveTransformDocument(scene, QString(), BatchValues(), target, true, &error));
    // The end of the message is the system's text for the error, here for a missing folder.
    QCOMPARE(error, QStringLiteral("Can't open file '%1' to write: No such file or directory").arg(target));
    QCOMPARE(bytes(QStringLiteral("kept.transform")), QByteArray("old"));
}

// A document of two names (a hard link) is saved into the file both lead to.
void TestTransformDocument::saveReachesEveryName()
{
    writeBytes(QStringLiteral("flow.transform"), "old");
    // Makes copy.transform a second name for the same file; zero means success.
    QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("flow.transform"))).constData(),
                    QFile::encodeName(path(QStringLiteral("copy.transform"))).constData()),
             0);
    TestScene scene;
    QString error;
    // Saves through the second name. A save that wrote a new file and renamed it over
    // copy.transform would cut the link and leave flow.transform with "old", so the content has to
    // be written into the existing file.
    QVERIFY2(saveTransformDocument(scene, QStringLiteral("notes"), BatchValues(), path(QStringLiteral("copy.transform")),
                                   true, &error),
             qPrintable(error));
    const QByteArray saved = bytes(QStringLiteral("copy.transform"));
    // Needed beside the comparison below, which two unreadable files would also pass, as bytes()
    // gives an empty result for both.
    QVERIFY(saved.startsWith("<!DOCTYPE Dartfold>"));
    QCOMPARE(bytes(QStringLiteral("flow.transform")), saved);
}

// The moc file is included after this line because the Q_OBJECT class is defined in a .cpp file
// and not in a header.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformDocument)
#include "tst_transformdocument.moc"
