// Real "-cli" runs of a document that reads a CSV or JSON file and writes it
// in a text format and an encoding: the names and values that readers used
// to refuse or misread are written so that a strict reader of the format
// takes them back, and what had to change is told once.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "programrun.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

// Most tests go one way: run() or copy() builds a graph of one input and one output, saves it as a
// document and starts the program on it; the file written is then judged by its bytes or by a
// Python reader, and the program's own output by the warnings it holds. The tests share one folder
// and use names such as out.csv again and again, so each has to write its input, and an old output
// must not pass for a new one.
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
    void vCardPartsKept_data();
    void vCardPartsKept();
    void vCardCellsMadeInAFlow();
    void vCardRoundTrips_data();
    void vCardRoundTrips();
    void recordSeparatorLineEnd_data();
    void recordSeparatorLineEnd();
    void delimiterTheEncodingCannotHold_data();
    void delimiterTheEncodingCannotHold();
    void xmlTextsAroundRoot_data();
    void xmlTextsAroundRoot();
    void hyphensInComment_data();
    void hyphensInComment();
    void ownReplacementCharacterRead_data();
    void ownReplacementCharacterRead();

private:
    // Writes the CSV text, a document copying it to `output` with the
    // format's options, and runs it.
    ProgramResult run(const QByteArray &csv, int fileType, const QString &output,
                      const std::function<void(OutputNode *)> &options = {},
                      const QString &input = QStringLiteral("in.csv"));
    // The same for an input file already there, its format by its extension.
    ProgramResult copy(const QString &input, int fileType, const QString &output,
                       const std::function<void(OutputNode *)> &options = {},
                       const std::function<void(InputNode *)> &inputOptions = {});
    // What readback.py reads of the written file.
    QJsonArray readBack(const QString &format, const QString &encoding, const QString &output, QByteArray *error);

    // Built before the runner, as members are in the order they stand, so the application is there
    // for any node or scene made by a test.
    TestApplication m_application;
    ProgramRunner m_runner;
};

// Writes the input under the given name and leaves the rest to copy(). The name matters beyond the
// folder, since copy() takes the input's format from its extension: JSON text must be given a name
// ending in .json.
ProgramResult TestWrittenNamesRun::run(const QByteArray &csv, int fileType, const QString &output,
                                       const std::function<void(OutputNode *)> &options, const QString &input)
{
    m_runner.writeFile(input, csv);
    return copy(input, fileType, output, options);
}

// Does the work for run() as well. Both nodes first get the settings the tests have in common,
// then the caller's functions change what they need, and the saved document is all the program
// sees. The result is returned unjudged, as some tests expect the run to fail.
ProgramResult TestWrittenNamesRun::copy(const QString &input, int fileType, const QString &output,
                                        const std::function<void(OutputNode *)> &options,
                                        const std::function<void(InputNode *)> &inputOptions)
{
    // A run that writes nothing must leave no file behind, or the output of an earlier test would
    // be read as its own. The test of refused delimiters relies on this when it checks that
    // out.csv does not exist.
    QFile::remove(m_runner.path(output));
    GraphScene scene;
    // Any other extension, .csv among them, falls to type 0, so an XML input cannot be read
    // through this function; ownReplacementCharacterRead() builds its own graph for that.
    const int inputType = input.endsWith(QLatin1String(".json"))   ? int(FileFormat::Json)
                          : input.endsWith(QLatin1String(".vcf"))  ? int(FileFormat::VCard)
                          : input.endsWith(QLatin1String(".xlsx")) ? int(FileFormat::ExcelXlsx)
                                                                   : 0;
    auto *in = new InputNode(inputType, m_runner.path(input), QString(), QStringLiteral("in"));
    // Names and values as the file has them, line breaks too.
    in->setSimplifyWhitespace(false);
    // Called after the setting above, so a caller's function has the last word. An empty
    // std::function must not be called, hence the test.
    if (inputOptions)
        inputOptions(in);
    scene.addItem(in);
    in->setCentre({0, 0});
    auto *out = new OutputNode(fileType, m_runner.path(output), QString(), QStringLiteral("out"));
    // Fixed settings let the tests compare bytes: no mark at the start and a line feed at each
    // line's end, unless the caller asks for something else.
    out->setEncoding(QStringLiteral("UTF-8"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    // Comes after the defaults, so xmlNames(), for one, can put another encoding in place of
    // UTF-8.
    if (options)
        options(out);
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    // A failed save is only logged, because QVERIFY2 cannot return from a function that has a
    // value to give back.
    if (!saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("names.transform")), true,
                               &error))
        qWarning("%s", qPrintable(error));
    // "-verbose" reports the warnings of items that did not fail.
    return m_runner.run({QStringLiteral("names.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")});
}

// The rows the script found, the first holding the names and the later ones the values for most
// formats. Each text in them is a list of code points for textOf(). When the script fails the
// array is empty and its message is put in error, so callers check the number of rows first and
// show error with that check.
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

// Joins code points into a string. Numbers keep the exact characters on the way from Python,
// whatever the encoding of its output. fromUcs4() makes two UTF-16 units of a code point above
// U+FFFF: 120 and 128512 give "x" and an emoji, three units in all.
QString textOf(const QJsonValue &points)
{
    QVector<uint> codes;
    for (const QJsonValue &point : points.toArray())
        codes.append(uint(point.toInt()));
    return QString::fromUcs4(codes.constData(), codes.size());
}

} // namespace

// Each row has a column name, the encoding of the file, the element name that must be found in it,
// and a part of the warning; an empty warning means that the name must pass unchanged and
// unremarked.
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
    // The forbidden letter comes second here, so a "-" in its place is enough. The names before
    // and after this row start with such a letter, and since no XML name may start with "-", they
    // get a "_" in front: "_-" and "_-x".
    QTest::newRow("feminine ordinal") << QStringLiteral("a\u00aa") << utf8 << QStringLiteral("a-")
                                      << QStringLiteral("invalid character");
    QTest::newRow("masculine ordinal") << QStringLiteral("\u00bax") << utf8 << QStringLiteral("_-x")
                                       << QStringLiteral("doesn't start with a letter");
    // These two names lie within the ranges XML 1.0 gives for the start of a name, so they must
    // come through as they are, without a warning.
    QTest::newRow("Unicode 14 letter") << QStringLiteral("\ua7c1x") << utf8 << QStringLiteral("\ua7c1x") << QString();
    QTest::newRow("Glagolitic") << QStringLiteral("\u2c00") << utf8 << QStringLiteral("\u2c00") << QString();
    // A colon is allowed in an XML name but would part a namespace prefix from it; it is replaced
    // as the space is, which turns "a b:c" into "a-b-c".
    QTest::newRow("space and colon") << QStringLiteral("a b:c") << utf8 << QStringLiteral("a-b-c")
                                     << QStringLiteral("invalid character");
    // Beyond the Basic Multilingual Plane, as XML 1.0's fifth edition allows.
    QTest::newRow("Vithkuqi") << QString::fromUtf8("\U00010570") << utf8 << QString::fromUtf8("\U00010570")
                              << QString();
    // An emoji is no letter, yet XML's range for names from U+10000 to U+EFFFF takes it in, so it
    // must not be replaced.
    QTest::newRow("emoji") << QString::fromUtf8("\U0001FAE0") << utf8 << QString::fromUtf8("\U0001FAE0") << QString();
    // \U takes exactly eight hexadecimal digits, so the "x" after them is a letter of its own: the
    // name has two characters.
    QTest::newRow("CJK extension G") << QString::fromUtf8("\U00031350x") << utf8
                                     << QString::fromUtf8("\U00031350x") << QString();
    // Made of what the encoding holds, and told.
    QTest::newRow("e acute in US-ASCII")
        << QStringLiteral("\u00e9") << QStringLiteral("US-ASCII") << QStringLiteral("_-")
        << QStringLiteral("Column name '\u00e9' invalid as an XML tag: the encoding US-ASCII cannot hold '\u00e9', "
                          "written as '_-'.");
    // Here the character that cannot be held comes second, so a plain "-" replaces it. A character
    // reference would not do, as XML takes none inside a name.
    QTest::newRow("baht in ISO-8859-1")
        << QStringLiteral("x\u0e3f") << QStringLiteral("ISO-8859-1") << QStringLiteral("x-")
        << QStringLiteral("Column name 'x\u0e3f' invalid as an XML tag: the encoding ISO-8859-1 cannot hold '\u0e3f', "
                          "written as 'x-'.");
}

