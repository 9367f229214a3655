// The real program started with "-cli" on real documents and files: what it
// writes, what it prints and the code it ends with.
#include <QtTest>

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/excelsheetreader.h"
#include "io/excelsheetwriter.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "copydocument.h"
#include "programrun.h"

// Each test starts the program as a process of its own in the runner's folder and judges it by its
// exit code, its two output streams and the files it leaves. Most runs share a.csv and
// doc.transform, made once at the start, and point the document at their own files with "-file
// in=" and "-file out=". The exit codes tell three endings apart: 0 for a good run, 1 when an item
// of the flow failed, 255 when the arguments or the document stopped the program.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runWithOverridesPrintsNothing();
    void verboseReport_data();
    void verboseReport();
    void logFileGetsTheSameLines();
    void eachLineOnceAndPlain_data();
    void eachLineOnceAndPlain();
    void fatalErrors_data();
    void fatalErrors();
    void missingInputEndsWithOne();
    void optionValueIsNeverAnOption_data();
    void optionValueIsNeverAnOption();
    void onlyTheLastLogIsOpened();
    void relativeDocumentPath();
    void versionThenStartWithoutWindow();
    void workbooksInAndOut_data();
    void workbooksInAndOut();
    void fileKeepsTheSheet_data();
    void fileKeepsTheSheet();
    void desktopPlatformWithoutDisplay_data();
    void desktopPlatformWithoutDisplay();

private:
    // A document with one input aliased "in" connected to one output aliased
    // "out"; the file types follow the suffixes, workbooks use sheet "Data".
    QString writeCopyDocument(const QString &name, const QString &input, const QString &output);

    // Declared before the runner, so it is made first and destroyed last.
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestCommandLine::initTestCase()
{
    // The quoted comma shows whether a copy keeps its quoting: written without quotes, "Pear,
    // green" would read back as two cells.
    m_runner.writeFile(QStringLiteral("a.csv"), "name,qty\nApple,3\n\"Pear, green\",5\n");
    // No test here writes default.csv, so a run of this document that is meant to succeed has to
    // override "in".
    writeCopyDocument(QStringLiteral("doc.transform"), m_runner.path(QStringLiteral("default.csv")),
                      m_runner.path(QStringLiteral("default_out.csv")));
}

QString TestCommandLine::writeCopyDocument(const QString &name, const QString &input, const QString &output)
{
    // The leading colons are needed: inside the class the plain name finds this member, which
    // takes three arguments, and hides the free function.
    return ::writeCopyDocument(m_runner, name, input, output);
}

void TestCommandLine::runWithOverridesPrintsNothing()
{
    const ProgramResult result = m_runner.run({QStringLiteral("doc.transform"), QStringLiteral("-cli"),
                                               QStringLiteral("-file"), QStringLiteral("in=a.csv"),
                                               QStringLiteral("-file"), QStringLiteral("out=b.csv")});
    // Checked first, since the exit code of a run that did not end by itself tells nothing.
    QVERIFY(result.finished);
    // Without "-verbose" a good run is silent on both streams. Comparing the error text before the
    // exit code puts the program's own message into a failed test's output.
    QCOMPARE(result.standardError, QString());
    QCOMPARE(result.standardOutput, QString());
    QCOMPARE(result.exitCode, 0);
    // The output matches a.csv byte for byte, line breaks and quotes included.
    QCOMPARE(m_runner.readFile(QStringLiteral("b.csv")), QByteArray("name,qty\nApple,3\n\"Pear, green\",5\n"));
}

void TestCommandLine::verboseReport_data()
{
    QTest::addColumn<QString>("option");
    // The two rows show that an option is known in any letter case and with one dash or two.
    QTest::newRow("capitals") << QStringLiteral("-VERBOSE");
    QTest::newRow("two dashes") << QStringLiteral("--verbose");
}

