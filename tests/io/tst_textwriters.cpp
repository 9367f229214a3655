/*
 * Tests the delimited, plain text, Markdown and HTML writers by comparing what they write with
 * literal text, with output from a different path through the writer, or with what Python's csv
 * module reads back. The data slots hold settings as plain ints; the test slots fetch them, turn
 * them into the writers' enums, and mostly build a Dataset with makeDataset and write it through
 * an in-memory Output. Line chunking is a setting that outlives a single write, so each test that
 * changes it puts it back before comparing anything. Progress and stopping are tested with small
 * ProgressReporter subclasses that record, count or throw.
 */
#include "core/dataset.h"
#include "core/delimitedline.h"
#include "core/enums.h"
#include "io/progressreporter.h"
#include "io/textwriters.h"
#include "io/utf8chunks.h"
#include "testwaits.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

using Rows = QList<QStringList>;
// Needed so that a Dataset can be a test data column: addColumn and QFETCH carry values by their
// Qt meta type.
Q_DECLARE_METATYPE(Dataset)

namespace {

// Needed by readBackByPython alone, which is skipped when nothing exists at this path.
const char PythonPath[] = "/usr/bin/python3";

// Builds a dataset from literals. The column count is an explicit count of 0 or more, else the
// header's size, else the size of the first row.
Dataset makeDataset(const QStringList &header, const Rows &rows, int columns = -1)
{
    Dataset dataset;
    // value(0) gives an empty list when there are no rows, so no header and no rows means 0
    // columns rather than an out-of-range access. A header {"a", "b"} without rows still gives 2
    // columns, which the header-only cases rely on.
    dataset.setColumnCount(columns >= 0 ? columns : header.isEmpty() ? rows.value(0).size() : header.size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    // An empty header list leaves the dataset without names. That is the state in which the
    // writers make up their own: 1 and 2, or value1 and value2 in Markdown.
    if (!header.isEmpty())
        dataset.setHeader(header);
    return dataset;
}

// A stream on a byte buffer that starts as UTF-8, whatever the locale.
class Output
{
public:
    Output()
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_stream.setDevice(&m_buffer);
        m_stream.setCodec("UTF-8");
    }
    QTextStream &stream() { return m_stream; }
    // Reads the buffer without flushing the stream, so text still held inside the QTextStream
    // would be missing. The comparisons therefore also require that a writer has flushed by the
    // time it returns.
    QByteArray bytes() const { return m_buffer.data(); }
    QString text() const { return QString::fromUtf8(m_buffer.data()); }

private:
    // Declared before the stream so that it is destroyed after it: a QTextStream may still flush
    // into its device while it is being destroyed.
    QBuffer m_buffer;
    QTextStream m_stream;
};

// Keeps the row indexes it is given and checks the other arguments. The expected count of 2500
// ties it to progressEveryThousandRows.
class RecordingReporter : public ProgressReporter
{
public:
    void reportProgress(qint64 index, qint64 count, int step, double start, double end) override
    {
        // A failing QCOMPARE marks the running test as failed but returns only from this method.
        // The index is then not recorded, so the list compared later is short as well.
        QCOMPARE(step, 1000);
        QCOMPARE(start, 0.0);
        QCOMPARE(end, 1.0);
        QCOMPARE(count, qint64(2500));
        indexes.append(index);
    }
    QList<qint64> indexes;
};

// Six rows of four cells holding what a delimited file finds hard: delimiters, quotes, each kind
// of line break, outer spaces, text beyond ASCII and beyond 16 bits, and a row of empty cells.
// Tests that use it with a header need four names.
Rows awkwardRows()
{
    return {
        {"plain", "with,comma", "with;semicolon", "say \"hi\""},
        {"line\nfeed", "carriage\rreturn", "both\r\nends", ""},
        {" spaced ", "tab\there", "pipe|caret^", "unit\x1fsep"},
        {QString::fromUtf8("caf\xc3\xa9"), QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"),
         QString::fromUtf8("\xf0\x9f\x98\x80 emoji"), "\"\""},
        {"", "", "", ""},
        {"#hash", "'apostrophe'", "trailing\n", "\"quoted,\nall\""},
    };
}

} // namespace

// Qt Test calls each slot named with _data first, then runs the slot of the same name without that
// ending once for each row added. Slots without such a partner run once.
class TestTextWriters : public QObject
{
    Q_OBJECT

private slots:
    void delimited_data();
    void delimited();
    void delimitedWarningKeptWhenNothingChanged();
    void encoding_data();
    void encoding();
    void plainText_data();
    void plainText();
    void markdown_data();
    void markdown();
    void htmlPage();
    void htmlEscaping_data();
    void htmlEscaping();
    void commentSafety_data();
    void commentSafety();
    void progressEveryThousandRows();
    void delimitedOnThreads_data();
    void delimitedOnThreads();
    void packedAndUnpackedRowsWriteAlike_data();
    void packedAndUnpackedRowsWriteAlike();
    void stopWhileWritingOnThreads();
    void cellsFromBytesAndSharedStrings_data();
    void cellsFromBytesAndSharedStrings();
    void readBackByPython_data();
    void readBackByPython();
};

