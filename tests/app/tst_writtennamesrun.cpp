// Real "-cli" runs of a document that reads a CSV or JSON file and writes it
// in a text format and an encoding: the names and values that readers used
// to refuse or misread are written so that a strict reader of the format
// takes them back, and what had to change is told once.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "programrun.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

class TestWrittenNamesRun : public QObject
{
    Q_OBJECT

private slots:
    void xmlNames_data();
    void xmlNames();
    void vCardNames();
    void csvFirstFieldAndQuotes_data();
    void csvFirstFieldAndQuotes();
    void encodedValues_data();
    void encodedValues();
    void xmlAttributeAndRootNames();
    void commentOfItsFormat();
    void aliasOfLongName();

private:
    // Writes the CSV text, a document copying it to `output` with the
    // format's options, and runs it.
    ProgramResult run(const QByteArray &csv, int fileType, const QString &output,
                      const std::function<void(OutputNode *)> &options = {},
                      const QString &input = QStringLiteral("in.csv"));
    // What readback.py reads of the written file.
    QJsonArray readBack(const QString &format, const QString &encoding, const QString &output, QByteArray *error);

    TestApplication m_application;
    ProgramRunner m_runner;
};

ProgramResult TestWrittenNamesRun::run(const QByteArray &csv, int fileType, const QString &output,
                                       const std::function<void(OutputNode *)> &options, const QString &input)
{
    m_runner.writeFile(input, csv);
    QFile::remove(m_runner.path(output));
    GraphScene scene;
    const int inputType = input.endsWith(QLatin1String(".json")) ? int(FileFormat::Json) : 0;
    auto *in = new InputNode(inputType, m_runner.path(input), QString(), QStringLiteral("in"));
    // Names and values as the file has them, line breaks too.
    in->setSimplifyWhitespace(false);
    scene.addItem(in);
    in->setCentre({0, 0});
    auto *out = new OutputNode(fileType, m_runner.path(output), QString(), QStringLiteral("out"));
    out->setEncoding(QStringLiteral("UTF-8"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    if (options)
        options(out);
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("names.transform")), true,
                               &error))
        qWarning("%s", qPrintable(error));
    // "-verbose" reports the warnings of items that did not fail.
    return m_runner.run({QStringLiteral("names.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")});
}

QJsonArray TestWrittenNamesRun::readBack(const QString &format, const QString &encoding, const QString &output,
                                         QByteArray *error)
{
    QByteArray read;
    if (!PythonScripts::run(QStringLiteral("../../io/data/readback.py"), {format, encoding, m_runner.path(output)},
                            &read)) {
        *error = read;
        return {};
    }
    return QJsonDocument::fromJson(read).object().value(QStringLiteral("rows")).toArray();
}

namespace {

QString textOf(const QJsonValue &points)
{
    QVector<uint> codes;
    for (const QJsonValue &point : points.toArray())
        codes.append(uint(point.toInt()));
    return QString::fromUcs4(codes.constData(), codes.size());
}

} // namespace

