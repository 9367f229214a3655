// The README's section on running a flow without a window, sentence by
// sentence: each case runs the command a sentence describes and checks what
// the sentence says of it, line by line, on which stream, in the log file
// and in the exit code.
#include <QtTest>

#include "ordersexample.h"
#include "programrun.h"

namespace {

// A line of the report as a test expects it: "O:" on standard output, "E:"
// on standard error; a text ending in "*" stands for any line beginning so.
bool matches(const QString &expected, const QString &line)
{
    return expected.endsWith(QLatin1Char('*')) ? line.startsWith(expected.chopped(1)) : line == expected;
}

QString mismatch(const QStringList &expected, const QStringList &actual)
{
    bool same = expected.size() == actual.size();
    for (int i = 0; same && i < expected.size(); ++i)
        same = matches(expected.at(i), actual.at(i));
    if (same)
        return QString();
    return QStringLiteral("expected:\n%1\nactual:\n%2").arg(expected.join(QLatin1Char('\n')), actual.join(QLatin1Char('\n')));
}

QStringList linesOn(const QStringList &report, QChar stream)
{
    QStringList lines;
    for (const QString &line : report) {
        if (line.at(0) == stream)
            lines.append(line.mid(2));
    }
    return lines;
}

QString encoded(const QString &path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// A document of one input read into one output, with the given transforms
// (XML elements) between them, connected in a chain when `chained`.
QString documentText(const QString &savedAt, const QString &input, const QStringList &outputs,
                     const QString &transforms = QString(), bool chained = false)
{
    QString text = QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/>"
                                  "<doc_path value=\"%1\"/><auto_run_on value=\"1\"/></meta>\n")
                       .arg(encoded(savedAt));
    text += QStringLiteral("<inputs><input medium=\"0\" id=\"0\" name=\"in.csv\" header=\"1\" path=\"%1\" "
                           "file_type=\"0\" alias=\"in\" pos=\"0^0\"/></inputs>\n")
                .arg(encoded(input));
    text += QStringLiteral("<transforms>%1</transforms>\n<outputs>").arg(transforms);
    for (int i = 0; i < outputs.size(); ++i) {
        text += QStringLiteral("<output id=\"%1\" name=\"out.csv\" pos=\"480^%2\" path=\"%3\" file_type=\"0\" "
                               "alias=\"out%1\" enable_output=\"1\" line_endings=\"2\"/>")
                    .arg(10 + i)
                    .arg(i * 120)
                    .arg(encoded(outputs.at(i)));
    }
    text += QStringLiteral("</outputs>\n<connections>");
    const QString last = chained ? QStringLiteral("2") : QStringLiteral("0");
    if (chained)
        text += QStringLiteral("<connection start_id=\"0\" end_id=\"2\"/>");
    for (int i = 0; i < outputs.size(); ++i)
        text += QStringLiteral("<connection start_id=\"%1\" end_id=\"%2\"/>").arg(last).arg(10 + i);
    text += QStringLiteral("</connections>\n</root>\n");
    return text;
}

} // namespace

class TestReadmeCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void report_data();
    void report();
    void redOnlyOnATerminal();
    void copiedDocumentFindsItsFiles_data();
    void copiedDocumentFindsItsFiles();

private:
    ProgramRunner m_runner;
};

void TestReadmeCommandLine::initTestCase()
{
    QVERIFY(!copyOrdersExample(m_runner).isEmpty());
    m_runner.writeFile(QStringLiteral("in.csv"), "a,b\n1,2\n3,4\n");
    const QString input = m_runner.path(QStringLiteral("in.csv"));
    const QString saved = m_runner.path(QStringLiteral("doc.transform"));
    const QString reshape = QStringLiteral("<transform id=\"2\" name=\"Reshape\" pos=\"240^0\"><parameters>"
                                           "<parameter name=\"New_Size\" type=\"1\" value=\"999999999\"/>"
                                           "</parameters></transform>");
    m_runner.writeFile(QStringLiteral("reshape.transform"),
                       documentText(saved, input, {m_runner.path(QStringLiteral("reshaped.csv"))}, reshape, true)
                           .toUtf8());
    m_runner.writeFile(QStringLiteral("missing.transform"),
                       documentText(saved, m_runner.path(QStringLiteral("gone/in.csv")),
                                    {m_runner.path(QStringLiteral("never.csv"))})
                           .toUtf8());
    const QString shared = m_runner.path(QStringLiteral("shared.csv"));
    m_runner.writeFile(QStringLiteral("shared.transform"), documentText(saved, input, {shared, shared}).toUtf8());
    m_runner.writeFile(QStringLiteral("dup.csv"), "a,a\n1,2\n");
    m_runner.writeFile(QStringLiteral("dup.transform"),
                       documentText(saved, m_runner.path(QStringLiteral("dup.csv")),
                                    {m_runner.path(QStringLiteral("dup_out.csv"))})
                           .toUtf8());
    const QString unknown = QStringLiteral("<transform id=\"2\" name=\"Frobnicate\" pos=\"240^120\"/>");
    m_runner.writeFile(QStringLiteral("unknown.transform"),
                       documentText(saved, input, {m_runner.path(QStringLiteral("copy.csv"))}, unknown).toUtf8());
}

