// Real "-cli" runs on vCard lines that readers used to lose or misread, and
// on columns that a vCard output used to write as lines no reader takes
// back: each vCard read is copied to a CSV file that must hold what the
// file meant, each vCard written is read by vobject and by the program
// again, and whatever changed is told.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "programrun.h"

// Runs the real program on small vCard and CSV files and compares what comes out with fixed bytes,
// warnings and values. Both tests go through copy(), which builds a graph of one input and one
// output, saves it as a document and runs that document on the command line. read() goes one way,
// from vCard to CSV. written() goes from CSV to vCard, has vobject read the result, then feeds the
// same vCard to copy() again. The runner is shared by all rows, so file names are used again and
// each row overwrites the files of the one before.
class TestVCardLineRuns : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: read_data() fills the table, then read() runs once for each
    // row. QFETCH in the test must name a column and its type just as addColumn declared them.
    void read_data();
    void read();
    void written_data();
    void written();

private:
    // Runs a document that copies the input, read with the encoding, to the
    // output as the file type; names and values as the input holds them.
    ProgramResult copy(const QString &input, int inputType, const QString &encoding, const QString &output,
                       int outputType);

    // Declared ahead of the runner, so it is constructed first and destroyed last.
    TestApplication m_application;
    ProgramRunner m_runner;
};

ProgramResult TestVCardLineRuns::copy(const QString &input, int inputType, const QString &encoding,
                                      const QString &output, int outputType)
{
    // Rows share output names, so an output left by an earlier row must go first; otherwise a run
    // that wrote nothing could be compared with the old file.
    QFile::remove(m_runner.path(output));
    GraphScene scene;
    auto *in = new InputNode(inputType, m_runner.path(input), QString(), QStringLiteral("in"));
    in->setHasHeader(true);
    // Blanks have to reach the writer untouched: the columns ' EMAIL' and 'TEL ' in written_data()
    // expect warnings about just those blanks.
    in->setTrimWhitespace(false);
    in->setSimplifyWhitespace(false);
    in->setEncoding(encoding);
    if (inputType == int(FileFormat::DelimitedText))
        in->setDelimiterType(int(DelimiterType::Comma));
    scene.addItem(in);
    auto *out = new OutputNode(outputType, m_runner.path(output), QString(), QStringLiteral("out"));
    // Encoding, byte order mark and line ends are all pinned because the callers compare the CSV
    // output byte for byte.
    out->setEncoding(QStringLiteral("UTF-8"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("copy.transform")), true,
                               &error))
        qWarning() << error;
    // The document is given by its bare name while the nodes inside hold paths from the runner.
    // "-verbose" makes the run report warnings of items that did not fail, which the callers
    // search for.
    return m_runner.run({QStringLiteral("copy.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")});
}

namespace {

QByteArray utf16(const QString &text)
{
    // Qt's UTF-16 codec puts a byte order mark in front of the text, so the row that reads with
    // "Automatic" gets a file that begins with one.
    return QTextCodec::codecForName("UTF-16")->fromUnicode(text);
}

} // namespace

