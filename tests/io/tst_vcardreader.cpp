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
    QTest::newRow("parameters make columns, escapes are read")
        << "BEGIN:VCARD\nTEL;TYPE=CELL:1\nTEL;TYPE=WORK:2\nFN:Doe\\, J;Ann\nEND:VCARD\n" << true
        << QStringList{"TEL;TYPE=CELL", "TEL;TYPE=WORK", "FN"} << Rows{{"1", "2", "Doe, J;Ann"}}
        << QStringList();
    QTest::newRow("a repeated property keeps each value, lines outside cards ignored")
        << "FN:outside\nBEGIN:VCARD\nFN:a\nFN:b\nnot a property\nEND:VCARD\n" << true
        << QStringList{"FN", "FN.1"} << Rows{{"a", "b"}}
        << QStringList{"1 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'FN' in line 4 as 'FN.1'."};
    QTest::newRow("escapes of RFC 6350")
        << "BEGIN:VCARD\nVERSION:3.0\nFN:Smith\\, John\\; Jr.\nNOTE:C:\\\\temp\\nline\\Ntwo \\t\nEND:VCARD\n"
        << true << QStringList{"FN", "NOTE"} << Rows{{"Smith, John; Jr.", "C:\\temp\nline\ntwo \\t"}}
        << QStringList();
    QTest::newRow("repeated telephone and mail, numbered in the card")
        << "BEGIN:VCARD\nTEL;CELL:1\nTEL;CELL:2\nEMAIL;TYPE=INTERNET:a@x\nEMAIL;TYPE=INTERNET:b@x\n"
           "TEL;CELL:3\nEND:VCARD\nBEGIN:VCARD\nTEL;CELL:4\nEND:VCARD\n"
        << true << QStringList{"TEL;CELL", "TEL;CELL.1", "EMAIL;TYPE=INTERNET", "EMAIL;TYPE=INTERNET.1", "TEL;CELL.2"}
        << Rows{{"1", "2", "a@x", "b@x", "3"}, {"4", "", "", "", ""}}
        << QStringList{"3 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'TEL;CELL' in line 3 as 'TEL;CELL.1'."};
    QTest::newRow("names in any letter case")
        << "begin:vcard\nversion:2.1\nfn:a\nend:vcard\nBegin:VCard\nVersion:3.0\nFN:b\nEnd:VCard\n" << true
        << QStringList{"fn", "FN"} << Rows{{"a", ""}, {"", "b"}} << QStringList();
    QTest::newRow("structured and list values keep their escaped separators")
        << "BEGIN:VCARD\nN:Doe;Pat\\;rick;;;\nitem1.ADR;TYPE=HOME:;;1 Main St\\, Apt 2;Town\\\\x;;;\n"
           "ORG:Acme\\, Inc;R\\;D\\nLab\ngender:M;a\\;b\nCATEGORIES:friends,work\\,stuff\n"
           "NOTE:a\\,b\\;c\nEND:VCARD\n"
        << true << QStringList{"N", "item1.ADR;TYPE=HOME", "ORG", "gender", "CATEGORIES", "NOTE"}
        << Rows{{"Doe;Pat\\;rick;;;", ";;1 Main St\\, Apt 2;Town\\\\x;;;", "Acme\\, Inc;R\\;D\nLab", "M;a\\;b",
                 "friends,work\\,stuff", "a,b;c"}}
        << QStringList();
    QTest::newRow("a backslash before a separator reads apart from an escaped separator")
        << "BEGIN:VCARD\nORG:A\\\\;B\nCATEGORIES:x\\\\,y\nEND:VCARD\n"
           "BEGIN:VCARD\nORG:A\\;B\nCATEGORIES:x\\,y\nEND:VCARD\n"
        << true << QStringList{"ORG", "CATEGORIES"} << Rows{{"A\\\\;B", "x\\\\,y"}, {"A\\;B", "x\\,y"}}
        << QStringList();
    QTest::newRow("nicknames are a list")
        << "BEGIN:VCARD\nNICKNAME:Jim,Jimmie\\, Jr.\nEND:VCARD\nBEGIN:VCARD\nNICKNAME:Jim,Jimmie, Jr.\nEND:VCARD\n"
        << true << QStringList{"NICKNAME"} << Rows{{"Jim,Jimmie\\, Jr."}, {"Jim,Jimmie, Jr."}} << QStringList();
    QTest::newRow("version 2.1 base64 lines not indented, up to a blank line")
        << "BEGIN:VCARD\r\nVERSION:2.1\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:QUJD\r\nREVG\r\nSks=\r\n\r\n"
           "TEL:1\r\nLOGO;BASE64:QUJD\r\nTEL;WORK:2\r\nEND:VCARD\r\n"
        << true << QStringList{"PHOTO;ENCODING=BASE64;TYPE=JPEG", "TEL", "LOGO;BASE64", "TEL;WORK"}
        << Rows{{"QUJDREVGSks=", "1", "QUJD", "2"}} << QStringList();
    QTest::newRow("version 2.1 agent: the embedded card is the value")
        << "BEGIN:VCARD\nVERSION:2.1\nN:Boss\nAGENT:\nBEGIN:VCARD\nN:Helper\nTEL:1\nEND:VCARD\nTEL:2\nEND:VCARD\n"
           "BEGIN:VCARD\nN:Other\nAGENT:BEGIN:VCARD\nN:Aide\nEND:VCARD\nEMAIL:o@x\nEND:VCARD\n"
        << true << QStringList{"N", "AGENT", "TEL", "EMAIL"}
        << Rows{{"Boss", "BEGIN:VCARD\nN:Helper\nTEL:1\nEND:VCARD", "2", ""},
                {"Other", "BEGIN:VCARD\nN:Aide\nEND:VCARD", "", "o@x"}}
        << QStringList();
    QTest::newRow("an agent's card never closed stays as the cards were")
        << "BEGIN:VCARD\nN:Boss\nAGENT:\nBEGIN:VCARD\nTEL:1\nEND:VCARD\n" << true << QStringList{"N", "AGENT", "TEL"}
        << Rows{{"Boss", "", "1"}} << QStringList{"vCard parsing error: 2 'BEGIN:VCARD' and 1 'END:VCARD'"};
    QTest::newRow("version 2.1 quoted-printable in its charset, soft line breaks joined")
        << "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\r\n"
           "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n"
           "NOTE;ENCODING=QUOTED-PRINTABLE:first line=0D=0A=\r\n"
           "second: line=\r\n"
           " ends here\r\n"
           "TEL;CELL:123\r\nEND:VCARD\r\n"
        << true << QStringList{"N", "FN", "NOTE", "TEL;CELL"}
        << Rows{{QString::fromUtf8("M\xc3\xbcller;J\xc3\xbcrgen;;;"), QString::fromUtf8("J\xc3\xbcrgen M\xc3\xbcller"),
                 "first line\r\nsecond: line ends here", "123"}}
        << QStringList();
    QTest::newRow("quoted-printable bytes that are not valid in the charset")
        << "BEGIN:VCARD\nFN:a\nNOTE;CHARSET=UTF-8;QUOTED-PRINTABLE:M=FCller\nEND:VCARD\n" << true
        << QStringList{"FN", "NOTE"} << Rows{{"a", QString::fromUtf8("M\xef\xbf\xbdller")}}
        << QStringList{QString::fromUtf8("1 byte sequence(s) of quoted-printable values are not valid UTF-8 and read "
                                         "as '\xef\xbf\xbd', the first in line 3.")};
    QTest::newRow("folded line in a file of CR line ends")
        << "BEGIN:VCARD\rNOTE:abc\r def\rFN:x\rEND:VCARD\r" << true << QStringList{"NOTE", "FN"}
        << Rows{{"abcdef", "x"}} << QStringList();
    QTest::newRow("a colon inside a quoted parameter value")
        << "BEGIN:VCARD\nX-LINK;LABEL=\"a:b\":http://x\nEND:VCARD\n" << true << QStringList{"X-LINK;LABEL=\"a:b\""}
        << Rows{{"http://x"}} << QStringList();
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
