// One long value read by every reader that gathers it (a plain-text and a
// fixed-width line, a CSV and a TSV cell, a CSV header name, a quoted cell
// with line breaks, a vCard NOTE and PHOTO on one line and folded, an .xlsx
// shared and inline string, and an .xls cell of the longest text it holds,
// 32,767 characters over several records), and one written to vCard, by the real program
// with "-cli". A long value grows the memory by several times its size
// between two checks made at rows, so the readers check where they gather
// it and before they copy it: under a ceiling of 0.15 GB a value of three
// times the ceiling's tenth ends with the ceiling's message (or a workbook
// part's own "too big to read") before the peak goes a tenth past the
// ceiling, or is read and written whole under the ceiling; never with exit
// code 0 past it. Under the default ceiling every reader gives the value
// back whole, and the vCard writer writes it whole, as Python's csv and
// vobject read them. The files are made in the test's own folder and
// removed.
#include <QtTest>

#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

constexpr double ceilingGB = 0.15;
// Three times the ceiling's tenth, and a little more.
constexpr double longMegabytes = 48;
// Long enough that every check before a copy looks at it, and that a
// delimited file is read in parts on several threads.
constexpr double wholeMegabytes = 20;
// vobject reads about a megabyte a second: the vCard written is judged at
// this size, still many of the writer's pieces.
constexpr double wholeVCardMegabytes = 2;

const char writerCase[] = "CSV cell of 20 MB written to vCard";

const QString ceilingText =
    QStringLiteral("Maximum memory exceeded: the item needed more than the 0.15 GB allowed in 'Preferences'.");
const QString workbookPartText = QStringLiteral("too big to read.");

QString extensionOf(FileFormat type)
{
    switch (type) {
    case FileFormat::ExcelXlsx: return QStringLiteral("xlsx");
    case FileFormat::ExcelXls: return QStringLiteral("xls");
    case FileFormat::VCard: return QStringLiteral("vcf");
    case FileFormat::PlainText:
    case FileFormat::FixedWidth: return QStringLiteral("txt");
    default: return QStringLiteral("csv");
    }
}

// The bytes of the long value in a file of the kind: an .xls cell holds no
// more than 32,767 characters, whatever the size asked.
qint64 valueBytes(const QString &kind, double megabytes)
{
    return kind == QLatin1String("xls") ? 32767 : qint64(megabytes * (1 << 20));
}

} // namespace

class TestLongValueRuns : public QObject
{
    Q_OBJECT

private slots:
    void longValueWithinTheCeiling_data();
    void longValueWithinTheCeiling();
    void longValueReadWhole_data();
    void longValueReadWhole();

private:
    QString inputPath(FileFormat inputType) const
    {
        return m_runner.path(QStringLiteral("long.") + extensionOf(inputType));
    }
    // The file of the kind (long_values.py) with a value of megabytes, and
    // "long.transform": an input of the type reading it, written by an
    // output of the output type to "out.csv" or "out.vcf" (returned).
    QString prepare(const QString &kind, FileFormat inputType, FileFormat outputType, double megabytes);
    // Whether the written file holds the long value whole, by Python's csv
    // or vobject; the judge's answer otherwise.
    QString judged(const QString &kind, const QString &written, double megabytes) const;

    TestApplication m_application;
    ProgramRunner m_runner;
};

QString TestLongValueRuns::prepare(const QString &kind, FileFormat inputType, FileFormat outputType,
                                   double megabytes)
{
    const QString file = inputPath(inputType);
    QByteArray problem;
    if (!PythonScripts::run(QStringLiteral("long_values.py"),
                            {QStringLiteral("make"), kind, file, QString::number(megabytes)}, &problem))
        return QString::fromUtf8(problem);
    const QString written = m_runner.path(QStringLiteral("out.") + extensionOf(outputType));
    QFile::remove(written);
    GraphScene scene;
    auto *in = new InputNode(int(inputType), file,
                             isExcelFormat(inputType) ? QStringLiteral("Data") : QString(),
                             QStringLiteral("in"));
    scene.addItem(in);
    auto *out = new OutputNode(int(outputType), written, QString(), QStringLiteral("out"));
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("long.transform")),
                               true, &error))
        return error;
    return written;
}

QString TestLongValueRuns::judged(const QString &kind, const QString &written, double megabytes) const
{
    QByteArray answer;
    if (!PythonScripts::run(QStringLiteral("long_values.py"),
                            {QStringLiteral("judge"), kind, written, QString::number(megabytes)}, &answer))
        return QString::fromUtf8(answer);
    return QString::fromUtf8(answer).trimmed();
}