// Writes a CSV of two columns, "id" and the name under test, as XML and lets lxml read it. This
// proves both that a strict parser accepts the name and that it is the one expected.
void TestWrittenNamesRun::xmlNames()
{
    QFETCH(QString, name);
    QFETCH(QString, encoding);
    QFETCH(QString, element);
    QFETCH(QString, warning);
    if (!PythonScripts::hasModule(QStringLiteral("lxml")))
        QSKIP("python3-lxml is missing (scripts/setup.sh installs it)");
    // The CSV is written in UTF-8 whatever the row says; the row's encoding is set on the output
    // alone.
    const ProgramResult result =
        run((QStringLiteral("id,") + name + QStringLiteral("\n1,x\n")).toUtf8(), int(FileFormat::Xml),
            QStringLiteral("out.xml"), [encoding](OutputNode *out) { out->setEncoding(encoding); });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // lxml judges names by XML 1.0's fifth edition, as the writer does.
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("xml-lxml"), encoding, QStringLiteral("out.xml"), &error);
    // lxml refuses the whole file when a name in it is not well formed, so that failure shows
    // here, with its message, and not as a wrong name below.
    QVERIFY2(!rows.isEmpty(), error.constData());
    // Place 1 is the column under test, after "id"; the value below it must still be found under
    // the changed name.
    QCOMPARE(textOf(rows.at(0).toArray().at(1)), element);
    QCOMPARE(textOf(rows.at(1).toArray().at(1)), QStringLiteral("x"));
    // Both ways are checked: a name that was kept must not be warned about, and a name that was
    // changed must be told.
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("invalid as an XML tag")), qPrintable(result.standardOutput));
    else
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
}

// Judges the written card twice, first by its text and then by vobject, because a parser may take
// a line that was split in two for two properties and not complain.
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
    // The line breaks on both sides are part of the search, so the whole line has to match: the
    // name with its parameter, nothing before it and nothing after the value.
    QVERIFY2(text.contains(QStringLiteral("\nTEL;TYPE=CELL:123\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\na-b:x\n")), qPrintable(text));
    // The warning quotes the name as it was, so a real line break stands inside the text looked
    // for.
    QVERIFY2(result.standardOutput.contains(QStringLiteral("Column name 'a\nb' is written as 'a-b'")),
             qPrintable(result.standardOutput));
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("vcard"), QStringLiteral("UTF-8"), QStringLiteral("out.vcf"), &error);
    QVERIFY2(rows.size() == 2, error.constData());
    QStringList names;
    for (const QJsonValue &name : rows.at(0).toArray())
        names.append(textOf(name));
    // The names are the reader's, in upper case and without parameters, so "TEL;TYPE=CELL" is
    // "TEL" here and "a-b" is "A-B". Three names also show that the line break has made no fourth
    // property.
    QCOMPARE(names, QStringList({QStringLiteral("FN"), QStringLiteral("TEL"), QStringLiteral("A-B")}));
    QCOMPARE(textOf(rows.at(1).toArray().at(2)), QStringLiteral("x"));
}

// The output is compared byte by byte in this test, since a CSV reader could hide both cases: it
// may drop a mark at the start, and it takes quotes away.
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
    // The quoted cell stands for "tea" time with its quotes. With quoting off it is written bare,
    // and a reader would take its first character for the start of a quoted field, so the one such
    // value is counted in a warning.
    QTest::newRow("quote first, quoting never")
        << QByteArray("id,v\n1,\"\"\"tea\"\" time\"\n2,x\n") << int(OutputQuoting::Never)
        << QByteArray("id,v\n1,\"tea\" time\n2,x\n")
        << QStringLiteral("1 unquoted data value(s) begin with a quote character, written as it is");
}

// For the first row the quotes around the name are the point: the file is written without a mark
// of its own, and a bare U+FEFF at its start would be taken for one and lost.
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
    // An empty warning is strict here: no warning of any kind may be given, not just none about
    // quotes.
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("Warning")), qPrintable(result.standardOutput));
    else
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
}

