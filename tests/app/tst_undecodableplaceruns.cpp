// Real "-cli" runs that read text files holding bytes their encoding cannot
// read: every reader places the first of them in the row and column where
// it stands (not at a U+FFFD the file holds itself), counts what UTF-16 and
// UTF-32 cannot read (a lone surrogate, a last character the file cuts
// short) as UTF-8 counts its bytes of no character, and reads each as
// U+FFFD in its cell. Python's strict codecs refuse every file.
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

#include <QtCore/QTextCodec>

namespace {

// One file to read and what the run has to say of it. A case is known by its index in the list: it
// is written as in0.txt, read into out0.csv, and looked up again by the same number when its row
// is checked.
struct ReadCase
{
    const char *name;
    int fileType;
    const char *encoding; // the input's option
    QByteArray bytes;
    const char *python;   // the codec Python's strict decoding refuses the file in
    QString warning;      // the input's, after "  Warning: "
    QString cells;        // what the input read, rows of cells, "|" between cells and "\n" after rows; or a cell of it
    bool ignoreEmptyRows = false;
};

// Encodes text as UTF-16 with its byte order mark. IgnoreHeader keeps the codec from writing a
// mark of its own, so the one put in front stands once and always agrees with the byte order
// chosen. Surrogates pass through as plain code units, which is what lets a case hold a lone one.
QByteArray utf16(const QString &text, bool little = true)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = QTextCodec::codecForName(little ? "UTF-16LE" : "UTF-16BE")
                                 ->fromUnicode(text.constData(), text.size(), &state);
    return (little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + bytes;
}

const QString replacement(QChar(QChar::ReplacementCharacter));

// The warning expected for tabular and text files. Each arg() call fills the lowest numbers still
// open, so the calls must stay in the order count, encoding with U+FFFD, row, column. Rows and
// columns count from 1.
QString notValid(int count, const char *encoding, int row, int column)
{
    return QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '%3', the first in input row %4, column "
                          "%5. Set 'Encoding' option to the file's encoding.")
        .arg(count)
        .arg(QLatin1String(encoding), replacement)
        .arg(row)
        .arg(column);
}

