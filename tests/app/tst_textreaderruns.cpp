// The real program started with "-cli" on JSON, XML, vCard, delimited and
// fixed-width files in the shapes other programs write: each is copied to a
// CSV file, which must hold every value as the file meant it, and whatever
// was replaced or left out is told.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "programrun.h"

namespace {

// Builds a header and 999 lines whose second column starts at the seventh character. The lines
// read "P1    ok", "P2    ok" and so on; the last digit of i keeps them equally long. Only i ==
// 60, the 61st line of the file, holds a 26-character comment, so widths taken from the first
// lines alone would cut it.
QByteArray fixedWidthReport()
{
    QByteArray text = "Name  Comment\n";
    for (int i = 1; i < 1000; ++i)
        text += i == 60 ? QByteArray("Eve   the longest comment of all\n") : "P" + QByteArray::number(i % 10) + "    ok\n";
    return text;
}

// The CSV expected from fixedWidthReport(). Both loops must keep the same count and the same odd
// line, or the comparison in copied() fails. No value holds a comma, so none is quoted.
QByteArray fixedWidthCopy()
{
    QByteArray text = "Name,Comment\n";
    for (int i = 1; i < 1000; ++i)
        text += i == 60 ? QByteArray("Eve,the longest comment of all\n") : "P" + QByteArray::number(i % 10) + ",ok\n";
    return text;
}

} // namespace

// Each run writes an input file, saves a document that copies it, starts the program and compares
// the CSV. The names "copy.transform" and "out.csv" are shared by all rows, so the slots remove
// the old output before they run.
class TestTextReaderRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void copied_data();
    void copied();
    void hugeManualWidths();

private:
    // With widths, a fixed-width input reads them as given (Manual).
    QString writeDocument(const QString &input, int fileType, const QList<int> &fixedWidths = {});

    // Declared first, so it is built before the registry and the runner and destroyed after them.
    TestApplication m_application;
    TransformRegistry m_registry;
    ProgramRunner m_runner;
};

void TestTextReaderRuns::initTestCase()
{
    registerTransformKinds(m_registry);
    m_registry.installPrototypes(*m_application.application());
}

// One input of the type, copied to "out.csv" with its header.
QString TestTextReaderRuns::writeDocument(const QString &input, int fileType, const QList<int> &fixedWidths)
{
    GraphScene scene;
    auto *in = new InputNode(fileType, input, QString(), QStringLiteral("in"));
    in->setHasHeader(true);
    if (!fixedWidths.isEmpty()) {
        in->setFixedWidthMode(int(FixedWidthMode::Manual));
        in->setFixedWidths(fixedWidths);
    }
    // Values as read: a report's padding is no data, but a line break is.
    in->setTrimWhitespace(fileType == int(FileFormat::FixedWidth));
    // Inner blanks and line breaks are compared as well: hugeManualWidths() expects both blanks of
    // "Name  Age", and the XML row on line ends expects "1\n2\n3".
    in->setSimplifyWhitespace(false);
    scene.addItem(in);
    auto *out = new OutputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("out.csv")), QString(),
                               QStringLiteral("out"));
    // copied() compares the output byte for byte with literals that have no byte order mark and
    // end their lines in LF.
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    const QString path = m_runner.path(QStringLiteral("copy.transform"));
    // A failed save is only printed; the path is returned all the same, and the caller goes on to
    // run it.
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, true, &error))
        qWarning() << error;
    return path;
}