// The value is given as a JSON string with its quotes and escapes, so that control characters and
// lone surrogates can be put in the input without an editor or encoding changing them. After it
// come the file format, the encoding, the name of the reader, the value expected back, and parts
// of the warning.
void TestWrittenNamesRun::encodedValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("warnings");
    const int csv = int(FileFormat::DelimitedText);
    // Shared by the rows in which a text format with no escapes of its own has to give characters
    // up.
    const QString replaced = QStringLiteral("cannot hold, written as one '?' each");
    // Five of the code points have no byte in windows-1252, hence five "?" and not one for the
    // run; the euro sign has one, 0x80, and stays.
    QTest::newRow("windows-1252 undefined bytes")
        << QByteArray("\"a\\u0081\\u008d\\u008f\\u0090\\u009d\\u20acb\"") << csv << QStringLiteral("windows-1252")
        << QStringLiteral("csv") << QString::fromUtf8("a?????\u20acb") << QStringList{replaced};
    // Four "?" for the three control characters and the circled one; U+65E5, an ordinary kanji,
    // shows that the rest of the value is left alone.
    QTest::newRow("Shift_JIS swapped controls and Microsoft's rows")
        << QByteArray("\"a\\u001a\\u001c\\u007f\\u2460\\u65e5b\"") << csv << QStringLiteral("Shift_JIS")
        << QStringLiteral("csv") << QString::fromUtf8("a????\u65e5b") << QStringList{replaced};
    // YAML can write any character as an escape in a quoted string, so even US-ASCII loses nothing
    // here: the value comes back whole and no warning is expected.
    QTest::newRow("YAML escapes in US-ASCII")
        << QByteArray("\"\\u00b5\\ud83d\\ude00\"") << int(FileFormat::Yaml) << QStringLiteral("US-ASCII")
        << QStringLiteral("yaml") << QString::fromUtf8("\u00b5\U0001F600") << QStringList();
    // The emoji is a pair of units in UTF-16 and a single one in UTF-32, so the two rows go
    // through different ways of writing the same value.
    for (const char *encoding : {"UTF-16", "UTF-32"}) {
        QTest::addRow("XML in %s", encoding) << QByteArray("\"x\\ud83d\\ude00\"") << int(FileFormat::Xml)
                                             << QString::fromLatin1(encoding) << QStringLiteral("xml")
                                             << QString::fromUtf8("x\U0001F600") << QStringList();
    }
    QTest::newRow("HTML in UTF-16") << QByteArray("\"x\\u00e9\"") << int(FileFormat::Html) << QStringLiteral("UTF-16")
                                    << QStringLiteral("html") << QString::fromUtf8("x\u00e9") << QStringList();
    // The value ends in one backslash and a star: four backslashes in this source are two in the
    // JSON file and one after it is read. All the markup must come back as plain characters.
    QTest::newRow("Markdown markup")
        << QByteArray("\"<b>&amp;</b> *x* _y_ `c` [l](u) \\\\*\"") << int(FileFormat::Markdown)
        << QStringLiteral("UTF-8") << QStringLiteral("markdown") << QStringLiteral("<b>&amp;</b> *x* _y_ `c` [l](u) \\*")
        << QStringList();
    // Two characters are replaced, each by its own U+FFFD, but the warning counts values, so it
    // says 1.
    QTest::newRow("HTML control character")
        << QByteArray("\"a\\u0001\\u007fb\"") << int(FileFormat::Html) << QStringLiteral("UTF-8")
        << QStringLiteral("html") << QString::fromUtf8("a\ufffd\ufffdb")
        << QStringList{QStringLiteral("1 data value(s) held NUL characters")};
    // U+D800 alone is half of a pair and no character, so no encoding can hold it; the warning
    // names it as such.
    QTest::newRow("lone surrogate in ISO-8859-1")
        << QByteArray("\"a\\ud800b\"") << csv << QStringLiteral("ISO-8859-1") << QStringLiteral("csv")
        << QStringLiteral("a?b") << QStringList{QStringLiteral("(a lone surrogate), written as '?'")};
    // Three characters are given up, the control character and the two from vendors' rows, so
    // three "?" stand between the "a" and the kanji.
    QTest::newRow("EUC-JP control, NEC's and IBM's rows")
        << QByteArray("\"a\\u0080\\u2460\\u9ad9\\u65e5b\"") << csv << QStringLiteral("EUC-JP") << QStringLiteral("csv")
        << QString::fromUtf8("a???\u65e5b") << QStringList{replaced};
    QTest::newRow("Big5 in JSON: CP950's and ETEN's as escapes")
        << QByteArray("\"a\\u20ac\\u2550\\u0080b\"") << int(FileFormat::Json) << QStringLiteral("Big5")
        << QStringLiteral("json") << QString::fromUtf8("a\u20ac\u2550\u0080b") << QStringList();
    // An HTML parser turns a carriage return into a line feed before it looks at the text, so the
    // value expected back differs from the one given, and the change is told.
    QTest::newRow("HTML carriage return")
        << QByteArray("\"a\\rb\"") << int(FileFormat::Html) << QStringLiteral("UTF-8") << QStringLiteral("html")
        << QStringLiteral("a\nb") << QStringList{QStringLiteral("1 data value(s) held carriage returns")};
    // Both parts of the text must be found: the NUL is given up and, as US-ASCII has no U+FFFD
    // either, "?" stands in its place. It still counts as one warning in the check at the end of
    // the test.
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
    // All three modules are asked for in every row, so a row that reads CSV is skipped as well
    // when one of them is not installed.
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
    // The reader is told the encoding, so a file written in another one fails here or gives a
    // different value.
    const QJsonArray rows = readBack(format, encoding, output, &error);
    QVERIFY2(rows.size() == 2, error.constData());
    // Compared by == rather than by QCOMPARE so that a failure shows the bytes of the file, where
    // a wrong encoding can be seen.
    QVERIFY2(textOf(rows.at(1).toArray().at(1)) == value, m_runner.readFile(output).toHex(' ').constData());
    for (const QString &warning : warnings)
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
    // One warning per replacement: no other change is told.
    const int told = result.standardOutput.count(QStringLiteral("data value(s)"));
    // "data value(s)" is the part those warnings share. Counting it finds a second warning about
    // the same value, or one in a row that expects none, which looking for the expected texts
    // would not.
    QVERIFY2(told == (warnings.isEmpty() ? 0 : 1), qPrintable(result.standardOutput));
}

// The names of the options and the attribute columns are checked and
// formed as column names are: a column "_xmlns" declares no namespace.
void TestWrittenNamesRun::xmlAttributeAndRootNames()
{
    if (!PythonScripts::hasModule(QStringLiteral("lxml")))
        QSKIP("python3-lxml is missing (scripts/setup.sh installs it)");
    // Wrong at its very start, as a name cannot begin with a digit, and it holds a space and a
    // colon besides.
    const QString root = QString::fromUtf8("1 r\u00e9:ot");
    // "_a b" gives the attribute "a-b" once its space is replaced, the very name that "_a-b" asks
    // for. An element cannot have the same attribute twice, so the later column becomes "a-b.1".
    const ProgramResult result = run("id,_xmlns,_a b,_a-b\n1,x,y,z\n", int(FileFormat::Xml), QStringLiteral("out.xml"),
                                     [root](OutputNode *out) {
                                         out->setXmlRoot(root);
                                         out->setXmlRow(QStringLiteral("r..w"));
                                     });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // One text for each of the four names that change: root, row, the attribute called xmlns, and
    // the name that occurs twice. The first stops after its first reason, as the root has more
    // than one.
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
    // The two rows run side by side, a name and its value at the same place, so one index serves
    // both.
    for (int i = 0; i < rows.at(0).toArray().size(); ++i) {
        names.append(textOf(rows.at(0).toArray().at(i)));
        values.append(textOf(rows.at(1).toArray().at(i)));
    }
    // "xmlns" would be a declaration to an XML parser and not an attribute, so it keeps its "_"
    // and is found here with its value. "id" is not in the list because it is written as an
    // element.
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
            // Four characters have to go: the two line breaks, the control character U+0001, and
            // the accented letter that US-ASCII cannot hold.
            out->setFileComment(QString::fromUtf8("made\u2028---\u0085v: 1\u0001 caf\u00e9"));
        });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // One "?" for each of the four, so the comment is still a single line above the document. The
    // comparison is of bytes, since a YAML reader skips comments and would not show what became of
    // this one.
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
    // The emoji takes units 30 and 31 of the name in UTF-16, so a cut after 30 units would fall
    // between its two halves. The alias expected below stops before it, after 29 letters.
    const QString name = QString::fromUtf8("aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\U0001FAE0tail.csv");
    // The two files differ in their one value, so the output shows which of them was read: "old"
    // if the option had no effect, "new" if it had.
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
    // An empty alias makes the node take one from its path; this comes before the saving, so the
    // document holds the alias made.
    in->setAlias(QString());
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("alias.transform")),
                                   true, &error),
             qPrintable(error));
    const QString alias(29, QLatin1Char('a'));
    // The option's argument is the alias, "=" and the new path, put together as a user would type
    // it.
    const ProgramResult result =
        m_runner.run({QStringLiteral("alias.transform"), QStringLiteral("-cli"), QStringLiteral("-file"),
                      alias + QLatin1Char('=') + m_runner.path(QStringLiteral("other.csv"))});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // The program tells of an alias it does not know; the exit code alone would not say why the
    // old file was read.
    QVERIFY2(!result.standardOutput.contains(QStringLiteral("not recognized")), qPrintable(result.standardOutput));
    QCOMPARE(m_runner.readFile(QStringLiteral("out.csv")), QByteArray("v\nnew\n"));
}

namespace {

// Each card's lines as vobject reads them (group, name, parameters, and the
// parts of the value split by its rules for structured values and lists),
// and its names, addresses, organisations and categories as vobject makes
// them; empty values left out.
const char VCardParts[] = R"(
import io, json, sys, vobject
from vobject.base import getLogicalLines, parseLine
from vobject.vcard import splitFields

def parts(path):
    text = open(path, 'rb').read().decode('utf-8')
    cards, lines = [], None
    for line, number in getLogicalLines(io.StringIO(text)):
        name, params, value, group = parseLine(line)
        if name == 'BEGIN':
            lines = []
        elif name == 'END':
            cards.append(sorted(lines, key=json.dumps))
        elif name != 'VERSION' and value != '':
            lines.append([group, name.upper(), sorted(params), splitFields(value)])
    for index, card in enumerate(vobject.readComponents(text)):
        for line in card.lines():
            value = line.value
            if line.name in ('N', 'ADR') and any(vars(value).values()):
                cards[index].append([line.name, vars(value)])
            elif line.name in ('ORG', 'CATEGORIES') and value not in ('', ['']):
                cards[index].append([line.name, value])
    return cards

read, written = parts(sys.argv[1]), parts(sys.argv[2])
print('same' if read == written else json.dumps({'read': read, 'written': written}))
)";