void TestWrittenNamesRun::xmlNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("warning");
    const QString utf8 = QStringLiteral("UTF-8");
    // Letters that XML's names do not hold, and letters they do that the
    // toolkit's tables do not know.
    QTest::newRow("micro sign") << QStringLiteral("\u00b5") << utf8 << QStringLiteral("_-")
                                << QStringLiteral("doesn't start with a letter");
    QTest::newRow("feminine ordinal") << QStringLiteral("a\u00aa") << utf8 << QStringLiteral("a-")
                                      << QStringLiteral("invalid character");
    QTest::newRow("masculine ordinal") << QStringLiteral("\u00bax") << utf8 << QStringLiteral("_-x")
                                       << QStringLiteral("doesn't start with a letter");
    QTest::newRow("Unicode 14 letter") << QStringLiteral("\ua7c1x") << utf8 << QStringLiteral("\ua7c1x") << QString();
    QTest::newRow("Glagolitic") << QStringLiteral("\u2c00") << utf8 << QStringLiteral("\u2c00") << QString();
    QTest::newRow("space and colon") << QStringLiteral("a b:c") << utf8 << QStringLiteral("a-b-c")
                                     << QStringLiteral("invalid character");
    // Beyond the Basic Multilingual Plane, as XML 1.0's fifth edition allows.
    QTest::newRow("Vithkuqi") << QString::fromUtf8("\U00010570") << utf8 << QString::fromUtf8("\U00010570")
                              << QString();
    QTest::newRow("emoji") << QString::fromUtf8("\U0001FAE0") << utf8 << QString::fromUtf8("\U0001FAE0") << QString();
    QTest::newRow("CJK extension G") << QString::fromUtf8("\U00031350x") << utf8
                                     << QString::fromUtf8("\U00031350x") << QString();
    // Made of what the encoding holds, and told.
    QTest::newRow("e acute in US-ASCII")
        << QStringLiteral("\u00e9") << QStringLiteral("US-ASCII") << QStringLiteral("_-")
        << QStringLiteral("Column name '\u00e9' invalid as an XML tag: the encoding US-ASCII cannot hold '\u00e9', "
                          "written as '_-'.");
    QTest::newRow("baht in ISO-8859-1")
        << QStringLiteral("x\u0e3f") << QStringLiteral("ISO-8859-1") << QStringLiteral("x-")
        << QStringLiteral("Column name 'x\u0e3f' invalid as an XML tag: the encoding ISO-8859-1 cannot hold '\u0e3f', "
                          "written as 'x-'.");
}

void TestWrittenNamesRun::xmlNames()
{
    QFETCH(QString, name);
    QFETCH(QString, encoding);
    QFETCH(QString, element);
    QFETCH(QString, warning);
    if (!PythonScripts::hasModule(QStringLiteral("lxml")))
        QSKIP("python3-lxml is missing (scripts/setup.sh installs it)");
    const ProgramResult result =
        run((QStringLiteral("id,") + name + QStringLiteral("\n1,x\n")).toUtf8(), int(FileFormat::Xml),
            QStringLiteral("out.xml"), [encoding](OutputNode *out) { out->setEncoding(encoding); });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // lxml judges names by XML 1.0's fifth edition, as the writer does.
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("xml-lxml"), encoding, QStringLiteral("out.xml"), &error);
    QVERIFY2(!rows.isEmpty(), error.constData());
    QCOMPARE(textOf(rows.at(0).toArray().at(1)), element);
    QCOMPARE(textOf(rows.at(1).toArray().at(1)), QStringLiteral("x"));
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("invalid as an XML tag")), qPrintable(result.standardOutput));
    else
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
}

void TestWrittenNamesRun::vCardNames()
{
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    // A property name with its parameter is kept; a name holding a line break
    // would split its line.
    const ProgramResult result = run("[{\"FN\": \"Ann\", \"TEL;TYPE=CELL\": \"123\", \"a\\nb\": \"x\"}]",
                                     int(FileFormat::VCard), QStringLiteral("out.vcf"), {}, QStringLiteral("in.json"));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QString text = QString::fromUtf8(m_runner.readFile(QStringLiteral("out.vcf")));
    QVERIFY2(text.contains(QStringLiteral("\nTEL;TYPE=CELL:123\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\na-b:x\n")), qPrintable(text));
    QVERIFY2(result.standardOutput.contains(QStringLiteral("Column name 'a\nb' is not a vCard property name")),
             qPrintable(result.standardOutput));
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("vcard"), QStringLiteral("UTF-8"), QStringLiteral("out.vcf"), &error);
    QVERIFY2(rows.size() == 2, error.constData());
    QStringList names;
    for (const QJsonValue &name : rows.at(0).toArray())
        names.append(textOf(name));
    QCOMPARE(names, QStringList({QStringLiteral("FN"), QStringLiteral("TEL"), QStringLiteral("A-B")}));
    QCOMPARE(textOf(rows.at(1).toArray().at(2)), QStringLiteral("x"));
}