void TestCommandLine::verboseReport()
{
    QFETCH(QString, option);
    const QString document = m_runner.path(QStringLiteral("doc.transform"));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), option, QStringLiteral("-file"),
                                               QStringLiteral("in=a.csv"), QStringLiteral("-file"),
                                               QStringLiteral("out=c.csv")});
    QCOMPARE(result.exitCode, 0);
    const QStringList lines = result.outputLines();
    // One line for the start, one for each of the two files and one for the finish.
    QCOMPARE(lines.size(), 4);
    // The rest of the line after "on " differs from run to run, so just the beginning is compared.
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Start processing '%1' on ").arg(document)), qPrintable(lines.at(0)));
    // A file named by an override is reported as it was typed, here without a folder. The lines of
    // files that went well begin with a space; those ending in "Error" in the tests below do not.
    QCOMPARE(lines.at(1), QStringLiteral(" Input file: a.csv, OK"));
    QCOMPARE(lines.at(2), QStringLiteral(" Output file: c.csv, Overwrite, OK"));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Finished processing '%1' on ").arg(document)));
}

void TestCommandLine::logFileGetsTheSameLines()
{
    // The earlier line shows that a run adds to an existing log: it must still be the first line
    // afterwards.
    m_runner.writeFile(QStringLiteral("run.log"), "earlier\n");
    const ProgramResult result = m_runner.run({QStringLiteral("doc.transform"), QStringLiteral("-cli"),
                                               QStringLiteral("-verbose"), QStringLiteral("-log"),
                                               QStringLiteral("run.log"), QStringLiteral("-file"),
                                               QStringLiteral("in=a.csv"), QStringLiteral("-file"),
                                               QStringLiteral("out=d.csv"), QStringLiteral("-file"),
                                               QStringLiteral("out=")});
    // The last override is fatal: the log holds the report up to it, plain.
    QCOMPARE(result.exitCode, 255);
    // Red only on a console: here standard error is a pipe.
    QCOMPARE(result.standardError, QStringLiteral("Expected <alias>=<value> for out= argument\nAborted processing\n"));
    const QStringList log = QString::fromUtf8(m_runner.readFile(QStringLiteral("run.log"))).split(QLatin1Char('\n'));
    QCOMPARE(log.first(), QStringLiteral("earlier"));
    QVERIFY(log.contains(QStringLiteral("Expected <alias>=<value> for out= argument")));
    QVERIFY(log.contains(QStringLiteral("Aborted processing")));

    // The same command without the faulty override, adding to the same log.
    const ProgramResult good = m_runner.run({QStringLiteral("doc.transform"), QStringLiteral("-cli"),
                                             QStringLiteral("-verbose"), QStringLiteral("-log"),
                                             QStringLiteral("run.log"), QStringLiteral("-file"),
                                             QStringLiteral("in=a.csv"), QStringLiteral("-file"),
                                             QStringLiteral("out=d.csv")});
    QCOMPARE(good.exitCode, 0);
    const QString logText = QString::fromUtf8(m_runner.readFile(QStringLiteral("run.log")));
    // The line break belongs to the search, so a logged line with anything added at its end would
    // not match.
    for (const QString &line : good.outputLines())
        QVERIFY2(logText.contains(line + QLatin1Char('\n')), qPrintable(line));
}

void TestCommandLine::eachLineOnceAndPlain_data()
{
    // "exec" without a command redirects the shell's own streams, and the program started after it
    // inherits them. In the last two rows a stream and "-log" lead to the same file, so a line
    // sent to both would show up twice.
    QTest::addColumn<QString>("redirection"); // run by /bin/sh before the program
    QTest::newRow("standard error to a file of its own") << QStringLiteral("exec 2>errors.txt");
    QTest::newRow("standard error to the log") << QStringLiteral("exec 2>>run.log");
    QTest::newRow("both streams to the log") << QStringLiteral("exec >>run.log 2>&1");
}

