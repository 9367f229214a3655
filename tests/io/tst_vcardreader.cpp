#include "io/textreadoptions.h"
#include "io/vcardreader.h"
#include "structuredtesting.h"

using namespace structured;

class TestVCardReader : public QObject
{
    Q_OBJECT

private slots:
    void cards_data();
    void cards();
    void emptyTextIsAnError();
};

void TestVCardReader::cards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("two cards, union of properties")
        << "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nTEL:1\nEND:VCARD\n"
           "BEGIN:VCARD\nFN:Bob\nEMAIL:b@x\nEND:VCARD\n"
        << true << QStringList{"FN", "TEL", "EMAIL"} << Rows{{"Ann", "1", ""}, {"Bob", "", "b@x"}}
        << QStringList();
    QTest::newRow("folded line with CR LF")
        << "BEGIN:VCARD\r\nNOTE:abc\r\n def\r\n\tghi\r\nEND:VCARD\r\n" << true
        << QStringList{"NOTE"} << Rows{{"abcdefghi"}} << QStringList();
    QTest::newRow("parameters make columns, values kept as written")
        << "BEGIN:VCARD\nTEL;TYPE=CELL:1\nTEL;TYPE=WORK:2\nN:Doe\\, J;Ann\nEND:VCARD\n" << true
        << QStringList{"TEL;TYPE=CELL", "TEL;TYPE=WORK", "N"} << Rows{{"1", "2", "Doe\\, J;Ann"}}
        << QStringList();
    QTest::newRow("later value wins, lines outside cards ignored")
        << "FN:outside\nBEGIN:VCARD\nFN:a\nFN:b\nnot a property\nEND:VCARD\n" << true
        << QStringList{"FN"} << Rows{{"b"}} << QStringList();
    QTest::newRow("card without end")
        << "BEGIN:VCARD\nFN:a\nEND:VCARD\nBEGIN:VCARD\nFN:b\n" << true << QStringList{"FN"}
        << Rows{{"a"}} << QStringList{"vCard parsing error: 2 'BEGIN:VCARD' and 1 'END:VCARD'"};
    QTest::newRow("end without begin")
        << "END:VCARD\nBEGIN:VCARD\nFN:a\nEND:VCARD\n" << false << QStringList{"FN"}
        << Rows{{""}, {"a"}} << QStringList{"vCard parsing error: 1 'BEGIN:VCARD' and 2 'END:VCARD'"};
}

void TestVCardReader::cards()
{
    QFETCH(QString, text);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    TextReadOptions options;
    options.fileType = FileFormat::VCard;
    options.ignoreEmptyRows = ignoreEmptyRows;
    const TextReadResult result = readVCard(text, options);
    QCOMPARE(result.warnings, warnings);
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(result.dataset.header(), header);
    QCOMPARE(datasetRows(result.dataset), rows);
}

void TestVCardReader::emptyTextIsAnError()
{
    const TextReadResult result = readVCard(QString(), {});
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings, QStringList{"The vCard text is empty."});
}

DARTFOLD_TEST_GUILESS_MAIN(TestVCardReader)
#include "tst_vcardreader.moc"
