// The real program started with "-cli" on a small .xls whose workbook lies
// in the compound file's mini stream, as programs other than Excel write
// them: the sheet reaches the CSV output like any other.
#include <QtTest>

#include "../core/testapplication.h"
#include "../io/ministreamworkbook.h"
#include "copydocument.h"
#include "programrun.h"

class TestSmallXlsRun : public QObject
{
    Q_OBJECT

private slots:
    void smallWorkbookToCsv();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestSmallXlsRun::smallWorkbookToCsv()
{
    const QByteArray small = ministream::sampleWorkbook(m_runner.path(QStringLiteral("written.xls")),
                                                        QStringLiteral("Data"), QStringLiteral("R"));
    QVERIFY(!small.isEmpty());
    m_runner.writeFile(QStringLiteral("small.xls"), small);
    const QString document = writeCopyDocument(m_runner, QStringLiteral("small.transform"),
                                               m_runner.path(QStringLiteral("small.xls")),
                                               m_runner.path(QStringLiteral("small.csv")));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // The library gives booleans as the numbers 1 and 0.
    QCOMPARE(QString::fromUtf8(m_runner.readFile(QStringLiteral("small.csv"))),
             QString::fromUtf8("Name,Amount,When,Paid\nCafé crème,12.5,2024-03-15,1\nZoë,-3,2023-12-31,0\n"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestSmallXlsRun)
#include "tst_smallxlsrun.moc"
