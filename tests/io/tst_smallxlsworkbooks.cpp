// Small .xls workbooks, whose workbook stream lies in the compound file's
// mini stream as programs other than Excel write them, read like any other;
// a damaged mini stream ends the read with the reason.
#include "io/excelfiles.h"
#include "io/excelsheetreader.h"

#include "ministreamworkbook.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

using Damage = std::function<void(QByteArray &)>;
// Lets a data row carry a function that edits the workbook's bytes in place.
Q_DECLARE_METATYPE(Damage)

class TestSmallXlsWorkbooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWorkbookInMiniStream_data();
    void readsWorkbookInMiniStream();
    void readsWorkbookOfTheJavaScriptLibrary();
    void damagedMiniStreamIsRefused_data();
    void damagedMiniStreamIsRefused();

private:
    QByteArray smallWorkbook(const QString &rootName);
    QString writeFile(const QString &name, const QByteArray &bytes);

    // Shared by the tests and removed with its contents when the test object goes; a later data
    // row overwrites the file of the one before.
    QTemporaryDir m_dir;
};

void TestSmallXlsWorkbooks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Cells are compared as text, such as "12.5", so the locale is fixed here and not left to the
    // machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Builds the workbook anew on each call, so damage done to one row's bytes cannot reach the next.
// Callers check for an empty result before they go on.
QByteArray TestSmallXlsWorkbooks::smallWorkbook(const QString &rootName)
{
    return ministream::sampleWorkbook(m_dir.filePath(QStringLiteral("written.xls")), QString::fromUtf8("Première"),
                                      rootName);
}

QString TestSmallXlsWorkbooks::writeFile(const QString &name, const QByteArray &bytes)
{
    return damaged::writeFile(m_dir.filePath(name), bytes);
}

void TestSmallXlsWorkbooks::readsWorkbookInMiniStream_data()
{
    QTest::addColumn<QString>("rootName");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("rows");
    // libfreexl reports booleans as the numbers 1 and 0.
    const QStringList first = {"Name|Amount|When|Paid", QString::fromUtf8("Café crème|12.5|2024-03-15|true"),
                               QString::fromUtf8("Zoë|-3|2023-12-31|false")};
    // The second sheet has a single column, so its joined rows contain no separator.
    const QStringList second = {QString::fromUtf8("Größe"), "42"};
    // libfreexl finds the mini stream only below a root named "Root Entry".
    for (const QString &root : {QStringLiteral("R"), QStringLiteral("Root Entry")}) {
        QTest::addRow("root %s, first sheet by name", qPrintable(root))
            << root << QString::fromUtf8("Première") << first;
        // An empty sheet name selects the first sheet, so the same rows are expected as when it is
        // named.
        QTest::addRow("root %s, first sheet by default", qPrintable(root)) << root << QString() << first;
        QTest::addRow("root %s, second sheet", qPrintable(root)) << root << QStringLiteral("Zweite") << second;
    }
}

void TestSmallXlsWorkbooks::readsWorkbookInMiniStream()
{
    QFETCH(QString, rootName);
    QFETCH(QString, sheet);
    QFETCH(QStringList, rows);
    const QByteArray small = smallWorkbook(rootName);
    QVERIFY(!small.isEmpty());
    const QString path = writeFile(QStringLiteral("small.xls"), small);
    const TextReadResult result = readExcelInput(FileFormat::ExcelXls, path, sheet, ExcelReadOptions());
    QCOMPARE(result.warnings, QStringList());
    // Joining the cells of each row lets one comparison cover the number of rows, their order and
    // their cells.
    QStringList read;
    for (int r = 0; r < result.dataset.rowCount(); ++r)
        read.append(result.dataset.constRow(r).join(QLatin1Char('|')));
    QCOMPARE(read, rows);
    // The names of both sheets are listed in workbook order, whichever sheet was read above.
    QCOMPARE(excelSheetNames(FileFormat::ExcelXls, path), (QStringList{QString::fromUtf8("Première"), "Zweite"}));
}