// A card made by vobject, with the escapes its text, structured and list
// values take, a property twice and a long line it folds.
const char VCardByVobject[] = R"(
import sys, vobject
cards = []
c = vobject.vCard()
c.add('n').value = vobject.vcard.Name(family='Doe;x', given=['John', 'Jo'], additional='Q.', prefix='Dr.',
                                      suffix='Jr.')
c.add('fn').value = 'John, Q. Doe; Jr. \\ back'
c.add('org').value = ['Acme, Inc.', 'Dept\\', 'Unit;x']
c.add('adr').value = vobject.vcard.Address(street='1 Main St, Apt 2', city='Town;City', region='', code='12345',
                                           country='US')
c.add('categories').value = ['a,b', 'c;d', 'e\\f']
c.add('nickname').value = 'Jo, the; one'
c.add('email').value = 'a@x.org'
c.add('email').value = 'b@x.org'
for number in ('123', '456'):
    tel = c.add('tel')
    tel.value = number
    tel.type_param = 'CELL'
c.add('note').value = 'line1\nline2, with; all \\ escapes, and a line long enough to be folded by the writer'
cards.append(c.serialize())
c = vobject.vCard()
c.add('n').value = vobject.vcard.Name(family='Roe', given='Bob')
c.add('fn').value = 'Bob Roe'
c.add('org').value = ['Solo']
cards.append(c.serialize())
open(sys.argv[1], 'w', newline='').write(''.join(cards))
)";

} // namespace

// Two sources of the same kind of card: one that a library escapes and folds by its own rules, and
// one written out so that the places of the escapes are known.
void TestWrittenNamesRun::vCardPartsKept_data()
{
    QTest::addColumn<QByteArray>("vCard"); // empty: made by vobject
    QTest::newRow("by vobject") << QByteArray();
    // The escapes sit next to separators on purpose. The family name ends in an escaped backslash,
    // so the ";" after it still parts the name, while in "Q\,R" the comma belongs to the value.
    // One e-mail property occurs twice and one telephone three times, each with the same group and
    // parameters.
    QTest::newRow("by hand")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann \\, Lee\r\nN:Lee\\\\;Ann;Q\\,R;;\r\n"
                      "ORG:A\\;B;C\\\\\r\nADR;TYPE=WORK:;;5 Rd\\; Unit 3;Oslo;;0150;NO\r\nGENDER:F;she\\;her\r\n"
                      "CATEGORIES:x\\,y,z\r\nNICKNAME:Annie,A\\;L\r\nGEO:59.9;10.7\r\n"
                      "CLIENTPIDMAP:1;urn:uuid:53e374d9\r\nitem1.EMAIL;TYPE=INTERNET:a@x.no\r\n"
                      "item1.EMAIL;TYPE=INTERNET:b@x.no\r\nTEL;TYPE=CELL:1\r\nTEL;TYPE=CELL:2\r\nTEL;TYPE=CELL:3\r\n"
                      "NOTE:back\\\\slash\\, comma\\; semi\\nline\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roe;Bob;;;\r\nEMAIL:c@x.no\r\nEND:VCARD\r\n");
}

// A vCard read and written back keeps every part of its structured and list
// values, and every value of a repeated property as that property.
void TestWrittenNamesRun::vCardPartsKept()
{
    QFETCH(QByteArray, vCard);
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    QByteArray output;
    // The bytes made by vobject are read into the test's own variable, so that both kinds of card
    // go through run() from here on, which writes them to in.vcf.
    if (vCard.isEmpty()) {
        QVERIFY2(PythonScripts::runCode(QString::fromUtf8(VCardByVobject), {m_runner.path(QStringLiteral("made.vcf"))},
                                        &output),
                 output.constData());
        vCard = m_runner.readFile(QStringLiteral("made.vcf"));
    }
    const ProgramResult result = run(vCard, int(FileFormat::VCard), QStringLiteral("out.vcf"), {}, QStringLiteral("in.vcf"));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // None of these names needs changing, repeated properties included, so no warning about a
    // column's name may appear.
    QVERIFY2(!result.standardOutput.contains(QStringLiteral("Column name")),
             qPrintable(result.standardOutput));
    QVERIFY2(PythonScripts::runCode(QString::fromUtf8(VCardParts),
                                    {m_runner.path(QStringLiteral("in.vcf")), m_runner.path(QStringLiteral("out.vcf"))},
                                    &output),
             output.constData());
    // The script prints "same" and a line break, hence the trimming. If the cards differ it prints
    // what it found in both as JSON, which becomes the failure message.
    QVERIFY2(output.trimmed() == "same", output.constData());
}

