// Append to text files that already hold something, byte for byte: rows go
// inside a JSON array, an XML root element or an HTML table wherever the
// file has it, after a line break the file lacks, before blank lines that
// would end a table, under the file's header in its order, in the file's
// encoding and line ends; a file with nothing to add to stays as it is.
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"

#include "outputtestsupport.h"

#include "../core/testapplication.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>

class TestTextAppend : public QObject
{
    Q_OBJECT

private slots:
    // The tests share one pattern: write the starting bytes to a file in m_dir, run an output item
    // on it in append mode through append(), then compare the whole file and the item's messages.
    // Comparing whole files also shows that the old content was not touched.
    void initTestCase();
    void appendedBytes_data();
    void appendedBytes();
    void nothingToAdd();
    void automaticLineEndsAreTheFiles();
    void largeFileEnds_data();
    void largeFileEnds();
    void largeDocuments_data();
    void largeDocuments();
    void fileEnds_data();
    void fileEnds();

private:
    // Appends the dataset with the item's defaults (no file comment) and what
    // options sets; returns the item's warnings and information.
    QStringList append(const QString &name, int fileType, const Dataset &data,
                       const std::function<void(OutputNode *)> &options = {});

    // Declared first, so it is constructed before the other member and destroyed after it.
    TestApplication m_application;
    QTemporaryDir m_dir;
};

namespace {

// IgnoreHeader keeps the codec from writing a byte order mark. The tests put the mark in front
// themselves, so it can be checked to stand once, at the start of the file.
QByteArray encoded(const QString &text, const char *codec)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForName(codec)->fromUnicode(text.constData(), text.size(), &state);
}

Dataset zoe()
{
    return makeDataset({"FN", "NOTE"}, {{QStringLiteral("Zo\u00eb"), "Paris"}});
}

} // namespace

// The catalog of file formats is set before the first OutputNode is made.
void TestTextAppend::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QVERIFY(m_dir.isValid());
}

QStringList TestTextAppend::append(const QString &name, int fileType, const Dataset &data,
                                   const std::function<void(OutputNode *)> &options)
{
    // The item is read again after the run for its messages and is not deleted in this method.
    auto *output = new OutputNode(fileType, m_dir.filePath(name), QString(), QString());
    output->setWriteMode(int(WriteMode::Append));
    output->setFileComment(QString());
    // Runs after the settings above, so a caller can override them. The test matters because
    // calling an empty std::function throws.
    if (options)
        options(output);
    OutputFlow flow(output, data);
    flow.run();
    // Without the notes on what Automatic chose.
    QStringList messages = output->warnings();
    // True while the loop is within the note on value types, which spans several entries: from
    // "Value types=Automatic" to "Set 'Value types'". It is set before the filter and cleared
    // after it, so the first and last entries are dropped as well. The line-end note is a single
    // entry and is skipped by its own test.
    bool jsonTypes = false;
    for (const QString &text : output->information()) {
        jsonTypes = jsonTypes || text.startsWith(QLatin1String("Value types=Automatic"));
        if (!jsonTypes && !text.startsWith(QLatin1String("Line endings=Automatic")))
            messages.append(text);
        jsonTypes = jsonTypes && !text.startsWith(QLatin1String("Set 'Value types'"));
    }
    // Added last, so a refused append gives the item's message followed by "Error", the pair
    // fileEnds compares with.
    if (flow.state() != int(ItemStatus::UpToDate))
        messages.append(QStringLiteral("Error"));
    return messages;
}