// However the streams are sent, the log holds each line of the report once,
// without colour codes, each ending with a line break.
void TestCommandLine::eachLineOnceAndPlain()
{
    QFETCH(QString, redirection);
    // The folder "nowhere" is not created, so the input fails and the output after it cannot be
    // made. That brings both error lines and both warnings into the report.
    const QString document = writeCopyDocument(QStringLiteral("lines.transform"),
                                               m_runner.path(QStringLiteral("nowhere/in.csv")),
                                               m_runner.path(QStringLiteral("lines.csv")));
    // Runs add to the log, so one left by an earlier row or test would upset the count of lines
    // below.
    QFile::remove(m_runner.path(QStringLiteral("run.log")));
    QFile::remove(m_runner.path(QStringLiteral("errors.txt")));
    const ProgramResult result = m_runner.run({QStringLiteral("lines.transform"), QStringLiteral("-cli"),
                                               QStringLiteral("-verbose"), QStringLiteral("-log"),
                                               QStringLiteral("run.log")},
                                              QString(), redirection);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    const QString input = m_runner.path(QStringLiteral("nowhere/in.csv"));
    const QString inputLine = QStringLiteral("Input file: %1, Error").arg(input);
    const QString outputLine =
        QStringLiteral("Output file: %1, Overwrite, Error").arg(m_runner.path(QStringLiteral("lines.csv")));

    const QString log = QString::fromUtf8(m_runner.readFile(QStringLiteral("run.log")));
    // Character 033 (octal) is the escape that begins a colour code.
    QVERIFY2(!log.contains(QLatin1Char('\033')), qPrintable(log));
    QVERIFY2(log.endsWith(QLatin1Char('\n')), qPrintable(log));
    // The last line break is cut off before splitting; otherwise the list would end with an empty
    // seventh entry.
    const QStringList lines = log.left(log.size() - 1).split(QLatin1Char('\n'));
    // Start, input error, its warning, output error, its warning, finish: six lines. A repeated
    // line makes it seven or more.
    QVERIFY2(lines.size() == 6, qPrintable(log));
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Start processing '%1' on ").arg(document)), qPrintable(log));
    // Although the document was started by its bare name, the first line gives its full path.
    QCOMPARE(lines.mid(1, 3), (QStringList{inputLine, QStringLiteral("  Warning: File '%1' not found").arg(input),
                                           outputLine}));
    // The output the run never reached says why.
    QVERIFY2(lines.at(4).startsWith(QStringLiteral("  Warning: Not processed because 'in.csv' (Id=")), qPrintable(log));
    QVERIFY2(lines.at(5).startsWith(QStringLiteral("Finished processing '%1' on ").arg(document)), qPrintable(log));

    // Standard error gets the two "Error" lines alone, not the warnings that explain them. The
    // file is compared just in the row that sends the stream there.
    const QByteArray errors = m_runner.readFile(QStringLiteral("errors.txt"));
    if (redirection.contains(QLatin1String("errors.txt")))
        QCOMPARE(QString::fromUtf8(errors), inputLine + QLatin1Char('\n') + outputLine + QLatin1Char('\n'));
}