// Cells made in a flow write the parts their separators part; in an X-
// column they are written as typed, as the help says: a ";" parts
// Android's fields, and "\," is a comma within the value.
void TestWrittenNamesRun::vCardCellsMadeInAFlow()
{
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    // "EMAIL.1" stands for a second EMAIL line, as the number only keeps the columns apart. The
    // ";" parts N and ORG and the comma parts CATEGORIES, but in FN, a plain text, the ";" has to
    // be escaped and come back as part of the name.
    const ProgramResult result = run("N,ORG,CATEGORIES,FN,EMAIL,EMAIL.1,X-ANDROID-CUSTOM,X-COLOURS\n\"Doe;John\",\"Acme;Dept\","
                                     "\"a,b\",\"Doe; John\",a@x.org,b@x.org,\"vnd.android.cursor.item/nickname;Jo;1;;;\","
                                     "\"red\\,green\"\n",
                                     int(FileFormat::VCard), QStringLiteral("out.vcf"));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QByteArray written = m_runner.readFile(QStringLiteral("out.vcf"));
    // Both X- lines are looked for as bytes, one after the other: the separators of the first have
    // no backslash added, and the backslash typed in the second is neither doubled nor dropped.
    QVERIFY2(written.contains("\nX-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Jo;1;;;\nX-COLOURS:red\\,green\n"),
             written.constData());
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import json, sys, vobject\n"
                                                   "card = next(vobject.readComponents(open(sys.argv[1]).read()))\n"
                                                   "print(json.dumps([card.n.value.family, card.n.value.given,\n"
                                                   "                  card.org.value, card.categories.value,\n"
                                                   "                  card.fn.value,\n"
                                                   "                  [e.value for e in card.contents['email']],\n"
                                                   "                  card.contents['x-colours'][0].value]))\n"),
                                    {m_runner.path(QStringLiteral("out.vcf"))}, &output),
             output.constData());
    // Family and given name come apart and so do the two parts of the organisation, whereas "Doe;
    // John" is one text. The backslash in the X- value, kept in the file, is gone once vobject has
    // read it as an escape.
    QCOMPARE(QJsonDocument::fromJson(output).array(),
             QJsonArray({QStringLiteral("Doe"), QStringLiteral("John"), QJsonArray({QStringLiteral("Acme"), QStringLiteral("Dept")}),
                         QJsonArray({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("Doe; John"),
                         QJsonArray({QStringLiteral("a@x.org"), QStringLiteral("b@x.org")}), QStringLiteral("red,green")}));
}

namespace {

// Each card's property lines as they must come back, beside what came back:
// a line's name as written (less the parameters that said how its value was
// written, 2.1's quoted-printable and CHARSET),
// its value decoded (quoted-printable, in its CHARSET or the file's
// encoding), trimmed, and unescaped for the text properties only: values of
// parts, lists and X- or unknown properties come back byte for byte. Every
// line comes back, an empty one too, and a card may gain empty lines (every
// column is written for every card). Then vobject reads both, parameters and
// values as its own rules for each property give them (empty values left
// out), and the written file must be all vobject reads.
const char VCardRoundTrip[] = R"(
import io, json, quopri, re, sys, vobject
from vobject.base import getLogicalLines, parseLine

source, encoding, written = sys.argv[1], sys.argv[2], sys.argv[3]
TEXT = {'FN', 'NOTE', 'TEL', 'EMAIL', 'TITLE', 'ROLE', 'PRODID', 'UID', 'URL', 'REV', 'BDAY', 'LABEL', 'MAILER',
        'TZ', 'SOURCE', 'KIND', 'LANG', 'IMPP', 'SORT-STRING', 'CLASS'}
QP = ('ENCODING=QUOTED-PRINTABLE', 'QUOTED-PRINTABLE')

def split_outside_quotes(text, separator):
    parts, quoted, start = [], False, 0
    for i, c in enumerate(text):
        if c == '"':
            quoted = not quoted
        elif c == separator and not quoted:
            parts.append(text[start:i])
            start = i + 1
    return parts + [text[start:]]

def cards(path, encoding):
    data = open(path, 'rb').read().decode('latin-1')
    if data.startswith('\xef\xbb\xbf'):
        data = data[3:]
    data = data.replace('\r\n', '\n').replace('\r', '\n')
    result, card = [], None
    for line, number in getLogicalLines(io.StringIO(data)):
        parsed = split_outside_quotes(line, ':')
        name = parsed[0].encode('latin-1').decode(encoding).strip()
        raw = line[len(parsed[0]) + 1:].encode('latin-1')
        parts = split_outside_quotes(name, ';')
        qp = any(p.strip().upper() in QP for p in parts[1:])
        charset = [p.split('=', 1)[1].strip('"') for p in parts[1:] if p.upper().startswith('CHARSET=')]
        name = ';'.join([parts[0]] + [p for p in parts[1:] if p.strip().upper() not in QP
                                     and not p.upper().startswith('CHARSET=')])
        value = (quopri.decodestring(raw) if qp else raw).decode(charset[0] if charset else encoding)
        property = parts[0].split('.')[-1].upper()
        if property == 'BEGIN':
            card = []
        elif property == 'END':
            result.append(card)
        elif property != 'VERSION':
            card.append([name, value.strip()])
    return result

def compared(card):
    lines = {}
    for name, value in card:
        property = split_outside_quotes(name, ';')[0].split('.')[-1].upper()
        if property in TEXT:
            value = re.sub(r'\\([\\,;nN])', lambda m: '\n' if m.group(1) in 'nN' else m.group(1), value)
        lines.setdefault(name, []).append(value)
    return lines

def by_vobject(card_lines):
    text = 'BEGIN:VCARD\r\nVERSION:3.0\r\n' + ''.join(
        '%s:%s\r\n' % (name, value) for name, value in card_lines if value) + 'END:VCARD\r\n'
    card = next(vobject.readComponents(text))
    read = []
    for line in card.lines():
        if line.name != 'VERSION':
            read.append(json.dumps([line.group, line.name, sorted(line.params.items()), line.value],
                                   default=vars, sort_keys=True, ensure_ascii=False))
    return sorted(read)

made, back = cards(source, encoding), cards(written, 'utf-8')
vobject.readComponents(open(written, encoding='utf-8').read())
problems = []
if len(made) != len(back):
    problems.append('%d cards made, %d written' % (len(made), len(back)))
for index, (card, card_back) in enumerate(zip(made, back)):
    expected, got = compared(card), compared(card_back)
    for name in sorted(set(expected) | set(got)):
        want, have = expected.get(name, []), got.get(name, [])
        if [v for v in want if v] != [v for v in have if v] or have.count('') < want.count(''):
            problems.append({'card': index, 'name': name, 'made': want, 'written': have})
    if by_vobject(card) != by_vobject(card_back):
        problems.append({'card': index, 'vobject made': by_vobject(card), 'vobject written': by_vobject(card_back)})
print('same' if not problems else json.dumps(problems, ensure_ascii=False, indent=1))
)";

// Cards as vobject makes them: parameters quoted where they hold a colon,
// groups, a property repeated with its parameters, X- properties (whose
// separators vobject escapes), and a line long enough to be folded.
const char VCardsByVobject[] = R"(
import sys, vobject
c = vobject.vCard()
c.add('n').value = vobject.vcard.Name(family='\u00dcnal', given='Zo\u00eb')
c.add('fn').value = 'Zo\u00eb \u00dcnal'
for address in ('zoe@example.org', 'zoe@work.example'):
    email = c.add('email')
    email.value = address
    email.type_param = 'INTERNET'
adr = c.add('adr')
adr.value = vobject.vcard.Address(street='1 Main St', city='Oslo', code='0150', country='Norway')
adr.group = 'item1'
adr.params['TYPE'] = ['WORK']
adr.params['LABEL'] = ['Attn: Zo\u00eb; Floor 2']
label = c.add('x-ablabel')
label.group = 'item1'
label.value = '_$!<Work>!$_'
c.add('x-android-custom').value = 'vnd.android.cursor.item/nickname;Zo;1;;;'
social = c.add('x-socialprofile')
social.value = 'https://example.org/zoe'
social.params['TYPE'] = ['url:https']
c.add('note').value = ('Gr\u00fc\u00dfe aus M\u00fcnchen, a line long enough that vobject folds it: '
                       '\u00fc\u6f22\u00fc\u6f22\u00fc\u6f22\u00fc\u6f22\u00fc\u6f22\u00fc\u6f22')
cards = [c.serialize()]
c = vobject.vCard()
c.add('fn').value = 'Bob'
for number in ('1', '2', '3'):
    tel = c.add('tel')
    tel.value = number
    tel.type_param = 'CELL'
c.add('x-colours').value = 'red,green'
cards.append(c.serialize())
open(sys.argv[1], 'w', newline='').write(''.join(cards))
)";

// The way from the card back to a card: straight, or over a table in between. It travels through
// the test data as an int and is cast back, so the type need not be made known to Qt's meta-type
// system.
enum class Route { VCard, Csv, Xlsx };

} // namespace

