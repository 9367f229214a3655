// The README's section on running a flow without a window, sentence by
// sentence: each case runs the command a sentence describes and checks what
// the sentence says of it, line by line, on which stream, in the log file
// and in the exit code.
#include <QtTest>

#include "core/dataset.h"
#include "io/excelsheetwriter.h"
#include "io/documenthold.h"
#include "io/fileformat.h"

#include "ordersexample.h"
#include "programrun.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line of the report as a test expects it: "O:" on standard output, "E:"
// on standard error; a text ending in "*" stands for any line beginning so.
bool matches(const QString &expected, const QString &line)
{
    // A trailing asterisk is cut off and what remains must begin the line; without one the whole
    // line must be equal. "Start processing 'x' on *" thus accepts whatever time follows "on ",
    // while "Input clipboard: OK" accepts nothing more and nothing less. An expected text cannot
    // ask for a literal asterisk at its end.
    return expected.endsWith(QLatin1Char('*')) ? line.startsWith(expected.chopped(1)) : line == expected;
}

// Returns an empty string when both lists agree line by line, otherwise both lists in full, so
// callers assert isEmpty() and print the result as the failure message.
QString mismatch(const QStringList &expected, const QStringList &actual)
{
    // The sizes are compared first and the loop stops once `same` is false, so actual.at(i) is not
    // reached past the end of a shorter list.
    bool same = expected.size() == actual.size();
    for (int i = 0; same && i < expected.size(); ++i)
        same = matches(expected.at(i), actual.at(i));
    if (same)
        return QString();
    // The two-argument arg() fills both places in one pass. With two chained calls, a "%2" inside
    // an expected line would be taken for the place of the second text.
    return QStringLiteral("expected:\n%1\nactual:\n%2").arg(expected.join(QLatin1Char('\n')), actual.join(QLatin1Char('\n')));
}

// Picks the lines of one stream, in their order, and takes off the two-character mark. "O:" alone
// becomes an empty line, and "O: Input file" keeps its leading space, which belongs to the report.
QStringList linesOn(const QStringList &report, QChar stream)
{
    QStringList lines;
    for (const QString &line : report) {
        // Reads the first character unchecked, so each expected line needs its mark, even one that
        // stands for an empty line.
        if (line.at(0) == stream)
            lines.append(line.mid(2));
    }
    return lines;
}

// Percent-encoding leaves plain ASCII without quotes, angle brackets or ampersands, so the result
// fits an XML attribute as it is and Latin-1 loses nothing: "/tmp/a b" becomes "%2Ftmp%2Fa%20b".
// Such a result holds "%2" itself and must not pass through a later arg() call.
QString encoded(const QString &path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// A document of one input read into one output, with the given transforms
// (XML elements) between them, connected in a chain when `chained`.
QString documentText(const QString &savedAt, const QString &input, const QStringList &outputs,
                     const QString &transforms = QString(), bool chained = false)
{
    // doc_path is the place the document says it was saved at, whatever the file it is written to.
    // copiedDocumentFindsItsFiles rests on the two being different.
    QString text = QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/>"
                                  "<doc_path value=\"%1\"/><auto_run_on value=\"1\"/></meta>\n")
                       .arg(encoded(savedAt));
    // The input has id 0, which the connections and the "(Id=0)" of the reports refer to, and
    // alias "in", the name that "-file in=..." uses. withInputFileType and clipboardDocumentText
    // search for pieces of this text, so its attributes must keep their spelling and order.
    text += QStringLiteral("<inputs><input medium=\"0\" id=\"0\" name=\"in.csv\" header=\"1\" path=\"%1\" "
                           "file_type=\"0\" alias=\"in\" pos=\"0^0\"/></inputs>\n")
                .arg(encoded(input));
    text += QStringLiteral("<transforms>%1</transforms>\n<outputs>").arg(transforms);
    // Outputs get the ids 10, 11 and so on, and the aliases out10, out11 from the same number. A
    // test that redirects the first output by -file therefore writes "out10=...".
    for (int i = 0; i < outputs.size(); ++i) {
        // The path has to be the last arg(). Its encoded slashes read "%2F", and an arg() after it
        // would take that "%2" for a place to fill.
        text += QStringLiteral("<output id=\"%1\" name=\"out.csv\" pos=\"480^%2\" path=\"%3\" file_type=\"0\" "
                               "alias=\"out%1\" enable_output=\"1\" line_endings=\"2\"/>")
                    .arg(10 + i)
                    .arg(i * 120)
                    .arg(encoded(outputs.at(i)));
    }
    text += QStringLiteral("</outputs>\n<connections>");
    // Each output is fed by node 2 when chained, else by the input itself. A chained document
    // therefore needs a transform with id 2, while an unchained one leaves its transforms
    // unconnected and the data goes straight from 0 to 10.
    const QString last = chained ? QStringLiteral("2") : QStringLiteral("0");
    if (chained)
        text += QStringLiteral("<connection start_id=\"0\" end_id=\"2\"/>");
    for (int i = 0; i < outputs.size(); ++i)
        text += QStringLiteral("<connection start_id=\"%1\" end_id=\"%2\"/>").arg(last).arg(10 + i);
    text += QStringLiteral("</connections>\n</root>\n");
    return text;
}

// The same with an input of another file type.
QString withInputFileType(QString text, int fileType)
{
    // The alias in the searched text singles out the input: outputs also carry file_type="0", but
    // followed by alias="out10". If documentText wrote these attributes otherwise, nothing would
    // be replaced and the type would stay 0. The arg() works on the replacement alone, so the
    // encoded paths in the text are left as they are.
    return text.replace(QStringLiteral("file_type=\"0\" alias=\"in\""),
                        QStringLiteral("file_type=\"%1\" alias=\"in\"").arg(fileType));
}

// The same with the clipboard's text as its input, read as the file type given.
QString clipboardDocumentText(const QString &savedAt, const QString &text, int fileType, const QString &output)
{
    // Only the input has a medium attribute, so this replacement changes one place. The
    // clipboard's content goes into the document itself, percent-encoded: the line break in
    // "a,b\n1,2\n" is stored as "%0A". The input's path stays empty.
    return withInputFileType(documentText(savedAt, QString(), {output}), fileType)
        .replace(QStringLiteral("medium=\"0\""), QStringLiteral("medium=\"1\" text=\"%1\"").arg(encoded(text)));
}

} // namespace