void TestCommandLine::fatalErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString doc = QStringLiteral("doc.transform");
    const QString cli = QStringLiteral("-cli");
    const QString file = QStringLiteral("-file");
    // Messages repeat an argument as it was typed, so most rows can hold the finished text.
    QTest::newRow("no document") << QStringList{cli} << QStringLiteral("No .transform file specified.");
    QTest::newRow("unknown option") << QStringList{doc, cli, QStringLiteral("-Fast")}
                                    << QStringLiteral("Unrecognized argument: -Fast");
    QTest::newRow("log without value") << QStringList{doc, cli, QStringLiteral("-log")}
                                       << QStringLiteral("No value following -log argument");
    QTest::newRow("missing document") << QStringList{QStringLiteral("none.transform"), cli}
                                      << QStringLiteral("'none.transform' not found");
    QTest::newRow("wrong suffix") << QStringList{QStringLiteral("a.csv"), cli}
                                  << QStringLiteral("Unrecognized file suffix 'csv' in 'a.csv'");
    QTest::newRow("override without =") << QStringList{doc, cli, file, QStringLiteral("in")}
                                        << QStringLiteral("Expected <alias>=<value> for in argument");
    // An override has to split at "=" into exactly two parts, neither of them empty: "in" gives
    // one, "in=a=b" three, and "=x" has an empty alias.
    QTest::newRow("override with three parts") << QStringList{doc, cli, file, QStringLiteral("in=a=b")}
                                               << QStringLiteral("Expected <alias>=<value> for in=a=b argument");
    QTest::newRow("override of one part") << QStringList{doc, cli, file, QStringLiteral("=x")}
                                          << QStringLiteral("Expected <alias>=<value> for =x argument");
    QTest::newRow("unknown alias") << QStringList{doc, cli, file, QStringLiteral("nope=a.csv")}
                                   << QStringLiteral("Alias 'nope' not recognized");
    // A missing file named on the command line is fatal before anything runs, with code 255. A
    // missing file named in the document fails during the run instead, with code 1; see
    // missingInputEndsWithOne().
    QTest::newRow("input file missing") << QStringList{doc, cli, file, QStringLiteral("in=gone.csv")}
                                        << QStringLiteral("File 'gone.csv' does not exist");
    // The %1 stays in the text until the test puts in the full path, which this message shows even
    // though the argument was a bare name.
    QTest::newRow("not a document") << QStringList{QStringLiteral("broken.transform"), cli}
                                    << QStringLiteral("Unable to open '%1': Incorrect document type.");
}

void TestCommandLine::fatalErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Well-formed XML with a foreign root element, so the file opens and is turned down for its
    // type, not for its syntax.
    m_runner.writeFile(QStringLiteral("broken.transform"), "<root/>\n");
    const ProgramResult result = m_runner.run(arguments);
    QCOMPARE(result.exitCode, 255);
    if (message.contains(QStringLiteral("%1")))
        message = message.arg(m_runner.path(QStringLiteral("broken.transform")));
    // Exactly two lines, the reason and the closing line, and nothing on standard output.
    QCOMPARE(result.errorLines(), (QStringList{message, QStringLiteral("Aborted processing")}));
    QCOMPARE(result.standardOutput, QString());
}

void TestCommandLine::missingInputEndsWithOne()
{
    writeCopyDocument(QStringLiteral("missing.transform"), m_runner.path(QStringLiteral("nowhere/in.csv")),
                      m_runner.path(QStringLiteral("never.csv")));
    const ProgramResult result = m_runner.run({QStringLiteral("missing.transform"), QStringLiteral("-cli")});
    // The document itself loads, so this is a failed item and not a fatal error: 1, not 255.
    QCOMPARE(result.exitCode, 1);
    const QString input = m_runner.path(QStringLiteral("nowhere/in.csv"));
    // The two streams share the news even without "-verbose": the "Error" line goes to standard
    // error and its reason to standard output.
    QVERIFY2(result.errorLines().contains(QStringLiteral("Input file: %1, Error").arg(input)),
             qPrintable(result.standardError));
    QVERIFY2(result.standardOutput.contains(QStringLiteral("File '%1' not found").arg(input)),
             qPrintable(result.standardOutput));
    // An output behind a failed input is not created, not even as an empty file.
    QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("never.csv"))));
}

void TestCommandLine::optionValueIsNeverAnOption_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("-log") << QStringLiteral("-log");
    QTest::newRow("-file") << QStringLiteral("-file");
}

// "-cli" as the value of the option before it asks for no run: the window
// starts, which on this machine without a display fails at once.
void TestCommandLine::optionValueIsNeverAnOption()
{
    QFETCH(QString, option);
    // The option takes the next word as its value, whatever it looks like. "-log -cli" therefore
    // names a log called "-cli", and no option asking for a run without a window is left.
    const ProgramResult result = m_runner.run({option, QStringLiteral("-cli"), QStringLiteral("doc.transform")});
    QVERIFY(result.finished);
    // The exact code depends on how Qt gives up without a display, so any code but 0 will do.
    QVERIFY(result.exitCode != 0);
    // The streams are joined because the test does not care which of them carries Qt's message.
    const QString messages = result.standardOutput + result.standardError;
    QVERIFY2(messages.contains(QStringLiteral("platform plugin")), qPrintable(messages));
}