// Each row gives a file before and after one record is appended. The settings are the encoding and
// XML root of the item; what the file itself shows, such as line ends or column order, is expected
// to win over them.
void TestTextAppend::appendedBytes_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("xmlRoot");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("message"); // %1: the path

    const QString utf8 = QStringLiteral("UTF-8");
    const QString root = QStringLiteral("root");
    const int xml = int(FileFormat::Xml);
    const int json = int(FileFormat::Json);
    const int html = int(FileFormat::Html);
    const int markdown = int(FileFormat::Markdown);
    const int csv = int(FileFormat::DelimitedText);
    // The record as expected one level below the root, with LF ends. Rows for files with other
    // line ends or a deeper root change or rewrite it.
    const QByteArray record = "  <record>\n    <FN>Zo\xc3\xab</FN>\n    <NOTE>Paris</NOTE>\n  </record>\n";
    // A root written as one tag has no inside; it must be split into a start and an end tag to
    // take the record.
    QTest::newRow("XML root written as one tag")
        << xml << utf8 << root << QByteArray("<?xml version=\"1.0\"?>\n<root/>\n")
        << "<?xml version=\"1.0\"?>\n<root>\n" + record + "</root>\n" << QString();
    // The dot separates the elements of a path: "data.items" is <items> within <data>. The new
    // record is indented to fit that depth, four spaces instead of two.
    QTest::newRow("XML nested root")
        << xml << utf8 << QStringLiteral("data.items")
        << QByteArray("<data>\n  <items>\n    <record>\n      <FN>Ann</FN>\n    </record>\n  </items>\n</data>\n")
        << QByteArray("<data>\n  <items>\n    <record>\n      <FN>Ann</FN>\n    </record>\n    <record>\n"
                      "      <FN>Zo\xc3\xab</FN>\n      <NOTE>Paris</NOTE>\n    </record>\n  </items>\n</data>\n")
        << QString();
    // The text "</root>" in the comment is not the end tag. The record goes before the real one,
    // and the comment stays last.
    QTest::newRow("XML comment after the root")
        << xml << utf8 << root << QByteArray("<root>\n</root>\n<!-- </root> -->\n")
        << "<root>\n" + record + "</root>\n<!-- </root> -->\n" << QString();
    // The file has no line break to copy, so CR LF is used. One is added before the new record,
    // but none after the final </root>, which had none. The record is copied first because
    // replace() changes the array it is called on.
    QTest::newRow("XML end tag after a record on its line")
        << xml << utf8 << root << QByteArray("<root><record><FN>Ann</FN></record></root>")
        << "<root><record><FN>Ann</FN></record>\r\n" + QByteArray(record).replace("\n", "\r\n") + "</root>"
        << QString();
    // Without a line break in the file, CR LF is used here too, and the closing bracket stays the
    // last byte.
    QTest::newRow("JSON empty array")
        << json << utf8 << root << QByteArray("[]")
        << QByteArray("[\r\n  {\r\n    \"FN\": \"Zo\xc3\xab\",\r\n    \"NOTE\": \"Paris\"\r\n  }\r\n]") << QString();
    // White space holds no array to extend, so a new one is written in place of it, with the LF
    // taken from the file.
    QTest::newRow("JSON of white space only")
        << json << utf8 << root << QByteArray("  \n")
        << QByteArray("[\n  {\n    \"FN\": \"Zo\xc3\xab\",\n    \"NOTE\": \"Paris\"\n  }\n]\n") << QString();
    // The comma goes straight after the existing object on its line; that line is otherwise left
    // as it is, not laid out anew.
    QTest::newRow("JSON array of one line")
        << json << utf8 << root << QByteArray("[{\"FN\": \"Ann\"}]\n")
        << QByteArray("[{\"FN\": \"Ann\"},\n  {\n    \"FN\": \"Zo\xc3\xab\",\n    \"NOTE\": \"Paris\"\n  }\n]\n")
        << QString();
    const QByteArray row = "        <tr>\n          <td>Zo\xc3\xab</td>\n          <td>Paris</td>\n        </tr>\n";
    // The row belongs in the body, before </tbody> and not before </table>.
    QTest::newRow("HTML with head and body")
        << html << utf8 << root
        << QByteArray("<table>\n<thead>\n<tr><th>FN</th><th>NOTE</th></tr>\n</thead>\n<tbody>\n"
                      "<tr><td>Ann</td><td>Nice</td></tr>\n</tbody>\n</table>\n")
        << "<table>\n<thead>\n<tr><th>FN</th><th>NOTE</th></tr>\n</thead>\n<tbody>\n"
           "<tr><td>Ann</td><td>Nice</td></tr>\n" + row + "</tbody>\n</table>\n"
        << QString();
    // The tag in the comment opens no table; the columns and the place for the row come from the
    // real one after it.
    QTest::newRow("HTML table in a comment, then the table")
        << html << utf8 << root
        << QByteArray("<!-- <table> -->\n<table>\n<tr><th>FN</th><th>NOTE</th></tr>\n</table>\n")
        << "<!-- <table> -->\n<table>\n<tr><th>FN</th><th>NOTE</th></tr>\n" + row + "</table>\n" << QString();
    // Headers are compared as decoded: "F&#78;" is "FN". As NOTE comes first in the file, "Paris"
    // is written ahead of the name.
    QTest::newRow("HTML header in another order")
        << html << utf8 << root << QByteArray("<table>\n<tr><th>NOTE</th><th>F&#78;</th></tr>\n</table>\n")
        << QByteArray("<table>\n<tr><th>NOTE</th><th>F&#78;</th></tr>\n        <tr>\n          <td>Paris</td>\n"
                      "          <td>Zo\xc3\xab</td>\n        </tr>\n</table>\n")
        << QString();
    // A blank line ends a Markdown table, so a row after the three line breaks would stand outside
    // it.
    QTest::newRow("Markdown before blank lines")
        << markdown << utf8 << root << QByteArray("| FN | NOTE |\n|---|---|\n| Ann | Nice |\n\n\n")
        << QByteArray("| FN | NOTE |\n|---|---|\n| Ann | Nice |\n| Zo\xc3\xab | Paris |\n\n\n") << QString();
    // There is no table to join, so a new one with its own header follows, set off by a blank line
    // from the paragraph. Its columns are padded to the widest value, 3 for the name and 5 for
    // "Paris"; a row added to an existing table is not padded.
    QTest::newRow("Markdown after a paragraph starts a table")
        << markdown << utf8 << root << QByteArray("# Notes\n\nSome text.\n")
        << QByteArray("# Notes\n\nSome text.\n\n| FN  | NOTE  |\n|-----|-------|\n| Zo\xc3\xab | Paris |\n")
        << QString();
    // The missing line break is added first, or the row would run on in the last line. The values
    // follow the file's order, NOTE and then FN.
    QTest::newRow("Markdown without a final line break, another order")
        << markdown << utf8 << root << QByteArray("| NOTE | FN |\n|---|---|\n| Nice | Ann |")
        << QByteArray("| NOTE | FN |\n|---|---|\n| Nice | Ann |\n| Paris | Zo\xc3\xab |\n") << QString();
    QTest::newRow("CSV before a blank line")
        << csv << utf8 << root << QByteArray("FN,NOTE\r\nAnn,Nice\r\n\r\n")
        << QByteArray("FN,NOTE\r\nAnn,Nice\r\nZo\xc3\xab,Paris\r\n\r\n") << QString();
    // The data has no PHONE, so the row ends with an empty field to keep three fields per line,
    // and a message says so.
    QTest::newRow("CSV header with a column more")
        << csv << utf8 << root << QByteArray("FN,NOTE,PHONE\nAnn,Nice,1\n")
        << QByteArray("FN,NOTE,PHONE\nAnn,Nice,1\nZo\xc3\xab,Paris,\n")
        << QStringLiteral("The rows appended to '%1' have no column 'PHONE': left empty.");
    // The length 4 is given because a plain C string would end at the first zero byte. The file's
    // mark settles the byte order that the setting "UTF-32" leaves open, and it is not written a
    // second time.
    QTest::newRow("CSV in UTF-32LE")
        << csv << QStringLiteral("UTF-32") << root
        << QByteArray("\xff\xfe\0\0", 4) + encoded(QStringLiteral("FN,NOTE\r\n"), "UTF-32LE")
        << QByteArray("\xff\xfe\0\0", 4) + encoded(QStringLiteral("FN,NOTE\r\nZo\u00eb,Paris\r\n"), "UTF-32LE")
        << QString();
    // A lone CR counts as the file's line end. It is added after the last line, which has none,
    // and after the new one.
    QTest::newRow("plain text with old Mac line ends")
        << int(FileFormat::PlainText) << utf8 << root << QByteArray("FNNOTE\rAnnNice")
        << QByteArray("FNNOTE\rAnnNice\rZo\xc3\xabParis\r") << QString();
    // The line break is needed so that BEGIN:VCARD does not land on the line of the END:VCARD
    // before it.
    QTest::newRow("vCard without a final line break")
        << int(FileFormat::VCard) << utf8 << root << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:Zo\xc3\xab\n"
                      "NOTE:Paris\nEND:VCARD\n")
        << QString();
    const int yaml = int(FileFormat::Yaml);
    const QByteArray yamlRows = "---\n-\n  FN: Zo\xc3\xab\n  NOTE: Paris\n";
    // In a block scalar a brace or a quote is plain text. Counting them as opened would refuse the
    // file, as fileEnds_data expects for a mapping that really is open. The rows start a document
    // of their own with "---".
    QTest::newRow("YAML block scalar holding a brace and a quote")
        << yaml << utf8 << root << QByteArray("note: |\n  {code\n  \"x\n") << "note: |\n  {code\n  \"x\n" + yamlRows
        << QString();
    // The "[" stands within quotes and opens nothing, and the mapping is closed on the second
    // line, so the file can take rows.
    QTest::newRow("YAML flow mapping closed on a later line")
        << yaml << utf8 << root << QByteArray("- {FN: Ann, NOTE: \"a, [b\",\n   TITLE: o1}\n")
        << "- {FN: Ann, NOTE: \"a, [b\",\n   TITLE: o1}\n" + yamlRows << QString();
    const QByteArray table = "| FN | NOTE |\n|---|---|\n| Ann | Nice |\n";
    const QByteArray zoeRow = "| Zo\xc3\xab | Paris |\n";
    // A comment after the table does not keep it from being the last one; the row goes above the
    // comment and the blank line before it.
    QTest::newRow("Markdown with a comment after its table")
        << markdown << utf8 << root << table + "\n<!-- written by hand -->\n"
        << table + zoeRow + "\n<!-- written by hand -->\n" << QString();
    // The blank line here is part of the comment, and no blank line separates the comment from the
    // table.
    QTest::newRow("Markdown with a comment of lines right after its table")
        << markdown << utf8 << root << table + "<!-- a\n\nb -->\n" << table + zoeRow + "<!-- a\n\nb -->\n"
        << QString();
    // Four spaces make code at the top level, but within a list item they continue its text. The
    // table after it stands at the top level and takes the row.
    QTest::newRow("Markdown with indented text in a list before its table")
        << markdown << utf8 << root << "- item\n\n    more of it\n\n" + table
        << "- item\n\n    more of it\n\n" + table + zoeRow << QString();
    // The encoding the XML declares wins over the item's UTF-8: the letter is the byte EB. Mixing
    // the two would leave a file that no single encoding reads, so the message tells of the
    // change.
    QTest::newRow("XML declaring another encoding")
        << xml << utf8 << root << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root>\n</root>\n")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root>\n  <record>\n    <FN>Zo\xeb</FN>\n"
                      "    <NOTE>Paris</NOTE>\n  </record>\n</root>\n")
        << QStringLiteral("'%1' is in ISO-8859-1: the rows appended to it are written in ISO-8859-1, not in UTF-8, "
                          "so that it stays in one encoding.");
}