// Each slot with a twin ending in _data runs once for each row of that twin; the others run once.
// The cases start the program as a process of its own and judge it by its streams, its exit code
// and the files it leaves. They share one folder, so a case that checks a file first removes it or
// writes it anew.
class TestReadmeCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void report_data();
    void report();
    void redOnlyOnATerminal();
    void bracketsInFileValues();
    void emptyPartsOfFileValues_data();
    void emptyPartsOfFileValues();
    void logThatCannotBeOpened_data();
    void logThatCannotBeOpened();
    void logThatIsAFileOfTheFlow_data();
    void logThatIsAFileOfTheFlow();
    void outputIntoTheLog_data();
    void outputIntoTheLog();
    void logOntoTheLiveLockByAHardLink();
    void pipeWithoutReaderRefusedAtOnce();
    void devicesTakeTheReport_data();
    void devicesTakeTheReport();
    void failedLogWriteReportedOnce_data();
    void failedLogWriteReportedOnce();
    void copiedDocumentFindsItsFiles_data();
    void copiedDocumentFindsItsFiles();

private:
    // One folder serves the whole class: the documents written by initTestCase are read by later
    // cases, and files left by one case are still there for the next.
    ProgramRunner m_runner;
};

// Qt Test runs this before the other slots and skips them all if a check in it fails. It lays out
// the documents that report() runs; reshape.transform, in.csv and the orders example are used by
// later cases as well.
void TestReadmeCommandLine::initTestCase()
{
    QVERIFY(!copyOrdersExample(m_runner).isEmpty());
    m_runner.writeFile(QStringLiteral("in.csv"), "a,b\n1,2\n3,4\n");
    const QString input = m_runner.path(QStringLiteral("in.csv"));
    // All these documents claim to be saved in the folder they really lie in, so their saved paths
    // apply as they stand. No file doc.transform is made here.
    const QString saved = m_runner.path(QStringLiteral("doc.transform"));
    // A transform that fails though its input is fine. in.csv holds 2 x 2 values, which would fill
    // one row of 999999999 columns, the size quoted in the expected warning. Its id is 2 because
    // documentText connects that id when chained.
    const QString reshape = QStringLiteral("<transform id=\"2\" name=\"Reshape\" pos=\"240^0\"><parameters>"
                                           "<parameter name=\"New_Size\" type=\"1\" value=\"999999999\"/>"
                                           "</parameters></transform>");
    m_runner.writeFile(QStringLiteral("reshape.transform"),
                       documentText(saved, input, {m_runner.path(QStringLiteral("reshaped.csv"))}, reshape, true)
                           .toUtf8());
    // The folder "gone" is not created, so the input fails as not found and never.csv is never
    // reached.
    m_runner.writeFile(QStringLiteral("missing.transform"),
                       documentText(saved, m_runner.path(QStringLiteral("gone/in.csv")),
                                    {m_runner.path(QStringLiteral("never.csv"))})
                           .toUtf8());
    const QString shared = m_runner.path(QStringLiteral("shared.csv"));
    // The same path twice gives the outputs 10 and 11 one file, which the warning then counts as
    // "2 times".
    m_runner.writeFile(QStringLiteral("shared.transform"), documentText(saved, input, {shared, shared}).toUtf8());
    m_runner.writeFile(QStringLiteral("dup.csv"), "a,a\n1,2\n");
    m_runner.writeFile(QStringLiteral("dup.transform"),
                       documentText(saved, m_runner.path(QStringLiteral("dup.csv")),
                                    {m_runner.path(QStringLiteral("dup_out.csv"))})
                           .toUtf8());
    // Left unconnected, so dropping this transform breaks no path: in.csv still reaches copy.csv,
    // and the run is expected to end with 0 in spite of the warning.
    const QString unknown = QStringLiteral("<transform id=\"2\" name=\"Frobnicate\" pos=\"240^120\"/>");
    m_runner.writeFile(QStringLiteral("unknown.transform"),
                       documentText(saved, input, {m_runner.path(QStringLiteral("copy.csv"))}, unknown).toUtf8());
    // A folder where the input should be: read, it fails, and so does all after it.
    QVERIFY(QDir(m_runner.folder()).mkpath(QStringLiteral("folder.csv")));
    // The chain has a transform between input and output, so the case shows how a failed input is
    // told by an item right after it and by one further on.
    m_runner.writeFile(QStringLiteral("folder.transform"),
                       documentText(saved, m_runner.path(QStringLiteral("folder.csv")),
                                    {m_runner.path(QStringLiteral("unwritten.csv"))}, reshape, true)
                           .toUtf8());
    // Two warnings: the extension does not fit the file type, and the header repeats a name.
    m_runner.writeFile(QStringLiteral("dup.json"), "a,a\n1,2\n");
    m_runner.writeFile(QStringLiteral("dupjson.transform"),
                       documentText(saved, m_runner.path(QStringLiteral("dup.json")),
                                    {m_runner.path(QStringLiteral("dupjson_out.csv"))})
                           .toUtf8());
    m_runner.writeFile(QStringLiteral("clipboard.transform"),
                       clipboardDocumentText(saved, QStringLiteral("a,b\n1,2\n"), 0,
                                             m_runner.path(QStringLiteral("clip_out.csv")))
                           .toUtf8());
    // The two tags are never closed, so reading the text as file type 5 fails with the XML parsing
    // error that the report expects.
    m_runner.writeFile(QStringLiteral("badclipboard.transform"),
                       clipboardDocumentText(saved, QStringLiteral("<a><b>"), 5,
                                             m_runner.path(QStringLiteral("badclip_out.csv")))
                           .toUtf8());
    // This file exists under its full name, brackets included. The refusal expected for
    // "orders=odd[1].csv" can thus only come from looking for another name, "odd".
    m_runner.writeFile(QStringLiteral("odd[1].csv"), "a\n1\n");
}

