// The real program started with "-cli" on a small .xls whose workbook lies
// in the compound file's mini stream, as programs other than Excel write
// them: the sheet reaches the CSV output like any other, empty text cells
// too; a workbook without a sheet is reported as such.
#include <QtTest>

#include "../core/testapplication.h"
#include "../io/emptytextworkbook.h"
#include "../io/ministreamworkbook.h"
#include "copydocument.h"
#include "programrun.h"

class TestSmallXlsRun : public QObject
{
    Q_OBJECT

private slots:
    void smallWorkbookToCsv_data();
    void smallWorkbookToCsv();
    void unreadableWorkbookReported_data();
    void unreadableWorkbookReported();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestSmallXlsRun::smallWorkbookToCsv_data()
{
    QTest::addColumn<bool>("fromLayer"); // written by the layer, then moved into the mini stream
    QTest::addColumn<emptytext::Layout>("layout");
    QTest::addColumn<QString>("csv");
    QTest::newRow("written by the layer")
        << true << emptytext::Layout::Labels
        << QString::fromUtf8("Name,Amount,When,Paid\nCafé crème,12.5,2024-03-15,true\nZoë,-3,2023-12-31,false\n");
    const QString emptyCell = QStringLiteral("Name,City\nAnn,\nBob,Oslo\n");
    QTest::newRow("empty text in a LABEL record") << false << emptytext::Layout::Labels << emptyCell;
    QTest::newRow("empty text in the shared string table") << false << emptytext::Layout::SharedStrings << emptyCell;
    // Read as other readers read it, though it held off the library once.
    QTest::newRow("number format of no characters") << false << emptytext::Layout::EmptyFormat << emptyCell;
}

void TestSmallXlsRun::smallWorkbookToCsv()
{
    QFETCH(bool, fromLayer);
    QFETCH(emptytext::Layout, layout);
    QFETCH(QString, csv);
    const QByteArray small = fromLayer ? ministream::sampleWorkbook(m_runner.path(QStringLiteral("written.xls")),
                                                                    QStringLiteral("Data"), QStringLiteral("R"))
                                       : emptytext::workbook(layout);
    QVERIFY(!small.isEmpty() && small.size() < 8192);
    m_runner.writeFile(QStringLiteral("small.xls"), small);
    const QString document = writeCopyDocument(m_runner, QStringLiteral("small.transform"),
                                               m_runner.path(QStringLiteral("small.xls")),
                                               m_runner.path(QStringLiteral("small.csv")));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QCOMPARE(QString::fromUtf8(m_runner.readFile(QStringLiteral("small.csv"))), csv);
}

void TestSmallXlsRun::unreadableWorkbookReported_data()
{
    QTest::addColumn<emptytext::Layout>("layout");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no sheet") << emptytext::Layout::NoSheet
                              << "the workbook could not be read: no sheet was found in it.";
}

// Not a sheet that is missing: the workbook itself.
void TestSmallXlsRun::unreadableWorkbookReported()
{
    QFETCH(emptytext::Layout, layout);
    QFETCH(QString, reason);
    const QString input = m_runner.path(QStringLiteral("unreadable.xls"));
    m_runner.writeFile(QStringLiteral("unreadable.xls"), emptytext::workbook(layout));
    const QString document = writeCopyDocument(m_runner, QStringLiteral("unreadable.transform"), input,
                                               m_runner.path(QStringLiteral("unreadable.csv")));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    const QString warning =
        QStringLiteral("  Warning: Unable to load Excel workbook '%1' information: %2").arg(input, reason);
    QVERIFY2(result.outputLines().contains(warning), qPrintable(result.standardOutput));
}

DARTFOLD_TEST_APPLESS_MAIN(TestSmallXlsRun)
#include "tst_smallxlsrun.moc"