void TestVCardLineRuns::read_data()
{
    QTest::addColumn<QByteArray>("vCard");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("warning"); // empty: none at all

    // 山田太郎 in ISO-2022-JP: ESC $ B ";3" "ED" "B@" "O:" ESC ( B.
    const QByteArray jis("\x1b$B;3EDB@O:\x1b(B");
    // Expected in UTF-8 whatever the input's encoding, since copy() writes its output so.
    const QByteArray yamada = QStringLiteral("\u5c71\u7530\u592a\u90ce").toUtf8();
    const auto card = [](const QByteArray &lines) -> QByteArray {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
    };
    // left(4) is ESC $ B and ';', the first half of the pair ";3", so the fold's line break and
    // blank must be taken out before the bytes are decoded.
    QTest::newRow("ISO-2022-JP folded between the bytes of a character")
        << card("FN:" + jis.left(4) + "\r\n " + jis.mid(4) + "\r\n") << "ISO-2022-JP" << "FN\n" + yamada + "\n"
        << QString();
    // left(5) ends after the whole pair ";3", but the two-byte mode is still on: the next line
    // goes on in it with no escape sequence of its own.
    QTest::newRow("ISO-2022-JP folded at a character without a shift back")
        << card("FN:" + jis.left(5) + "\r\n " + jis.mid(5) + "\r\n") << "ISO-2022-JP" << "FN\n" + yamada + "\n"
        << QString();
    QTest::newRow("ISO-2022-JP folded in the shift")
        << card("FN:" + jis.left(1) + "\r\n\t" + jis.mid(1, 11) + "\r\n " + jis.mid(12) + "\r\nTEL:1\r\nTEL:2\r\n")
        << "ISO-2022-JP" << "FN,TEL,TEL.1\n" + yamada + ",1,2\n"
        << "1 property line(s) repeat a property of the same card and are read into numbered columns, the first "
           "'TEL' in line 7 as 'TEL.1'.";
    QTest::newRow("HZ folded between the bytes of a character")
        << card("FN:~{I=\r\n LoL+@I~}\r\n") << "HZ-GB-2312" << "FN\n" + yamada + "\n"
        << QString();
    QTest::newRow("a double quote never closed before the colon")
        << card("FN:Ann\r\nNOTE;X-P=\"unclosed:value text\r\nEMAIL;TYPE=\"home:a@example.org\r\n"
                "TITLE;X-Q=5\"4:Boss\r\nX-A\"B:2\r\n")
        << "UTF-8"
        << QByteArray("FN,\"NOTE;X-P=\"\"unclosed\",\"EMAIL;TYPE=\"\"home\",\"TITLE;X-Q=5\"\"4\",\"X-A\"\"B\"\n"
                      "Ann,value text,a@example.org,Boss,2\n")
        << "2 property line(s) open a double quote in a parameter value that is never closed; the name is read up to "
           "the first ':', the first in line 4 as 'NOTE;X-P=\"unclosed'.";
    // The inner card becomes the value of AGENT, its lines joined by '\n' with none at the end.
    // Byte FC is decoded as ISO-8859-1 though the file is read as UTF-8, and the CHARSET parameter
    // is gone from the result.
    QTest::newRow("version 2.1 agent with a value in its own charset")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "N;CHARSET=ISO-8859-1:M\xfcller\r\nEND:VCARD\r\nEND:VCARD\r\n")
        << "UTF-8" << QByteArray("N,AGENT\nBoss,\"BEGIN:VCARD\nVERSION:2.1\nN:M\xc3\xbcller\nEND:VCARD\"\n")
        << QString();
    // C3 opens a two-byte UTF-8 sequence, but after unfolding an 'x' follows, which cannot
    // complete it. One replacement character stands for it and the 'x' is kept. "NOTE:abc" takes
    // eight columns, hence column 9.
    QTest::newRow("invalid bytes that end at a fold")
        << card("FN:a\r\nNOTE:abc\xc3\r\n xyz\r\n") << "UTF-8" << QByteArray("FN,NOTE\na,abc\xef\xbf\xbdxyz\n")
        << QString::fromUtf8("1 byte sequence(s) are not valid UTF-8 and read as '\ufffd', the first in line 4, "
                             "column 9. Set 'Encoding' option to the file's encoding.");
    // The expected literal is split before "e" because the compiler would otherwise read \x9fe as
    // one hex escape.
    QTest::newRow("an unknown charset in UTF-16")
        << utf16(QStringLiteral("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;CHARSET=X-NONE:Gr\u00fc\u00dfe\r\nEND:VCARD\r\n"))
        << "Automatic" << QByteArray("NOTE\nGr\xc3\xbc\xc3\x9f" "e\n")
        << "The charset 'X-NONE' of a value is unknown; such values are read as the rest of the text.";
}

// A vCard copied to CSV: every line read as the file meant it.
void TestVCardLineRuns::read()
{
    QFETCH(QByteArray, vCard);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, csv);
    QFETCH(QString, warning);
    m_runner.writeFile(QStringLiteral("in.vcf"), vCard);
    // The last argument, 0, is the file type of the CSV output.
    const ProgramResult result =
        copy(QStringLiteral("in.vcf"), int(FileFormat::VCard), encoding, QStringLiteral("out.csv"), 0);
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QLatin1String("Warning")), qPrintable(result.report()));
    else
        QVERIFY2(result.warnsOf(warning), qPrintable(result.report()));
    QCOMPARE(m_runner.readFile(QStringLiteral("out.csv")), csv);
}