// Each row holds a command and the whole report it must give, with both streams mixed in the order
// the log shows them. report() splits the list by its marks for the two streams and joins it again
// for the log, so a line in the wrong place fails the log check alone.
void TestReadmeCommandLine::report_data()
{
    QTest::addColumn<QStringList>("arguments"); // "-log run.log" follows them
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<int>("exitCode");

    const QString cli = QStringLiteral("-cli");
    const QString verbose = QStringLiteral("-verbose");
    const QString orders = QStringLiteral("examples/orders.transform");
    // The document is passed by its relative name, but the start and finish lines are expected to
    // quote its full path. A document that is not found is quoted as it was typed.
    const QString ordersPath = m_runner.path(orders);
    // After the mark "O:" comes one space that is part of the line. Lines about inputs and outputs
    // that worked begin with it, failed items begin without it, and reasons begin with two.
    const QString ordersRead = QStringLiteral("O: Input file: %1, OK").arg(m_runner.path(QStringLiteral("examples/orders.csv")));
    const QString ordersWritten =
        QStringLiteral("O: Output file: %1, Overwrite, OK").arg(m_runner.path(QStringLiteral("examples/top-orders.csv")));
    const QString start = QStringLiteral("O:Start processing '%1' on *");
    const QString finish = QStringLiteral("O:Finished processing '%1' on *");
    const QString reshape = m_runner.path(QStringLiteral("reshape.transform"));
    // The name of a failed item goes to standard error and its reason to standard output. The
    // output blames 'Reshape', the item that failed by itself, and the input is not mentioned
    // unless -verbose is given.
    const QStringList reshapeFailed{
        QStringLiteral("E:Transform: 'Reshape' (Id=2), Error"),
        QStringLiteral("O:  Warning: Maximum memory exceeded: a result of 1 rows x 999999999 columns would not fit*"),
        QStringLiteral("E:Output file: %1, Overwrite, Error").arg(m_runner.path(QStringLiteral("reshaped.csv"))),
        QStringLiteral("O:  Warning: Not processed because 'Reshape' (Id=2) failed")};
    const QString gone = m_runner.path(QStringLiteral("gone/in.csv"));

    QTest::newRow("when every item works, a run without -verbose prints nothing")
        << QStringList{cli, orders} << QStringList() << 0;
    QTest::newRow("-verbose: a line for each input and output that worked; a transform that worked gets none")
        << QStringList{cli, orders, verbose}
        << QStringList{start.arg(ordersPath), ordersRead, ordersWritten, finish.arg(ordersPath)} << 0;
    const QString dup = m_runner.path(QStringLiteral("dup.transform"));
    // The warning is one text of several lines that ends in a line break, hence the empty line at
    // its end. It comes twice in a run, after the input and after the output, as the output takes
    // over the repeated header.
    const QStringList dupWarning{QStringLiteral("O:  Warning: Duplicate column header names:"),
                                 QStringLiteral("O:'a' occurs 2 times"), QStringLiteral("O:")};
    QTest::newRow("-verbose: each input and output that worked followed by its warnings")
        << QStringList{cli, dup, verbose}
        << QStringList{start.arg(dup), QStringLiteral("O: Input file: %1, OK").arg(m_runner.path(QStringLiteral("dup.csv")))}
               + dupWarning
               + QStringList{QStringLiteral("O: Output file: %1, Overwrite, OK")
                                 .arg(m_runner.path(QStringLiteral("dup_out.csv")))}
               + dupWarning + QStringList{finish.arg(dup)}
        << 0;
    QTest::newRow("options with one or two dashes, in any letter case")
        << QStringList{QStringLiteral("-CLI"), orders, QStringLiteral("--Verbose")}
        << QStringList{start.arg(ordersPath), ordersRead, ordersWritten, finish.arg(ordersPath)} << 0;
    QTest::newRow("each failed item on standard error, followed by its reason, without -verbose")
        << QStringList{cli, reshape} << reshapeFailed << 1;
    QTest::newRow("each failed item on standard error, followed by its reason, with -verbose")
        << QStringList{cli, reshape, verbose}
        << QStringList{start.arg(reshape), QStringLiteral("O: Input file: %1, OK").arg(m_runner.path(QStringLiteral("in.csv")))}
               + reshapeFailed + QStringList{finish.arg(reshape)}
        << 1;
    QTest::newRow("a failed input and the output it never reached")
        << QStringList{cli, QStringLiteral("missing.transform")}
        << QStringList{QStringLiteral("E:Input file: %1, Error").arg(gone),
                       QStringLiteral("O:  Warning: File '%1' not found").arg(gone),
                       QStringLiteral("E:Output file: %1, Overwrite, Error").arg(m_runner.path(QStringLiteral("never.csv"))),
                       QStringLiteral("O:  Warning: Not processed because 'in.csv' (Id=0) failed")}
        << 1;
    const QString folder = m_runner.path(QStringLiteral("folder.transform"));
    const QString folderInput = m_runner.path(QStringLiteral("folder.csv"));
    // Both later items name the input as the cause: the output does not blame Reshape, which was
    // merely passed over. The name is 'folder.csv' although the document says name="in.csv", so
    // the report goes by the path.
    const QStringList folderFailed{
        QStringLiteral("E:Input file: %1, Error").arg(folderInput),
        QStringLiteral("O:  Warning: Unable to read '%1': it is not a regular file.").arg(folderInput),
        QStringLiteral("E:Transform: 'Reshape' (Id=2), Error"),
        QStringLiteral("O:  Warning: Not processed because 'folder.csv' (Id=0) failed"),
        QStringLiteral("E:Output file: %1, Overwrite, Error").arg(m_runner.path(QStringLiteral("unwritten.csv"))),
        QStringLiteral("O:  Warning: Not processed because 'folder.csv' (Id=0) failed")};
    QTest::newRow("a folder as the input: each item after it names the input, without -verbose")
        << QStringList{cli, folder} << folderFailed << 1;
    QTest::newRow("a folder as the input: each item after it names the input, with -verbose")
        << QStringList{cli, folder, verbose} << QStringList{start.arg(folder)} + folderFailed + QStringList{finish.arg(folder)}
        << 1;
    const QString dupJson = m_runner.path(QStringLiteral("dup.json"));
    const QString dupJsonDocument = m_runner.path(QStringLiteral("dupjson.transform"));
    // Just the first warning carries "  Warning: "; the next starts after an empty line without a
    // prefix. The extension is a matter of the input alone, so the output repeats only the warning
    // about the header.
    QTest::newRow("several warnings: one prefix, each later warning on a line of its own")
        << QStringList{cli, dupJsonDocument, verbose}
        << QStringList{start.arg(dupJsonDocument), QStringLiteral("O: Input file: %1, OK").arg(dupJson),
                       QStringLiteral("O:  Warning: '%1' extension is 'json' but file type is Delimited text.").arg(dupJson),
                       QStringLiteral("O:"), QStringLiteral("O:Duplicate column header names:"), QStringLiteral("O:'a' occurs 2 times"),
                       QStringLiteral("O:"),
                       QStringLiteral("O: Output file: %1, Overwrite, OK").arg(m_runner.path(QStringLiteral("dupjson_out.csv")))}
               + dupWarning + QStringList{finish.arg(dupJsonDocument)}
        << 0;
    const QString clipboard = m_runner.path(QStringLiteral("clipboard.transform"));
    QTest::newRow("a clipboard input that worked")
        << QStringList{cli, clipboard, verbose}
        << QStringList{start.arg(clipboard), QStringLiteral("O: Input clipboard: OK"),
                       QStringLiteral("O: Output file: %1, Overwrite, OK").arg(m_runner.path(QStringLiteral("clip_out.csv"))),
                       finish.arg(clipboard)}
        << 0;
    // A clipboard input has no path to show, so its line is "Input clipboard: Error", and the
    // output's reason calls the input 'Clipboard'.
    QTest::newRow("a clipboard input that failed")
        << QStringList{cli, QStringLiteral("badclipboard.transform")}
        << QStringList{QStringLiteral("E:Input clipboard: Error"), QStringLiteral("O:  Warning: Error parsing XML: *"),
                       QStringLiteral("E:Output file: %1, Overwrite, Error").arg(m_runner.path(QStringLiteral("badclip_out.csv"))),
                       QStringLiteral("O:  Warning: Not processed because 'Clipboard' (Id=0) failed")}
        << 1;
    // The split gives "top", "a" and "b.csv", none of them empty, so three parts remain where two
    // are needed. Exit code 255 marks a run that never began, unlike 1 for a run with failed
    // items.
    QTest::newRow("-file: three parts left after the split at \"=\" are refused")
        << QStringList{cli, orders, QStringLiteral("-file"), QStringLiteral("top=a=b.csv")}
        << QStringList{QStringLiteral("E:Expected <alias>=<value> for top=a=b.csv argument"),
                       QStringLiteral("E:Aborted processing")}
        << 255;
    // The bracketed part is taken for a sheet name and only "odd" is looked for, yet the message
    // quotes the value as typed.
    QTest::newRow("-file: odd[1].csv names the file odd, which does not exist")
        << QStringList{cli, orders, QStringLiteral("-file"), QStringLiteral("orders=odd[1].csv")}
        << QStringList{QStringLiteral("E:File 'odd[1].csv' does not exist"), QStringLiteral("E:Aborted processing")}
        << 255;
    // Such warnings come on standard error even without -verbose and do not count as failures: the
    // exit code stays 0.
    QTest::newRow("the warning about several outputs writing to one file")
        << QStringList{cli, QStringLiteral("shared.transform")}
        << QStringList{QStringLiteral("E:The following files are written to by more than one output:"),
                       QStringLiteral("E:"), QStringLiteral("E:'%1' (2 times)").arg(m_runner.path(QStringLiteral("shared.csv"))),
                       QStringLiteral("E:"), QStringLiteral("E:This could cause unpredictable results.")}
        << 0;
    QTest::newRow("the warnings about the document itself")
        << QStringList{cli, QStringLiteral("unknown.transform")}
        << QStringList{QStringLiteral("E:The following unknown transforms were not added:"),
                       QStringLiteral("E:'Frobnicate' (1 occurrence)")}
        << 0;
    // The arguments end in "-log run.log", and report() expects these two lines in the log as
    // well, so a log named after the bad document must still be in use when the run is given up.
    QTest::newRow("the reason a run could not start, with -log after the document")
        << QStringList{cli, QStringLiteral("nothere.transform")}
        << QStringList{QStringLiteral("E:'nothere.transform' not found"), QStringLiteral("E:Aborted processing")} << 255;
    QTest::newRow("a document that is not a .transform")
        << QStringList{QStringLiteral("in.csv"), cli}
        << QStringList{QStringLiteral("E:Unrecognized file suffix 'csv' in 'in.csv'"),
                       QStringLiteral("E:Aborted processing")}
        << 255;
    QTest::newRow("an option the program does not know")
        << QStringList{cli, orders, QStringLiteral("-fast")}
        << QStringList{QStringLiteral("E:Unrecognized argument: -fast"), QStringLiteral("E:Aborted processing")} << 255;
}