// Each row gives one dataset and one set of options, with the exact file text and the exact
// warning text; an empty warning means that nothing may be reported.
void TestTextWriters::delimited_data()
{
    QTest::addColumn<Dataset>("dataset");
    // Passed through toDelimiter. As the expected texts show, 0 and 1 give a comma, 2 a semicolon,
    // 4 a tab, 7 a space, 8 the custom character and 9 the unit separator.
    QTest::addColumn<int>("delimiterType");
    QTest::addColumn<QChar>("custom");
    // Passed through toOutputQuoting: 0 quotes as needed, 1 always, 2 never. The warning can only
    // come with 2, because quoted cells keep their characters.
    QTest::addColumn<int>("quoting");
    // Passed through toLineEnding: 0 and 1 write CRLF, 2 LF, 3 CR and 4 the record separator,
    // 0x1E.
    QTest::addColumn<int>("lineEnding");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");

    // The first arg() call fills %1 with the number of changed values, the second fills %2 with
    // the replacement character, so the calls must stay in that order.
    const QString neverWarning = QStringLiteral(
        "Delimiter, Line Feed or Carriage Return characters were found within %1 unquoted data "
        "value(s). These have been replaced with '%2'. You may want to use a 'Replace' transform to "
        "replace these characters or output the file with 'Quoting' set to 'As needed'.");
    const Dataset ab = makeDataset({"h1", "h2"}, {{"a,b", "c"}});
    const QChar star('*');

    QTest::newRow("never replaces the delimiter and warns")
        << ab << 1 << star << 2 << 2 << true << "h1,h2\na b,c\n" << neverWarning.arg(1).arg(' ');
    // With a space as delimiter the usual replacement, a space, would itself split the cell, so an
    // underscore is used. The count is 3: the name "x y" and the cells "a b" and "c\nd"; "z" needs
    // no change.
    QTest::newRow("never with space delimiter uses underscore")
        << makeDataset({"x y", "z"}, {{"a b", "c\nd"}}) << 7 << star << 2 << 2 << true
        << "x_y z\na_b c_d\n" << neverWarning.arg(3).arg('_');
    QTest::newRow("as needed quotes and doubles quotes, no warning")
        << makeDataset({"q"}, {{"say \"hi\""}, {"a,b"}}) << 1 << star << 0 << 2 << true
        << "q\n\"say \"\"hi\"\"\"\n\"a,b\"\n" << QString();
    QTest::newRow("always quotes everything") << ab << 2 << star << 1 << 2 << false
                                              << "\"a,b\";\"c\"\n" << QString();
    // Header output is on but the dataset has no names, so the column numbers 1 and 2 form the
    // first line.
    QTest::newRow("no header writes column numbers")
        << makeDataset({}, {{"a", "b"}}) << 4 << star << 0 << 2 << true << "1\t2\na\tb\n"
        << QString();
    QTest::newRow("header only for an empty dataset")
        << makeDataset({"a", "b"}, {}) << 1 << star << 0 << 1 << true << "a,b\r\n" << QString();
    QTest::newRow("automatic line ending is CRLF") << ab << 0 << star << 0 << 0 << true
                                                   << "h1,h2\r\n\"a,b\",c\r\n" << QString();
    QTest::newRow("old Mac line ending") << ab << 1 << star << 0 << 3 << false << "\"a,b\",c\r"
                                         << QString();
    QTest::newRow("record separator ends every line")
        << ab << 1 << star << 0 << 4 << true << "h1,h2\x1e\"a,b\",c\x1e" << QString();
    // The custom character acts as a true delimiter: "b*" contains it and is quoted, while "a" is
    // not.
    QTest::newRow("custom and unit separator delimiters")
        << makeDataset({}, {{"a", "b*"}}) << 8 << star << 0 << 2 << false << "a*\"b*\"\n"
        << QString();
    // The literal is split after \x1f because b is a hexadecimal digit: written together, \x1fb
    // would be read as one escape.
    QTest::newRow("unit separator") << makeDataset({}, {{"a", "b"}}) << 9 << star << 0 << 2
                                    << false << "a\x1f" "b\n" << QString();
    // In a one-column file an unquoted empty value would be a blank line, which readers may drop.
    // It is written as two quotes even though quoting is only as needed.
    QTest::newRow("lone empty value stays a row")
        << makeDataset({"v"}, {{""}, {"x"}}) << 1 << star << 0 << 2 << true << "v\n\"\"\nx\n"
        << QString();
    // The only changed value is the name "a,b", so a count of 1 shows that the header line is
    // included in the total.
    QTest::newRow("header names count like values")
        << makeDataset({"a,b"}, {{"c"}}) << 1 << star << 2 << 2 << true << "a b\nc\n"
        << neverWarning.arg(1).arg(' ');
}

void TestTextWriters::delimited()
{
    QFETCH(Dataset, dataset);
    QFETCH(int, delimiterType);
    QFETCH(QChar, custom);
    QFETCH(int, quoting);
    QFETCH(int, lineEnding);
    QFETCH(bool, header);
    QFETCH(QString, expected);
    QFETCH(QString, warning);

    // The string starts out null and is compared even when no warning is expected, so a writer
    // that reports needlessly fails here.
    Output output;
    QString written;
    writeDelimited(output.stream(), dataset, false, QStringLiteral("UTF-8"),
                   toDelimiter(delimiterType), custom, toOutputQuoting(quoting),
                   toLineEnding(lineEnding), header, &written, nullptr);
    QCOMPARE(output.text(), expected);
    QCOMPARE(written, warning);

    Output again; // no warning text given: nothing to report into, no crash
    writeDelimited(again.stream(), dataset, false, QStringLiteral("UTF-8"),
                   toDelimiter(delimiterType), custom, toOutputQuoting(quoting),
                   toLineEnding(lineEnding), header, nullptr, nullptr);
    QCOMPARE(again.text(), expected);
}