// Each card is made into three rows, one for each route, with the same warnings expected on all of
// them: a table in between must neither hide a warning nor add one.
void TestWrittenNamesRun::vCardRoundTrips_data()
{
    QTest::addColumn<QByteArray>("vCard"); // empty: made by vobject
    QTest::addColumn<QString>("encoding"); // of the vCard
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("route");

    // Told of columns such as "TEL" and "TEL.1", where the number keeps lines of one property
    // apart within a card.
    const QString repeated = QStringLiteral("property line(s) repeat a property of the same card");
    // Told of names whose last parameter itself ends in a dot and a number. "EMAIL;PID=1.1" looks
    // just like a repeated "EMAIL;PID=1", so it has to be written differently to stay a property
    // of its own.
    const QString quoted = QStringLiteral("property name(s) end in a parameter value with '.' and a number");
    // Holds what the routes have in common, so that a card is written out once and not three
    // times.
    struct Card
    {
        const char *tag;
        QByteArray vCard;
        QString encoding;
        QStringList warnings;
    };
    // The numbers in the warnings can be counted in the cards. In the 4.0 card EMAIL;PID=1.1 and
    // X-APP;X-V=1.1 make 2. In the 2.1 card with quoted-printable values the second TEL;CELL and
    // the second X-ANDROID-CUSTOM make 2. In the last card the second EMAIL;TYPE=HOME and two
    // further TEL lines make 3, as the lines with empty values count too.
    const QList<Card> cards{
        {"3.0 by vobject", QByteArray(), QStringLiteral("UTF-8"), {repeated}},
        {"4.0 parameters", QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anne Lee\r\nN:Lee;Anne;;;\r\n"
                                      "ADR;TYPE=work;LABEL=\"Attn: Anne, Floor 2\":;;1 Main St;Oslo;;0150;Norway\r\n"
                                      "ADR;GEO=\"geo:12.3457,78.910\";LABEL=\"Mail Drop: TNE QB\\n123 Main Street\\nAny"
                                      " Town, CA  91921-1234\\nU.S.A.\":;;123 Main Street;Any Town;CA;91921-1234;U.S.A."
                                      "\r\nX-SOCIAL;TYPE=\"url:https\":https://example.org/anne\r\n"
                                      "NOTE;X-A=\"a\tb\";X-B=c\xe2\x80\xa8" "d;X-C=\"e\xc2\x85" "f\xe2\x80\xa9g\":"
                                      "separators\r\nEMAIL;PID=1:a@example.org\r\nX-APP;X-V=1:one\r\n"
                                      "TEL;VALUE=uri;PREF=1;TYPE=\"voice,home\":tel:+1-555-555-5555;ext=5555\r\n"
                                      "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob\r\n"
                                      "EMAIL;PID=1.1:b@example.org\r\nX-APP;X-V=1.1:one point one\r\nEND:VCARD\r\n"),
         QStringLiteral("UTF-8"), {QStringLiteral("2 ") + quoted}},
        {"2.1 as Android writes it",
         QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;"
                    "\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\r\nTEL;CELL:+49 170 1234567"
                    "\r\nTEL;CELL:+49 170 7654321\r\nEMAIL;HOME:j@example.de\r\n"
                    "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Nicky;1;;;\r\n"
                    "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Anna;1;;;\r\n"
                    "NOTE;CHARSET=ISO-8859-1:Gr\xfc\xdf" "e aus M\xfcnchen\r\nTITLE;CHARSET=UTF-8:\xe8\xaa\xb2\xe9\x95\xb7"
                    "\r\nEND:VCARD\r\n"),
         QStringLiteral("UTF-8"), {QStringLiteral("2 ") + repeated}},
        {"2.1 in Shift_JIS, a value in UTF-8",
         QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=SHIFT_JIS:\x8e\x52\x93\x63;\x91\xbe\x98\x59;;;\r\n"
                    "TITLE;CHARSET=UTF-8:\xe8\xaa\xb2\xe9\x95\xb7\r\nFN:\x8e\x52\x93\x63 \x95\x5c\r\nEND:VCARD\r\n"),
         QStringLiteral("Shift_JIS"), {}},
        {"3.0 as Apple writes it",
         QByteArray("BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\nN:Appleseed;Johnny;;;\n"
                    "FN:Johnny Appleseed\nORG:Apple Inc.;\nitem2.EMAIL;type=INTERNET;type=pref:johnny@example.com\n"
                    "item2.X-ABLabel:_$!<Other>!$_\n"
                    "item1.ADR;type=HOME;type=pref:;;1 Infinite Loop;Cupertino;CA;95014;United States\n"
                    "item1.X-ABADR:us\nitem3.X-ABRELATEDNAMES;type=pref:Jane\nitem3.X-ABLabel:_$!<Spouse>!$_\n"
                    "X-ABUID:5AD380FD-B2DE-4261-BA99-DE1D1DB52FBE\\:ABPerson\n"
                    "X-SOCIALPROFILE;type=twitter:http://twitter.com/johnny\nX-COLOURS:red,green,blue\n"
                    "FOO;X-BAR=1:a\\,b;c\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:Other\nX-COLOURS:red\\,green\\,blue\n"
                    "item2.X-ABLabel:Work\\, main\nEND:VCARD\n"),
         QStringLiteral("UTF-8"), {}},
        {"3.0 folds inside characters, repeats after an empty value",
         QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Fold\r\nNOTE:Gr\xc3\r\n \xbc\xc3\x9f" "e aus M\xc3\xbcnchen und "
                    "\xe6\xbc\r\n \xa2\xe5\xad\x97\r\nEMAIL;TYPE=HOME:\r\nEMAIL;TYPE=HOME:work@example.org\r\nTEL:\r\n"
                    "TEL:\r\nTEL:+1 555 0100\r\nEND:VCARD\r\n"),
         QStringLiteral("UTF-8"), {QStringLiteral("3 ") + repeated}},
    };
    // Six cards by three routes give 18 rows; the tag joins both names, so a failure says which
    // route lost something.
    for (const Card &card : cards) {
        for (const auto &route : {std::make_pair("vCard", Route::VCard), std::make_pair("CSV", Route::Csv),
                                  std::make_pair("xlsx", Route::Xlsx)}) {
            QTest::addRow("%s, %s", card.tag, route.first)
                << card.vCard << card.encoding << card.warnings << int(route.second);
        }
    }
}

// A vCard read and written back, straight or through a CSV or .xlsx file,
// keeps every property line, its name with every parameter and its value,
// and tells only of repeated properties and names kept apart from them.
void TestWrittenNamesRun::vCardRoundTrips()
{
    QFETCH(QByteArray, vCard);
    QFETCH(QString, encoding);
    QFETCH(QStringList, warnings);
    QFETCH(int, route);
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    QByteArray output;
    // Unlike in vCardPartsKept(), the card goes straight into in.vcf, because copy() below expects
    // its input to be there already.
    if (vCard.isEmpty()) {
        QVERIFY2(PythonScripts::runCode(QString::fromUtf8(VCardsByVobject), {m_runner.path(QStringLiteral("in.vcf"))},
                                        &output),
                 output.constData());
    } else {
        m_runner.writeFile(QStringLiteral("in.vcf"), vCard);
    }
    // Set only where it differs, so that the UTF-8 cards are read with the input's own default, as
    // a user would open them.
    const auto vCardInput = [encoding](InputNode *in) {
        if (encoding != QLatin1String("UTF-8"))
            in->setEncoding(encoding);
    };
    // For the file in between: its first row holds the property names and must be read as a
    // header, or they would become values of a card. The comma is named so that the separators
    // inside the cells cannot be taken for the delimiter.
    const auto table = [](InputNode *in) {
        in->setHasHeader(true);
        in->setDelimiterType(int(DelimiterType::Comma));
    };
    // One result for the straight route and two for the others; they are kept so that each run is
    // judged and their output is counted together.
    QList<ProgramResult> runs;
    if (Route(route) == Route::VCard) {
        runs.append(copy(QStringLiteral("in.vcf"), int(FileFormat::VCard), QStringLiteral("out.vcf"), {}, vCardInput));
    } else {
        const bool csv = Route(route) == Route::Csv;
        const QString middle = csv ? QStringLiteral("middle.csv") : QStringLiteral("middle.xlsx");
        // The card's own encoding is given for this run only. The table is written in UTF-8, the
        // setting copy() makes, so the second run must not be told the first one's encoding.
        runs.append(copy(QStringLiteral("in.vcf"), int(csv ? FileFormat::DelimitedText : FileFormat::ExcelXlsx), middle,
                         {}, vCardInput));
        // The table alone has to carry everything the card needs: names with groups and
        // parameters, repeated columns and empty values. Nothing else passes between the two runs.
        runs.append(copy(middle, int(FileFormat::VCard), QStringLiteral("out.vcf"), {}, table));
    }
    // The output of all runs joined. The count of "Warning" below is taken over it, so on the way
    // through a table a warning may be given by one of the two runs but not by both.
    QString told;
    for (const ProgramResult &result : qAsConst(runs)) {
        QVERIFY(result.finished);
        QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
        told += result.standardOutput;
    }
    for (const QString &warning : warnings)
        QVERIFY2(told.contains(warning), qPrintable(told));
    // Nothing else is told.
    QCOMPARE(told.count(QStringLiteral("Warning")), warnings.size());
    // The script reads in.vcf in the encoding given and out.vcf as UTF-8, because the output is
    // written so whatever the card came in.
    QVERIFY2(PythonScripts::runCode(QString::fromUtf8(VCardRoundTrip),
                                    {m_runner.path(QStringLiteral("in.vcf")), encoding,
                                     m_runner.path(QStringLiteral("out.vcf"))},
                                    &output),
             output.constData());
    // Anything but "same" is a list of differences by card and property name, shown as the failure
    // message.
    QVERIFY2(output.trimmed() == "same", output.constData());
}