void TestWrittenNamesRun::csvFirstFieldAndQuotes_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("warning");
    // The input's byte-order mark is its own; the second U+FEFF belongs to
    // the first name.
    QTest::newRow("first name starts with U+FEFF")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbfid,v\n1,x\n") << int(OutputQuoting::AsNeeded)
        << QByteArray("\"\xef\xbb\xbfid\",v\n1,x\n") << QString();
    QTest::newRow("quote first, quoting never")
        << QByteArray("id,v\n1,\"\"\"tea\"\" time\"\n2,x\n") << int(OutputQuoting::Never)
        << QByteArray("id,v\n1,\"tea\" time\n2,x\n")
        << QStringLiteral("1 unquoted data value(s) begin with a quote character, written as it is");
}

void TestWrittenNamesRun::csvFirstFieldAndQuotes()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, quoting);
    QFETCH(QByteArray, written);
    QFETCH(QString, warning);
    const ProgramResult result = run(csv, int(FileFormat::DelimitedText), QStringLiteral("out.csv"),
                                     [quoting](OutputNode *out) { out->setQuote(quoting); });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QCOMPARE(m_runner.readFile(QStringLiteral("out.csv")), written);
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("Warning")), qPrintable(result.standardOutput));
    else
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
}

void TestWrittenNamesRun::encodedValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("warnings");
    const int csv = int(FileFormat::DelimitedText);
    const QString replaced = QStringLiteral("cannot hold, written as one '?' each");
    QTest::newRow("windows-1252 undefined bytes")
        << QByteArray("\"a\\u0081\\u008d\\u008f\\u0090\\u009d\\u20acb\"") << csv << QStringLiteral("windows-1252")
        << QStringLiteral("csv") << QString::fromUtf8("a?????\u20acb") << QStringList{replaced};
    QTest::newRow("Shift_JIS swapped controls and Microsoft's rows")
        << QByteArray("\"a\\u001a\\u001c\\u007f\\u2460\\u65e5b\"") << csv << QStringLiteral("Shift_JIS")
        << QStringLiteral("csv") << QString::fromUtf8("a????\u65e5b") << QStringList{replaced};
    QTest::newRow("YAML escapes in US-ASCII")
        << QByteArray("\"\\u00b5\\ud83d\\ude00\"") << int(FileFormat::Yaml) << QStringLiteral("US-ASCII")
        << QStringLiteral("yaml") << QString::fromUtf8("\u00b5\U0001F600") << QStringList();
    for (const char *encoding : {"UTF-16", "UTF-32"}) {
        QTest::addRow("XML in %s", encoding) << QByteArray("\"x\\ud83d\\ude00\"") << int(FileFormat::Xml)
                                             << QString::fromLatin1(encoding) << QStringLiteral("xml")
                                             << QString::fromUtf8("x\U0001F600") << QStringList();
    }
    QTest::newRow("HTML in UTF-16") << QByteArray("\"x\\u00e9\"") << int(FileFormat::Html) << QStringLiteral("UTF-16")
                                    << QStringLiteral("html") << QString::fromUtf8("x\u00e9") << QStringList();
    QTest::newRow("Markdown markup")
        << QByteArray("\"<b>&amp;</b> *x* _y_ `c` [l](u) \\\\*\"") << int(FileFormat::Markdown)
        << QStringLiteral("UTF-8") << QStringLiteral("markdown") << QStringLiteral("<b>&amp;</b> *x* _y_ `c` [l](u) \\*")
        << QStringList();
    QTest::newRow("HTML control character")
        << QByteArray("\"a\\u0001\\u007fb\"") << int(FileFormat::Html) << QStringLiteral("UTF-8")
        << QStringLiteral("html") << QString::fromUtf8("a\ufffd\ufffdb")
        << QStringList{QStringLiteral("1 data value(s) held NUL characters")};
    QTest::newRow("lone surrogate in ISO-8859-1")
        << QByteArray("\"a\\ud800b\"") << csv << QStringLiteral("ISO-8859-1") << QStringLiteral("csv")
        << QStringLiteral("a?b") << QStringList{QStringLiteral("(a lone surrogate), written as '?'")};
    QTest::newRow("EUC-JP control, NEC's and IBM's rows")
        << QByteArray("\"a\\u0080\\u2460\\u9ad9\\u65e5b\"") << csv << QStringLiteral("EUC-JP") << QStringLiteral("csv")
        << QString::fromUtf8("a???\u65e5b") << QStringList{replaced};
    QTest::newRow("Big5 in JSON: CP950's and ETEN's as escapes")
        << QByteArray("\"a\\u20ac\\u2550\\u0080b\"") << int(FileFormat::Json) << QStringLiteral("Big5")
        << QStringLiteral("json") << QString::fromUtf8("a\u20ac\u2550\u0080b") << QStringList();
    QTest::newRow("HTML carriage return")
        << QByteArray("\"a\\rb\"") << int(FileFormat::Html) << QStringLiteral("UTF-8") << QStringLiteral("html")
        << QStringLiteral("a\nb") << QStringList{QStringLiteral("1 data value(s) held carriage returns")};
    QTest::newRow("NUL in Markdown in US-ASCII")
        << QByteArray("\"a\\u0000b\"") << int(FileFormat::Markdown) << QStringLiteral("US-ASCII")
        << QStringLiteral("markdown") << QStringLiteral("a?b")
        << QStringList{QStringLiteral("1 data value(s) held NUL characters"), QStringLiteral("written as '?'")};
}