void TestVCardLineRuns::written_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("names");  // as vobject reads them, a name's lines together
    QTest::addColumn<QStringList>("values"); // of the one card
    // The CSV made from the program's own vCard, so its header shows the names as they were
    // written.
    QTest::addColumn<QByteArray>("readBack");

    QTest::newRow("names that are no property names")
        << QByteArray("FN, EMAIL,TEL ,version,Begin,END,item1.end,a:b,\"X;A=\"\"a:b\"\"\",;,\"\"\"\",.EMAIL,"
                      "a.b.EMAIL,\"a\nb\",First Name\n"
                      "Ann,a@x.org,+1 100,4.0,VCARD,vcard,e,1,2,3,4,5,6,7,8\n")
        << QStringList{"Column name ' EMAIL' is written as 'EMAIL': a line that begins with a blank goes on with the "
                       "line before it.",
                       "Column name 'TEL ' is written as 'TEL': no property name ends in a blank.",
                       "Column 'version' is not written: every card has its own version line, 'VERSION:3.0'.",
                       "Column name 'Begin' is written as 'X-Begin': a property named BEGIN or END would begin or end "
                       "a card.",
                       "Column name 'END' is written as 'X-END': a property named BEGIN or END would begin or end a "
                       "card.",
                       "Column name 'item1.end' is written as 'item1.X-end': a property named BEGIN or END would "
                       "begin or end a card.",
                       "Column name 'a:b' is written as 'a-b': a vCard property name is letters, digits and '-', "
                       "with a group and parameters.",
                       "Column name ';' is written as '-': a vCard property name is letters, digits and '-', with a "
                       "group and parameters.",
                       "Column name '\"' is written as '-': a vCard property name is letters, digits and '-', with a "
                       "group and parameters.",
                       "Column name '.EMAIL' is written as '-.EMAIL': a vCard property name is letters, digits and "
                       "'-', with a group and parameters.",
                       "Column name 'a.b.EMAIL' is written as 'a-b.EMAIL': a vCard property name is letters, digits "
                       "and '-', with a group and parameters.",
                       "Column name 'a\nb' is written as 'a-b': a vCard property name is letters, digits and '-', "
                       "with a group and parameters.",
                       "Column name 'First Name' is written as 'First-Name': a vCard property name is letters, "
                       "digits and '-', with a group and parameters."}
        << QStringList{"FN", "EMAIL", "EMAIL", "EMAIL", "TEL", "X-BEGIN", "X-END", "X-END", "A-B", "A-B", "X", "-",
                       "-", "FIRST-NAME"}
        << QStringList{"Ann", "a@x.org", "5", "6", "+1 100", "VCARD", "vcard", "e", "1", "7", "2", "3", "4", "8"}
        << QByteArray("FN,EMAIL,TEL,X-Begin,X-END,item1.X-end,a-b,\"X;A=\"\"a:b\"\"\",-,-.1,-.EMAIL,a-b.EMAIL,"
                      "a-b.1,First-Name\nAnn,a@x.org,+1 100,VCARD,vcard,e,1,2,3,4,5,6,7,8\n");
    // In C:\new\table only the backslash before 'n' is doubled, the one before 't' is not. vobject
    // undoes the escape and sees the cells as typed, whereas the program reads the X- columns back
    // as they stand, with the doubled backslash. NOTE comes back unchanged and is not among the 2
    // values counted.
    QTest::newRow("backslashes typed into cells")
        << QByteArray("FN,X-PATH,X-COLOUR,NOTE\nAnn,C:\\new\\table,blue\\night,C:\\new\n")
        << QStringList{"2 value(s) of columns written as they are hold a backslash before 'n' or 'N', which readers "
                       "take for a line break: the backslash is written as '\\\\', vCard's escape of a backslash; the "
                       "first in row 1, column 'X-PATH'."}
        << QStringList{"FN", "X-PATH", "X-COLOUR", "NOTE"}
        << QStringList{"Ann", "C:\\new\\table", "blue\\night", "C:\\new"}
        << QByteArray("FN,X-PATH,X-COLOUR,NOTE\nAnn,C:\\\\new\\table,blue\\\\night,C:\\new\n");
}

// Columns written as a vCard: vobject and the program read every card whole,
// and every column back, or its change told.
void TestVCardLineRuns::written()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, readBack);
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    m_runner.writeFile(QStringLiteral("in.csv"), csv);
    const ProgramResult result = copy(QStringLiteral("in.csv"), int(FileFormat::DelimitedText), QStringLiteral("UTF-8"),
                                      QStringLiteral("out.vcf"), int(FileFormat::VCard));
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    // Searched in the whole output and not line by line, since the text about 'a\nb' holds a line
    // break itself.
    for (const QString &warning : warnings)
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(warning + QLatin1Char('\n') + result.report()));
    QByteArray error;
    const QList<QStringList> rows =
        PythonScripts::readBackRows(QStringLiteral("../../io/data/readback.py"), QStringLiteral("vcard"),
                                    QStringLiteral("UTF-8"), m_runner.path(QStringLiteral("out.vcf")), &error);
    // Names and values come as exactly two rows; this check must precede the at() calls, and it
    // shows the script's error text when they are missing.
    QVERIFY2(rows.size() == 2, error.constData());
    QCOMPARE(rows.at(0), names);
    QCOMPARE(rows.at(1), values);
    // Takes the vCard that the first run left, so it can only follow that run; it also replaces
    // copy.transform.
    const ProgramResult again =
        copy(QStringLiteral("out.vcf"), int(FileFormat::VCard), QStringLiteral("UTF-8"), QStringLiteral("back.csv"), 0);
    QVERIFY2(again.finished && again.exitCode == 0, qPrintable(again.report()));
    QCOMPARE(m_runner.readFile(QStringLiteral("back.csv")), readBack);
}

// The class has Q_OBJECT in a .cpp file, so the moc output must be included here, after the class
// is defined.
DARTFOLD_TEST_APPLESS_MAIN(TestVCardLineRuns)
#include "tst_vcardlineruns.moc"