// When no value had to be changed, the writer must leave the caller's string alone instead of
// clearing it, so a warning from an earlier step survives.
void TestTextWriters::delimitedWarningKeptWhenNothingChanged()
{
    Output output;
    QString warning = QStringLiteral("earlier");
    writeDelimited(output.stream(), makeDataset({"a"}, {{"b"}}), false, QStringLiteral("UTF-8"),
                   DelimiterType::Comma, QChar(), OutputQuoting::Never, LineEnding::Unix, true,
                   &warning, nullptr);
    QCOMPARE(warning, QStringLiteral("earlier"));
}

void TestTextWriters::encoding_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("expected");

    // The one cell used by encoding(), U+00E9, as UTF-8 followed by CRLF. The same bytes are
    // expected wherever the output ends up as UTF-8 without a mark.
    const QByteArray eacute = "\xc3\xa9\r\n";
    QTest::newRow("UTF-8 with mark") << "UTF-8" << true << QByteArray("\xef\xbb\xbf") + eacute;
    QTest::newRow("UTF-8 without mark") << "utf-8" << false << eacute;
    // The mark is asked for here but must not appear, as ISO-8859-1 has no byte order mark; U+00E9
    // is the single byte E9.
    QTest::newRow("Latin-1 never has a mark") << "ISO-8859-1" << true << QByteArray("\xe9\r\n");
    // The length of 8 is needed because the data contains zero bytes, at the first of which a
    // plain C string would end. The pairs are the mark FF FE, then E9 00, 0D 00 and 0A 00, low
    // byte first.
    QTest::newRow("UTF-16LE with mark")
        << "UTF-16LE" << true << QByteArray("\xff\xfe\xe9\x00\r\x00\n\x00", 8);
    // Output sets its stream to UTF-8 beforehand, so keeping the stream's codec shows as the UTF-8
    // bytes.
    QTest::newRow("unknown name keeps the stream's codec") << "no-such-codec" << false << eacute;
}

void TestTextWriters::encoding()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QByteArray, expected);
    const Dataset dataset = makeDataset({}, {{QString(QChar(0xe9))}});

    // Both writers must give the same bytes: with one column, no header and nothing to quote, a
    // delimited line and a plain text line are alike. bytes() is compared rather than text(),
    // which would decode everything as UTF-8.
    Output delimited;
    writeDelimited(delimited.stream(), dataset, bom, encoding, DelimiterType::Comma, QChar(),
                   OutputQuoting::AsNeeded, LineEnding::Windows, false, nullptr, nullptr);
    QCOMPARE(delimited.bytes(), expected);

    Output plain;
    writePlainText(plain.stream(), dataset, bom, encoding, LineEnding::Windows, false, nullptr);
    QCOMPARE(plain.bytes(), expected);
}

void TestTextWriters::plainText_data()
{
    QTest::addColumn<Dataset>("dataset");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("expected");

    QTest::newRow("values joined without separator")
        << makeDataset({"a", "b"}, {{"1", "2"}, {"x y", ""}}) << true << "ab\n12\nx y\n";
    QTest::newRow("one column is one value per line")
        << makeDataset({"v"}, {{"1"}, {"2"}}) << false << "1\n2\n";
    // The first line is the column numbers 1 and 2 run together, not the number twelve, since
    // plain text puts nothing between values.
    QTest::newRow("no header gives column numbers") << makeDataset({}, {{"p", "q"}}) << true
                                                    << "12\npq\n";
    QTest::newRow("empty dataset gives the header") << makeDataset({"a"}, {}) << true << "a\n";
}

void TestTextWriters::plainText()
{
    QFETCH(Dataset, dataset);
    QFETCH(bool, header);
    QFETCH(QString, expected);
    Output output;
    writePlainText(output.stream(), dataset, false, QStringLiteral("UTF-8"), LineEnding::Unix,
                   header, nullptr);
    QCOMPARE(output.text(), expected);
}