// One value through a real run: the file reads back by the format's strict
// reader as the value (or its told replacement), and only the changes made
// are warned, each once.
void TestWrittenNamesRun::encodedValues()
{
    QFETCH(QByteArray, json);
    QFETCH(int, fileType);
    QFETCH(QString, encoding);
    QFETCH(QString, format);
    QFETCH(QString, value);
    QFETCH(QStringList, warnings);
    for (const char *module : {"yaml", "lxml", "html5lib"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            QSKIP("a python3 module is missing (scripts/setup.sh installs it)");
    }
    // ".txt" would make the delimiter a tab.
    const QString output = fileType == int(FileFormat::DelimitedText) ? QStringLiteral("out.csv") : QStringLiteral("out.txt");
    const ProgramResult result = run("[{\"id\": \"1\", \"v\": " + json + "}]", fileType, output,
                                     [encoding](OutputNode *out) { out->setEncoding(encoding); },
                                     QStringLiteral("in.json"));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QByteArray error;
    const QJsonArray rows = readBack(format, encoding, output, &error);
    QVERIFY2(rows.size() == 2, error.constData());
    QVERIFY2(textOf(rows.at(1).toArray().at(1)) == value, m_runner.readFile(output).toHex(' ').constData());
    for (const QString &warning : warnings)
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
    // One warning per replacement: no other change is told.
    const int told = result.standardOutput.count(QStringLiteral("data value(s)"));
    QVERIFY2(told == (warnings.isEmpty() ? 0 : 1), qPrintable(result.standardOutput));
}

// The names of the options and the attribute columns are checked and
// formed as column names are: a column "_xmlns" declares no namespace.
void TestWrittenNamesRun::xmlAttributeAndRootNames()
{
    if (!PythonScripts::hasModule(QStringLiteral("lxml")))
        QSKIP("python3-lxml is missing (scripts/setup.sh installs it)");
    const QString root = QString::fromUtf8("1 r\u00e9:ot");
    const ProgramResult result = run("id,_xmlns,_a b,_a-b\n1,x,y,z\n", int(FileFormat::Xml), QStringLiteral("out.xml"),
                                     [root](OutputNode *out) {
                                         out->setXmlRoot(root);
                                         out->setXmlRow(QStringLiteral("r..w"));
                                     });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    for (const QString &warning :
         {QStringLiteral("Root name '%1' invalid as an XML tag: doesn't start with a letter.").arg(root),
          QStringLiteral("Row name 'r..w' invalid as an XML tag: empty part between dots, written as '_'."),
          QStringLiteral("Column name '_xmlns' invalid as an XML tag: attribute name 'xmlns' starts with 'xml', "
                         "written as '_xmlns'."),
          QStringLiteral("Column name '_a-b' makes the same XML attribute name as another column; written as 'a-b.1'.")})
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("xml-attributes"), QStringLiteral("UTF-8"), QStringLiteral("out.xml"),
                                     &error);
    QVERIFY2(rows.size() == 2, error.constData());
    QStringList names;
    QStringList values;
    for (int i = 0; i < rows.at(0).toArray().size(); ++i) {
        names.append(textOf(rows.at(0).toArray().at(i)));
        values.append(textOf(rows.at(1).toArray().at(i)));
    }
    QCOMPARE(names, QStringList({QStringLiteral("_xmlns"), QStringLiteral("a-b"), QStringLiteral("a-b.1")}));
    QCOMPARE(values, QStringList({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
}

// A file comment holding what ends a YAML comment and what no YAML reader
// takes stays one comment, and the file reads back.
void TestWrittenNamesRun::commentOfItsFormat()
{
    if (!PythonScripts::hasModule(QStringLiteral("yaml")))
        QSKIP("python3-yaml is missing (scripts/setup.sh installs it)");
    const ProgramResult result =
        run("v\nx\n", int(FileFormat::Yaml), QStringLiteral("out.yaml"), [](OutputNode *out) {
            out->setEncoding(QStringLiteral("US-ASCII"));
            out->setFileComment(QString::fromUtf8("made\u2028---\u0085v: 1\u0001 caf\u00e9"));
        });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QCOMPARE(m_runner.readFile(QStringLiteral("out.yaml")), QByteArray("#made?---?v: 1? caf?\n---\n-\n  v: x\n"));
    QVERIFY2(result.standardOutput.contains(QStringLiteral("The file comment held 4 character(s)")),
             qPrintable(result.standardOutput));
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("yaml"), QStringLiteral("US-ASCII"), QStringLiteral("out.yaml"), &error);
    QVERIFY2(rows.size() == 2, error.constData());
    QCOMPARE(textOf(rows.at(1).toArray().at(0)), QStringLiteral("x"));
}

// An input without an alias takes its file's base name, cut on a whole
// character: the alias names the item on the command line.
void TestWrittenNamesRun::aliasOfLongName()
{
    const QString name = QString::fromUtf8("aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\U0001FAE0tail.csv");
    m_runner.writeFile(name, "v\nold\n");
    m_runner.writeFile(QStringLiteral("other.csv"), "v\nnew\n");
    GraphScene scene;
    auto *in = new InputNode(0, m_runner.path(name), QString(), QString());
    scene.addItem(in);
    auto *out = new OutputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("out.csv")), QString(),
                               QStringLiteral("out"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    in->setAlias(QString());
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("alias.transform")),
                                   true, &error),
             qPrintable(error));
    const QString alias(29, QLatin1Char('a'));
    const ProgramResult result =
        m_runner.run({QStringLiteral("alias.transform"), QStringLiteral("-cli"), QStringLiteral("-file"),
                      alias + QLatin1Char('=') + m_runner.path(QStringLiteral("other.csv"))});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QVERIFY2(!result.standardOutput.contains(QStringLiteral("not recognized")), qPrintable(result.standardOutput));
    QCOMPARE(m_runner.readFile(QStringLiteral("out.csv")), QByteArray("v\nnew\n"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWrittenNamesRun)
#include "tst_writtennamesrun.moc"