void TestTextReaderRuns::copied_data()
{
    // The types given here must match both the values streamed into each row and the QFETCH calls
    // in copied(). A bare string literal is streamed as a QString, which is why file contents are
    // wrapped in QByteArray.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("output"); // empty: none is written
    QTest::addColumn<QString>("message");   // to be printed; empty: no warning at all

    const int xml = int(FileFormat::Xml);
    const int json = int(FileFormat::Json);
    const int vCard = int(FileFormat::VCard);
    const int delimited = int(FileFormat::DelimitedText);
    const int fixedWidth = int(FileFormat::FixedWidth);
    // 54 bytes are 18 groups of three, giving 72 characters without '=' padding, so encoded lines
    // can be joined end to end.
    const QByteArray photo72 = QByteArray(54, 'x').toBase64(); // one line of 72

    // The names start with U+A7C1 and U+1D400. The second lies beyond 16 bits and takes two
    // QChars, so a check of single QChars would refuse it.
    QTest::newRow("XML names of the fifth edition")
        << "names.xml" << xml
        << QByteArray("<root><record><\xea\x9f\x81x>1</\xea\x9f\x81x><\xf0\x9d\x90\x80>2</\xf0\x9d\x90\x80></record></root>")
        << QByteArray("\xea\x9f\x81x,\xf0\x9d\x90\x80\n1,2\n") << QString();
    // Ten hex digits for U+1F600 and U+20000: the value counts, not the number of digits.
    QTest::newRow("XML references with leading zeros")
        << "references.xml" << xml << QByteArray("<root><r><a>&#x000001F600;</a><b>&#x0000020000;</b></r></root>")
        << QByteArray("a,b\n\xf0\x9f\x98\x80,\xf0\xa0\x80\x80\n") << QString();
    // The last code point is U+10FFFF. "<root><r><a>" takes 12 characters, so the reference starts
    // at column 13. No output is expected.
    QTest::newRow("XML reference beyond Unicode is refused")
        << "beyond.xml" << xml << QByteArray("<root><r><a>&#x110041;</a></r></root>") << QByteArray()
        << "Error parsing XML: character reference '&#x110041;' names no XML character at line 1 column 13";
    QTest::newRow("XML declaring ISO-8859-1")
        << "latin.xml" << xml
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root><r><n>M\xfcller</n></r></root>")
        << QByteArray("n\nM\xc3\xbcller\n") << QString();
    // A CRLF counts as one line end: it becomes one blank in the attribute, not two, and one LF in
    // the text. The lone CR becomes LF too, and the tab in the attribute a blank.
    QTest::newRow("XML line ends and attribute values")
        << "lines.xml" << xml << QByteArray("<root><r v=\"a\r\nb\tc\"><t>1\r\n2\r3</t></r></root>")
        << QByteArray("_v,t\na b c,\"1\n2\n3\"\n") << QString();
    // The byte FC is the 13th of the line and is replaced by U+FFFD. Unlike the XML and vCard
    // messages below, this one offers no 'Encoding' option.
    QTest::newRow("JSON in Latin-1 is told")
        << "latin.json" << json << QByteArray("[{\"name\": \"M\xfcller\"}]") << QByteArray("name\nM\xef\xbf\xbdller\n")
        << QString::fromUtf8("1 byte sequence(s) are not valid UTF-8 and read as '\xef\xbf\xbd', the first in line 1, "
                             "column 13. JSON text is read as UTF-8.");
    // The same byte as in the row that declares ISO-8859-1, where it reads as "ü"; here, without a
    // declaration, it is replaced.
    QTest::newRow("XML in Latin-1 without a declaration is told")
        << "undeclared.xml" << xml << QByteArray("<root><r><n>M\xfcller</n></r></root>")
        << QByteArray("n\nM\xef\xbf\xbdller\n")
        << QString::fromUtf8("1 byte sequence(s) are not valid UTF-8 and read as '\xef\xbf\xbd', the first in line 1, "
                             "column 14. Set 'Encoding' option to the file's encoding.");
    QTest::newRow("vCard in Latin-1 is told")
        << "latin.vcf" << vCard << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:M\xfcller\nEND:VCARD\n")
        << QByteArray("FN\nM\xef\xbf\xbdller\n")
        << QString::fromUtf8("1 byte sequence(s) are not valid UTF-8 and read as '\xef\xbf\xbd', the first in line 3, "
                             "column 5. Set 'Encoding' option to the file's encoding.");
    // The file holds "C:\\temp\nnext" with real backslashes. The doubled one gives a single
    // backslash and "\n" a line break, so the value spans two lines and is quoted.
    QTest::newRow("vCard escapes")
        << "escaped.vcf" << vCard
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Smith\\, John\\; Jr.\r\nNOTE:C:\\\\temp\\nnext\r\nEND:VCARD\r\n")
        << QByteArray("FN,NOTE\n\"Smith, John; Jr.\",\"C:\\temp\nnext\"\n") << QString();
    // "two: three" has a colon but continues the NOTE line, so it must not become a property of
    // its own. CHARSET and the quoted-printable ENCODING are used for decoding and do not appear
    // in the column names.
    QTest::newRow("vCard 2.1 quoted-printable with a soft line break")
        << "phone.vcf" << vCard
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE:one=\r\ntwo: three\r\nEND:VCARD\r\n")
        << QByteArray("FN,NOTE\nJ\xc3\xbcrgen,onetwo: three\n") << QString();
    QTest::newRow("vCard repeated property")
        << "repeated.vcf" << vCard
        << QByteArray("BEGIN:VCARD\nTEL;CELL:111\nTEL;CELL:222\nEMAIL;TYPE=INTERNET:a@x\nEMAIL;TYPE=INTERNET:b@x\nEND:VCARD\n")
        << QByteArray("TEL;CELL,TEL;CELL.1,EMAIL;TYPE=INTERNET,EMAIL;TYPE=INTERNET.1\n111,222,a@x,b@x\n")
        << "2 property line(s) repeat a property of the same card and are read into numbered columns, the first "
           "'TEL;CELL' in line 3 as 'TEL;CELL.1'.";
    // The markers are recognised in lower case, while the column names keep the case of the file.
    QTest::newRow("vCard in lower case")
        << "lower.vcf" << vCard << QByteArray("begin:vcard\r\nversion:2.1\r\nfn:Ann Lee\r\ntel:123\r\nend:vcard\r\n")
        << QByteArray("fn,tel\nAnn Lee,123\n") << QString();
    // The photo's further lines have no leading blank to mark them as folded. All three parts are
    // joined, and TEL after the empty line is a property again.
    QTest::newRow("vCard 2.1 photo in lines not indented")
        << "photo.vcf" << vCard
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;Jo\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:" + photo72
                      + "\r\n" + photo72 + "\r\nQUJD\r\n\r\nTEL;CELL:555\r\nEND:VCARD\r\n")
        << QByteArray("N,PHOTO;ENCODING=BASE64;TYPE=JPEG,TEL;CELL\nDoe;Jo," + photo72 + photo72 + "QUJD,555\n")
        << QString();
    // The inner END:VCARD must not end the outer card: TEL;WORK and EMAIL still belong to Ann. The
    // inner card stays whole as the text of AGENT, so its TEL:111 makes no column.
    QTest::newRow("vCard 2.1 agent holding a card")
        << "agent.vcf" << vCard
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Ann\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "N:Helper;Bob\r\nTEL:111\r\nEND:VCARD\r\nTEL;WORK:222\r\nEMAIL:a@x\r\nEND:VCARD\r\n")
        << QByteArray("N,AGENT,TEL;WORK,EMAIL\nBoss;Ann,\"BEGIN:VCARD\nVERSION:2.1\nN:Helper;Bob\nTEL:111\nEND:VCARD\","
                      "222,a@x\n")
        << QString();
    // N and CATEGORIES keep their backslashes, since without them an escaped separator would look
    // like a real one. NOTE is a single text, so its "\," becomes a plain comma.
    QTest::newRow("vCard escaped separators in structured values")
        << "structured.vcf" << vCard
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Pat\\;rick;;;\r\nCATEGORIES:friends,work\\,stuff\r\n"
                      "NOTE:a\\,b\r\nEND:VCARD\r\n")
        << QByteArray("N,CATEGORIES,NOTE\nDoe;Pat\\;rick;;;,\"friends,work\\,stuff\",\"a,b\"\n") << QString();
    QTest::newRow("vCard folded in a file of CR line ends")
        << "mac.vcf" << vCard << QByteArray("BEGIN:VCARD\rNOTE:abc\r def\rFN:x\rEND:VCARD\r")
        << QByteArray("NOTE,FN\nabcdef,x\n") << QString();
    QTest::newRow("fixed width: a header and a line longer than the sample")
        << "report.txt" << fixedWidth << fixedWidthReport() << fixedWidthCopy() << QString();
    // The blank after the closing quote stays in "Smith ", as trimming is off for delimited input.
    // Input rows count the header, so Smith is in row 2.
    QTest::newRow("delimited: text after a closing quote")
        << "stray.csv" << delimited << QByteArray("name,city\n\"Smith\" ,Boston\nJones,Leeds\n")
        << QByteArray("name,city\nSmith ,Boston\nJones,Leeds\n")
        << "1 field(s) have text after their closing quote, read as part of the field up to the next delimiter; "
           "the first in input row 2, column 1.";
    QTest::newRow("JSON key twice in one object")
        << "twice.json" << json << QByteArray("{\"k\": 1, \"k\": 2}") << QByteArray("k\n2\n")
        << "1 key(s) repeat a key of the same object; only the last value of each is read, the first 'k'.";
    // The open field swallows the rest, including "3,three" and the final line break, which is why
    // the expected closing quote stands on a line of its own.
    QTest::newRow("delimited: a quote never closed")
        << "open.csv" << delimited << QByteArray("id,text\n1,one\n2,\"open\n3,three\n")
        << QByteArray("id,text\n1,one\n2,\"open\n3,three\n\"\n")
        << "The quote that opens the field in input row 3, column 2 is never closed: the rest of the text is read as "
           "part of that field.";
    // "Mounted on" must stay one column despite its blank; "/dev/shm" is the only value long
    // enough to fill that position. Avail and Use% are parted by a single blank.
    QTest::newRow("fixed width: df -h")
        << "df.txt" << fixedWidth
        << QByteArray("Filesystem      Size  Used Avail Use% Mounted on\n"
                      "udev            7.8G     0  7.8G   0% /dev\n"
                      "tmpfs           1.6G  2.1M  1.6G   1% /run\n"
                      "/dev/sda1       100G   95G  5.0G  95% /\n"
                      "tmpfs           7.8G     0  7.8G   0% /dev/shm\n"
                      "/dev/sdb1       917G  917G     0 100% /data\n")
        << QByteArray("Filesystem,Size,Used,Avail,Use%,Mounted on\nudev,7.8G,0,7.8G,0%,/dev\ntmpfs,1.6G,2.1M,1.6G,1%,/run\n"
                      "/dev/sda1,100G,95G,5.0G,95%,/\ntmpfs,7.8G,0,7.8G,0%,/dev/shm\n/dev/sdb1,917G,917G,0,100%,/data\n")
        << QString();
    // The header "n" stands above the last digit only, so a column as wide as its header would cut
    // "123" to "3".
    QTest::newRow("fixed width: right-aligned report")
        << "right.txt" << fixedWidth << QByteArray("id    n\na     5\nb     6\nc   123\nd     7\n")
        << QByteArray("id,n\na,5\nb,6\nc,123\nd,7\n") << QString();
    // "a.b" comes first in the file, but the key really called "a-b" keeps the plain name and the
    // first column; "a.b" gets the number.
    QTest::newRow("JSON keys of one name")
        << "keys.json" << json << QByteArray("[{\"a.b\": 1, \"a-b\": 2}]") << QByteArray("a-b,a-b.1\n2,1\n")
        << "1 key(s) give the name of another key of the same object and are read into numbered columns, the first "
           "'a.b' as 'a-b.1'.";
}