void TestTextWriters::markdown_data()
{
    QTest::addColumn<Dataset>("dataset");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("lineEnding");
    QTest::addColumn<QString>("expected");

    // A cell is padded to at least 3 characters and has a space on each side, so the separator has
    // 3 + 2 = 5 hyphens for each column.
    QTest::newRow("short columns are 3 wide, separator 5 hyphens")
        << makeDataset({"a", "bb"}, {{"1", "22"}}) << QString() << true << 2
        << "| a   | bb  |\n|-----|-----|\n| 1   | 22  |\n";
    // Each column takes its own longest text: "abcdef" in the first and "longer" in the second are
    // both 6 long, which gives 6 + 2 = 8 hyphens.
    QTest::newRow("width from the longest cell or name")
        << makeDataset({"name", "x"}, {{"a", "longer"}, {"abcdef", ""}}) << QString() << true << 2
        << "| name   | x      |\n|--------|--------|\n| a      | longer |\n| abcdef |        |\n";
    QTest::newRow("without header no header nor separator, names do not widen")
        << makeDataset({"a long name"}, {{"v"}}) << QString() << false << 2 << "| v   |\n";
    // Markdown's made-up names differ from the plain column numbers of the other writers, and they
    // widen the columns: "value1" is 6 long.
    QTest::newRow("no header names the columns value1, value2")
        << makeDataset({}, {{"a", "b"}}) << QString() << true << 2
        << "| value1 | value2 |\n|--------|--------|\n| a      | b      |\n";
    // Widths must be measured after escaping. CRLF counts as one break, so the second cell becomes
    // four 2-character pieces and three <br> of 4 characters: 8 + 12 = 20, hence 22 hyphens.
    QTest::newRow("pipes and line breaks escaped, widths of the escaped text")
        << makeDataset({"h"}, {{"a|b"}, {"l1\r\nl2\nl3\rl4"}}) << QString() << true << 2
        << "| h                    |\n|----------------------|\n| a\\|b                 |\n"
           "| l1<br>l2<br>l3<br>l4 |\n";
    // If only the pipe were escaped, the cell's own backslash would pair with the new one and
    // leave the pipe free to end the cell. Backslash and pipe each get a backslash, so the four
    // characters of the cell become six.
    QTest::newRow("backslash before a pipe doubled")
        << makeDataset({}, {{"a\\|b"}}) << QString() << false << 2 << "| a\\\\\\|b |\n";
    // The comment is both HTML-escaped and stripped of double hyphens. The empty line keeps the
    // table apart from the comment, and both use the chosen line end, here CRLF.
    QTest::newRow("comment escaped, safe, followed by an empty line")
        << makeDataset({"a"}, {}) << " a<b & c--d " << true << 1
        << "<!-- a&lt;b &amp; c- -d -->\r\n\r\n| a   |\r\n|-----|\r\n";
    QTest::newRow("record separator line ending")
        << makeDataset({}, {{"x"}}) << QString() << false << 4 << "| x   |\x1e";
}

void TestTextWriters::markdown()
{
    QFETCH(Dataset, dataset);
    QFETCH(QString, comment);
    QFETCH(bool, header);
    QFETCH(int, lineEnding);
    QFETCH(QString, expected);
    Output output;
    writeMarkdown(output.stream(), dataset, false, QStringLiteral("UTF-8"), comment,
                  toLineEnding(lineEnding), header, nullptr);
    QCOMPARE(output.text(), expected);
}

// Compares a whole page with an indent of 2, which fixes the order of the parts: the comment comes
// before the doctype, and each nesting level adds two spaces. With no names in the dataset, the
// header cells hold the column numbers.
void TestTextWriters::htmlPage()
{
    Output output;
    writeHtml(output.stream(), makeDataset({}, {{"1<2", "b"}}), false, QStringLiteral("UTF-8"), 2,
              QStringLiteral("out.html"), QStringLiteral("made"), LineEnding::Unix, true, true,
              nullptr);
    const QString expected = QStringLiteral(
        "<!--made-->\n"
        "<!DOCTYPE html>\n"
        "<html>\n"
        "  <head>\n"
        "    <meta charset=\"UTF-8\"/>\n"
        "    <title>out.html</title>\n"
        "    <style>table,td,th{border:1px solid black;text-align:left;vertical-align:top;"
        "border-spacing:0px;border-color:gray;font-family:Verdana,sans-serif;}"
        "th{background-color:#E0E0E0;}td,th{padding:5px;}</style>\n"
        "  </head>\n"
        "  <body>\n"
        "    <table>\n"
        "      <tbody>\n"
        "        <tr>\n"
        "          <th>1</th>\n"
        "          <th>2</th>\n"
        "        </tr>\n"
        "        <tr>\n"
        "          <td>1&lt;2</td>\n"
        "          <td>b</td>\n"
        "        </tr>\n"
        "      </tbody>\n"
        "    </table>\n"
        "  </body>\n"
        "</html>\n");
    QCOMPARE(output.text(), expected);
}

void TestTextWriters::htmlEscaping_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("cellLine");
    QTest::addColumn<QString>("headerLine");

    QTest::newRow("escaping on (default)")
        << true << "<td>&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot;</td>" << "<th>a&amp;b</th>";
    QTest::newRow("escaping off keeps markup") << false << "<td><b>bold</b> & \"q\"</td>"
                                               << "<th>a&b</th>";
}

