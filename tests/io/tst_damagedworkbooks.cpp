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
// Lets QtTest keep a Damage in a table column and hand it back through QFETCH. It has to stand
// outside any namespace and before the first addColumn<Damage>().
Q_DECLARE_METATYPE(Damage)

using namespace damaged;

// Nearly every test takes the same path: build or load sound bytes in memory, break one place in
// them, write them into m_dir and read that file back through readExcelInput(). The data functions
// hold the damage as a function and the start of the reason expected for it.
class TestDamagedWorkbooks : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the other slots; if it fails, they are not run, so none of them
    // writes into a directory that could not be made.
    void initTestCase();
    void damagedXlsIsRefused_data();
    void damagedXlsIsRefused();
    void damagedXlsRecordsAreRefused_data();
    void damagedXlsRecordsAreRefused();
    void damagedXlsxPartEndsTheRead_data();
    void damagedXlsxPartEndsTheRead();
    void damagedZipDirectoryIsRefused_data();
    void damagedZipDirectoryIsRefused();
    void emptyBytesDecode();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    void checkRead(FileFormat format, const QString &path, const QString &reason);

    // Shared by all tests and removed with its contents when the object goes. File names are
    // reused from row to row, so each row overwrites the file of the one before.
    QTemporaryDir m_dir;
};

void TestDamagedWorkbooks::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The sample's three rows when reason is empty, else an error with the reason.
void TestDamagedWorkbooks::checkRead(FileFormat format, const QString &path, const QString &reason)
{
    // The checks below return from this helper only, not from the test that calls it. The callers
    // therefore make it their last step, so that nothing runs on after a failure.
    const TextReadResult result = readExcelInput(format, path, QString(), ExcelReadOptions());
    if (reason.isEmpty()) {
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(result.dataset.rowCount(), 3);
        return;
    }
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings.size(), 1);
    const QString prefix = QStringLiteral("Unable to load Excel workbook '%1' information: ").arg(path);
    // Only the start of the warning is compared, because some messages go on with sector numbers
    // or file sizes that depend on the sample.
    QVERIFY2(result.warnings.first().startsWith(prefix + reason), qPrintable(result.warnings.first()));
}

QString TestDamagedWorkbooks::writeFile(const QString &name, const QByteArray &bytes)
{
    // The namespace must be spelled out: a bare writeFile would find this member first and call
    // itself without end.
    return damaged::writeFile(m_dir.filePath(name), bytes);
}