// Returns the same cases in the same order on each call. The test relies on this, since the list
// is built once for the run and again for the names of the data rows.
QList<ReadCase> readCases()
{
    const int csv = int(FileFormat::DelimitedText);
    const int plain = int(FileFormat::PlainText);
    const int fixed = int(FileFormat::FixedWidth);
    // Short name for U+FFFD in the table below. It stands there both for a character the file
    // really holds and for bytes that could not be read; only the second kind is counted.
    const QString r = replacement;
    // The file's own U+FFFD first, then a byte that is no UTF-8.
    const QByteArray own = "\xEF\xBF\xBD,a\nc,\xFF\n";
    // UTF-16 ending in one odd byte; holding a lone high surrogate.
    const QByteArray odd = utf16(QStringLiteral("a,b\r\nc,d")) + 'X';
    // The high surrogate is followed by a carriage return, not by a low surrogate, so it pairs
    // with nothing. The line break after it must still end the row.
    const QByteArray lone = utf16(QStringLiteral("a,b\r\nc,") + QChar(0xD800) + QStringLiteral("\r\n"));
    // A low surrogate with no high one before it, this time in big-endian order. The x behind it
    // shows that reading goes on in the same cell.
    const QByteArray loneBigEndian = utf16(QStringLiteral("a,b\nc,") + QChar(0xDC00) + QStringLiteral("x\n"), false);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString utf32Text = QStringLiteral("a,b\nc,d");
    // The length 4 is needed because the UTF-32 mark holds zero bytes, at which a plain C string
    // would end. The two letters at the end are half of a four-byte unit, so they count as one
    // sequence and give one U+FFFD. An unfinished UTF-8 sequence of two bytes, in contrast, counts
    // as two.
    const QByteArray oddUtf32 = QByteArray("\xFF\xFE\0\0", 4)
                                + QTextCodec::codecForName("UTF-32LE")->fromUnicode(utf32Text.constData(),
                                                                                     utf32Text.size(), &state)
                                + "XY";
    // The place depends on the reader as well as on the bytes. The same file "own" gives column 1
    // as plain text, where a line is one cell, and column 2 as CSV. With empty lines left out, the
    // third line of "a, empty, b" is row 2 instead of 3. The warning names the detected UTF-16LE
    // for "Automatic", but the option's own "UTF-16" where that was chosen. JSON counts characters
    // in the line: nine stand before the surrogate, so it is in column 10.
    return {
        {"plain text, UTF-8, its own U+FFFD first", plain, "Automatic", own, "utf-8", notValid(1, "UTF-8", 2, 1),
         r + ",a\nc," + r + "\n"},
        {"fixed width, UTF-8, its own U+FFFD first", fixed, "Automatic", "\xEF\xBF\xBD  a\nc  \xFF\n", "utf-8",
         notValid(1, "UTF-8", 2, 2), r + "  |a\nc  |" + r + "\n"},
        {"CSV, UTF-8, its own U+FFFD first", csv, "Automatic", own, "utf-8", notValid(1, "UTF-8", 2, 2),
         r + "|a\nc|" + r + "\n"},
        {"plain text, UTF-8, after an empty line", plain, "Automatic", "a\n\nb\xFF\n", "utf-8",
         notValid(1, "UTF-8", 3, 1), "a\n\nb" + r + "\n"},
        {"fixed width, UTF-8, empty lines left out", fixed, "Automatic", "a\n\nb\xFF\n", "utf-8",
         notValid(1, "UTF-8", 2, 1), "a\nb" + r + "\n", true},
        {"CSV, UTF-8 ending in an unfinished sequence", csv, "Automatic", "a,b\nc,d\xE2\x82", "utf-8",
         notValid(2, "UTF-8", 2, 2), "a|b\nc|d" + r + r + "\n"},
        {"plain text, UTF-8 ending in an unfinished sequence", plain, "Automatic", "ab\ncd\xC3", "utf-8",
         notValid(1, "UTF-8", 2, 1), "ab\ncd" + r + "\n"},
        {"CSV, UTF-16 ending in an odd byte", csv, "Automatic", odd, "utf-16", notValid(1, "UTF-16LE", 2, 2),
         "a|b\nc|d" + r + "\n"},
        {"plain text, UTF-16 ending in an odd byte", plain, "Automatic", odd, "utf-16",
         notValid(1, "UTF-16LE", 2, 1), "a,b\nc,d" + r + "\n"},
        {"fixed width, UTF-16 ending in an odd byte", fixed, "Automatic", odd, "utf-16",
         notValid(1, "UTF-16LE", 2, 1), "a,b\nc,d" + r + "\n"},
        {"CSV, UTF-16 holding a lone surrogate", csv, "Automatic", lone, "utf-16", notValid(1, "UTF-16LE", 2, 2),
         "a|b\nc|" + r + "\n"},
        {"plain text, UTF-16 holding a lone surrogate", plain, "Automatic", lone, "utf-16",
         notValid(1, "UTF-16LE", 2, 1), "a,b\nc," + r + "\n"},
        {"fixed width, UTF-16 holding a lone surrogate", fixed, "Automatic", lone, "utf-16",
         notValid(1, "UTF-16LE", 2, 1), "a,b\nc," + r + "\n"},
        {"CSV, UTF-16BE chosen, a lone low surrogate", csv, "UTF-16", loneBigEndian, "utf-16",
         notValid(1, "UTF-16", 2, 2), "a|b\nc|" + r + "x\n"},
        {"CSV, UTF-32 ending in two odd bytes", csv, "Automatic", oddUtf32, "utf-32",
         notValid(1, "UTF-32LE", 2, 2), "a|b\nc|d" + r + "\n"},
        {"JSON, UTF-16 holding a lone surrogate", int(FileFormat::Json), "Automatic",
         utf16(QStringLiteral("[{\"a\": \"x") + QChar(0xDBFF) + QStringLiteral("\"}]")), "utf-16",
         QStringLiteral("1 byte sequence(s) are not valid UTF-16LE and read as '%1', the first in line 1, column 10. "
                        "JSON text is read as UTF-8.")
             .arg(r),
         "x" + r},
    };
}

// What the input read: the rows of the tab-separated file the output
// wrote from it.
QString cellsOf(const QByteArray &written)
{
    // No case holds a tab or a "|" in its text, so each bar in the result is a border between
    // cells. Commas stay as they are, which shows that plain text kept its whole line in one cell.
    return QString::fromUtf8(written).replace(QLatin1Char('\t'), QLatin1Char('|'));
}

// The warnings of an item, as the run lists them after its line.
QStringList itemWarnings(const ProgramResult &result, const QString &itemLine)
{
    // Collects the warnings from the indented lines directly below the item's line. Other indented
    // lines are passed over, and the first line without the indent ends the search, so warnings of
    // the next item are not taken. If the item's line is not found, the loop does not start and
    // the list is empty.
    QStringList warnings;
    const QStringList lines = result.outputLines();
    const int at = int(std::find_if(lines.cbegin(), lines.cend(),
                                    [&](const QString &line) { return line.contains(itemLine); })
                       - lines.cbegin());
    for (int i = at + 1; i < lines.size() && lines.at(i).startsWith(QLatin1String("  ")); ++i) {
        // The prefix with its two spaces and the space after the colon is 11 characters long, so
        // mid(11) leaves just the message.
        if (lines.at(i).startsWith(QLatin1String("  Warning: ")))
            warnings.append(lines.at(i).mid(11));
    }
    return warnings;
}

} // namespace

// One run of the program reads all the files. initTestCase() makes the files and the document and
// keeps the result; each data row then checks its own input's warnings and output file in that
// result.
class TestUndecodablePlaceRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void placedWhereTheyAre_data();
    void placedWhereTheyAre();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
    QList<ReadCase> m_cases;
    ProgramResult m_result;
};

