// Damaged workbooks: a sound workbook written by the spreadsheet layer, with
// one part of its container broken, must end the read with the reason and
// never reach past a buffer or loop forever.
#include "io/excelsheetreader.h"
#include "io/spreadsheet/xmlbytescanner.h"

#include "damagedworkbooks.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

using Damage = std::function<void(QByteArray &)>;
Q_DECLARE_METATYPE(Damage)

using namespace damaged;

class TestDamagedWorkbooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedXlsIsRefused_data();
    void damagedXlsIsRefused();
    void damagedXlsxPartEndsTheRead_data();
    void damagedXlsxPartEndsTheRead();
    void emptyBytesDecode();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

void TestDamagedWorkbooks::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestDamagedWorkbooks::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

void TestDamagedWorkbooks::damagedXlsIsRefused_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("sound") << Damage([](QByteArray &) {}) << QString();
    QTest::newRow("name of 65535 bytes in the root entry")
        << Damage([](QByteArray &b) { setU16(b, directoryEntry(b, 0) + 64, 0xFFFF); })
        << QStringLiteral("directory entry 0 has a name of 65535 bytes, more than 64");
    QTest::newRow("name of 66 bytes in the stream entry")
        << Damage([](QByteArray &b) { setU16(b, directoryEntry(b, 1) + 64, 66); })
        << QStringLiteral("directory entry 1 has a name of 66 bytes, more than 64");
    QTest::newRow("unknown byte order")
        << Damage([](QByteArray &b) { setU16(b, 28, 0xFEFF); })
        << QStringLiteral("the compound file header gives an unknown byte order");
    QTest::newRow("sector size of version 4 in version 3")
        << Damage([](QByteArray &b) { setU16(b, 30, 12); })
        << QStringLiteral("the compound file header gives version 3 with sectors of 2^12 bytes");
    QTest::newRow("allocation table sector outside the file")
        << Damage([](QByteArray &b) { setU32(b, 76, 0x00FFFFFF); })
        << QStringLiteral("the allocation table lists sector 16777215, outside the file or used twice");
    QTest::newRow("more allocation table sectors than the file has")
        << Damage([](QByteArray &b) { setU32(b, 44, 0x7FFFFFFF); })
        << QStringLiteral("the compound file header gives 2147483647 allocation table sectors in a file of");
    QTest::newRow("directory chain loops")
        << Damage([](QByteArray &b) { setU32(b, fatEntry(b, u32(b, 48)), u32(b, 48)); })
        << QStringLiteral("the sectors of the directory reach sector");
    QTest::newRow("directory outside the file")
        << Damage([](QByteArray &b) { setU32(b, 48, 0x40000000); })
        << QStringLiteral("the sectors of the directory lead to sector 1073741824, outside the file");
    QTest::newRow("stream starts outside the file")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 1) + 116, 0x7FFFFFFF); })
        << QStringLiteral("the sectors of directory entry 1 lead to sector 2147483647, outside the file");
    QTest::newRow("stream longer than its sectors")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 1) + 120, 0x7FFFFFFF); })
        << QStringLiteral("directory entry 1 is longer than its sectors");
    QTest::newRow("stream shares the directory's sector")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 1) + 116, u32(b, 48)); })
        << QStringLiteral("the sectors of directory entry 1 reach sector");
    QTest::newRow("entry links past the directory")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 0) + 76, 1000); })
        << QStringLiteral("directory entry 0 links to entry 1000 of 4");
    QTest::newRow("entry links back to the root")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 1) + 68, 0); })
        << QStringLiteral("directory entry 0 is reached twice");
    QTest::newRow("unknown entry kind")
        << Damage([](QByteArray &b) { b[directoryEntry(b, 1) + 66] = 7; })
        << QStringLiteral("directory entry 1 has the unknown kind 7");
    QTest::newRow("first entry is no root")
        << Damage([](QByteArray &b) { b[directoryEntry(b, 0) + 66] = 1; })
        << QStringLiteral("the first directory entry is not the root");
    QTest::newRow("cut after the header")
        << Damage([](QByteArray &b) { b.truncate(3000); })
        << QStringLiteral("the allocation table lists sector");
    QTest::newRow("header alone")
        << Damage([](QByteArray &b) { b.truncate(512); })
        << QStringLiteral("the file ends inside its compound file header");
}

void TestDamagedWorkbooks::damagedXlsIsRefused()
{
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    QByteArray bytes = sampleWorkbook(SpreadsheetBook::Kind::Binary, m_dir.filePath(QStringLiteral("sound.xls")));
    QVERIFY(bytes.size() > 4096);
    damage(bytes);
    const QString path = writeFile(QStringLiteral("damaged.xls"), bytes);
    const TextReadResult result = readExcelInput(FileFormat::ExcelXls, path, QString(), ExcelReadOptions());
    if (reason.isEmpty()) {
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(result.dataset.rowCount(), 3);
        return;
    }
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings.size(), 1);
    const QString prefix = QStringLiteral("Unable to load Excel workbook '%1' information: ").arg(path);
    QVERIFY2(result.warnings.first().startsWith(prefix + reason), qPrintable(result.warnings.first()));
}

void TestDamagedWorkbooks::damagedXlsxPartEndsTheRead_data()
{
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<QString>("reason");
    QTest::newRow("workbook") << QByteArray("xl/workbook.xml") << QStringLiteral("workbook: ");
    QTest::newRow("relationships of the package") << QByteArray("_rels/.rels") << QStringLiteral("_rels/.rels: ");
    QTest::newRow("relationships of the workbook")
        << QByteArray("xl/_rels/workbook.xml.rels") << QStringLiteral("xl/_rels/workbook.xml.rels: ");
    QTest::newRow("shared strings") << QByteArray("xl/sharedStrings.xml") << QStringLiteral("shared strings: ");
    QTest::newRow("styles") << QByteArray("xl/styles.xml") << QStringLiteral("styles: ");
    QTest::newRow("theme") << QByteArray("xl/theme/theme1.xml") << QStringLiteral("theme: ");
    QTest::newRow("sheet") << QByteArray("xl/worksheets/sheet1.xml") << QStringLiteral("sheet 'Data': ");
}

void TestDamagedWorkbooks::damagedXlsxPartEndsTheRead()
{
    QFETCH(QByteArray, part);
    QFETCH(QString, reason);
    QByteArray bytes = sampleWorkbook(SpreadsheetBook::Kind::Xml, m_dir.filePath(QStringLiteral("sound.xlsx")));
    QVERIFY2(damageZipPart(bytes, part), part.constData());
    const QString path = writeFile(QStringLiteral("damaged.xlsx"), bytes);
    const TextReadResult result = readExcelInput(FileFormat::ExcelXlsx, path, QString(), ExcelReadOptions());
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings.size(), 1);
    const QString prefix = QStringLiteral("Unable to load Excel workbook '%1' information: ").arg(path);
    QVERIFY2(result.warnings.first().startsWith(prefix + reason), qPrintable(result.warnings.first()));
}

void TestDamagedWorkbooks::emptyBytesDecode()
{
    // An attribute that is not there is a view of no bytes at no place.
    QCOMPARE(XmlByteScanner::decode(XmlByteScanner::Bytes()), QString());
}

DARTFOLD_TEST_GUILESS_MAIN(TestDamagedWorkbooks)
#include "tst_damagedworkbooks.moc"