void TestCommandLine::onlyTheLastLogIsOpened()
{
    // first.log has to be absent at the start for its absence at the end to mean something, and
    // last.log has to start empty for the count of its lines to hold.
    QFile::remove(m_runner.path(QStringLiteral("first.log")));
    QFile::remove(m_runner.path(QStringLiteral("last.log")));
    const ProgramResult result = m_runner.run({QStringLiteral("doc.transform"), QStringLiteral("-cli"),
                                               QStringLiteral("-verbose"), QStringLiteral("-log"),
                                               QStringLiteral("first.log"), QStringLiteral("-log"),
                                               QStringLiteral("last.log"), QStringLiteral("-file"),
                                               QStringLiteral("in=a.csv"), QStringLiteral("-file"),
                                               QStringLiteral("out=f.csv")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("first.log"))));
    // Four line breaks, one for each line of the report of a good run with one input and one
    // output.
    QCOMPARE(QString::fromUtf8(m_runner.readFile(QStringLiteral("last.log"))).count(QLatin1Char('\n')), 4);
}

void TestCommandLine::relativeDocumentPath()
{
    // The program starts inside this folder and gets the bare document name, which can be found
    // only from the working folder. The files in the document have full paths, so the document's
    // own name is what is tested.
    QDir(m_runner.folder()).mkdir(QStringLiteral("work"));
    writeCopyDocument(QStringLiteral("work/rel.transform"), m_runner.path(QStringLiteral("a.csv")),
                      m_runner.path(QStringLiteral("work/rel.csv")));
    const ProgramResult result = m_runner.run({QStringLiteral("rel.transform"), QStringLiteral("-cli")},
                                              m_runner.path(QStringLiteral("work")));
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QFile::exists(m_runner.path(QStringLiteral("work/rel.csv"))));
}

void TestCommandLine::versionThenStartWithoutWindow()
{
    const ProgramResult result = m_runner.run({QStringLiteral("-version"), QStringLiteral("-cli"),
                                               QStringLiteral("doc.transform"), QStringLiteral("-file"),
                                               QStringLiteral("in=a.csv"), QStringLiteral("-file"),
                                               QStringLiteral("out=e.csv")});
    QCOMPARE(result.exitCode, 0);
    // The version is the one line printed: the run that "-cli" asks for adds nothing to it without
    // "-verbose".
    QCOMPARE(result.outputLines(), QStringList{QStringLiteral("Dartfold v%1").arg(QStringLiteral(DARTFOLD_VERSION))});
}

void TestCommandLine::workbooksInAndOut_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << QStringLiteral("xlsx");
    QTest::newRow("xls") << QStringLiteral("xls");
}