// Runs one row and checks the exit code, each stream by itself, and then the log. Only the log can
// prove the order of lines between the streams, since the two are captured apart.
void TestReadmeCommandLine::report()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, report);
    QFETCH(int, exitCode);

    // Appended to: what the file held stays.
    m_runner.writeFile(QStringLiteral("run.log"), "earlier\n");
    // The log's name is relative and is read back from the runner's folder, so the program has to
    // run in that folder.
    const ProgramResult result = m_runner.run(arguments + QStringList{QStringLiteral("-log"), QStringLiteral("run.log")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, exitCode);
    QString problem = mismatch(linesOn(report, QLatin1Char('O')), result.outputLines());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Not a terminal here: no colour codes.
    QVERIFY2(!result.standardError.contains(QLatin1Char('\033')), qPrintable(result.standardError));
    problem = mismatch(linesOn(report, QLatin1Char('E')), result.errorLines());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The log: every line once, plain, in the order the lines came.
    QStringList everyLine;
    // Dropping the marks without choosing a stream gives the expected log: the same lines in the
    // same order, whichever stream they went to.
    for (const QString &line : report)
        everyLine.append(line.mid(2));
    const QString log = QString::fromUtf8(m_runner.readFile(QStringLiteral("run.log")));
    QVERIFY2(log.startsWith(QStringLiteral("earlier\n")) && log.endsWith(QLatin1Char('\n')), qPrintable(log));
    // "earlier\n" has 8 characters, so the report starts at index 8. Splitting "x\ny\n" gives "x",
    // "y" and an empty piece after the last break, which is removed next. For a silent run the
    // rest is empty, splits into one empty piece, and leaves no lines, as expected.
    QStringList logLines = log.mid(8).split(QLatin1Char('\n'));
    logLines.removeLast();
    problem = mismatch(everyLine, logLines);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// "in red when standard error is a terminal, plain otherwise", and plain in the log.
void TestReadmeCommandLine::redOnlyOnATerminal()
{
    // Logs are appended to, so one left by an earlier run would spoil the check that the log
    // begins with the failed transform.
    QFile::remove(m_runner.path(QStringLiteral("terminal.log")));
    const ProgramResult result = m_runner.runOnTerminal(
        {QStringLiteral("-cli"), m_runner.path(QStringLiteral("reshape.transform")), QStringLiteral("-log"),
         m_runner.path(QStringLiteral("terminal.log"))});
    // A run of this document names Reshape in its report whatever the colours, so output without
    // that name is taken to mean that the terminal could not be set up.
    if (!result.finished || !result.standardOutput.contains(QStringLiteral("Reshape")))
        QSKIP("No terminal could be made here.");
    QCOMPARE(result.exitCode, 1);
    // On a terminal both streams end up in the same output, and the terminal turns each "\n" into
    // "\r\n". The colour is switched off before the line ends, so the red covers this one line.
    QVERIFY2(result.standardOutput.contains(QStringLiteral("\033[31mTransform: 'Reshape' (Id=2), Error\033[0m\r\n")),
             qPrintable(result.standardOutput));
    // The reason follows directly after a line end with no colour code before it: only the item's
    // own line is red.
    QVERIFY2(result.standardOutput.contains(QStringLiteral("\r\n  Warning: Not processed because 'Reshape' (Id=2) failed\r\n")),
             qPrintable(result.standardOutput));
    const QByteArray log = m_runner.readFile(QStringLiteral("terminal.log"));
    QVERIFY2(log.startsWith("Transform: 'Reshape' (Id=2), Error\n"), log.constData());
    QVERIFY(!log.contains('\033'));
}

// "a bracketed part names an Excel sheet as in data.xlsx[Sheet2]" and "-file
// out=res[x].csv writes a file named res".
void TestReadmeCommandLine::bracketsInFileValues()
{
    const QString book = m_runner.path(QStringLiteral("data.xlsx"));
    QFile::remove(book);
    // Both sheets go into one workbook, the second write adding to the file of the first. Each
    // holds its own name as its only value, so the CSV shows which sheet was read.
    for (const QString &sheet : {QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}) {
        Dataset table;
        table.setColumnCount(1);
        table.setHeader({QStringLiteral("from")});
        table.setHasHeader(true);
        table.appendRow({sheet}, true);
        QString error;
        QVERIFY2(writeExcelSheet(FileFormat::ExcelXlsx, book, sheet, true, false, table, {}, {}, true, &error),
                 qPrintable(error));
    }
    const QString saved = m_runner.path(QStringLiteral("doc.transform"));
    // The document names the workbook without a sheet; the sheet comes from the -file value alone.
    m_runner.writeFile(QStringLiteral("book.transform"),
                       withInputFileType(documentText(saved, book, {m_runner.path(QStringLiteral("sheet.csv"))}),
                                         int(FileFormat::ExcelXlsx))
                           .toUtf8());
    const ProgramResult sheet = m_runner.run({QStringLiteral("-cli"), QStringLiteral("book.transform"),
                                              QStringLiteral("-file"), QStringLiteral("in=data.xlsx[Sheet2]")});
    QVERIFY2(sheet.exitCode == 0, qPrintable(sheet.standardError + sheet.standardOutput));
    // Only the end is compared, as the program's CSV files begin with a byte order mark.
    QVERIFY(m_runner.readFile(QStringLiteral("sheet.csv")).endsWith("from\nSheet2\n"));

    // A "res" from an earlier run would let the last check pass without this run having written
    // it.
    QFile::remove(m_runner.path(QStringLiteral("res")));
    const ProgramResult result = m_runner.run({QStringLiteral("-cli"), QStringLiteral("examples/orders.transform"),
                                               QStringLiteral("-file"), QStringLiteral("top=res[x].csv")});
    QCOMPARE(result.exitCode, 0);
    // The text behind the bracket, ".csv", is dropped along with the bracket, so the output is
    // "res" and no file gets the name as typed.
    QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("res[x].csv"))));
    QCOMPARE(m_runner.readFile(QStringLiteral("res")), expectedTopOrders());
}