void TestDamagedWorkbooks::damagedXlsIsRefused_data()
{
    // Offsets given directly, such as 28 or 48, lie in the compound file header. Those added to
    // directoryEntry() lie inside one directory entry: name length at 64, kind at 66, links from
    // 68, first sector at 116 and size at 120.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    // Proves that the sample itself reads without a warning, so that the refusals below come from
    // the damage alone.
    QTest::newRow("sound") << Damage([](QByteArray &) {}) << QString();
    QTest::newRow("name of 65535 bytes in the root entry")
        << Damage([](QByteArray &b) { setU16(b, directoryEntry(b, 0) + 64, 0xFFFF); })
        << QStringLiteral("directory entry 0 has a name of 65535 bytes, more than 64");
    // Names are UTF-16, so 66 is the smallest even length past the limit of 64 bytes.
    QTest::newRow("name of 66 bytes in the stream entry")
        << Damage([](QByteArray &b) { setU16(b, directoryEntry(b, 1) + 64, 66); })
        << QStringLiteral("directory entry 1 has a name of 66 bytes, more than 64");
    // A sound header holds 0xFFFE here; this is the same mark with its two bytes swapped.
    QTest::newRow("unknown byte order")
        << Damage([](QByteArray &b) { setU16(b, 28, 0xFEFF); })
        << QStringLiteral("the compound file header gives an unknown byte order");
    // The field is a power of two: 12 means sectors of 4096 bytes, while version 3 has 9, for 512
    // bytes.
    QTest::newRow("sector size of version 4 in version 3")
        << Damage([](QByteArray &b) { setU16(b, 30, 12); })
        << QStringLiteral("the compound file header gives version 3 with sectors of 2^12 bytes");
    QTest::newRow("allocation table sector outside the file")
        << Damage([](QByteArray &b) { setU32(b, 76, 0x00FFFFFF); })
        << QStringLiteral("the allocation table lists sector 16777215, outside the file or used twice");
    QTest::newRow("more allocation table sectors than the file has")
        << Damage([](QByteArray &b) { setU32(b, 44, 0x7FFFFFFF); })
        << QStringLiteral("the compound file header gives 2147483647 allocation table sectors in a file of");
    // The table entry of the directory's first sector is made to name that same sector as the next
    // one. A reader that merely followed the chain would never come to its end.
    QTest::newRow("directory chain loops")
        << Damage([](QByteArray &b) { setU32(b, fatEntry(b, u32(b, 48)), u32(b, 48)); })
        << QStringLiteral("the sectors of the directory reach sector");
    QTest::newRow("directory outside the file")
        << Damage([](QByteArray &b) { setU32(b, 48, 0x40000000); })
        << QStringLiteral("the sectors of the directory lead to sector 1073741824, outside the file");
    QTest::newRow("stream starts outside the file")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 1) + 116, 0x7FFFFFFF); })
        << QStringLiteral("the sectors of directory entry 1 lead to sector 2147483647, outside the file");
    // The first sector and its chain stay sound; only the size claims more bytes than the chain
    // can supply.
    QTest::newRow("stream longer than its sectors")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 1) + 120, 0x7FFFFFFF); })
        << QStringLiteral("directory entry 1 is longer than its sectors");
    // Each chain is sound taken alone. The reader has to remember sectors across chains to see
    // that the stream runs into one the directory already uses.
    QTest::newRow("stream shares the directory's sector")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 1) + 116, u32(b, 48)); })
        << QStringLiteral("the sectors of directory entry 1 reach sector");
    // The directory of the sample is one sector of 512 bytes, which at 128 bytes an entry makes
    // the 4 in the message.
    QTest::newRow("entry links past the directory")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 0) + 76, 1000); })
        << QStringLiteral("directory entry 0 links to entry 1000 of 4");
    // The root leads to entry 1, whose sibling link now leads back to the root, so a walk that
    // keeps no record of visited entries would go round forever.
    QTest::newRow("entry links back to the root")
        << Damage([](QByteArray &b) { setU32(b, directoryEntry(b, 1) + 68, 0); })
        << QStringLiteral("directory entry 0 is reached twice");
    QTest::newRow("unknown entry kind")
        << Damage([](QByteArray &b) { b[directoryEntry(b, 1) + 66] = 7; })
        << QStringLiteral("directory entry 1 has the unknown kind 7");
    // Kind 1 is a valid kind, unlike the 7 above, so what is refused here is its place as the
    // first entry.
    QTest::newRow("first entry is no root")
        << Damage([](QByteArray &b) { b[directoryEntry(b, 0) + 66] = 1; })
        << QStringLiteral("the first directory entry is not the root");
    // The header survives whole, but 3000 bytes leave room for only four full sectors after it,
    // and the allocation table sector it lists lies beyond them.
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
    // Truncating bytes that are already shorter changes nothing, so a small sample would leave the
    // row that cuts at 3000 bytes undamaged.
    QVERIFY(bytes.size() > 4096);
    damage(bytes);
    checkRead(FileFormat::ExcelXls, writeFile(QStringLiteral("damaged.xls"), bytes), reason);
}

namespace {

// The workbook stream of the layer's sample starts in sector 0; that of the
// JavaScript library's file at mini sector 1 of its mini stream, which
// starts in sector 3.
const int layerStream = sectorOffset(0);
// Mini sectors are 64 bytes long, so the addition steps over mini sector 0.
const int libraryStream = sectorOffset(3) + 64;

// Overwrites the name in place, so no later offset moves. The stored length is in bytes and
// includes the closing zero: Workbook has 8 characters and gives 2 * 8 + 2 = 18. A name may have
// at most 31 characters, or it would run into the length field at 64.
void setName(QByteArray &bytes, int entry, const QString &name)
{
    const int at = directoryEntry(bytes, entry);
    bytes.replace(at, 64, QByteArray(64, '\0'));
    for (int i = 0; i < name.size(); ++i)
        setU16(bytes, at + 2 * i, name.at(i).unicode());
    setU16(bytes, at + 64, quint16(2 * name.size() + 2));
}

} // namespace

void TestDamagedWorkbooks::damagedXlsRecordsAreRefused_data()
{
    // In the offsets below, the first 4 steps over the record's own header of type and length, and
    // the number after it is the place of the field in the record's body.
    QTest::addColumn<bool>("fromLibrary");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("sound") << false << Damage([](QByteArray &) {}) << QString();
    QTest::newRow("sound, from the JavaScript library") << true << Damage([](QByteArray &) {}) << QString();
    // The character count follows the row, column and format, two bytes each. 0xFFFE is 65534, far
    // more than the 21 bytes of the record can hold.
    QTest::newRow("text of 65534 characters in a record of 21 bytes")
        << true << Damage([](QByteArray &b) { setU16(b, recordOffset(b, libraryStream, 0x0204) + 4 + 6, 0xFFFE); })
        << QStringLiteral("a text is longer than its record (the record at byte ");
    QTest::newRow("shared string table of 2147483647 strings")
        << false << Damage([](QByteArray &b) { setU32(b, recordOffset(b, layerStream, 0x00FC) + 4 + 4, 0x7FFFFFFF); })
        << QStringLiteral("the shared string table lists 2147483647 strings, more than the workbook holds");
    QTest::newRow("sheet of 100000 rows")
        << false << Damage([](QByteArray &b) { setU32(b, recordOffset(b, layerStream, 0x0200) + 4 + 4, 100000); })
        << QStringLiteral("the sheet's dimensions of 100000 rows and 2 columns pass the format's 65536 rows and "
                          "256 columns");
    // Columns are stored from 0 and reported from 1, so 299 is named as column 300.
    QTest::newRow("shared text in column 300")
        << false << Damage([](QByteArray &b) { setU16(b, recordOffset(b, layerStream, 0x00FD) + 4 + 2, 299); })
        << QStringLiteral("a cell lies in column 300, past the last column 256");
    QTest::newRow("a second stream named Workbook")
        << true << Damage([](QByteArray &b) { setName(b, 1, QStringLiteral("Workbook")); })
        << QStringLiteral("the compound file holds two streams named Workbook");
}

