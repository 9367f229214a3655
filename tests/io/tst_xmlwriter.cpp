/*
 * Writes small datasets with writeXml() and checks the text, the warnings and what XML parsers
 * make of the result. Most tests capture the output in memory through Output and compare it with a
 * literal document. Others write real files and hand them to a Python script, or pass the text to
 * readXml(), to show that the values survive the trip. The Python tests are skipped when
 * hasPython() is false. The tests share only the helpers in the unnamed namespace.
 */
#include "io/textreadoptions.h"
#include "io/xmlreader.h"
#include "io/xmlwriter.h"
#include "structuredtesting.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTextCodec>
#include <QtCore/QTemporaryDir>

using namespace structured;

namespace {

// The settings of writeXml() that the document tests vary, with defaults for a plain root and
// record. Tests that need another encoding, line ending or the list of warnings call writeXml()
// themselves.
struct XmlOptions
{
    QString above;
    QString root = QStringLiteral("root");
    QString below;
    QString row = QStringLiteral("record");
    QString comment;
    bool removeEmpty = false;
};

// Fixes the encoding to UTF-8 and the line ends to Unix so that results can be compared with
// literals. No list for warnings is passed, so a test that expects one cannot use this helper.
QString writeToText(const Dataset &dataset, const XmlOptions &options = {})
{
    Output output;
    writeXml(output.stream(), dataset, false, "UTF-8", options.above, options.root, options.below,
             options.row, 2, options.comment, options.removeEmpty, LineEnding::Unix, nullptr);
    return output.text();
}

// First line of each expected document written through writeToText(). It has to name the same
// encoding that helper passes.
const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

} // namespace

class TestXmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void documents_data();
    void documents();
    void names_data();
    void names();
    void readBackByPython();
    void readBackByOwnReader();
    void numberedNamesNameTheirColumn();
    void textsAroundRootInEncoding_data();
    void textsAroundRootInEncoding();
    void encodingsXmlReadersRefuse_data();
    void encodingsXmlReadersRefuse();
    void textsAroundRootThatBreakTheFile();
};

// The input columns are named after the settings in XmlOptions that documents() copies them to.
// Column names are turned back into structure: a leading underscore makes an attribute, a dot a
// nested element.
void TestXmlWriter::documents_data()
{
    QTest::addColumn<Dataset>("dataset");
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("below");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("expected");

    QTest::newRow("example")
        << makeDataset({"id", "_lang", "address.city"}, {{"7", "en", "Oslo"}}) << "" << "root" << ""
        << "record" << ""
        << Declaration + "<root>\n"
                         "  <record lang=\"en\">\n"
                         "    <id>7</id>\n"
                         "    <address>\n"
                         "      <city>Oslo</city>\n"
                         "    </address>\n"
                         "  </record>\n"
                         "</root>\n";
    // The dataset has a column but no rows. The comment goes between the declaration and the root
    // element.
    QTest::newRow("empty dataset keeps its root element")
        << makeDataset({"a"}, {}) << "" << "root" << "" << "record" << "c"
        << Declaration + "<!--c-->\n<root>\n</root>\n";
    // Each part of a dotted root is an element of its own. With no records the innermost one opens
    // and closes on one line, unlike the single root in the row above.
    QTest::newRow("empty dataset, dotted root")
        << makeDataset({"a"}, {}) << "" << "a.b" << "" << "record" << ""
        << Declaration + "<a>\n  <b></b>\n</a>\n";
    QTest::newRow("dotted root and row")
        << makeDataset({"v"}, {{"1"}}) << "" << "data.items" << "" << "row.fields" << ""
        << Declaration + "<data>\n  <items>\n    <row>\n      <fields>\n        <v>1</v>\n"
                         "      </fields>\n    </row>\n  </items>\n</data>\n";
    // Attributes and elements differ for an empty value even though removeEmpty is false: _id
    // disappears and v stays as an empty element.
    QTest::newRow("empty attribute dropped, empty element kept")
        << makeDataset({"_id", "v"}, {{"", ""}}) << "" << "root" << "" << "record" << ""
        << Declaration + "<root>\n  <record>\n    <v></v>\n  </record>\n</root>\n";
    // The element a has a text and a child, so its text 1 moves to an attribute called _value. The
    // underscore keeps it apart from the column a._value, which is written as value.
    QTest::newRow("value beside children becomes an attribute")
        << makeDataset({"a", "a.b", "a._value"}, {{"1", "2", "3"}}) << "" << "root" << "" << "record"
        << ""
        << Declaration + "<root>\n  <record>\n    <a _value=\"1\" value=\"3\">\n      <b>2</b>\n"
                         "    </a>\n  </record>\n</root>\n";
    // Attributes are sorted by name, a before b, although the columns come the other way round. A
    // record without child elements is closed in its start tag.
    QTest::newRow("attributes only")
        << makeDataset({"_b", "_a"}, {{"2", "1"}}) << "" << "root" << "" << "record" << ""
        << Declaration + "<root>\n  <record a=\"1\" b=\"2\"/>\n</root>\n";
    // The text below the root goes inside it, indented, ahead of the first record. The text above
    // follows the declaration.
    QTest::newRow("texts above and below the root")
        << makeDataset({"v"}, {{"1"}}) << "<!-- c -->\n<?pi x?>" << "root" << "<meta/>" << "record"
        << ""
        << Declaration + "<!-- c -->\n<?pi x?>\n<root>\n  <meta/>\n  <record>\n    <v>1</v>\n"
                         "  </record>\n</root>\n";
    // The columns of b are gathered into one element, which takes the place of its last column,
    // b.y. That puts c first.
    QTest::newRow("element order follows the columns")
        << makeDataset({"b.x", "c", "b.y"}, {{"1", "2", "3"}}) << "" << "root" << "" << "record" << ""
        << Declaration + "<root>\n  <record>\n    <c>2</c>\n    <b>\n      <x>1</x>\n      <y>3</y>\n"
                         "    </b>\n  </record>\n</root>\n";
    // XML forbids two hyphens in a row inside a comment and a hyphen right before its end. A space
    // goes between the pair and another after the last one, so a--b- becomes a- -b- followed by a
    // space.
    QTest::newRow("comment never holds a double hyphen")
        << makeDataset({"v"}, {}) << "" << "root" << "" << "record" << "a--b-"
        << Declaration + "<!--a- -b- -->\n<root>\n</root>\n";
}