// "an "=" doubled or at either end of PATH is dropped".
void TestReadmeCommandLine::emptyPartsOfFileValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    // "top==eq.csv" splits into "top", an empty part and "eq.csv". With the empty part dropped two
    // remain, a valid pair, whereas "top=a=b.csv" in report_data keeps three and is refused.
    QTest::newRow("doubled") << QStringLiteral("top==eq.csv") << QStringLiteral("eq.csv");
    QTest::newRow("at the end") << QStringLiteral("top=eq2.csv=") << QStringLiteral("eq2.csv");
}

void TestReadmeCommandLine::emptyPartsOfFileValues()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    // The file must be absent before the run, so that its content afterwards can only come from
    // this value of -file.
    QFile::remove(m_runner.path(written));
    const ProgramResult result =
        m_runner.run({QStringLiteral("-cli"), QStringLiteral("examples/orders.transform"), QStringLiteral("-file"), value});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError));
    QCOMPARE(m_runner.readFile(written), expectedTopOrders());
}

void TestReadmeCommandLine::logThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("reason");
    // Nothing creates "no folder", so the system itself refuses to open the file. The row with
    // "examples" names a folder that does exist and gets a different reason.
    const QString missing = QStringLiteral("no folder/run.log");
    QTest::newRow("a run whose items work") << "examples/orders.transform" << 0 << missing
                                            << "No such file or directory";
    QTest::newRow("a run in which an item fails") << "reshape.transform" << 1 << missing << "No such file or directory";
    QTest::newRow("a folder") << "examples/orders.transform" << 0 << "examples" << "Is a directory";
}

// "A -log FILE that cannot be opened ... the run goes on without a log, and
// the exit code is the run's, 0 or 1." The system's reason follows the path.
void TestReadmeCommandLine::logThatCannotBeOpened()
{
    QFETCH(QString, document);
    QFETCH(int, exitCode);
    QFETCH(QString, log);
    QFETCH(QString, reason);
    // The full path is both passed and expected back, as the message quotes the name exactly as
    // given.
    log = m_runner.path(log);
    const ProgramResult result = m_runner.run({QStringLiteral("-cli"), document, QStringLiteral("-log"), log});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, exitCode);
    // The complaint about the log must come before any failed item. value(0) yields an empty
    // string for an empty list, so a silent run fails the comparison instead of reading past the
    // end.
    QCOMPARE(result.errorLines().value(0), QStringLiteral("Could not open log file at '%1': %2").arg(log, reason));
    // More lines on standard error are allowed just where an item failed: the missing log adds one
    // line and nothing else.
    QCOMPARE(result.errorLines().size() > 1, exitCode == 1);
}

void TestReadmeCommandLine::logThatIsAFileOfTheFlow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("outputWritten"); // before the run

    const QString cli = QStringLiteral("-cli");
    const QString log = QStringLiteral("-log");
    const QString guard = QStringLiteral("guard.transform");
    // The message quotes the log's name as typed, not resolved, so the rows expect "./in.csv" or
    // "in-link.log" back rather than the file behind it.
    auto refused = [](const QString &name, const QString &reason) {
        return QStringLiteral("Could not open log file at '%1': %2").arg(name, reason);
    };
    // The wording tells apart the document being run ("this") and any other one ("a"). Which of
    // the two a row expects shows how far the program must have identified the file.
    const QString document = QStringLiteral("it is this .transform document.");
    const QString anyDocument = QStringLiteral("it is a .transform document.");
    const QString input = QStringLiteral("it is an input file of this flow.");

    // The name after -log does not count as the document to run, even when it ends in .transform,
    // so the run stops for want of a document.
    QTest::newRow("a .transform name, and no document to run")
        << QStringList{cli, log, guard}
        << QStringList{refused(guard, anyDocument), QStringLiteral("No .transform file specified."),
                       QStringLiteral("Aborted processing")}
        << 255 << true;
    QTest::newRow("another .transform document") << QStringList{cli, guard, log, QStringLiteral("doc.transform")}
                                                 << QStringList{refused(QStringLiteral("doc.transform"), anyDocument)}
                                                 << 0 << true;
    QTest::newRow("a name linked to a .transform document")
        << QStringList{cli, guard, log, QStringLiteral("doc-link.log")}
        << QStringList{refused(QStringLiteral("doc-link.log"), anyDocument)} << 0 << true;
    QTest::newRow("the document run, by a hard link") << QStringList{cli, guard, log, QStringLiteral("guard-hard.log")}
                                                      << QStringList{refused(QStringLiteral("guard-hard.log"), document)}
                                                      << 0 << true;
    // A hard link leads to no other name as a symbolic link does, so neither its spelling nor a
    // link target shows that this is a document.
    QTest::newRow("another document, by a hard link") << QStringList{cli, guard, log, QStringLiteral("doc-hard.log")}
                                                      << QStringList{refused(QStringLiteral("doc-hard.log"), anyDocument)}
                                                      << 0 << true;
    QTest::newRow("a document by a hard link, and no document to run")
        << QStringList{cli, log, QStringLiteral("doc-hard.log")}
        << QStringList{refused(QStringLiteral("doc-hard.log"), anyDocument), QStringLiteral("No .transform file specified."),
                       QStringLiteral("Aborted processing")}
        << 255 << true;
    // No such file exists when the run starts, as the test removes it beforehand.
    QTest::newRow("the lock file of the document")
        << QStringList{cli, guard, log, QStringLiteral(".guard.transform.lock")}
        << QStringList{refused(QStringLiteral(".guard.transform.lock"),
                               QStringLiteral("it is the lock file of a .transform document."))}
        << 0 << true;
    // Four names of one file: a relative path, a symbolic link, a hard link and a detour through a
    // folder. All must be recognised as the input.
    for (const QString &name : {QStringLiteral("./in.csv"), QStringLiteral("in-link.log"),
                                QStringLiteral("in-hard.log"), QStringLiteral("sub/../in.csv")}) {
        QTest::addRow("the input as %s", qPrintable(name))
            << QStringList{cli, guard, log, name} << QStringList{refused(name, input)} << 0 << true;
    }
}