// Builds a document with one input joined to one output for each case, has Python confirm the
// files, then runs the document once. If a step here fails, Qt Test does not go on to the data
// rows.
void TestUndecodablePlaceRuns::initTestCase()
{
    m_cases = readCases();
    GraphScene scene;
    QStringList pythonCheck;
    for (int i = 0; i < m_cases.size(); ++i) {
        const ReadCase &c = m_cases.at(i);
        const QString name = QStringLiteral("in%1.txt").arg(i);
        m_runner.writeFile(name, c.bytes);
        // Codec and path go in as a pair, which the script takes apart again by every second
        // argument.
        pythonCheck << QLatin1String(c.python) << m_runner.path(name);
        auto *in = new InputNode(c.fileType, m_runner.path(name), QString(), QStringLiteral("in%1").arg(i));
        in->setHasHeader(c.fileType == int(FileFormat::Json)); // JSON names its columns itself
        in->setEncoding(QLatin1String(c.encoding));
        // Spaces must come through unchanged: the fixed width case expects "c" with its two spaces
        // in the first cell.
        in->setTrimWhitespace(false);
        in->setSimplifyWhitespace(false);
        in->setIgnoreEmptyRows(c.ignoreEmptyRows);
        in->setIgnoreEmptyColumns(false);
        in->setDelimiterType(int(DelimiterType::Comma));
        scene.addItem(in);
        in->setCentre({0, 100.0 * i});
        auto *out = new OutputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("out%1.csv").arg(i)),
                                   QString(), QStringLiteral("out%1").arg(i));
        // Without header, quotes or byte order mark, and with "\n" on each platform, the file
        // written holds only the cells and their borders, so it can be compared whole.
        out->setWriteHeader(false, false);
        out->setDelimiterType(int(DelimiterType::Tab));
        out->setQuote(int(OutputQuoting::Never));
        out->setLineEndings(int(LineEnding::Unix));
        out->setBom(false);
        scene.addItem(out);
        out->setCentre({240, 100.0 * i});
        scene.addItem(new Connection(in, out));
    }
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("read.transform")),
                                   true, &error),
             qPrintable(error));
    // Each file is refused by Python's strict codec: its bytes are no text in it.
    QByteArray refused;
    // The script stays silent about a file that fails to decode and prints "decoded" for one that
    // succeeds. The output is therefore searched for that word, and a case whose bytes turned out
    // to be valid would stop the test here.
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys\n"
                                                   "args = sys.argv[1:]\n"
                                                   "for codec, path in zip(args[::2], args[1::2]):\n"
                                                   "    try:\n"
                                                   "        open(path, 'rb').read().decode(codec)\n"
                                                   "        print('decoded', path)\n"
                                                   "    except UnicodeDecodeError:\n"
                                                   "        pass\n"),
                                    pythonCheck, &refused),
             refused.constData());
    QVERIFY2(!refused.contains("decoded"), refused.constData());
    m_result = m_runner.run({m_runner.path(QStringLiteral("read.transform")), QStringLiteral("-cli"),
                             QStringLiteral("-verbose")});
    // Exit code 0 is part of what is tested: bytes that cannot be read give warnings and do not
    // make the run fail.
    QVERIFY2(m_result.finished && m_result.exitCode == 0, qPrintable(m_result.report()));
}

void TestUndecodablePlaceRuns::placedWhereTheyAre_data()
{
    QTest::addColumn<int>("index");
    // Only the index travels through the data table; the case itself is taken from m_cases.
    const QList<ReadCase> cases = readCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void TestUndecodablePlaceRuns::placedWhereTheyAre()
{
    QFETCH(int, index);
    const ReadCase &c = m_cases.at(index);
    const QString input = m_runner.path(QStringLiteral("in%1.txt").arg(index));
    // The input must end as OK in spite of its warning. The full path up to the comma keeps
    // in1.txt from being taken for in11.txt.
    const QString itemLine = QStringLiteral("Input file: %1, OK").arg(input);
    QVERIFY2(m_result.standardOutput.contains(itemLine), qPrintable(m_result.report()));
    // Comparing the whole list also fails on a second warning or a missing one.
    QCOMPARE(itemWarnings(m_result, itemLine), QStringList{c.warning});
    const QString cells = cellsOf(m_runner.readFile(QStringLiteral("out%1.csv").arg(index)));
    // For JSON the case names a single cell. The text is split at both borders and the cell must
    // match one piece entirely, so being part of a longer cell is not enough.
    if (c.fileType == int(FileFormat::Json))
        QVERIFY2(cells.split(QRegularExpression(QStringLiteral("[|\n]"))).contains(c.cells), qPrintable(cells));
    else
        QCOMPARE(cells, c.cells);
}

DARTFOLD_TEST_APPLESS_MAIN(TestUndecodablePlaceRuns)
#include "tst_undecodableplaceruns.moc"