void TestTextAppend::appendedBytes()
{
    QFETCH(int, fileType);
    QFETCH(QString, encoding);
    QFETCH(QString, xmlRoot);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, message);

    // One name per file type; a data row overwrites what the row before it left.
    const QString name = QStringLiteral("table.") + QString::number(fileType);
    const QString path = m_dir.filePath(name);
    QVERIFY(writeBytes(path, before));
    const QStringList messages = append(name, fileType, zoe(), [&](OutputNode *output) {
        output->setEncoding(encoding);
        output->setXmlRoot(xmlRoot);
    });
    QCOMPARE(fileBytes(path), after);
    // The path is filled in here because the folder's name is not known in the data table. An
    // empty message means that the item must say nothing.
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message.arg(path)});
}

// No rows, or only empty records that the item leaves out: the file is not
// touched, not even for a final line break.
void TestTextAppend::nothingToAdd()
{
    // One record whose fields are both empty, which is not the same case as a dataset without
    // records further down.
    const Dataset empty = makeDataset({"FN", "NOTE"}, {{"", ""}});
    const QByteArray json("[{\"FN\": \"Ann\"}]");
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("empty.json")), json));
    QCOMPARE(append(QStringLiteral("empty.json"), int(FileFormat::Json), empty), QStringList());
    QCOMPARE(fileBytes(m_dir.filePath(QStringLiteral("empty.json"))), json);

    // Ends without a line break, so a write that merely completes the last line would show.
    const QByteArray csv("FN,NOTE\nAnn,Nice");
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("empty.csv")), csv));
    QCOMPARE(append(QStringLiteral("empty.csv"), int(FileFormat::DelimitedText), makeDataset({"FN", "NOTE"}, {})),
             QStringList());
    QCOMPARE(fileBytes(m_dir.filePath(QStringLiteral("empty.csv"))), csv);
}