// "A name ending in .transform, or linked to such a name, is refused at
// once, and so is the document being run by any other name. Once the
// document is read, so are the files its inputs read and its outputs write
// ..., by whatever name (a symbolic or hard link, ./, ..), before anything
// goes into FILE."
void TestReadmeCommandLine::logThatIsAFileOfTheFlow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, errors);
    QFETCH(int, exitCode);
    QFETCH(bool, outputWritten);

    const QString input = m_runner.path(QStringLiteral("in.csv"));
    const QString output = m_runner.path(arguments.contains(QStringLiteral("-file")) ? QStringLiteral("other_out.csv")
                                                                                     : QStringLiteral("guard_out.csv"));
    m_runner.writeFile(QStringLiteral("guard.transform"),
                       documentText(m_runner.path(QStringLiteral("guard.transform")), input,
                                    {m_runner.path(QStringLiteral("guard_out.csv"))})
                           .toUtf8());
    // "sub/../in.csv" can be opened only while "sub" exists, since the system walks through that
    // folder.
    QDir(m_runner.folder()).mkpath(QStringLiteral("sub"));
    // A symbolic link holds a name, so it may be made before its target is written and stays valid
    // when the target is rewritten. From the second row on the link is there already and this call
    // changes nothing.
    QFile::link(m_runner.path(QStringLiteral("doc.transform")), m_runner.path(QStringLiteral("doc-link.log")));
    QFile::link(input, m_runner.path(QStringLiteral("in-link.log")));
    // ::link() fails on a name that is taken, so the hard links of the row before go first. The
    // lock file goes too, so that one found after the run must come from the run.
    for (const QString &name : {QStringLiteral("guard-hard.log"), QStringLiteral("in-hard.log"),
                                QStringLiteral("doc-hard.log"), QStringLiteral(".guard.transform.lock")})
        QFile::remove(m_runner.path(name));
    // A hard link stands for the file itself and not for its name. It is therefore made after
    // guard.transform has been written for this row.
    QCOMPARE(::link(QFile::encodeName(m_runner.path(QStringLiteral("guard.transform"))).constData(),
                    QFile::encodeName(m_runner.path(QStringLiteral("guard-hard.log"))).constData()),
             0);
    QCOMPARE(::link(QFile::encodeName(input).constData(),
                    QFile::encodeName(m_runner.path(QStringLiteral("in-hard.log"))).constData()),
             0);
    // The smallest document: its type line and an empty root. It has to exist before the hard link
    // to it can be made.
    m_runner.writeFile(QStringLiteral("doc.transform"), "<!DOCTYPE Dartfold>\n<root/>\n");
    QCOMPARE(::link(QFile::encodeName(m_runner.path(QStringLiteral("doc.transform"))).constData(),
                    QFile::encodeName(m_runner.path(QStringLiteral("doc-hard.log"))).constData()),
             0);
    QFile::remove(output);
    // writeFile() takes a name inside the folder, so the folder and the slash after it are cut
    // from the full path. The old text makes it visible later that the output was really
    // overwritten.
    if (outputWritten)
        m_runner.writeFile(output.mid(m_runner.folder().size() + 1), "earlier\n");
    // The files a misdirected log could damage are read before the run and compared byte by byte
    // after it, in rows that abort as well.
    const QStringList kept{QStringLiteral("in.csv"), QStringLiteral("guard.transform"), QStringLiteral("doc.transform")};
    QList<QByteArray> before;
    for (const QString &name : kept)
        before.append(m_runner.readFile(name));

    // The check of the input's line further down needs -verbose, since an input that worked is not
    // mentioned otherwise.
    const ProgramResult result = m_runner.run(arguments + QStringList{QStringLiteral("-verbose")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, exitCode);
    // The whole list is compared, so the refusal must come once and no other complaint may join
    // it.
    QCOMPARE(result.errorLines(), errors);
    for (int i = 0; i < kept.size(); ++i)
        QVERIFY2(m_runner.readFile(kept.at(i)) == before.at(i), qPrintable(kept.at(i)));
    // No lock is left that would open the document read-only.
    QVERIFY(!QFileInfo::exists(m_runner.path(QStringLiteral(".guard.transform.lock"))));
    // A run given up with 255 had no document, so there is no input line and no output to check.
    if (exitCode != 0)
        return;
    // The run read its input as it was and wrote nothing but data.
    QVERIFY2(result.outputLines().contains(QStringLiteral(" Input file: %1, OK").arg(input)),
             qPrintable(result.standardOutput));
    // The output starts with a UTF-8 byte order mark. The literal is broken after it because a
    // hexadecimal escape takes in every hex digit that follows: "\xBFa" would be read as one
    // escape.
    QCOMPARE(m_runner.readFile(output), QByteArray("\xEF\xBB\xBF" "a,b\n1,2\n3,4\n"));
}

void TestReadmeCommandLine::outputIntoTheLog_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("file");   // a "-file" value, or empty
    // 1 makes the output overwrite its file and 2 makes it append, as the messages expected by the
    // test show.
    QTest::addColumn<int>("writeMode");  // of the output
    QTest::addColumn<bool>("existed");   // the log before the run
    QTest::newRow("the output's own file, written before") << "guard_out.csv" << "" << 1 << true;
    QTest::newRow("the output's own file, not written yet") << "guard_out.csv" << "" << 1 << false;
    QTest::newRow("named by -file") << "other_out.csv" << "out10=other_out.csv" << 1 << false;
    QTest::newRow("named by -file, appended to") << "other_out.csv" << "out10=other_out.csv" << 2 << true;
    QTest::newRow("by a link") << "log-link.log" << "out10=log-link.log" << 1 << true;
}