// Written by the npm package "xlsx" (bookType "biff8"): two sheets, 4096 bytes.
void TestSmallXlsWorkbooks::readsWorkbookOfTheJavaScriptLibrary()
{
    // TEST_DATA_DIR has to be a string literal supplied by the build, since it is joined to the
    // file name at compile time.
    const QString path = QStringLiteral(TEST_DATA_DIR "/small_from_js_library.xls");
    const TextReadResult result = readExcelInput(FileFormat::ExcelXls, path, QString(), ExcelReadOptions());
    QCOMPARE(result.warnings, QStringList());
    // The heading row counts as a row of the dataset, so the data starts at row 1.
    QCOMPARE(result.dataset.rowCount(), 3);
    QCOMPARE(result.dataset.constRow(1),
             (QStringList{QString::fromUtf8("Café crème"), "12.5", "2024-03-15", "true"}));
    QCOMPARE(result.dataset.constRow(2), (QStringList{QString::fromUtf8("Zoë"), "-3", "2023-12-31", "false"}));
    QCOMPARE(excelSheetNames(FileFormat::ExcelXls, path), (QStringList{QString::fromUtf8("Première"), "Second"}));
}

void TestSmallXlsWorkbooks::damagedMiniStreamIsRefused_data()
{
    using namespace ministream;
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    // An entry of the mini FAT names the mini sector that follows. Pointing entry 2 back to 1
    // makes a loop, which the reader must notice instead of following it forever.
    QTest::newRow("mini chain loops")
        << Damage([](QByteArray &b) { damaged::setU32(b, miniFatEntry(2), 1); })
        << QStringLiteral("the mini sectors of directory entry 1 reach mini sector 1 twice");
    QTest::newRow("mini chain leaves the mini stream")
        << Damage([](QByteArray &b) { damaged::setU32(b, miniFatEntry(0), 5000); })
        << QStringLiteral("the mini sectors of directory entry 1 lead to mini sector 5000, outside the mini stream");
    // Offset 120 of a compound file's directory entry holds the stream's size. 4000 is below the
    // format's 4096-byte cutoff, so the stream is still looked for in mini sectors, but its chain
    // is too short for that size.
    QTest::newRow("workbook longer than its mini sectors")
        << Damage([](QByteArray &b) { damaged::setU32(b, damaged::directoryEntry(b, 1) + 120, 4000); })
        << QStringLiteral("directory entry 1 is longer than its mini sectors");
    // Cuts the last sector off the file while the chain still leads to it. The expected reason
    // stops before the sector number, which works because only the start of the warning is
    // compared.
    QTest::newRow("mini stream cut short")
        << Damage([](QByteArray &b) { b.truncate(b.size() - SectorSize); })
        << QStringLiteral("the sectors of the mini stream lead to sector");
}

void TestSmallXlsWorkbooks::damagedMiniStreamIsRefused()
{
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    QByteArray bytes = smallWorkbook(QStringLiteral("R"));
    QVERIFY(!bytes.isEmpty());
    // Changes the bytes in memory before they are written, so the reader only meets the damaged
    // file.
    damage(bytes);
    const QString path = writeFile(QStringLiteral("damaged.xls"), bytes);
    const TextReadResult result = readExcelInput(FileFormat::ExcelXls, path, QString(), ExcelReadOptions());
    QCOMPARE(result.state, ItemStatus::Error);
    // The damage must give exactly one warning, with the path and the reason together in it.
    QCOMPARE(result.warnings.size(), 1);
    const QString prefix = QStringLiteral("Unable to load Excel workbook '%1' information: ").arg(path);
    // On failure the whole warning is printed, since a bare startsWith would not show what was
    // reported instead.
    QVERIFY2(result.warnings.first().startsWith(prefix + reason), qPrintable(result.warnings.first()));
}

DARTFOLD_TEST_GUILESS_MAIN(TestSmallXlsWorkbooks)
#include "tst_smallxlsworkbooks.moc"