void TestCommandLine::workbooksInAndOut()
{
    QFETCH(QString, suffix);
    // The test uses the library's own writer to make the input workbook and its reader to check
    // the output, so the format has to agree with the suffix the document goes by.
    const FileFormat format = suffix == QStringLiteral("xlsx") ? FileFormat::ExcelXlsx : FileFormat::ExcelXls;
    Dataset table;
    table.setColumnCount(2);
    table.setHeader({QStringLiteral("name"), QStringLiteral("qty")});
    table.setHasHeader(true);
    table.appendRow({QStringLiteral("Apple"), QStringLiteral("3")}, true);
    // A letter outside ASCII and a decimal number show that neither text nor numbers change on the
    // way from workbook to CSV.
    table.appendRow({QStringLiteral("P\u00e4r"), QStringLiteral("5.5")}, true);
    const QString book = m_runner.path(QStringLiteral("in.") + suffix);
    QString error;
    QVERIFY2(writeExcelSheet(format, book, QStringLiteral("Data"), false, false, table, {}, {}, true, &error), qPrintable(error));

    // The suffix is part of the file names, so the two rows do not meet each other's files.
    const QString toText = writeCopyDocument(QStringLiteral("book_in_%1.transform").arg(suffix), book,
                                             m_runner.path(QStringLiteral("from_%1.csv").arg(suffix)));
    ProgramResult result = m_runner.run({toText, QStringLiteral("-cli")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QString::fromUtf8(m_runner.readFile(QStringLiteral("from_%1.csv").arg(suffix))),
             QStringLiteral("name,qty\nApple,3\nP\u00e4r,5.5\n"));

    const QString written = m_runner.path(QStringLiteral("out.") + suffix);
    const QString toBook = writeCopyDocument(QStringLiteral("book_out_%1.transform").arg(suffix),
                                             m_runner.path(QStringLiteral("a.csv")), written);
    result = m_runner.run({toBook, QStringLiteral("-cli")});
    QCOMPARE(result.exitCode, 0);
    ExcelSheetRead read;
    // "Data" is the sheet that writeCopyDocument() gives to workbooks, for input and output alike.
    QVERIFY2(readExcelSheet(format, written, QStringLiteral("Data"), ExcelReadOptions(), read), qPrintable(read.error));
    // Read with default options, the header counts as a row: 1 + 2 = 3. Rows are numbered from 0,
    // so "Pear, green" is in row 2.
    QCOMPARE(read.dataset.rowCount(), 3);
    QCOMPARE(read.dataset.cell(DataIndex(2), DataIndex(0)), QStringLiteral("Pear, green"));
    QCOMPARE(read.dataset.cell(DataIndex(2), DataIndex(1)), QStringLiteral("5"));
}

void TestCommandLine::fileKeepsTheSheet_data()
{
    // "sheets" lists the workbook's sheets in order, "bracketed" is what follows the file name in
    // the override, "read" is the sheet whose content must arrive, and "warned" tells whether the
    // report has to mention a fallback.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QString>("bracketed");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("warned");
    const QString products = QStringLiteral("Products");
    const QString data = QStringLiteral("Data");
    for (const QString &suffix : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        const QString tag = suffix + QStringLiteral(": ");
        // "Data" stands second, so a program that took the first sheet would deliver "Products"
        // and fail.
        QTest::newRow(qPrintable(tag + QStringLiteral("the stored sheet, not first")))
            << suffix << QStringList{products, data} << QString() << data << false;
        // Neither sheet is called "Data", so the first one, "Products", is read and the report
        // warns about it.
        QTest::newRow(qPrintable(tag + QStringLiteral("no sheet of that name")))
            << suffix << QStringList{products, QStringLiteral("Prices")} << QString() << products << true;
        // The workbook does have the stored sheet, and has it first, yet the name in brackets
        // wins.
        QTest::newRow(qPrintable(tag + QStringLiteral("a bracketed sheet")))
            << suffix << QStringList{data, products} << QStringLiteral("[Products]") << products << false;
        // Found as the reader finds it, in any letter case.
        QTest::newRow(qPrintable(tag + QStringLiteral("only another letter case")))
            << suffix << QStringList{products, QStringLiteral("data")} << QString() << QStringLiteral("data") << false;
    }
}

// The document reads sheet "Data"; "-file" names next month's workbook.
void TestCommandLine::fileKeepsTheSheet()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, sheets);
    QFETCH(QString, bracketed);
    QFETCH(QString, read);
    QFETCH(bool, warned);
    const QString book = m_runner.path(QStringLiteral("month.") + suffix);
    QFile::remove(book);
    // Each sheet holds its own name under the header "name".
    const QString code = suffix == QStringLiteral("xlsx")
        ? QStringLiteral("import sys, openpyxl\n"
                         "wb = openpyxl.Workbook(); wb.remove(wb.active)\n"
                         "for n in sys.argv[2:]:\n"
                         "    ws = wb.create_sheet(n); ws.append(['name']); ws.append([n])\n"
                         "wb.save(sys.argv[1])\n")
        : QStringLiteral("import sys, xlwt\n"
                         "wb = xlwt.Workbook()\n"
                         "for n in sys.argv[2:]:\n"
                         "    ws = wb.add_sheet(n); ws.write(0, 0, 'name'); ws.write(1, 0, n)\n"
                         "wb.save(sys.argv[1])\n");
    QByteArray error;
    QVERIFY2(PythonScripts::runCode(code, QStringList{book} + sheets, &error), error.constData());

    // last_month is not created by this test, so the data can come only from the workbook named by
    // "-file".
    const QString document = writeCopyDocument(QStringLiteral("sheet_%1.transform").arg(suffix),
                                               m_runner.path(QStringLiteral("last_month.") + suffix),
                                               m_runner.path(QStringLiteral("sheet_out.csv")));
    // The brackets follow the path directly, as in "month.xlsx[Products]"; in the other rows the
    // second part is empty and the path stands alone.
    const ProgramResult result =
        m_runner.run({QStringLiteral("-cli"), document, QStringLiteral("-verbose"), QStringLiteral("-file"),
                      QStringLiteral("in=%1%2").arg(book, bracketed)});
    QCOMPARE(result.exitCode, 0);
    // Each sheet holds its own name, so the one data row tells which sheet was read: "name", then
    // "Products" for the fallback row.
    QCOMPARE(QString::fromUtf8(m_runner.readFile(QStringLiteral("sheet_out.csv"))),
             QStringLiteral("name\n%1\n").arg(read));
    const QStringList lines = result.outputLines();
    // The report names the sheet that was really read, even when the override gave none.
    const int at = lines.indexOf(QStringLiteral(" Input file: %1[%2], OK").arg(book, read));
    // The start line is at 0, so a match has to come later; -1 means the line is not there.
    QVERIFY2(at > 0, qPrintable(result.standardOutput));
    const QString warning = QStringLiteral("  Warning: Sheet 'Data' not found in '%1': its first sheet '%2' was "
                                           "read instead.")
                                .arg(book, read);
    // The warning has to follow its input line directly. Without one, the output line comes next,
    // which proves that no warning was printed. value() gives an empty string past the end of the
    // list, so a short report fails here without a crash.
    QCOMPARE(lines.value(at + 1), warned ? warning : QStringLiteral(" Output file: %1, Overwrite, OK")
                                                         .arg(m_runner.path(QStringLiteral("sheet_out.csv"))));
}

