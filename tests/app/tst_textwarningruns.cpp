// The real program started with "-cli" on text files whose rows cannot show
// what is wrong with them: the run ends well and reports the warning of the
// input.
#include <QtTest>

#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "copydocument.h"
#include "programrun.h"

// Runs the program on one small input at a time and searches what it prints. Each data row gives
// the raw bytes of the input, the encoding the document is to name and the warning expected. The
// test writes the bytes, has a copy document made for them, swaps the encoding in the saved XML
// and starts the program on it. Qt Test calls initTestCase() first, which registers the transform
// kinds and installs their prototypes.
class TestTextWarningRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void warningsReported_data();
    void warningsReported();

private:
    TestApplication m_application;
    TransformRegistry m_registry;
    ProgramRunner m_runner;
};

void TestTextWarningRuns::initTestCase()
{
    registerTransformKinds(m_registry);
    m_registry.installPrototypes(*m_application.application());
}

void TestTextWarningRuns::warningsReported_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("warning"); // %1: the input's path

    // E9 and FC are each followed by plain ASCII, so neither starts a valid UTF-8 sequence: two
    // faults, the first in row 2 when the header counts as row 1.
    QTest::newRow("Windows-1252 read as Automatic")
        << QByteArray("name,city\nJos\xE9,M\xFCnchen\n") << "Automatic"
        << QStringLiteral("2 byte sequence(s) are not valid UTF-8 and read as '\uFFFD', the first in input row 2, "
                          "column 1. Set 'Encoding' option to the file's encoding.");
    QTest::newRow("UTF-8 read as windows-1252")
        << QByteArray("name,city\nJos\xC3\xA9,Z\xC3\xBCrich\n") << "windows-1252"
        << QStringLiteral("The file looks like UTF-8 but is read as windows-1252, so that 'é' reads as 'Ã©'. "
                          "Set 'Encoding' option to 'UTF-8'.");
    // The length is passed because the bytes hold zeros: without it the array would end after the
    // first 5 of its 25 bytes.
    QTest::newRow("workbook renamed .csv")
        << QByteArray("PK\x03\x04\x14\0\0\0\x08\0xl/workbook.xml", 25) << "Automatic"
        << QStringLiteral("'%1' does not look like a text file: it looks like an Excel workbook. "
                          "Set 'Type' option to 'Excel XLSX'.");
    QTest::newRow("empty") << QByteArray() << "Automatic" << QStringLiteral("File '%1' is empty.");
}

void TestTextWarningRuns::warningsReported()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, warning);
    // Only a text with %1 goes through arg(), since Qt prints a complaint when there is no place
    // to fill.
    if (warning.contains(QLatin1String("%1")))
        warning = warning.arg(m_runner.path(QStringLiteral("in.csv")));
    const QString input = m_runner.path(QStringLiteral("in.csv"));
    m_runner.writeFile(QStringLiteral("in.csv"), bytes);
    const QString document =
        writeCopyDocument(m_runner, QStringLiteral("copy.transform"), input, m_runner.path(QStringLiteral("out.csv")));
    QByteArray xml = m_runner.readFile(document);
    // Without this attribute the replacement below would change nothing, and the run would quietly
    // use another encoding than the row names.
    QVERIFY(xml.contains("encoding=\"Automatic\""));
    m_runner.writeFile(QStringLiteral("copy.transform"),
                       xml.replace("encoding=\"Automatic\"", "encoding=\"" + encoding.toLatin1() + '"'));

    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.standardOutput.contains(QStringLiteral(" Input file: %1, OK").arg(input)),
             qPrintable(result.standardOutput));
    QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTextWarningRuns)
#include "tst_textwarningruns.moc"