// An output never writes into the run's log, as it never writes into the
// document: it fails with the reason, the log keeps the report, and the run
// ends with 1.
void TestReadmeCommandLine::outputIntoTheLog()
{
    QFETCH(QString, log);
    QFETCH(QString, file);
    QFETCH(int, writeMode);
    QFETCH(bool, existed);
    const QString input = m_runner.path(QStringLiteral("in.csv"));
    const QString document = m_runner.path(QStringLiteral("guard.transform"));
    // The mode is set by replacing the one enable_output attribute that a document with a single
    // output has.
    m_runner.writeFile(QStringLiteral("guard.transform"),
                       documentText(document, input, {m_runner.path(QStringLiteral("guard_out.csv"))})
                           .replace(QStringLiteral("enable_output=\"1\""),
                                    QStringLiteral("enable_output=\"%1\"").arg(writeMode))
                           .toUtf8());
    // Whatever the rows before left is removed, the link included: removing a symbolic link takes
    // away the link and not the file behind it, so both are listed.
    for (const QString &name : {QStringLiteral("guard_out.csv"), QStringLiteral("other_out.csv"),
                                QStringLiteral("log-link.log"), QStringLiteral("linked.log")})
        QFile::remove(m_runner.path(name));
    // `written` is the file that really receives the log. It differs from the name given to -log
    // only in the row with a link, where "log-link.log" leads to "linked.log".
    QString written = log;
    if (log == QLatin1String("log-link.log")) {
        written = QStringLiteral("linked.log");
        QVERIFY(QFile::link(m_runner.path(written), m_runner.path(log)));
    }
    if (existed)
        m_runner.writeFile(written, "earlier\n");
    QStringList arguments{QStringLiteral("-cli"), document, QStringLiteral("-log"), log};
    if (!file.isEmpty())
        arguments << QStringLiteral("-file") << file;
    const ProgramResult result = m_runner.run(arguments);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    // An output path from the document is reported in full, while one given by -file is reported
    // as typed. The row without a -file value therefore expects the full path.
    const QString target = file.isEmpty() ? m_runner.path(log) : log;
    const QString refusal = QStringLiteral("  Warning: Unable to %1 '%2': it is the log file of this run.")
                                .arg(writeMode == 2 ? QStringLiteral("append to") : QStringLiteral("write"), target);
    QVERIFY2(result.outputLines().contains(refusal), qPrintable(result.standardOutput));
    QVERIFY2(result.errorLines().contains(QStringLiteral("Output file: %1, %2, Error")
                                              .arg(target, writeMode == 2 ? QStringLiteral("Append")
                                                                          : QStringLiteral("Overwrite"))),
             qPrintable(result.standardError));
    const QByteArray kept = m_runner.readFile(written);
    // Without -verbose the input is not reported, so the failed output is the first line of the
    // report: at the very start of a new log, or right behind the old text.
    QVERIFY2(kept.startsWith(existed ? "earlier\nOutput file: " : "Output file: "), kept.constData());
    QVERIFY2(kept.contains(refusal.toUtf8()), kept.constData());
    // The header of in.csv would be the first trace of data written into the log.
    QVERIFY2(!kept.contains("a,b"), kept.constData());
}

// The lock by which a window holds the document open, under another name
// (a hard link): never written into.
void TestReadmeCommandLine::logOntoTheLiveLockByAHardLink()
{
    const QString input = m_runner.path(QStringLiteral("in.csv"));
    const QString document = m_runner.path(QStringLiteral("held.transform"));
    m_runner.writeFile(QStringLiteral("held.transform"),
                       documentText(document, input, {m_runner.path(QStringLiteral("held_out.csv"))}).toUtf8());
    // The test process plays the window: it holds the document while the program runs as a second
    // process on the same file.
    DocumentHold window;
    QCOMPARE(window.hold(document), DocumentHold::Result::Held);
    const QString lock = DocumentHold::lockFilePath(document);
    const QString log = m_runner.path(QStringLiteral("lock-hard.log"));
    QFile::remove(log);
    // The link can be made only once hold() has created the lock file. The name "lock-hard.log"
    // gives no hint of what it is, yet the expected reason is the same as for the lock's own name.
    QCOMPARE(::link(QFile::encodeName(lock).constData(), QFile::encodeName(log).constData()), 0);
    const QByteArray held = m_runner.readFile(lock);

    const ProgramResult result = m_runner.run({QStringLiteral("-cli"), document, QStringLiteral("-log"), log});
    QVERIFY(result.finished);
    // That another process holds the document does not stop the run from reading it, and the
    // refused log does not change the exit code.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.errorLines(), QStringList{QStringLiteral("Could not open log file at '%1': it is the lock file "
                                                             "of a .transform document.").arg(log)});
    // The lock must have kept its bytes, and the window must still count as the holder, so the run
    // neither wrote into the lock nor took it over.
    QCOMPARE(m_runner.readFile(lock), held);
    QVERIFY(window.holds(document));
}

// "a pipe that no program reads is refused at once"
void TestReadmeCommandLine::pipeWithoutReaderRefusedAtOnce()
{
    const QString pipe = m_runner.path(QStringLiteral("unread.pipe"));
    QFile::remove(pipe);
    // mkfifo() fails if the name exists, hence the removal before it. Opening a pipe for writing
    // normally waits until some program opens it for reading; this one gets no reader, so a run
    // that waited would not finish.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const ProgramResult result = m_runner.run(
        {QStringLiteral("-cli"), QStringLiteral("examples/orders.transform"), QStringLiteral("-log"), pipe});
    QVERIFY2(result.finished, "the run waited for a reader of the pipe");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.errorLines(),
             QStringList{QStringLiteral("Could not open log file at '%1': it is a pipe that no program reads.").arg(pipe)});
    // The refused log costs the run nothing else: the output is complete.
    QCOMPARE(m_runner.readFile(QStringLiteral("examples/top-orders.csv")), expectedTopOrders());
}

void TestReadmeCommandLine::devicesTakeTheReport_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("/dev/null") << QStringLiteral("/dev/null");
    QTest::newRow("/dev/stderr") << QStringLiteral("/dev/stderr");
}

// "A device such as /dev/null or /dev/stderr ... takes the report like a file."
void TestReadmeCommandLine::devicesTakeTheReport()
{
    QFETCH(QString, device);
    const ProgramResult result = m_runner.run({QStringLiteral("-cli"), QStringLiteral("examples/orders.transform"),
                                               QStringLiteral("-verbose"), QStringLiteral("-log"), device});
    QCOMPARE(result.exitCode, 0);
    // Start, input, output and finish: the four lines that -verbose gives for the orders example.
    QCOMPARE(result.outputLines().size(), 4);
    // Standard error as the log holds the report once more, and no complaint of the toolkit.
    const QStringList expected = device == QStringLiteral("/dev/stderr") ? result.outputLines() : QStringList();
    // All items work in this flow, so standard error holds the log's copy of the report and
    // nothing else, or is empty when the log is /dev/null.
    QCOMPARE(result.errorLines(), expected);
}