// The note on Automatic says where the line ends come from.
void TestTextAppend::automaticLineEndsAreTheFiles()
{
    const QString path = m_dir.filePath(QStringLiteral("ends.csv"));
    QVERIFY(writeBytes(path, "FN,NOTE\nAnn,Nice\n"));
    // Set up by hand because append() filters out the very note this test looks for.
    auto *output = new OutputNode(0, path, QString(), QString());
    output->setWriteMode(int(WriteMode::Append));
    OutputFlow flow(output, zoe());
    flow.run();
    QCOMPARE(fileBytes(path), QByteArray("FN,NOTE\nAnn,Nice\nZo\xc3\xab,Paris\n"));
    QVERIFY(output->information().contains(
        QStringLiteral("Line endings=Automatic follows '%1': Mac\\Unix (LF).").arg(path)));
}

// The mark is a column of its own, since encoded() never writes one. The letters of two and three
// bytes make it likely that a cut at a fixed number of bytes falls inside a character.
void TestTextAppend::largeFileEnds_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("line"); // repeated; the last one without its line break

    // Larger than both ends the item reads of a line format: the end is read
    // from within a character (UTF-8) and after the mark (UTF-16).
    QTest::newRow("UTF-8, two-byte letters") << QStringLiteral("UTF-8") << QByteArray("UTF-8") << QByteArray()
                                            << QStringLiteral("\u00e9\u00e9,\u00fc\n");
    QTest::newRow("UTF-8, a three-byte letter") << QStringLiteral("UTF-8") << QByteArray("UTF-8") << QByteArray()
                                               << QStringLiteral("\u65e5,x\n");
    QTest::newRow("UTF-16BE") << QStringLiteral("UTF-16") << QByteArray("UTF-16BE") << QByteArray("\xfe\xff")
                              << QStringLiteral("\u00e9,\u00fc\r\n");
}