// Switches the escape option while the title and the comment contain markup of their own, so its
// effect on cells and header names can be told from what is escaped regardless.
void TestTextWriters::htmlEscaping()
{
    QFETCH(bool, escape);
    QFETCH(QString, cellLine);
    QFETCH(QString, headerLine);
    Output output;
    // An indent of 1 makes the depth easy to count. A td or th lies five levels below html and
    // starts with 5 spaces, and the title, two levels down, starts with 2.
    writeHtml(output.stream(), makeDataset({"a&b"}, {{"<b>bold</b> & \"q\""}}), false,
              QStringLiteral("UTF-8"), 1, QStringLiteral("t<i>"), QStringLiteral("c<-->"),
              LineEnding::RecordSeparator, true, escape, nullptr);
    // Every line ends with the separator, so splitting leaves one empty item after the last line.
    const QStringList lines = output.text().split(QChar(0x1e));
    QCOMPARE(lines.last(), QString()); // the last line ends with the line end too
    // With the record separator chosen, a single line feed anywhere would mean that some part of
    // the page ignores the line ending option.
    QVERIFY(!output.text().contains(QLatin1Char('\n')));
    QVERIFY(lines.contains(QStringLiteral("     ") + cellLine));
    QVERIFY(lines.contains(QStringLiteral("     ") + headerLine));
    // The title and the comment are escaped whatever the option says.
    QCOMPARE(lines.first(), QStringLiteral("<!--c&lt;- -&gt;-->"));
    QVERIFY(lines.contains(QStringLiteral("  <title>t&lt;i&gt;</title>")));
}

void TestTextWriters::commentSafety_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");

    QTest::newRow("plain") << "File created" << "File created";
    QTest::newRow("double hyphen") << "a--b" << "a- -b";
    // A hyphen followed by another, or by the end of the text, gets a space after it. Four hyphens
    // therefore become four pairs of hyphen and space, the last one included.
    QTest::newRow("run of hyphens") << "----" << "- - - - ";
    // A space must follow a last hyphen, which would otherwise join the closing --> of the
    // comment.
    QTest::newRow("trailing hyphen") << "end-" << "end- ";
    QTest::newRow("comment end inside") << "x-->y" << "x- ->y";
    // "~" plays the part of the line end so that it can be seen in the result. CRLF gives one, not
    // two: three breaks make three of them.
    QTest::newRow("line breaks take the line end") << "a\r\nb\nc\rd" << "a~b~c~d";
}

void TestTextWriters::commentSafety()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    const QString result = safeCommentText(text, QStringLiteral("~"));
    QCOMPARE(result, safe);
    // These two checks hold for every row, whatever its expected text: a double hyphen inside or a
    // hyphen at the end could break the comment it is placed in.
    QVERIFY(!result.contains(QLatin1String("--")));
    QVERIFY(!result.endsWith(QLatin1Char('-')));
}

void TestTextWriters::progressEveryThousandRows()
{
    Dataset dataset = makeDataset({}, {{"x"}});
    // Grows the one-row dataset to 2500 rows without listing them; RecordingReporter insists on
    // this same count.
    dataset.setRowCount(2500);
    // Reports are due at row indexes that are multiples of 1000, and 3000 is past the end. All
    // four writers also write a header line here, which must not shift the indexes.
    const QList<qint64> expected{0, 1000, 2000};
    using Writer = std::function<void(QTextStream &, ProgressReporter *)>;
    const QList<Writer> writers{
        [&](QTextStream &s, ProgressReporter *p) {
            writeDelimited(s, dataset, false, QString(), DelimiterType::Comma, QChar(),
                           OutputQuoting::AsNeeded, LineEnding::Unix, true, nullptr, p);
        },
        [&](QTextStream &s, ProgressReporter *p) {
            writePlainText(s, dataset, false, QString(), LineEnding::Unix, true, p);
        },
        [&](QTextStream &s, ProgressReporter *p) {
            writeMarkdown(s, dataset, false, QString(), QString(), LineEnding::Unix, true, p);
        },
        [&](QTextStream &s, ProgressReporter *p) {
            writeHtml(s, dataset, false, QString(), 2, QString(), QString(), LineEnding::Unix,
                      true, true, p);
        },
    };
    // Each writer gets a fresh stream and reporter, so indexes from one cannot hide missing
    // reports in the next.
    for (const Writer &writer : writers) {
        Output output;
        RecordingReporter reporter;
        writer(output.stream(), &reporter);
        QCOMPARE(reporter.indexes, expected);
    }
}

// Large tables are written in runs of lines made on several threads: the
// bytes and the warning must be those of one thread.
void TestTextWriters::delimitedOnThreads_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("header");

    // The counts lie just below, on and just above 2000, with one single row and one larger table,
    // so that a row lost, repeated or put out of order where two runs meet would show in the
    // bytes.
    for (const int rows : {1, 1999, 2000, 2001, 9001}) {
        QTest::addRow("%d rows, as needed, mark, header", rows) << rows << 0 << true << true;
        QTest::addRow("%d rows, never", rows) << rows << 2 << false << false;
    }
}

void TestTextWriters::delimitedOnThreads()
{
    QFETCH(int, rows);
    QFETCH(int, quoting);
    QFETCH(bool, bom);
    QFETCH(bool, header);
    const Rows awkward = awkwardRows();
    Rows values;
    // Every seventh row, from index 6, is its number and three empty cells; the others cycle
    // through the six awkward rows. As 6 and 7 share no factor, the pattern repeats only after 42
    // rows, so neighbouring runs of lines differ.
    for (int i = 0; i < rows; ++i)
        values.append(i % 7 == 6 ? QStringList{QString::number(i), "", "", ""} : awkward.at(i % awkward.size()));
    const Dataset dataset = makeDataset({"a", "b,c", "d", "e"}, values);
    // Writes the same dataset with the same options on each call, so the chunking set between the
    // two calls is the only difference.
    const auto write = [&](QString *warning) {
        Output output;
        writeDelimited(output.stream(), dataset, bom, QStringLiteral("UTF-8"), DelimiterType::Comma, QChar(),
                       toOutputQuoting(quoting), LineEnding::Windows, header, warning, nullptr);
        return output.bytes();
    };
    QString oneWarning;
    const QByteArray one = write(&oneWarning);
    // The second argument is the number of threads. It applies to later writes too, so the
    // one-thread result has to be made before this call.
    setLineChunking(1, 3);
    QString threadsWarning;
    const QByteArray threads = write(&threadsWarning);
    // Put back before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the small chunks in force for the tests that follow.
    setLineChunking(65536, 0);
    QCOMPARE(threads, one);
    QCOMPARE(threadsWarning, oneWarning);
    // Guards against comparing two empty warnings. With quoting off, even the one-row case must
    // warn, since row 0 contains "with,comma".
    QCOMPARE(oneWarning.isEmpty(), quoting != 2);
}