void TestReadmeCommandLine::failedLogWriteReportedOnce_data()
{
    QTest::addColumn<QString>("log");
    // The shell passes on to the program what is set here. Going over the size limit normally ends
    // a process by the signal XFSZ; with that ignored, the write returns an error that the program
    // can report.
    QTest::addColumn<QString>("shellSetup"); // run by /bin/sh before the program
    QTest::addColumn<QString>("reason");
    QTest::newRow("a device that is always full") << QStringLiteral("/dev/full") << QString()
                                                  << QStringLiteral("No space left on device");
    // 16 blocks of 512 bytes: the log is full before its first line.
    QTest::newRow("a file at the size limit") << QStringLiteral("limited.log")
                                              << QStringLiteral("trap '' XFSZ; ulimit -f 16")
                                              << QStringLiteral("File too large");
}

// "A write to FILE that fails, as on a full disk, is reported once on
// standard error ("Could not write to log file at 'FILE': REASON"), and FILE
// is left as it was before the run."
void TestReadmeCommandLine::failedLogWriteReportedOnce()
{
    QFETCH(QString, log);
    QFETCH(QString, shellSetup);
    QFETCH(QString, reason);
    // The limit is 16 x 512 = 8192 bytes and this text takes 8180, so 12 are left, too few for the
    // line "Start processing ...". A write may still put those 12 in before it fails; the last
    // check asks that none of them stay.
    const QByteArray earlier(8180, 'x');
    // A name beginning with a slash is a device: it gets no earlier text, and its content is not
    // compared at the end.
    if (!log.startsWith(QLatin1Char('/')))
        m_runner.writeFile(log, earlier);
    const ProgramResult result = m_runner.run(
        {QStringLiteral("-cli"), QStringLiteral("reshape.transform"), QStringLiteral("-verbose"), QStringLiteral("-log"), log},
        QString(), shellSetup);
    QVERIFY(result.finished);
    // The 1 comes from the Reshape item, which fails in this document with or without a log.
    QCOMPARE(result.exitCode, 1);
    const QStringList errors = result.errorLines();
    // With -verbose several lines are due for the log, yet the failure may be told just once. The
    // next check also rules out a message about the log file in other words.
    QCOMPARE(errors.count(QStringLiteral("Could not write to log file at '%1': %2").arg(log, reason)), 1);
    QCOMPARE(errors.filter(QStringLiteral("log file")).size(), 1);
    // The report itself still reaches the console.
    QVERIFY2(errors.contains(QStringLiteral("Transform: 'Reshape' (Id=2), Error")), qPrintable(result.standardError));
    // The finish line is the last one printed, so the run went on to its end after the log had
    // failed.
    QVERIFY2(result.outputLines().last().startsWith(QStringLiteral("Finished processing")), qPrintable(result.standardOutput));
    if (!log.startsWith(QLatin1Char('/')))
        QCOMPARE(m_runner.readFile(log), earlier);
}

// Three of the four combinations are possible: the saved input lies in the saved folder and cannot
// outlast it. The middle row separates the two rules, as there the input comes from beside the
// copy while the output still goes to the saved folder.
void TestReadmeCommandLine::copiedDocumentFindsItsFiles_data()
{
    QTest::addColumn<bool>("savedInputKept");
    QTest::addColumn<bool>("savedFolderKept");
    QTest::addColumn<QString>("read");    // the folder whose input was read
    QTest::addColumn<QString>("written"); // the folder the output went to

    QTest::newRow("the saved paths while their file and folder exist") << true << true << "saved" << "saved";
    QTest::newRow("the input beside the copy when the saved one is gone") << false << true << "copy" << "saved";
    QTest::newRow("both beside the copy when the saved folder is gone") << false << false << "copy" << "copy";
}

// "Opened from a folder other than the one it was saved in, it reads each
// input at its saved path when that file exists, else at the same place
// relative to the document ...; it writes each output to its saved path when
// that folder exists, else to the same place relative to the document."
void TestReadmeCommandLine::copiedDocumentFindsItsFiles()
{
    QFETCH(bool, savedInputKept);
    QFETCH(bool, savedFolderKept);
    QFETCH(QString, read);
    QFETCH(QString, written);

    QDir root(m_runner.folder());
    // Both trees are built anew for each row, since a row may delete parts of them. Each in.csv
    // holds the name of its own folder, so the output's content shows which one was read.
    for (const QString &folder : {QStringLiteral("saved"), QStringLiteral("copy")}) {
        QDir(root.filePath(folder)).removeRecursively();
        QVERIFY(root.mkpath(folder + QStringLiteral("/data")));
        m_runner.writeFile(folder + QStringLiteral("/data/in.csv"), "from\n" + folder.toUtf8() + '\n');
    }
    // All paths in the text point into "saved", but the document is written to "copy" alone. The
    // saved input lies at data/in.csv as seen from the saved document, so its counterpart is
    // copy/data/in.csv.
    const QString text = documentText(root.filePath(QStringLiteral("saved/flow.transform")),
                                      root.filePath(QStringLiteral("saved/data/in.csv")),
                                      {root.filePath(QStringLiteral("saved/data/out.csv"))});
    m_runner.writeFile(QStringLiteral("copy/flow.transform"), text.toUtf8());
    if (!savedInputKept)
        QVERIFY(QFile::remove(root.filePath(QStringLiteral("saved/data/in.csv"))));
    // The whole tree goes, data folder included, so neither the input nor a place for the output
    // is left at the saved paths.
    if (!savedFolderKept)
        QVERIFY(QDir(root.filePath(QStringLiteral("saved"))).removeRecursively());

    const ProgramResult result =
        m_runner.run({QStringLiteral("-cli"), QStringLiteral("copy/flow.transform"), QStringLiteral("-verbose")});
    QCOMPARE(result.exitCode, 0);
    // The report must name the path really read, not the one stored in the document.
    QVERIFY2(result.outputLines().contains(
                 QStringLiteral(" Input file: %1, OK").arg(root.filePath(read + QStringLiteral("/data/in.csv")))),
             qPrintable(result.standardOutput));
    const QString output = root.filePath(written + QStringLiteral("/data/out.csv"));
    // fromUtf8() drops a byte order mark at the start, so plain text can be compared here, unlike
    // the raw bytes in logThatIsAFileOfTheFlow.
    QCOMPARE(QString::fromUtf8(m_runner.readFile(output)), QStringLiteral("from\n%1\n").arg(read));
    const QString other = written == QStringLiteral("saved") ? QStringLiteral("copy") : QStringLiteral("saved");
    // The output must exist in one place only. When the saved folder was deleted, this also shows
    // that the run did not create it again to write there.
    QVERIFY(!QFile::exists(root.filePath(other + QStringLiteral("/data/out.csv"))));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code that moc
// generates for it has to be included below, after the class is complete.
DARTFOLD_TEST_APPLESS_MAIN(TestReadmeCommandLine)
#include "tst_readmecommandline.moc"