void TestTextAppend::largeFileEnds()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    QFETCH(QString, line);

    // Taken from the repeated line, so the header and the expected row get the same line end.
    const QString eol = line.endsWith(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = QStringLiteral("FN,NOTE") + eol;
    // Counts characters, not bytes: the first row's line has 5, which gives 20000 lines. At 8
    // bytes each in UTF-8 that is 160000 bytes.
    const int lines = 100000 / line.size();
    for (int i = 0; i < lines; ++i)
        text += line;
    // Leaves the last line open. The expected text therefore has the line end twice, before and
    // after the new row.
    text.chop(eol.size());
    const QString path = m_dir.filePath(QStringLiteral("large.csv"));
    QVERIFY(writeBytes(path, mark + encoded(text, codec.constData())));
    QCOMPARE(append(QStringLiteral("large.csv"), int(FileFormat::DelimitedText), zoe(),
                    [&](OutputNode *output) { output->setEncoding(encoding); }),
             QStringList());
    // Compares the whole file, so a character broken or repeated where the reading began would be
    // found.
    QCOMPARE(fileBytes(path), mark + encoded(text + eol + QStringLiteral("Zo\u00eb,Paris") + eol, codec.constData()));
}

void TestTextAppend::largeDocuments_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark");

    // Read whole to be checked, their ends as text: as UTF-8 bytes, or
    // decoded first.
    for (const int type : {int(FileFormat::Json), int(FileFormat::Xml)}) {
        // The format's name goes into the row names, since each of the two formats is run in two
        // encodings.
        const char *name = type == int(FileFormat::Json) ? "JSON" : "XML";
        QTest::addRow("%s in UTF-8", name) << type << QStringLiteral("UTF-8") << QByteArray("UTF-8") << QByteArray();
        QTest::addRow("%s in UTF-16LE", name)
            << type << QStringLiteral("UTF-16") << QByteArray("UTF-16LE") << QByteArray("\xff\xfe");
    }
}