namespace {

// Every reader's case, and the vCard writer's: the kind of file
// (long_values.py), how it is read and how it is written.
void addCases(bool withWriter)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("inputType");
    QTest::addColumn<int>("outputType");
    const int csv = int(FileFormat::DelimitedText);
    QTest::newRow("plain-text line") << "line" << int(FileFormat::PlainText) << csv;
    QTest::newRow("fixed-width line") << "line" << int(FileFormat::FixedWidth) << csv;
    QTest::newRow("CSV cell") << "csv" << csv << csv;
    QTest::newRow("TSV cell") << "tsv" << csv << csv;
    QTest::newRow("CSV header name") << "header" << csv << csv;
    QTest::newRow("quoted CSV cell with line breaks") << "quoted" << csv << csv;
    QTest::newRow("vCard NOTE on one line") << "vcard_note" << int(FileFormat::VCard) << csv;
    QTest::newRow("vCard PHOTO on one line") << "vcard_photo" << int(FileFormat::VCard) << csv;
    QTest::newRow("vCard NOTE folded") << "vcard_note_folded" << int(FileFormat::VCard) << csv;
    QTest::newRow("vCard PHOTO folded") << "vcard_photo_folded" << int(FileFormat::VCard) << csv;
    QTest::newRow(".xlsx shared string") << "xlsx_shared" << int(FileFormat::ExcelXlsx) << csv;
    QTest::newRow(".xlsx inline string") << "xlsx_inline" << int(FileFormat::ExcelXlsx) << csv;
    QTest::newRow(".xls long string") << "xls" << int(FileFormat::ExcelXls) << csv;
    if (withWriter)
        QTest::newRow("CSV cell written to vCard") << "csv" << csv << int(FileFormat::VCard);
}

} // namespace

void TestLongValueRuns::longValueWithinTheCeiling_data()
{
    addCases(false);
    // No reader holds a value of the readers' size under this ceiling: the
    // writer's case has the largest a reader holds, 20 MB.
    QTest::newRow(writerCase) << "csv" << int(FileFormat::DelimitedText) << int(FileFormat::VCard);
}

void TestLongValueRuns::longValueWithinTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceiling of this run.");
#endif
    QFETCH(QString, kind);
    QFETCH(int, inputType);
    QFETCH(int, outputType);
    const double megabytes = QByteArray(QTest::currentDataTag()) == writerCase ? 20.0 : longMegabytes;
    const QString written = prepare(kind, FileFormat(inputType), FileFormat(outputType), megabytes);
    QVERIFY2(written.startsWith(m_runner.folder()), qPrintable(written));
    double peakGB = 0.0;
    const ProgramResult result = m_runner.runMeasured({QStringLiteral("long.transform"), QStringLiteral("-cli")},
                                                      ceilingGB, &peakGB);
    const QString peak = QStringLiteral("peak %1 MB").arg(peakGB * 1024, 0, 'f', 0);
    QVERIFY(result.finished);
    QVERIFY(peakGB > 0.0);
    if (result.exitCode == 0) {
        QVERIFY2(peakGB <= ceilingGB, qPrintable(peak + QStringLiteral(", exit code 0 past the ceiling")));
        // What is written is judged by longValueReadWhole; here, that it is there.
        QVERIFY(QFileInfo(written).size() > valueBytes(kind, megabytes));
    } else {
        QVERIFY2(result.exitCode == 1, qPrintable(result.report()));
        const bool told = result.warnsOf(ceilingText)
                          || (inputType == int(FileFormat::ExcelXlsx)
                              && result.standardOutput.contains(workbookPartText));
        QVERIFY2(told, qPrintable(result.report()));
        QVERIFY2(peakGB <= ceilingGB * 1.1, qPrintable(peak));
        QVERIFY(!QFile::exists(written));
    }
    qInfo("%s, exit code %d", qPrintable(peak), result.exitCode);
    QFile::remove(written);
    QFile::remove(inputPath(FileFormat(inputType)));
}

void TestLongValueRuns::longValueReadWhole_data()
{
    addCases(true);
}

void TestLongValueRuns::longValueReadWhole()
{
    QFETCH(QString, kind);
    QFETCH(int, inputType);
    QFETCH(int, outputType);
    const double megabytes = outputType == int(FileFormat::VCard) ? wholeVCardMegabytes : wholeMegabytes;
    const QString written = prepare(kind, FileFormat(inputType), FileFormat(outputType), megabytes);
    QVERIFY2(written.startsWith(m_runner.folder()), qPrintable(written));
    const ProgramResult result = m_runner.run({QStringLiteral("long.transform"), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    QCOMPARE(judged(kind, written, megabytes), QStringLiteral("whole"));
    QFile::remove(written);
    QFile::remove(inputPath(FileFormat(inputType)));
}

DARTFOLD_TEST_APPLESS_MAIN(TestLongValueRuns)
#include "tst_longvalueruns.moc"