void TestTextReaderRuns::copied()
{
    QFETCH(QString, file);
    QFETCH(int, fileType);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, output);
    QFETCH(QString, message);
    m_runner.writeFile(file, bytes);
    // Without this, the output of the row before could pass for this one's, above all where no
    // output is expected.
    QFile::remove(m_runner.path(QStringLiteral("out.csv")));
    const QString document = writeDocument(m_runner.path(file), fileType);
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY(result.finished);
    // The exit code is checked only for rows that expect output.
    if (!output.isEmpty())
        QCOMPARE(result.exitCode, 0);
    const QString printed = result.standardOutput + result.standardError;
    // A row without a message demands silence: neither word may appear on either stream.
    if (message.isEmpty())
        QVERIFY2(!printed.contains(QLatin1String("Warning")) && !printed.contains(QLatin1String("Error")),
                 qPrintable(printed));
    else
        QVERIFY2(printed.contains(message), qPrintable(printed));
    // For a refused input both sides are empty.
    QCOMPARE(m_runner.readFile(QStringLiteral("out.csv")), output);
}

// Widths as large as a document can hold read every line whole: their sum
// is more than an int holds.
void TestTextReaderRuns::hugeManualWidths()
{
    m_runner.writeFile(QStringLiteral("huge.txt"), "Name  Age\nEve   31\n");
    QFile::remove(m_runner.path(QStringLiteral("out.csv")));
    // The three widths add up to 6442450941. The first column takes each line whole, so the other
    // two are empty and are headed by their numbers, 2 and 3.
    const QString document = writeDocument(m_runner.path(QStringLiteral("huge.txt")), int(FileFormat::FixedWidth),
                                           {2147483647, 2147483647, 2147483647});
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    QVERIFY2(result.standardError.isEmpty(), qPrintable(result.report()));
    QCOMPARE(m_runner.readFile(QStringLiteral("out.csv")), QByteArray("Name  Age,2,3\nEve   31,,\n"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTextReaderRuns)
#include "tst_textreaderruns.moc"