void TestDamagedWorkbooks::damagedXlsRecordsAreRefused()
{
    QFETCH(bool, fromLibrary);
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    QByteArray bytes;
    if (fromLibrary) {
        // The damage is done to a copy in memory and written to the temporary directory, so the
        // file among the test data stays as it is.
        QFile file(QStringLiteral(TEST_DATA_DIR "/small_from_js_library.xls"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    } else {
        bytes = sampleWorkbook(SpreadsheetBook::Kind::Binary, m_dir.filePath(QStringLiteral("sound.xls")));
    }
    damage(bytes);
    checkRead(FileFormat::ExcelXls, writeFile(QStringLiteral("damaged.xls"), bytes), reason);
}

void TestDamagedWorkbooks::damagedXlsxPartEndsTheRead_data()
{
    QTest::addColumn<QByteArray>("part");
    // Each reason is only the label of the part with its colon. The rows thus check that the error
    // names the broken part, whatever the words that follow.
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
    // Ends the row with the part's name when damageZipPart() reports failure; otherwise an
    // undamaged workbook would be read and the test would fail with a misleading message.
    QVERIFY2(damageZipPart(bytes, part), part.constData());
    const QString path = writeFile(QStringLiteral("damaged.xlsx"), bytes);
    const TextReadResult result = readExcelInput(FileFormat::ExcelXlsx, path, QString(), ExcelReadOptions());
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings.size(), 1);
    const QString prefix = QStringLiteral("Unable to load Excel workbook '%1' information: ").arg(path);
    QVERIFY2(result.warnings.first().startsWith(prefix + reason), qPrintable(result.warnings.first()));
}

void TestDamagedWorkbooks::damagedZipDirectoryIsRefused_data()
{
    // The zip's end record: the directory's size at +12, its offset at +16.
    auto endRecord = [](const QByteArray &b) { return b.lastIndexOf(QByteArray("PK\x05\x06", 4)); };
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("sound") << Damage([](QByteArray &) {}) << QString();
    // The end record gives the directory's start, and 30 bytes into its first entry stands the
    // length of the extra field, here 61440. The captures copy endRecord because the damage runs
    // after this function has returned, when a reference to it would dangle.
    QTest::newRow("first entry's extra field runs far past the directory")
        << Damage([=](QByteArray &b) { setU16(b, int(u32(b, endRecord(b) + 16)) + 30, 0xF000); })
        << QStringLiteral("zip directory entry 0 runs past the end of the directory");
    QTest::newRow("directory larger than the file")
        << Damage([=](QByteArray &b) { setU32(b, endRecord(b) + 12, 0x7FFFFFF0); })
        << QStringLiteral("the zip directory is larger than the file");
    QTest::newRow("more entries than the directory holds")
        << Damage([=](QByteArray &b) {
               // The end record holds the count twice, for this disk and in total. Both are
               // changed, so that they still agree with each other and only the directory
               // contradicts them.
               setU16(b, endRecord(b) + 8, 200);
               setU16(b, endRecord(b) + 10, 200);
           })
        << QStringLiteral("zip directory entry ");
}

void TestDamagedWorkbooks::damagedZipDirectoryIsRefused()
{
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    QByteArray bytes = sampleWorkbook(SpreadsheetBook::Kind::Xml, m_dir.filePath(QStringLiteral("sound.xlsx")));
    QVERIFY(!bytes.isEmpty());
    damage(bytes);
    checkRead(FileFormat::ExcelXlsx, writeFile(QStringLiteral("directory.xlsx"), bytes), reason);
}

void TestDamagedWorkbooks::emptyBytesDecode()
{
    // An attribute that is not there is a view of no bytes at no place.
    QCOMPARE(XmlByteScanner::decode(XmlByteScanner::Bytes()), QString());
}

DARTFOLD_TEST_GUILESS_MAIN(TestDamagedWorkbooks)
#include "tst_damagedworkbooks.moc"