void TestXmlWriter::documents()
{
    QFETCH(Dataset, dataset);
    XmlOptions options;
    QFETCH(QString, above);
    QFETCH(QString, root);
    QFETCH(QString, below);
    QFETCH(QString, row);
    QFETCH(QString, comment);
    QFETCH(QString, expected);
    // removeEmpty is not in the table and keeps its default of false for every row.
    options.above = above;
    options.root = root;
    options.below = below;
    options.row = row;
    options.comment = comment;
    QCOMPARE(writeToText(dataset, options), expected);
}

// Characters that a name cannot hold become hyphens one for one, so >& gives two. A hyphen cannot
// start a name, which is why the leading exclamation marks are dropped and a leading digit gets an
// underscore in front.
void TestXmlWriter::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");

    QTest::newRow("space") << "first name" << "first-name";
    QTest::newRow("leading digit") << "1abc" << "_1abc";
    QTest::newRow("exclamation marks") << "!!x" << "x";
    QTest::newRow("markup") << "a<b>&c\"" << "a-b--c-";
    // A colon would be read as a namespace prefix that nothing declares.
    QTest::newRow("colon") << "ns:tag" << "ns-tag";
    // An element must have a name, so an empty one becomes a single underscore.
    QTest::newRow("empty") << "" << "_";
    QTest::newRow("letters kept") << "caf\u00e9_1.x-y" << "caf\u00e9_1.x-y";
}

void TestXmlWriter::names()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QCOMPARE(xmlName(name), written);
}