void TestTextAppend::largeDocuments()
{
    QFETCH(int, fileType);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);

    const bool json = fileType == int(FileFormat::Json);
    // Each record is a line of its own, and the JSON one carries its comma.
    const QString record =
        json ? QStringLiteral("  {\"FN\": \"Ann\"},\n") : QStringLiteral("  <record><FN>Ann</FN></record>\n");
    QString body;
    // Divides characters by the length of one record: 200000 / 32 is 6250 XML records, and 200000
    // / 17 is 11764 JSON ones.
    for (int i = 0; i < 200000 / record.size(); ++i)
        body += record;
    // Takes off the comma and line break of the last record, as JSON allows no comma before the
    // closing bracket. The line break comes back with the end text.
    if (json)
        body.chop(2);
    const QString start = json ? QStringLiteral("[\n") : QStringLiteral("<root>\n");
    const QString end = json ? QStringLiteral("\n]\n") : QStringLiteral("</root>\n");
    // Stands in place of the old end and so repeats the closing text. The JSON one begins with the
    // comma that the last old record now needs.
    const QString added =
        json ? QStringLiteral(",\n  {\n    \"FN\": \"Zo\u00eb\",\n    \"NOTE\": \"Paris\"\n  }\n]\n")
             : QStringLiteral("  <record>\n    <FN>Zo\u00eb</FN>\n    <NOTE>Paris</NOTE>\n  </record>\n</root>\n");
    const QString path = m_dir.filePath(json ? QStringLiteral("large.json") : QStringLiteral("large.xml"));
    QVERIFY(writeBytes(path, mark + encoded(start + body + end, codec.constData())));
    QCOMPARE(append(QFileInfo(path).fileName(), fileType, zoe(),
                    [&](OutputNode *output) { output->setEncoding(encoding); }),
             QStringList());
    const QString after = start + body + added;
    QCOMPARE(fileBytes(path), mark + encoded(after, codec.constData()));
}

