// Writes into large workbooks hold to the memory ceiling. The real program,
// started with "-cli", appends two rows to, or writes over the sheet of, an
// .xlsx and an .xls of megabytes under ceilings a little above what it holds
// to start with: each run writes the workbook whole, or ends with the
// ceiling's message and leaves the file as it was, and its peak stays within
// a tenth past the ceiling. The full table, of workbooks of 10 to 80 MB at
// ceilings of 0.15 to 0.5 GB, is bench/workbook_write_ceiling.sh.
#include <QtTest>

#include <QCryptographicHash>

#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

const int Xlsx = 1;
const int Xls = 2;

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// two.csv into the sheet "Data" of the workbook, in the write mode (1 an
// Overwrite of the sheet, 2 an Append).
QString documentText(const QString &input, const QString &book, int bookType, int writeMode)
{
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/><auto_run_on value=\"1\"/></meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"1\" path=\"%1\" file_type=\"0\" "
                          "alias=\"in\" pos=\"0^0\"/></inputs>\n<transforms></transforms>\n"
                          "<outputs><output id=\"10\" name=\"out\" pos=\"480^0\" path=\"%2\" worksheet=\"Data\" "
                          "file_type=\"%3\" alias=\"out\" excel_output=\"0\" enable_output=\"%4\" overwrite_sheet=\"1\" "
                          "write_header=\"1\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"10\"/></connections>\n</root>\n")
        .arg(encoded(input), encoded(book), QString::number(bookType), QString::number(writeMode));
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

class TestWorkbookWriteMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeWithinATenthOfTheCeiling_data();
    void writeWithinATenthOfTheCeiling();

private:
    ProgramRunner m_runner;
    QMap<QString, QByteArray> m_hashes;
};

void TestWorkbookWriteMemory::initTestCase()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceilings of these runs.");
#endif
    if (!PythonScripts::hasModule(QStringLiteral("xlwt")) || !PythonScripts::hasModule(QStringLiteral("xlrd")))
        QSKIP("python3-xlwt and python3-xlrd are needed (scripts/setup.sh installs them)");
    m_runner.writeFile(QStringLiteral("two.csv"), "c0,c1\nnew1,1\nnew2,2\n");
    // About 8 MB packed (its sheet 100 MB unpacked) and 15 MB, made once.
    const QList<QStringList> books = {{QStringLiteral("big.xlsx"), QStringLiteral("200000"), QStringLiteral("10")},
                                      {QStringLiteral("big.xls"), QStringLiteral("60000"), QStringLiteral("12")}};
    for (const QStringList &book : books) {
        QByteArray output;
        QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_large_book.py"),
                                    {m_runner.path(book.at(0)), book.at(1), book.at(2)}, &output),
                 output.constData());
        m_hashes.insert(book.at(0), fileHash(m_runner.path(book.at(0))));
    }
}

void TestWorkbookWriteMemory::writeWithinATenthOfTheCeiling_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<double>("ceiling");
    for (const char *book : {"big.xlsx", "big.xls"}) {
        for (const int mode : {2, 1}) {
            for (const double ceiling : {0.07, 0.12}) {
                QTest::addRow("%s, %s, %.2f GB", book, mode == 2 ? "Append" : "Overwrite of the sheet", ceiling)
                    << book << mode << ceiling;
            }
        }
    }
}

void TestWorkbookWriteMemory::writeWithinATenthOfTheCeiling()
{
    QFETCH(QString, book);
    QFETCH(int, writeMode);
    QFETCH(double, ceiling);
    const bool xls = book.endsWith(QLatin1String(".xls"));
    const QString target = m_runner.path(QStringLiteral("target.") + QFileInfo(book).suffix());
    QFile::remove(target);
    QVERIFY(QFile::copy(m_runner.path(book), target));
    m_runner.writeFile(QStringLiteral("write.transform"),
                       documentText(m_runner.path(QStringLiteral("two.csv")), target, xls ? Xls : Xlsx, writeMode)
                           .toUtf8());
    double peakGB = 0.0;
    const ProgramResult result =
        m_runner.runMeasured({m_runner.path(QStringLiteral("write.transform")), QStringLiteral("-cli")}, ceiling,
                             &peakGB);
    QVERIFY(result.finished);
    QVERIFY2(peakGB <= ceiling * 1.1, qPrintable(QStringLiteral("peak %1 GB at a ceiling of %2 GB; %3")
                                                     .arg(peakGB)
                                                     .arg(ceiling)
                                                     .arg(result.report())));
    if (result.exitCode != 0) {
        QVERIFY2(result.exitCode == 1
                     && result.standardOutput.contains(
                         QStringLiteral("Maximum memory exceeded: the item needed more than the %1 GB allowed in "
                                        "'Preferences'.")
                             .arg(ceiling)),
                 qPrintable(result.report()));
        QCOMPARE(fileHash(target), m_hashes.value(book));
        return;
    }
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/judge_large_book.py"), {target}, &output),
             output.constData());
    const QJsonObject sheet = QJsonDocument::fromJson(output).object();
    const int rows = writeMode == 2 ? (xls ? 60003 : 200003) : 3;
    QCOMPARE(sheet.value(QStringLiteral("rows")).toInt(), rows);
    const QByteArray last = QJsonDocument(sheet.value(QStringLiteral("last")).toArray()).toJson(QJsonDocument::Compact);
    QCOMPARE(last, QByteArray(R"([["new1","1"],["new2","2"]])"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWorkbookWriteMemory)
#include "tst_workbookwritememory.moc"