// Uses a parser that is independent of this library, so a mistake shared by writeXml() and
// readXml() cannot hide.
void TestXmlWriter::readBackByPython()
{
    if (!hasPython())
        QSKIP("/usr/bin/python3 is missing");
    const QStringList values = awkwardValues();
    Rows rows;
    // Each value is written as an attribute, as the text of an element and as the text of a nested
    // element, since each place has its own rules for escaping.
    for (const QString &value : values)
        rows.append({value, value, value});
    const Dataset dataset = makeDataset({"_attr", "text", "first name.inner"}, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xml");
    {
        // The inner block matters: the stream is destroyed before the file at its end, which
        // flushes and closes the file before Python opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        writeXml(stream, dataset, true, "UTF-8", QString(), "data.items", QString(), "record", 2,
                 "made -- by a test", false, LineEnding::Windows, nullptr);
    }
    bool ok = false;
    // The root data.items is written as two elements, so the script looks for items under the
    // document element. ElementTree gives None for the text of an empty element, which the script
    // turns into an empty string.
    const QByteArray out = runPython(
        "import json, sys\n"
        "import xml.etree.ElementTree as ET\n"
        "items = ET.parse(sys.argv[1]).getroot().find('items')\n"
        "records = []\n"
        "for record in items:\n"
        "    inner = record.find('first-name').find('inner')\n"
        "    records.append({'attr': record.get('attr'),\n"
        "                    'text': record.find('text').text or '',\n"
        "                    'inner': inner.text or ''})\n"
        "sys.stdout.write(json.dumps(records))\n",
        path, &ok);
    QVERIFY(ok);
    const QJsonArray records = QJsonDocument::fromJson(out).array();
    // Without this check a missing record would only show as a confusing mismatch further down.
    QCOMPARE(records.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        // XML cannot hold most control characters: they come back as U+FFFD.
        QString expected = values.at(i);
        expected.replace(QChar(0x01), QChar(0xFFFD));
        const QJsonObject record = records.at(i).toObject();
        QCOMPARE(record.value("text").toString(), expected);
        QCOMPARE(record.value("inner").toString(), expected);
        // An empty attribute is not written at all, so the script finds None and JSON carries
        // null. An empty element is written and comes back as an empty string.
        if (expected.isEmpty())
            QVERIFY(record.value("attr").isNull());
        else
            QCOMPARE(record.value("attr").toString(), expected);
    }
}

void TestXmlWriter::readBackByOwnReader()
{
    // There is no header, so the names come from the column numbers. The values test that outer
    // spaces and a carriage return survive.
    const Dataset dataset = makeDataset({}, {{"p", " q "}, {"r\r\nline", "s"}});
    const QString written = writeToText(dataset);
    // A name cannot start with a digit, so column 1 is written as _1. The reader drops the leading
    // underscore again, which gives back the header 1 and 2 below.
    QVERIFY(written.contains("<_1>p</_1>"));
    const TextReadResult read = readXml(written, TextReadOptions());
    QCOMPARE(read.dataset.header(), QStringList({"1", "2"}));
    // A reader turns a plain \r\n into one line feed, so the carriage return can only come back if
    // it was written as a character reference.
    QCOMPARE(datasetRows(read.dataset), datasetRows(dataset));
}

// Names that meet once written are numbered on their element, and the
// warning names the column: a nested element's first column, an attribute's
// own.
void TestXmlWriter::numberedNamesNameTheirColumn()
{
    // A space becomes a hyphen, so "a b" and "a-b" both turn into a-b inside p, and the two
    // attributes both into k-l.
    const Dataset dataset = makeDataset({"p.a b.x", "p.a-b.y", "_k l", "_k-l"}, {{"1", "2", "3", "4"}});
    Output output;
    QStringList warnings;
    writeXml(output.stream(), dataset, false, "UTF-8", QString(), "root", QString(), "record", 2, QString(), false,
             LineEnding::Unix, nullptr, &warnings);
    // The two elements are not merged although their written names meet: x and y belong to
    // different columns and stay in separate parents.
    QCOMPARE(output.text(), Declaration + "<root>\n  <record k-l=\"3\" k-l.1=\"4\">\n    <p>\n      <a-b>\n"
                                          "        <x>1</x>\n      </a-b>\n      <a-b.1>\n        <y>2</y>\n"
                                          "      </a-b.1>\n    </p>\n  </record>\n</root>\n");
    // The warning on the attribute comes first, although its column is further right. The column
    // is given with its full path, but the new name covers just the part that was numbered.
    QCOMPARE(warnings, QStringList({"Column name '_k-l' makes the same XML attribute name as another column; "
                                    "written as 'k-l.1'.",
                                    "Column name 'p.a-b.y' makes the same XML element name as another column; "
                                    "written as 'a-b.1'."}));
}