void TestTextWriters::packedAndUnpackedRowsWriteAlike_data()
{
    QTest::addColumn<int>("delimiterType");
    QTest::addColumn<QChar>("custom");
    QTest::addColumn<int>("quoting");

    const QList<QPair<const char *, int>> delimiters{{"comma", 1}, {"tab", 4}, {"space", 7}, {"unit", 9}};
    const QList<QPair<const char *, int>> quotings{{"as needed", 0}, {"always", 1}, {"never", 2}};
    for (const auto &delimiter : delimiters) {
        for (const auto &quoting : quotings)
            QTest::addRow("%s, %s", delimiter.first, quoting.first) << delimiter.second << QChar('*') << quoting.second;
    }
    // U+00E9 takes two bytes in UTF-8, so code working on packed bytes cannot look for it as a
    // single byte. The cells contain that character too.
    QTest::newRow("custom beyond ASCII, as needed") << 8 << QChar(0xE9) << 0;
    QTest::newRow("custom beyond ASCII, never") << 8 << QChar(0xE9) << 2;
    // Delimiter and quote are the same character here. No exact text is expected: both storage
    // forms only have to agree.
    QTest::newRow("custom quote, as needed") << 8 << QChar('"') << 0;
}

// Packed rows are written from their UTF-8 bytes, lists of strings from the
// strings: the file and the warning are the same.
void TestTextWriters::packedAndUnpackedRowsWriteAlike()
{
    QFETCH(int, delimiterType);
    QFETCH(QChar, custom);
    QFETCH(int, quoting);
    Rows rows = awkwardRows();
    // Adds text that does not pass neatly through UTF-8: a lone high surrogate, which UTF-8 cannot
    // represent, and a literal ending in the incomplete byte E9, which Qt decodes to the
    // replacement character.
    rows.append({QStringLiteral("x") + QChar(0xD800), QString::fromUtf8("\xc3\xa9\xc3\xa9"), "e\xe9", "q\"q"});
    const Dataset packed = makeDataset({"a", "b,c", "d", "e"}, rows);
    // The copy must be made before row(0) is called on it, so that only the copy is unpacked. The
    // two checks that follow confirm this; without them the test could compare two packed datasets
    // and prove nothing.
    Dataset unpacked = packed;
    unpacked.row(0); // a row handed out for writing unpacks them all
    QVERIFY(packed.isPacked());
    QVERIFY(!unpacked.isPacked());
    const auto write = [&](const Dataset &dataset, QString *warning) {
        Output output;
        writeDelimited(output.stream(), dataset, false, QStringLiteral("UTF-8"), toDelimiter(delimiterType), custom,
                       toOutputQuoting(quoting), LineEnding::Unix, true, warning, nullptr);
        return output.bytes();
    };
    QString packedWarning;
    QString unpackedWarning;
    // Each call has its own warning string, so the order in which the two arguments are evaluated
    // does not matter.
    QCOMPARE(write(packed, &packedWarning), write(unpacked, &unpackedWarning));
    QCOMPARE(packedWarning, unpackedWarning);
    // With quoting off a warning is due whatever the delimiter, because line breaks such as the
    // one in "line\nfeed" are always replaced.
    QCOMPARE(packedWarning.isEmpty(), quoting != 2);
}