// Six formats with a syntax of their own must warn, the two kinds of plain text must not, since
// for them a line end is a matter of agreement between programs.
void TestWrittenNamesRun::recordSeparatorLineEnd_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<bool>("told");
    for (const FileFormat format : {FileFormat::Json, FileFormat::Xml, FileFormat::Yaml, FileFormat::Html,
                                    FileFormat::Markdown, FileFormat::VCard}) {
        // The format's own name serves as the tag, the same name that the test looks for in the
        // warning.
        QTest::newRow(qPrintable(fileFormatName(format))) << int(format) << true;
    }
    QTest::newRow("delimited text") << int(FileFormat::DelimitedText) << false;
    QTest::newRow("plain text") << int(FileFormat::PlainText) << false;
}

// The record separator ends every line, as asked; a format whose readers
// take no such line end says so.
void TestWrittenNamesRun::recordSeparatorLineEnd()
{
    QFETCH(int, fileType);
    QFETCH(bool, told);
    // As in encodedValues(), delimited text needs the name out.csv to keep its comma; the other
    // formats can all use out.txt.
    const QString output = fileType == int(FileFormat::DelimitedText) ? QStringLiteral("out.csv") : QStringLiteral("out.txt");
    const ProgramResult result = run("v\nx\n", fileType, output, [](OutputNode *out) {
        out->setLineEndings(int(LineEnding::RecordSeparator));
    });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QByteArray written = m_runner.readFile(output);
    // Two conditions, because a file could end in 0x1E and still have line feeds between its
    // lines, for instance where a writer puts them in by itself.
    QVERIFY2(written.endsWith('\x1e') && !written.contains('\n'), written.constData());
    const QString warning = QStringLiteral("Line endings='Record separator (0x1E)' ends every line with the byte 0x1E, "
                                           "which readers of %1 do not take for a line end")
                                .arg(fileFormatName(fileType));
    // Comparing with told checks both directions in one line: the warning has to be there for six
    // formats and absent for two.
    QVERIFY2(result.standardOutput.contains(warning) == told, qPrintable(result.standardOutput));
}

// Two delimiters that the encoding cannot hold and two that it can. The latter show that the
// refusal depends on the encoding, as the euro sign is refused in one and written in another.
void TestWrittenNamesRun::delimiterTheEncodingCannotHold_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("written"); // empty: refused
    QTest::newRow("euro sign in ISO-8859-1") << QStringLiteral("\u20ac") << "ISO-8859-1" << QByteArray();
    QTest::newRow("circled one in Shift_JIS") << QStringLiteral("\u2460") << "Shift_JIS" << QByteArray();
    // The byte is 0xA4 in ISO-8859-1. The literal is cut after "\xa4" because a hexadecimal escape
    // runs on through all digits that follow, and the "2" would become part of it; "w" is no such
    // digit and needs no cut.
    QTest::newRow("currency sign in ISO-8859-1") << QStringLiteral("\u00a4") << "ISO-8859-1" << QByteArray("v\xa4w\n1\xa4" "2\n");
    // The same euro sign as in the first row, now with a byte of its own, 0x80, in the header and
    // in the row of data.
    QTest::newRow("euro sign in windows-1252") << QStringLiteral("\u20ac") << "windows-1252" << QByteArray("v\x80w\n1\x80" "2\n");
}

// A delimiter the encoding cannot hold would be lost on every line: the
// write is refused.
void TestWrittenNamesRun::delimiterTheEncodingCannotHold()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, written);
    const ProgramResult result = run("v,w\n1,2\n", int(FileFormat::DelimitedText), QStringLiteral("out.csv"),
                                     [&](OutputNode *out) {
                                         // The type has to be Custom for the character given after
                                         // it to be used as the delimiter.
                                         out->setEncoding(encoding);
                                         out->setDelimiterType(int(DelimiterType::Custom));
                                         out->setDelimiterChar(delimiter);
                                     });
    QVERIFY(result.finished);
    // An empty array stands for a refusal, which cannot be confused with a real result: a written
    // file would hold at least the header.
    if (written.isEmpty()) {
        QCOMPARE(result.exitCode, 1);
        const QString warning = QStringLiteral("Unable to write '%1': the encoding %2 cannot hold the delimiter '%3'")
                                    .arg(m_runner.path(QStringLiteral("out.csv")), encoding, delimiter);
        // Looked for in both streams, as the test is about the message and the exit code and not
        // about where the message is printed.
        QVERIFY2(result.standardOutput.contains(warning) || result.standardError.contains(warning),
                 qPrintable(result.standardError + result.standardOutput));
        // copy() removed the file before the run, so its absence shows that the refusal came
        // before anything was written, not even an empty file.
        QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("out.csv"))));
    } else {
        QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
        QCOMPARE(m_runner.readFile(QStringLiteral("out.csv")), written);
    }
}

// The last column counts the characters given up, which are those in comments and processing
// instructions, as XML takes no references there. In elements and attributes a reference such as
// &#233; keeps the character, so it is not counted.
void TestWrittenNamesRun::xmlTextsAroundRoot_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("below");
    QTest::addColumn<QString>("value"); // of the element below the root
    QTest::addColumn<int>("lost");
    // Four accented letters but only 2 lost, one in the comment and one in the processing
    // instruction; those in the attribute and in the element come back whole.
    QTest::newRow("US-ASCII") << "US-ASCII" << QStringLiteral("<!-- caf\u00e9 -->\n<?pi caf\u00e9?>")
                              << QStringLiteral("<meta><m a=\"\u00e9\">caf\u00e9</m></meta>") << QStringLiteral("caf\u00e9")
                              << 2;
    // The comment loses the circled one and keeps the kanji, so 1 is counted. The same circled one
    // in the element below comes back from its reference.
    QTest::newRow("Shift_JIS") << "Shift_JIS" << QStringLiteral("<!-- \u2460\u65e5 -->")
                               << QStringLiteral("<meta><m>\u2460\u9ad9\u65e5</m></meta>")
                               << QStringLiteral("\u2460\u9ad9\u65e5") << 1;
    // The accented letter has a byte in ISO-8859-1, and U+0100 stands in an element where a
    // reference serves, so there is nothing to tell.
    QTest::newRow("ISO-8859-1, nothing lost") << "ISO-8859-1" << QStringLiteral("<!-- caf\u00e9 -->")
                                              << QStringLiteral("<meta><m>\u0100</m></meta>") << QStringLiteral("\u0100")
                                              << 0;
}