// lost counts the characters that had to be replaced by a question mark, an underscore or U+FFFD.
// Those written as references are not lost and do not count.
void TestXmlWriter::textsAroundRootInEncoding_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("below");
    QTest::addColumn<QString>("writtenAbove");
    QTest::addColumn<QString>("writtenBelow");
    QTest::addColumn<int>("lost");

    // Character data and attribute values take references; comments,
    // processing instructions, CDATA sections and names take none.
    QTest::newRow("US-ASCII")
        << "US-ASCII" << QString::fromUtf8("<!-- caf\u00e9 -->\n<?pi \u00e9?>")
        << QString::fromUtf8("<m a=\"\u00e9\" b='\u00e9'>\u00e9</m><![CDATA[\u00e9]]>\u00e9")
        << "<!-- caf? -->\n<?pi ?" "?>"
        << "<m a=\"&#233;\" b='&#233;'>&#233;</m><![CDATA[?]]>&#233;" << 3;
    // U+2460 is lost in the comment but is the reference &#9312; in the element, so lost is 1.
    // U+65E5 is in the encoding and stays as it is.
    QTest::newRow("Shift_JIS, NEC's and IBM's rows")
        << "Shift_JIS" << QString::fromUtf8("<!--\u2460\u65e5-->") << QString::fromUtf8("<x>\u2460\u9ad9\u65e5</x>")
        << QString::fromUtf8("<!--?\u65e5-->") << QString::fromUtf8("<x>&#9312;&#39641;\u65e5</x>") << 1;
    // The name occurs in the start tag and in the end tag, so one element counts as two lost
    // characters. The same letter as text is written as a reference.
    QTest::newRow("name of an element")
        << "ISO-8859-1" << QString() << QString::fromUtf8("<\u0100>\u0100</\u0100>") << QString()
        << "<_>&#256;</_>" << 2;
    // UTF-8 is not the obstacle here. XML allows neither these characters nor references to them,
    // so even in element text they become U+FFFD.
    QTest::newRow("control character and half a character")
        << "UTF-8" << QStringLiteral("<!--\u0001-->") << QString(QChar(0xD800)) + QStringLiteral("<x>\u0002</x>")
        << QStringLiteral("<!--\ufffd-->") << QStringLiteral("\ufffd<x>\ufffd</x>") << 3;
    QTest::newRow("nothing to change") << "US-ASCII" << "<!-- a -->" << "<m a=\"b\">c</m>" << "<!-- a -->"
                                       << "<m a=\"b\">c</m>" << 0;
}

// The texts above and below the root are written in the file's encoding:
// what it cannot hold is a reference where XML takes one, and told where
// it had to be replaced.
void TestXmlWriter::textsAroundRootInEncoding()
{
    QFETCH(QString, encoding);
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(QString, writtenAbove);
    QFETCH(QString, writtenBelow);
    QFETCH(int, lost);
    Output output;
    QStringList warnings;
    // The dataset has no rows, so the root holds nothing but the text below.
    writeXml(output.stream(), makeDataset({"v"}, {}), false, encoding, above, "root", below, "record", 2, QString(),
             false, LineEnding::Unix, nullptr, &warnings);
    // The bytes are decoded with the same codec that the file was written in, so the comparison
    // covers the encoding as well as the markup.
    const QString text = QTextCodec::codecForName(encoding.toLatin1())->toUnicode(output.bytes());
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encoding);
    // The text above gets a line of its own and the text below is indented by two spaces. An empty
    // text leaves no blank line behind.
    QCOMPARE(text, declaration + (writtenAbove.isEmpty() ? QString() : writtenAbove + "\n") + "<root>\n"
                       + (writtenBelow.isEmpty() ? QString() : "  " + writtenBelow + "\n") + "</root>\n");
    const QStringList told = warnings.filter("The texts above and below the root held");
    // When nothing is lost there must be no warning of any kind. Otherwise a single warning covers
    // both texts and gives their total.
    if (lost == 0) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    } else {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("held %1 character(s)").arg(lost)), qPrintable(told.first()));
    }
}

// told says whether a warning is expected. An encoding added here must be one that QTextCodec
// knows, because the test asks the codec for its name.
void TestXmlWriter::encodingsXmlReadersRefuse_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("told");
    QTest::newRow("UTF-32") << "UTF-32" << true;
    QTest::newRow("UTF-32LE") << "UTF-32LE" << true;
    QTest::newRow("UTF-32BE") << "UTF-32BE" << true;
    QTest::newRow("UTF-16") << "UTF-16" << false;
    QTest::newRow("UTF-8") << "UTF-8" << false;
}

void TestXmlWriter::encodingsXmlReadersRefuse()
{
    QFETCH(QString, encoding);
    QFETCH(bool, told);
    Output output;
    QStringList warnings;
    writeXml(output.stream(), makeDataset({"v"}, {{"1"}}), false, encoding, QString(), "root", QString(), "record",
             2, QString(), false, LineEnding::Unix, nullptr, &warnings);
    // The warning names the encoding as the codec itself does, which may be spelled differently
    // from the name that was passed in.
    const QString warning =
        QStringLiteral("XML readers do not read the encoding %1: ").arg(QString::fromLatin1(QTextCodec::codecForName(encoding.toLatin1())->name()));
    QCOMPARE(warnings.filter(warning).size(), told ? 1 : 0);
}