void TestReadmeCommandLine::report_data()
{
    QTest::addColumn<QStringList>("arguments"); // "-log run.log" follows them
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<int>("exitCode");

    const QString cli = QStringLiteral("-cli");
    const QString verbose = QStringLiteral("-verbose");
    const QString orders = QStringLiteral("examples/orders.transform");
    const QString ordersPath = m_runner.path(orders);
    const QString ordersRead = QStringLiteral("O: Input file: %1, OK").arg(m_runner.path(QStringLiteral("examples/orders.csv")));
    const QString ordersWritten =
        QStringLiteral("O: Output file: %1, Overwrite, OK").arg(m_runner.path(QStringLiteral("examples/top-orders.csv")));
    const QString start = QStringLiteral("O:Start processing '%1' on *");
    const QString finish = QStringLiteral("O:Finished processing '%1' on *");
    const QString reshape = m_runner.path(QStringLiteral("reshape.transform"));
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

void TestReadmeCommandLine::report()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, report);
    QFETCH(int, exitCode);

    // Appended to: what the file held stays.
    m_runner.writeFile(QStringLiteral("run.log"), "earlier\n");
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
    for (const QString &line : report)
        everyLine.append(line.mid(2));
    const QString log = QString::fromUtf8(m_runner.readFile(QStringLiteral("run.log")));
    QVERIFY2(log.startsWith(QStringLiteral("earlier\n")) && log.endsWith(QLatin1Char('\n')), qPrintable(log));
    QStringList logLines = log.mid(8).split(QLatin1Char('\n'));
    logLines.removeLast();
    problem = mismatch(everyLine, logLines);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// "in red when standard error is a terminal, plain otherwise", and plain in the log.
void TestReadmeCommandLine::redOnlyOnATerminal()
{
    QFile::remove(m_runner.path(QStringLiteral("terminal.log")));
    const ProgramResult result = m_runner.runOnTerminal(
        {QStringLiteral("-cli"), m_runner.path(QStringLiteral("reshape.transform")), QStringLiteral("-log"),
         m_runner.path(QStringLiteral("terminal.log"))});
    if (!result.finished || !result.standardOutput.contains(QStringLiteral("Reshape")))
        QSKIP("No terminal could be made here.");
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.standardOutput.contains(QStringLiteral("\033[31mTransform: 'Reshape' (Id=2), Error\033[0m\r\n")),
             qPrintable(result.standardOutput));
    QVERIFY2(result.standardOutput.contains(QStringLiteral("\r\n  Warning: Not processed because 'Reshape' (Id=2) failed\r\n")),
             qPrintable(result.standardOutput));
    const QByteArray log = m_runner.readFile(QStringLiteral("terminal.log"));
    QVERIFY2(log.startsWith("Transform: 'Reshape' (Id=2), Error\n"), log.constData());
    QVERIFY(!log.contains('\033'));
}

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
    for (const QString &folder : {QStringLiteral("saved"), QStringLiteral("copy")}) {
        QDir(root.filePath(folder)).removeRecursively();
        QVERIFY(root.mkpath(folder + QStringLiteral("/data")));
        m_runner.writeFile(folder + QStringLiteral("/data/in.csv"), "from\n" + folder.toUtf8() + '\n');
    }
    const QString text = documentText(root.filePath(QStringLiteral("saved/flow.transform")),
                                      root.filePath(QStringLiteral("saved/data/in.csv")),
                                      {root.filePath(QStringLiteral("saved/data/out.csv"))});
    m_runner.writeFile(QStringLiteral("copy/flow.transform"), text.toUtf8());
    if (!savedInputKept)
        QVERIFY(QFile::remove(root.filePath(QStringLiteral("saved/data/in.csv"))));
    if (!savedFolderKept)
        QVERIFY(QDir(root.filePath(QStringLiteral("saved"))).removeRecursively());

    const ProgramResult result =
        m_runner.run({QStringLiteral("-cli"), QStringLiteral("copy/flow.transform"), QStringLiteral("-verbose")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.outputLines().contains(
                 QStringLiteral(" Input file: %1, OK").arg(root.filePath(read + QStringLiteral("/data/in.csv")))),
             qPrintable(result.standardOutput));
    const QString output = root.filePath(written + QStringLiteral("/data/out.csv"));
    QCOMPARE(QString::fromUtf8(m_runner.readFile(output)), QStringLiteral("from\n%1\n").arg(read));
    const QString other = written == QStringLiteral("saved") ? QStringLiteral("copy") : QStringLiteral("saved");
    QVERIFY(!QFile::exists(root.filePath(other + QStringLiteral("/data/out.csv"))));
}

DARTFOLD_TEST_APPLESS_MAIN(TestReadmeCommandLine)
#include "tst_readmecommandline.moc"