// Stop throws out of the progress report: the threads end first.
void TestTextWriters::stopWhileWritingOnThreads()
{
    // Throws on the third report, when writing is under way and rows remain. No report may follow,
    // so the count has to stay at 3.
    class StoppingReporter : public ProgressReporter
    {
    public:
        void reportProgress(qint64, qint64, int, double, double) override
        {
            if (++calls == 3)
                throw std::runtime_error("stopped");
        }
        int calls = 0;
    };
    Dataset dataset = makeDataset({}, {{"x", "y"}});
    dataset.setRowCount(50000);
    setLineChunking(1, 3);
    StoppingReporter reporter;
    Output output;
    bool thrown = false;
    // The exception has to reach this caller. The dataset is a local variable, so a thread still
    // running after the throw could read it once it has been destroyed.
    try {
        writeDelimited(output.stream(), dataset, false, QString(), DelimiterType::Comma, QChar(),
                       OutputQuoting::AsNeeded, LineEnding::Unix, false, nullptr, &reporter);
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    // Runs after the catch, so the setting is put back whether or not the writer threw.
    setLineChunking(65536, 0);
    QVERIFY(thrown);
    QCOMPARE(reporter.calls, 3);
}

void TestTextWriters::cellsFromBytesAndSharedStrings_data()
{
    QTest::addColumn<int>("delimiterType");
    QTest::addColumn<QChar>("custom");
    QTest::addColumn<int>("quoting");

    const QList<QPair<const char *, int>> delimiters{{"comma", 1}, {"semicolon", 2}, {"tab", 4},
                                                     {"pipe", 5}, {"space", 7}, {"unit", 9}};
    const QList<QPair<const char *, int>> quotings{{"as needed", 0}, {"always", 1}, {"never", 2}};
    for (const auto &delimiter : delimiters) {
        for (const auto &quoting : quotings)
            QTest::addRow("%s, %s", delimiter.first, quoting.first) << delimiter.second << QChar('*') << quoting.second;
    }
    // The custom hash matches the text "a#b", which the other delimiters leave as ordinary text.
    for (const auto &quoting : quotings)
        QTest::addRow("custom hash, %s", quoting.first) << 8 << QChar('#') << quoting.second;
}

// Cells kept as UTF-8 bytes, as shared strings (a text repeated row after
// row) and as lists of strings, on one thread and on several: each line is
// the line of the strings, and so is the count of changed values.
void TestTextWriters::cellsFromBytesAndSharedStrings()
{
    QFETCH(int, delimiterType);
    QFETCH(QChar, custom);
    QFETCH(int, quoting);
    const QChar delimiter = delimiterChar(toDelimiter(delimiterType), custom);
    // Together with the 48 quotes below, this gives cells much longer than the others, with the
    // special character absent, at the very end, or everywhere.
    const QString longText(60, QLatin1Char('x'));
    const QStringList texts{"plain", "", " lead", "trail ", "a,b", "a;b", "a\tb", "a b", "a|b",
                            "a#b", "a\x1f" "b", "q\"q", "\"", "\"\"", "line\nbreak", "cr\rx",
                            "crlf\r\n", "\n", ",", QString::fromUtf8("caf\xc3\xa9"),
                            QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"),
                            QString::fromUtf8("\xf0\x9f\x98\x80 \"e\""), longText,
                            longText + "\"", longText + ",", QString(48, QLatin1Char('"'))};
    Rows rows;
    // With 26 texts this makes 104 rows, each pairing of texts coming up four times. A step of 7
    // shares no factor with 26, so the second column also reaches every text: row 0 pairs texts 0
    // and 1, row 1 pairs texts 1 and 8. The row number keeps the rows distinct.
    for (int i = 0; i < 4 * texts.size(); ++i)
        rows.append({texts.at(i % texts.size()), texts.at((i * 7 + 1) % texts.size()), QString::number(i)});
    QByteArray expected;
    // joinDelimitedLine adds to this over all rows, giving the total that the writer's warning
    // must name.
    int changed = 0;
    for (const QStringList &row : qAsConst(rows))
        expected += joinDelimitedLine(row, delimiter, quoting, &changed).toUtf8() + "\n";
    // Only the part of the warning with the count is compared; its full wording is covered by
    // delimited().
    const QString expectedWarning = changed == 0 ? QString() : QStringLiteral("within %1 unquoted").arg(changed);

    enum Storage { Bytes, SharedStrings, Unpacked };
    for (const Storage storage : {Bytes, SharedStrings, Unpacked}) {
        Dataset dataset;
        dataset.setColumnCount(3);
        for (const QStringList &row : qAsConst(rows)) {
            // Copying the list shares its strings with rows, which is what makes them count as
            // held elsewhere in the SharedStrings case.
            QStringList cells = row;
            // An exact-size copy of its own is kept as bytes; a text held
            // elsewhere too stays a shared string.
            if (storage == Bytes) {
                for (QString &cell : cells)
                    cell = QString(cell.constData(), cell.size());
            }
            dataset.appendRow(cells, true);
        }
        // Asking for a row to write to unpacks the whole dataset. In the other two cases cellText
        // has a string pointer only for a shared string, so the check below confirms that the
        // intended storage is really being tested.
        if (storage == Unpacked)
            dataset.row(0);
        else
            QCOMPARE(dataset.cellText(0, 0).text != nullptr, storage == SharedStrings);
        // 0 leaves the normal chunking in place, and 3 forces small runs of lines on three
        // threads.
        for (const int threads : {0, 3}) {
            if (threads > 0)
                setLineChunking(1, threads);
            Output output;
            QString warning;
            writeDelimited(output.stream(), dataset, false, QStringLiteral("UTF-8"), toDelimiter(delimiterType),
                           custom, toOutputQuoting(quoting), LineEnding::Unix, false, &warning, nullptr);
            setLineChunking(65536, 0);
            // Storage and thread count are loop variables, not data rows, so Qt Test would not
            // name them in a failure; this message does.
            if (output.bytes() != expected)
                qWarning() << "storage" << storage << "threads" << threads;
            QCOMPARE(output.bytes(), expected);
            // An empty expected text is contained in any warning, so the contains check alone
            // would accept an unwanted one. Comparing emptiness first closes that gap.
            QCOMPARE(warning.isEmpty(), expectedWarning.isEmpty());
            QVERIFY2(warning.contains(expectedWarning), qPrintable(warning));
        }
    }
}

// Pairs each output encoding with the Python codec that reads it. Line ending 4 does not occur,
// because csv.reader ends a row only at CR or LF.
void TestTextWriters::readBackByPython_data()
{
    QTest::addColumn<int>("delimiterType");
    QTest::addColumn<QChar>("custom");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<int>("lineEnding");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("pythonEncoding");

    const QChar star('*');
    for (const int quoting : {0, 1}) {
        const QByteArray q = quoting == 0 ? "as needed" : "always";
        // The utf-8-sig codec drops the byte order mark; with plain utf-8 it would become part of
        // the first header name.
        QTest::addRow("%s comma CRLF UTF-8 with mark", q.constData())
            << 1 << star << quoting << 1 << "UTF-8" << true << "utf-8-sig";
        QTest::addRow("%s semicolon LF", q.constData())
            << 2 << star << quoting << 2 << "UTF-8" << false << "utf-8";
        QTest::addRow("%s tab CR", q.constData())
            << 4 << star << quoting << 3 << "UTF-8" << false << "utf-8";
        // Python's utf-16 codec takes the byte order from the mark, so the expected text need not
        // depend on the platform.
        QTest::addRow("%s pipe UTF-16", q.constData())
            << 5 << star << quoting << 0 << "UTF-16" << true << "utf-16";
        QTest::addRow("%s space", q.constData())
            << 7 << star << quoting << 2 << "UTF-8" << false << "utf-8";
        QTest::addRow("%s custom hash", q.constData())
            << 8 << QChar('#') << quoting << 1 << "UTF-8" << false << "utf-8";
        QTest::addRow("%s unit separator", q.constData())
            << 9 << star << quoting << 1 << "UTF-8" << false << "utf-8";
        QTest::addRow("%s caret and colon", q.constData())
            << 6 << star << quoting << 2 << "UTF-8" << false << "utf-8";
    }
    QTest::newRow("never: the replaced cells") << 1 << star << 2 << 1 << "UTF-8" << true
                                               << "utf-8-sig";
}

void TestTextWriters::readBackByPython()
{
    if (!QFile::exists(QLatin1String(PythonPath)))
        QSKIP("/usr/bin/python3 is missing");
    QFETCH(int, delimiterType);
    QFETCH(QChar, custom);
    QFETCH(int, quoting);
    QFETCH(int, lineEnding);
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QString, pythonEncoding);

    const Rows rows = awkwardRows();
    // The names contain a comma, a quote, a line feed and a letter beyond ASCII, so the header
    // line is tested as hard as the rows.
    const QStringList header{"first,name", "sec\"ond", "th\nird", QString::fromUtf8("f\xc3\xbcnf")};
    const Dataset dataset = makeDataset(header, rows);
    const QChar delimiter = delimiterChar(delimiterType, custom);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    {
        // The inner block matters: at its end the stream is destroyed first and then the file, so
        // everything is flushed and closed before Python opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        writeDelimited(stream, dataset, bom, encoding, toDelimiter(delimiterType), custom,
                       toOutputQuoting(quoting), toLineEnding(lineEnding), true, nullptr, nullptr);
    }

    // newline='' stops Python from translating CR and CRLF inside quoted cells. json.dumps escapes
    // everything beyond ASCII by default, so the result does not depend on the encoding of
    // Python's standard output.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
        "    rows = list(csv.reader(f, delimiter=chr(int(sys.argv[3]))))\n"
        "sys.stdout.write(json.dumps(rows))\n");
    QProcess python;
    // The delimiter is passed as its code number and turned back with chr(), so a tab or a unit
    // separator need not travel as a raw character on the command line.
    python.start(QLatin1String(PythonPath),
                 {QStringLiteral("-c"), script, path, pythonEncoding,
                  QString::number(delimiter.unicode())});
    QVERIFY(python.waitForFinished(testWaitMs));
    // Shows Python's own error text when the script fails, for example when the file cannot be
    // decoded.
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());

    // Output that is not valid JSON gives an empty array and so no rows, which the final
    // comparison reports as a difference.
    Rows read;
    const QJsonArray array = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue &row : array) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toString());
        read.append(cells);
    }

    // Python does not treat the header specially, so it comes back as the first row.
    Rows expected = Rows{header} + rows;
    if (quoting == 2) {
        // Never quoting replaces line breaks and delimiters. A cell that opens
        // with a double quote cannot come back unquoted: left out of the test.
        const QChar replacement = delimitedReplacementChar(delimiter);
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < expected.at(r).size(); ++c) {
                QString &cell = expected[r][c];
                // Follows the writer's replacement one character at a time: with a comma as
                // delimiter, "both\r\nends" becomes "both" and "ends" with two spaces between
                // them.
                cell.replace(QLatin1Char('\r'), replacement)
                    .replace(QLatin1Char('\n'), replacement)
                    .replace(delimiter, replacement);
                // Copying the cell that was read makes its comparison pass whatever it holds.
                // value() returns an empty text for a missing row or column, so a short result
                // does not crash here.
                if (cell.startsWith(QLatin1Char('"')))
                    cell = read.value(r).value(c);
            }
        }
    }
    QCOMPARE(read, expected);
}

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file; it has to
// come after the class definition.
DARTFOLD_TEST_GUILESS_MAIN(TestTextWriters)
#include "tst_textwriters.moc"