// Texts above and below the root are written as typed; those that make the
// file one no XML reader takes are told, exactly those that lxml and xmllint
// refuse.
void TestXmlWriter::textsAroundRootThatBreakTheFile()
{
    if (!hasPython())
        QSKIP("/usr/bin/python3 is missing");
    // There is no column for the expected outcome: the two parsers decide it for each pair. One
    // row declares an entity in the text above and uses it in the text below, so the texts cannot
    // be judged separately.
    const struct
    {
        const char *above;
        const char *below;
    } texts[] = {
        {"<!-- made -- by hand -->", ""},
        {"<!-- made by hand --->", ""},
        {"Made by hand", ""},
        {"<meta/>", ""},
        {"<?xml version=\"1.0\"?>", ""},
        {"<!DOCTYPE root>\n<!DOCTYPE root>", ""},
        {"<!-- not closed", ""},
        {"<?xml-stylesheet href=\"a.css\"?>\n<!DOCTYPE root [<!ENTITY who \"us\">]>", "<by>&who;</by>"},
        {"", "Notes by hand"},
        {"", "Tom & Jerry"},
        {"", "<notes>"},
        {"", "</root>"},
        {"", "<!-- a -- b -->"},
        {"", "&nbsp;"},
        {"", "a ]]> b"},
        {"", "<![CDATA[ a < b ]]>"},
    };
    QTemporaryDir dir;
    QStringList paths;
    QVector<bool> told;
    // The position in texts, told and paths is the same for a case, and the loop at the end relies
    // on that. File and stream are local to the loop body, so every file is complete before the
    // script runs.
    for (const auto &text : texts) {
        const QString path = dir.filePath(QStringLiteral("texts%1.xml").arg(paths.size()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        QStringList warnings;
        writeXml(stream, makeDataset({"v"}, {{"1"}}), false, "UTF-8", QString::fromUtf8(text.above), "root",
                 QString::fromUtf8(text.below), "record", 2, QString(), false, LineEnding::Unix, nullptr, &warnings);
        const QStringList breaks = warnings.filter(QStringLiteral("makes the file no well-formed XML document"));
        // A file gets at most one such warning, however much is wrong with it, and no warning of
        // another kind may appear beside it.
        QVERIFY2(breaks.size() <= 1 && warnings.size() == breaks.size(), qPrintable(warnings.join('\n')));
        told.append(!breaks.isEmpty());
        paths.append(path);
    }
    bool ok = false;
    // The script needs the lxml module and the xmllint command. Each entry it returns is true or
    // false when both agree, and otherwise a string with the two answers.
    const QByteArray out = runPython(
        "import json, subprocess, sys\n"
        "from lxml import etree\n"
        "refused = []\n"
        "for path in sys.argv[1].split('|'):\n"
        "    try:\n"
        "        etree.parse(path, etree.XMLParser(no_network=True))\n"
        "        lxml = False\n"
        "    except etree.XMLSyntaxError:\n"
        "        lxml = True\n"
        "    xmllint = subprocess.run(['xmllint', '--noout', path], capture_output=True).returncode != 0\n"
        "    refused.append(lxml if lxml == xmllint else 'lxml %s, xmllint %s' % (lxml, xmllint))\n"
        "sys.stdout.write(json.dumps(refused))\n",
        paths.join(QLatin1Char('|')), &ok);
    // The paths go in as one argument joined by a vertical bar, which works as long as the path of
    // the temporary directory holds none.
    QVERIFY(ok);
    const QJsonArray refused = QJsonDocument::fromJson(out).array();
    QCOMPARE(refused.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const QString context = QStringLiteral("above '%1', below '%2'")
                                    .arg(QString::fromUtf8(texts[i].above), QString::fromUtf8(texts[i].below));
        // A string here means the two parsers disagree, so there is no verdict to compare with.
        // The string becomes the failure message.
        QVERIFY2(refused.at(i).isBool(), qPrintable(refused.at(i).toString() + ": " + context));
        // Checks both directions: a refused file without a warning fails, and so does a warning
        // for a file that both parsers accept.
        QVERIFY2(told.at(i) == refused.at(i).toBool(), qPrintable(context));
    }
}

// As the test class is defined in this .cpp file, its .moc file must be included at the end.
DARTFOLD_TEST_GUILESS_MAIN(TestXmlWriter)
#include "tst_xmlwriter.moc"