// Files that end inside something the rows would become part of, or with
// something rows written after it would not join, stay as they are. The
// program's own files written with record separators for line ends take
// rows with the same.
void TestTextAppend::fileEnds_data()
{
    // An empty "after" means that the append is refused and the file stays as it was; fileEnds
    // then expects the message and "Error".
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // empty: as before
    QTest::addColumn<QString>("message");  // %1: the path

    const int yaml = int(FileFormat::Yaml);
    const int markdown = int(FileFormat::Markdown);
    // %1 is kept for the path, which fileEnds knows. The rows fill in the rest with arg("%1",
    // reason): the form with two arguments replaces both places in one pass, so the "%1" it puts
    // in is left standing.
    const QString refused = QStringLiteral("Unable to append to '%1': %2");
    const QString inside =
        QStringLiteral("Unable to append to '%1': it ends inside %2: the rows would become part of it.");
    QTest::newRow("YAML in a flow mapping")
        << yaml << QByteArray("- FN: Ann\n  NOTE: Nice\n- {FN: a, NOTE: b,") << QByteArray()
        << inside.arg(QStringLiteral("%1"), QStringLiteral("a flow mapping ('{') that is not closed"));
    // The bracket after "#" is in a YAML comment and closes nothing; the sequence is still open at
    // the end of the file.
    QTest::newRow("YAML in a flow sequence of lines")
        << yaml << QByteArray("- FN: Ann\n  NOTE: [a,\n    b  # not the end]\n") << QByteArray()
        << inside.arg(QStringLiteral("%1"), QStringLiteral("a flow sequence ('[') that is not closed"));
    // Nesting has to be followed: [1, 2] and [x, y] are closed and the quoted '}' is text, which
    // leaves the second item's "{" open.
    QTest::newRow("YAML in a flow mapping inside a closed sequence")
        << yaml << QByteArray("- [1, 2]\n- {a: [x, y], b: '}',\n") << QByteArray()
        << inside.arg(QStringLiteral("%1"), QStringLiteral("a flow mapping ('{') that is not closed"));
    QTest::newRow("XML in a comment after the root")
        << int(FileFormat::Xml) << QByteArray("<?xml version=\"1.0\"?>\n<root>\n</root>\n\n<!-- not closed\n")
        << QByteArray()
        << refused.arg(QStringLiteral("%1"), QStringLiteral("it is not an XML document (a comment after the root "
                                                            "element is not closed at line 5), so the rows cannot "
                                                            "go inside it."));
    // The root itself is complete, and yet the open instruction after it makes the document
    // unusable for appending.
    QTest::newRow("XML in a processing instruction after the root")
        << int(FileFormat::Xml) << QByteArray("<root/><?pi") << QByteArray()
        << refused.arg(QStringLiteral("%1"), QStringLiteral("it is not an XML document (a processing instruction "
                                                            "after the root element is not closed at line 1), so "
                                                            "the rows cannot go inside it."));
    // Four spaces make these lines code. A row at the left margin would not be part of it.
    QTest::newRow("Markdown in indented code shaped like a table")
        << markdown << QByteArray("# People\n\n    | FN | NOTE |\n    |---|---|\n    | Ann | Nice |\n") << QByteArray()
        << refused.arg(QStringLiteral("%1"), QStringLiteral("it ends with an indented code block shaped like a "
                                                            "table, which rows written after it would not join."));
    // Two spaces put the table into the list item; an unindented row would fall outside.
    QTest::newRow("Markdown table inside a list item")
        << markdown << QByteArray("- People:\n\n  | FN | NOTE |\n  |---|---|\n  | Ann | Nice |\n") << QByteArray()
        << refused.arg(QStringLiteral("%1"), QStringLiteral("it ends with a table inside a list item, which rows "
                                                            "written after it would not join."));
    QTest::newRow("Markdown table inside a block quote")
        << markdown << QByteArray("> | FN | NOTE |\n> |---|---|\n> | Ann | Nice |\n") << QByteArray()
        << refused.arg(QStringLiteral("%1"), QStringLiteral("it ends with a table inside a block quote, which rows "
                                                            "written after it would not join."));
    // The header line holds 1 << 22, or 4194304, letters. Without its columns the order of the
    // values is unknown, so the append is refused instead of guessing.
    QTest::newRow("Markdown table whose header line is too long to read")
        << markdown << "| FN | " + QByteArray(1 << 22, 'x') + " |\n|---|---|\n| Ann | Nice |\n" << QByteArray()
        << refused.arg(QStringLiteral("%1"), QStringLiteral("the header line of its last table is too long to read its "
                                                            "columns."));
    // Shared by the three rows below: something other than blank lines or a comment follows the
    // table, so a row added at the end would not reach it.
    const QString notLast =
        refused.arg(QStringLiteral("%1"), QStringLiteral("it does not end with its last table, so the rows cannot go "
                                                         "into it."));
    QTest::newRow("Markdown table, then an indented line")
        << markdown << QByteArray("| FN | NOTE |\n|---|---|\n| Ann | Nice |\n    | Bob | Rome |\n") << QByteArray()
        << notLast;
    QTest::newRow("Markdown table, then a thematic break")
        << markdown << QByteArray("| FN | NOTE |\n|---|---|\n| Ann | Nice |\n---\n") << QByteArray() << notLast;
    // A comment by itself after the table is fine, as appendedBytes_data shows; the text behind it
    // on the line is what makes the difference.
    QTest::newRow("Markdown table, then a comment and text on its line")
        << markdown << QByteArray("| FN | NOTE |\n|---|---|\n| Ann | Nice |\n<!-- a --> b\n") << QByteArray()
        << notLast;

    // Here %1 is the format's name, filled in by each row. The message has no place for the path,
    // and it is a warning: the rows are written all the same.
    const QString separated = QStringLiteral("Line endings='Record separator (0x1E)' ends every line with the byte "
                                             "0x1E, which readers of %1 do not take for a line end: other programs "
                                             "may not read the file.");
    // The separator takes the place of each line break, in the old content as in the new record,
    // and the comma still follows the old object directly.
    QTest::newRow("JSON with record separators")
        << int(FileFormat::Json) << QByteArray("[\x1e  {\x1e    \"FN\": \"Ann\"\x1e  }\x1e]\x1e")
        << QByteArray("[\x1e  {\x1e    \"FN\": \"Ann\"\x1e  },\x1e  {\x1e    \"FN\": \"Zo\xc3\xab\",\x1e"
                      "    \"NOTE\": \"Paris\"\x1e  }\x1e]\x1e")
        << separated.arg(QStringLiteral("JSON"));
    QTest::newRow("XML with record separators")
        << int(FileFormat::Xml)
        << QByteArray("<?xml version=\"1.0\"?>\x1e<root>\x1e  <record>\x1e    <FN>Ann</FN>\x1e  </record>\x1e</root>\x1e")
        << QByteArray("<?xml version=\"1.0\"?>\x1e<root>\x1e  <record>\x1e    <FN>Ann</FN>\x1e  </record>\x1e"
                      "  <record>\x1e    <FN>Zo\xc3\xab</FN>\x1e    <NOTE>Paris</NOTE>\x1e  </record>\x1e</root>\x1e")
        << separated.arg(QStringLiteral("XML"));
    // The literals are split after \x1e where the next letter is a hex digit. "\x1eFN" in one
    // piece would take the F into the escape and give another value; V and N are no hex digits and
    // need no split.
    QTest::newRow("vCard with record separators")
        << int(FileFormat::VCard) << QByteArray("BEGIN:VCARD\x1eVERSION:3.0\x1e" "FN:Ann\x1e" "END:VCARD\x1e")
        << QByteArray("BEGIN:VCARD\x1eVERSION:3.0\x1e" "FN:Ann\x1e" "END:VCARD\x1e"
                      "BEGIN:VCARD\x1eVERSION:3.0\x1e" "FN:Zo\xc3\xab\x1eNOTE:Paris\x1e" "END:VCARD\x1e")
        << separated.arg(QStringLiteral("vCard"));
}

void TestTextAppend::fileEnds()
{
    QFETCH(int, fileType);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, message);
    // One file per type, named apart from those of appendedBytes, and written anew for each data
    // row.
    const QString name = QStringLiteral("ends.") + QString::number(fileType);
    const QString path = m_dir.filePath(name);
    QVERIFY(writeBytes(path, before));
    const QStringList messages = append(name, fileType, zoe());
    QCOMPARE(fileBytes(path), after.isEmpty() ? before : after);
    // A refusal must report both the reason and the failed state. Otherwise the record separator
    // warning is the sole message, which also shows that the run ended without an error.
    if (after.isEmpty())
        QCOMPARE(messages, QStringList({message.arg(path), QStringLiteral("Error")}));
    else
        QCOMPARE(messages, QStringList(message));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTextAppend)
#include "tst_textappend.moc"