void TestCommandLine::desktopPlatformWithoutDisplay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("xcb") << QStringLiteral("xcb");
    QTest::newRow("wayland") << QStringLiteral("wayland");
    // Qt takes several platforms separated by semicolons and tries them in turn.
    QTest::newRow("a list") << QStringLiteral("wayland;xcb");
}

// Desktop profiles set the platform, and cron or ssh inherit it without the
// display it needs.
void TestCommandLine::desktopPlatformWithoutDisplay()
{
    QFETCH(QString, platform);
    // The single quotes keep the semicolon of "wayland;xcb" inside the value; without them the
    // shell would end the command there and try to run "xcb".
    const ProgramResult result =
        m_runner.run({QStringLiteral("-cli"), QStringLiteral("doc.transform"), QStringLiteral("-file"),
                      QStringLiteral("in=a.csv"), QStringLiteral("-file"), QStringLiteral("out=platform.csv")},
                     QString(), QStringLiteral("export QT_QPA_PLATFORM='%1'").arg(platform));
    QVERIFY(result.finished);
    // An empty standard error shows that Qt did not complain about a platform it could not start.
    QCOMPARE(result.standardError, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(m_runner.readFile(QStringLiteral("platform.csv")), QByteArray("name,qty\nApple,3\n\"Pear, green\",5\n"));

    // A platform named on the line is the user's own choice.
    const ProgramResult chosen =
        m_runner.run({QStringLiteral("-cli"), QStringLiteral("doc.transform"), QStringLiteral("-platform"), platform},
                     QString(), QStringLiteral("export QT_QPA_PLATFORM=offscreen"));
    QVERIFY(chosen.finished);
    QVERIFY(chosen.exitCode != 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
