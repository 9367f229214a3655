// Real "-cli" appends of two rows, under a memory ceiling of 0.15 GB, into
// files whose one value, line or header is long: an XML element, a YAML
// scalar, a Markdown paragraph, an HTML table's first row and header cell
// of 60 MB, a CSV header of 6 million columns. Reading such a file for the
// place of the rows holds that value whole, and more copies of it as it is
// read: each run either takes the rows under the ceiling, or stops with the
// ceiling's message and leaves the file as it was, and its peak stays
// within a tenth past the ceiling.
#include <QtTest>

#include "core/fileformatkind.h"
#include "io/inputnode.h"

#include "../core/testapplication.h"
#include "appendjudges.h"
#include "programrun.h"

namespace {

constexpr double ceilingGB = 0.15;
constexpr int valueBytes = 60 * 1000 * 1000;

QByteArray longValue()
{
    return QByteArray("abcdefghij").repeated(valueBytes / 10);
}

QByteArray htmlPage(const char *cell)
{
    const QByteArray open = QByteArray("<") + cell + '>';
    const QByteArray close = QByteArray("</") + cell + '>';
    return "<!DOCTYPE html>\n<html><body>\n<table>\n<tr>" + open + longValue() + close + open + "NOTE" + close + open
           + "TITLE" + close + "</tr>\n<tr><td>Ann</td><td>Nice</td><td>o1</td></tr>\n</table>\n</body></html>\n";
}

// A header line of 6 million short names: 53 MB.
QByteArray wideHeader()
{
    QByteArray bytes;
    bytes.reserve(54 * 1000 * 1000);
    for (int column = 0; column < 6000000; ++column) {
        if (column > 0)
            bytes += ',';
        bytes += 'c';
        bytes += QByteArray::number(column);
    }
    return bytes + "\r\nx\r\n";
}

// The length of the run that the new file holds beyond the old one, when
// the old one is the new one with that run taken out; -1 when it is not.
qint64 insertedRun(const QByteArray &before, const QByteArray &after, QByteArray *run)
{
    if (after.size() <= before.size())
        return -1;
    qint64 prefix = 0;
    while (prefix < before.size() && before.at(int(prefix)) == after.at(int(prefix)))
        ++prefix;
    qint64 suffix = 0;
    while (suffix < before.size() - prefix
           && before.at(before.size() - 1 - int(suffix)) == after.at(after.size() - 1 - int(suffix)))
        ++suffix;
    if (prefix + suffix != before.size())
        return -1;
    *run = after.mid(int(prefix), after.size() - before.size());
    return run->size();
}

} // namespace

class TestAppendMemoryRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void longValueWithinTheCeiling_data();
    void longValueWithinTheCeiling();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestAppendMemoryRuns::initTestCase()
{
    m_runner.writeFile(QStringLiteral("new.csv"), "FN,NOTE,TITLE\r\nZoe,Paris,1a\r\nAsa,Oslo,2b\r\n");
}

void TestAppendMemoryRuns::longValueWithinTheCeiling_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("XML element") << "long.xml" << int(FileFormat::Xml)
                                 << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<record><FN>Ann</FN><NOTE>"
                                        + longValue() + "</NOTE><TITLE>o1</TITLE></record>\n</root>\n";
    QTest::newRow("YAML scalar") << "long.yaml" << int(FileFormat::Yaml)
                                 << "- FN: Ann\n  NOTE: " + longValue() + "\n  TITLE: o1\n";
    QTest::newRow("Markdown paragraph") << "long.md" << int(FileFormat::Markdown)
                                        << "# Notes\n\n" + longValue() + '\n';
    QTest::newRow("Markdown header cell") << "cell.md" << int(FileFormat::Markdown)
                                          << "| " + longValue() + " | NOTE | TITLE |\n| --- | --- | --- |\n"
                                                                   "| Ann | Nice | o1 |\n";
    QTest::newRow("HTML first-row cell") << "cell.html" << int(FileFormat::Html) << htmlPage("td");
    QTest::newRow("HTML header cell") << "header.html" << int(FileFormat::Html) << htmlPage("th");
    QTest::newRow("CSV header of 6 million columns") << "wide.csv" << int(FileFormat::DelimitedText)
                                                     << wideHeader();
}

void TestAppendMemoryRuns::longValueWithinTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceiling of this run.");
#endif
    QFETCH(QString, file);
    QFETCH(int, fileType);
    QFETCH(QByteArray, content);
    const QString path = m_runner.path(file);
    m_runner.writeFile(file, content);
    {
        GraphScene scene;
        auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("new.csv")), QString(),
                                 QStringLiteral("in"));
        scene.addItem(in);
        AppendJudges::addOutput(scene, in, 0, fileType, path, WriteMode::Append, QStringLiteral("UTF-8"),
                                LineEnding::Automatic);
        QVERIFY(AppendJudges::saveDocument(scene, m_runner.path(QStringLiteral("append.transform"))));
    }
    double peakGB = 0.0;
    const ProgramResult result = m_runner.runMeasured(
        {m_runner.path(QStringLiteral("append.transform")), QStringLiteral("-cli")}, ceilingGB, &peakGB);
    const QByteArray after = m_runner.readFile(file);
    QFile::remove(path);
    QVERIFY(result.finished);
    QVERIFY2(peakGB > 0.0 && peakGB <= ceilingGB * 1.1, qPrintable(QString::number(peakGB)));
    const QString output = result.standardOutput + result.standardError;
    if (result.exitCode == 0) {
        // The rows went in, in one place, and the file's own bytes stayed around them.
        QVERIFY2(!output.contains(QLatin1String("Maximum memory exceeded")), qPrintable(output));
        QByteArray run;
        QVERIFY(insertedRun(content, after, &run) > 0);
        QVERIFY2(run.contains("Zoe") && run.contains("Asa") && run.contains("Oslo"), run.constData());
        return;
    }
    QVERIFY2(result.exitCode == 1, qPrintable(result.report()));
    QVERIFY2(output.contains(QStringLiteral("Maximum memory exceeded: the item needed more than the 0.15 GB "
                                            "allowed in 'Preferences'.")),
             qPrintable(output.left(2000)));
    QVERIFY(after == content);
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendMemoryRuns)
#include "tst_appendmemoryruns.moc"