// What the encoding cannot hold in the texts around the root becomes a
// reference where XML takes one and is told elsewhere: every strict reader
// takes the file.
void TestWrittenNamesRun::xmlTextsAroundRoot()
{
    QFETCH(QString, encoding);
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(QString, value);
    QFETCH(int, lost);
    if (!PythonScripts::hasModule(QStringLiteral("lxml")))
        QSKIP("python3-lxml is missing (scripts/setup.sh installs it)");
    const ProgramResult result = run("v\nx\n", int(FileFormat::Xml), QStringLiteral("out.xml"), [&](OutputNode *out) {
        out->setEncoding(encoding);
        out->setXmlAboveRoot(above);
        out->setXmlBelowRoot(below);
    });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("xml"), encoding, QStringLiteral("out.xml"), &error);
    // Three rows: the names, the element from the text below the root, and the one record of the
    // input. The order shows that the added text comes before the records.
    QVERIFY2(rows.size() == 3, error.constData());
    QCOMPARE(textOf(rows.at(1).toArray().at(0)), value);
    QCOMPARE(textOf(rows.at(2).toArray().at(0)), QStringLiteral("x"));
    // The number is part of the text looked for, so a character counted twice, or a reference
    // counted as a loss, fails as well.
    const QString told = QStringLiteral("The texts above and below the root held %1 character(s)").arg(lost);
    QCOMPARE(result.standardOutput.contains(told), lost > 0);
    // With nothing lost, the line above only rules out a message saying 0; this one rules out the
    // message with any number.
    QVERIFY2(lost > 0 || !result.standardOutput.contains(QStringLiteral("The texts above")), qPrintable(result.standardOutput));
}

// Nine rows, three comments in each of the three formats that write a comment between "<!--" and
// "-->". Each format has its own reader, named beside it.
void TestWrittenNamesRun::hyphensInComment_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("told");
    for (const auto &format : {std::make_pair(FileFormat::Xml, "comments-xml"), std::make_pair(FileFormat::Html, "comments-html"),
                               std::make_pair(FileFormat::Markdown, "comments-markdown")}) {
        const QString name = fileFormatName(format.first);
        // A space goes between the two hyphens, so "a--b" is read back as "a- -b"; nothing is
        // taken away.
        QTest::addRow("%s, double hyphen", qPrintable(name))
            << int(format.first) << QString::fromLatin1(format.second) << "a--b" << "a- -b" << true;
        // A hyphen at the end would run into the "-->" that closes the comment and make "--->", so
        // a space follows it and is read back too.
        QTest::addRow("%s, last hyphen", qPrintable(name))
            << int(format.first) << QString::fromLatin1(format.second) << "a-" << "a- " << true;
        // Single hyphens inside the text break no rule, so the comment comes back unchanged and
        // nothing is told.
        QTest::addRow("%s, single hyphens", qPrintable(name))
            << int(format.first) << QString::fromLatin1(format.second) << "a-b-c" << "a-b-c" << false;
    }
}

// A comment cannot hold "--" nor end in "-": the space put after such a
// "-" is told.
void TestWrittenNamesRun::hyphensInComment()
{
    QFETCH(int, fileType);
    QFETCH(QString, format);
    QFETCH(QString, comment);
    QFETCH(QString, read);
    QFETCH(bool, told);
    // Both modules are asked for in each row, though a row needs the reader of its own format
    // only.
    for (const char *module : {"lxml", "html5lib"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            QSKIP("a python3 module is missing (scripts/setup.sh installs it)");
    }
    const ProgramResult result = run("v\nx\n", fileType, QStringLiteral("out.txt"),
                                     [comment](OutputNode *out) { out->setFileComment(comment); });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QByteArray error;
    const QJsonArray rows = readBack(format, QStringLiteral("UTF-8"), QStringLiteral("out.txt"), &error);
    // Exactly one comment must be found: if the text had closed the comment early, the rest would
    // have become content or a second comment.
    QVERIFY2(rows.size() == 1, error.constData());
    QCOMPARE(textOf(rows.at(0).toArray().at(0)), read);
    // One check for both directions, so the harmless comment must also be free of the warning.
    QCOMPARE(result.standardOutput.contains(QStringLiteral("The file comment's '--' or final '-'")), told);
}

// U+FFFD is what a decoder puts in for bytes it cannot read, so a file that holds it rightly
// looks, once decoded, just like a damaged one. The rows give the raw bytes, as only these tell
// the two apart.
void TestWrittenNamesRun::ownReplacementCharacterRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("warning");
    const QString own = QStringLiteral("a\uFFFD");
    // Starts with the little-endian byte-order mark; the loop below accordingly writes the low
    // byte first, so that U+FFFD becomes FD FF.
    QByteArray utf16("\xff\xfe");
    QByteArray utf16Xml;
    for (const QChar c : QStringLiteral("v\na\uFFFD\n"))
        utf16 += QByteArray(1, char(c.unicode() & 0xFF)) + QByteArray(1, char(c.unicode() >> 8));
    // The other order, high byte first, and without a mark, so the row has to name UTF-16BE;
    // U+FFFD becomes FF FD.
    for (const QChar c : QStringLiteral("<r><x><v>a\uFFFD</v></x></r>"))
        utf16Xml += QByteArray(1, char(c.unicode() >> 8)) + QByteArray(1, char(c.unicode() & 0xFF));
    // "Automatic" leaves it to the program to tell the encoding from the mark.
    QTest::newRow("CSV in UTF-16 with its mark") << utf16 << "in.csv" << "Automatic" << own << QString();
    QTest::newRow("XML in UTF-16BE") << utf16Xml << "in.xml" << "UTF-16BE" << own << QString();
    // GB18030 can write every Unicode character, and the four bytes 84 31 A4 37 are its form of
    // U+FFFD: valid input, not damage.
    QTest::newRow("CSV in GB18030") << QByteArray("v\na\x84\x31\xa4\x37\n") << "in.csv" << "GB18030" << own << QString();
    QTest::newRow("vCard in GB18030") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nv:a\x84\x31\xa4\x37\r\nEND:VCARD\r\n")
                                      << "in.vcf" << "GB18030" << own << QString();
    // The value expected is the same as in the rows above, because the unreadable byte FF is also
    // shown as U+FFFD. Only the warning tells the two cases apart.
    QTest::newRow("CSV in GB18030, a byte it cannot read")
        << QByteArray("v\na\xff\n") << "in.csv" << "GB18030" << own
        << QStringLiteral("1 byte sequence(s) are not valid GB18030");
}

// A U+FFFD that is the file's own, in an encoding that holds it, reads as
// itself with no warning; a byte the encoding cannot read is still told.
void TestWrittenNamesRun::ownReplacementCharacterRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, input);
    QFETCH(QString, encoding);
    QFETCH(QString, value);
    QFETCH(QString, warning);
    m_runner.writeFile(input, bytes);
    GraphScene scene;
    // The type is taken from the name once more, this time with .xml among the choices; everything
    // else here is delimited text.
    const int inputType = input.endsWith(QLatin1String(".xml"))   ? int(FileFormat::Xml)
                          : input.endsWith(QLatin1String(".vcf")) ? int(FileFormat::VCard)
                                                                  : int(FileFormat::DelimitedText);
    auto *in = new InputNode(inputType, m_runner.path(input), QString(), QStringLiteral("in"));
    in->setEncoding(encoding);
    scene.addItem(in);
    auto *out = new OutputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("out.csv")), QString(),
                               QStringLiteral("out"));
    // UTF-8 holds U+FFFD, so nothing can be replaced or warned about on the way out, and a warning
    // must come from the reading.
    out->setEncoding(QStringLiteral("UTF-8"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("own.transform")), true,
                                   &error),
             qPrintable(error));
    // "-verbose" is needed for the last check: the run succeeds even with the bad byte, and the
    // warnings of items that succeed are reported only with it.
    const ProgramResult result =
        m_runner.run({QStringLiteral("own.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // All three input formats are made to give one column "v" with one value, so a single expected
    // text fits CSV, XML and vCard alike.
    QCOMPARE(QString::fromUtf8(m_runner.readFile(QStringLiteral("out.csv"))), QStringLiteral("v\n") + value + QLatin1Char('\n'));
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("byte sequence(s)")), qPrintable(result.standardOutput));
    else
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWrittenNamesRun)
#include "tst_writtennamesrun.moc"
