/*
 * Checks the vCard reader along its two ways in: readVCard, which takes text already decoded, and
 * readVCardBytes, which takes a file's bytes with the codec to read them by. Tables of cases name
 * the input and the exact header, rows and warnings expected, and for bytes also where the
 * undecodable ones lie. readsVCardBytes tells which encodings may go the byte way, so the tests
 * that read bytes ask it first. The last test builds its own input instead: it encodes a value,
 * folds it at one byte after another and expects the same cells each time.
 */
#include "io/statefulcodec.h"
#include "io/textreadoptions.h"
#include "io/vcardreader.h"
#include "structuredtesting.h"

#include <QtCore/QTextCodec>

using namespace structured;

namespace {

// Builds the warning expected when the reader puts a parameter value in quotes. The count is of
// different names, not of lines, while name, line and column describe the first of them: the name
// as the card writes it and the column as the header has it. The names must hold no place marker
// such as %4, since the later arg() calls would fill it.
QString quotedNames(int count, const QString &name, int line, const QString &column)
{
    return QStringLiteral("%1 property name(s) end in a parameter value with '.' and a number, as the numbered column "
                          "of a repeated property does; their columns have that value in double quotes, which vCard "
                          "reads alike and writers write without them: the first '%2' in line %3 as '%4'.")
        .arg(count)
        .arg(name)
        .arg(line)
        .arg(column);
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data, so both names have to change together. The cases share no state: each builds
// its own options and result.
class TestVCardReader : public QObject
{
    Q_OBJECT

private slots:
    void cards_data();
    void cards();
    void emptyTextIsAnError();
    void fileBytes_data();
    void fileBytes();
    void encodingsTakenAsBytes_data();
    void encodingsTakenAsBytes();
    void foldsInShiftingEncodings_data();
    void foldsInShiftingEncodings();
};

// Each row gives a text and all that must come out of it. Warnings are compared as a whole list,
// so their wording, order and line numbers matter; lines count from 1 over the whole text, those
// outside cards included.
void TestVCardReader::cards_data()
{
    QTest::addColumn<QString>("text");
    // True in all cases but the last, where a row without values has to stay visible.
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");

    // Columns stand in the order in which their names first appear over all cards, and a card
    // without a property has an empty cell there. VERSION makes no column.
    QTest::newRow("two cards, union of properties")
        << "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nTEL:1\nEND:VCARD\n"
           "BEGIN:VCARD\nFN:Bob\nEMAIL:b@x\nEND:VCARD\n"
        << true << QStringList{"FN", "TEL", "EMAIL"} << Rows{{"Ann", "1", ""}, {"Bob", "", "b@x"}}
        << QStringList();
    // Unfolding drops the line end and exactly one blank, a space or a tab, so the three pieces
    // join as abc, def and ghi with nothing between them.
    QTest::newRow("folded line with CR LF")
        << "BEGIN:VCARD\r\nNOTE:abc\r\n def\r\n\tghi\r\nEND:VCARD\r\n" << true
        << QStringList{"NOTE"} << Rows{{"abcdefghi"}} << QStringList();
    // The parameters belong to the column's name, so the two TEL lines are no repeats of each
    // other. FN is a single text: its escaped comma becomes a plain one, and the bare semicolon
    // stays as it is.
    QTest::newRow("parameters make columns, escapes are read")
        << "BEGIN:VCARD\nTEL;TYPE=CELL:1\nTEL;TYPE=WORK:2\nFN:Doe\\, J;Ann\nEND:VCARD\n" << true
        << QStringList{"TEL;TYPE=CELL", "TEL;TYPE=WORK", "FN"} << Rows{{"1", "2", "Doe, J;Ann"}}
        << QStringList();
    QTest::newRow("a repeated property keeps each value, lines outside cards ignored")
        << "FN:outside\nBEGIN:VCARD\nFN:a\nFN:b\nnot a property\nEND:VCARD\n" << true
        << QStringList{"FN", "FN.1"} << Rows{{"a", "b"}}
        << QStringList{"1 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'FN' in line 4 as 'FN.1'."};
    // Both \n and \N become a line feed and a doubled backslash becomes one. A backslash before
    // any other letter is no escape, so \t stays as two characters rather than turning into a tab.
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
    // BEGIN, VERSION and END are recognised in any letter case, but column names are compared
    // exactly: fn and FN become two columns.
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
    // The first ORG is an escaped backslash followed by a real separator, the second an escaped
    // semicolon. If the reader undid only the doubled backslash, the first cell would become A\;B
    // as well and the two cards would look the same.
    QTest::newRow("a backslash before a separator reads apart from an escaped separator")
        << "BEGIN:VCARD\nORG:A\\\\;B\nCATEGORIES:x\\\\,y\nEND:VCARD\n"
           "BEGIN:VCARD\nORG:A\\;B\nCATEGORIES:x\\,y\nEND:VCARD\n"
        << true << QStringList{"ORG", "CATEGORIES"} << Rows{{"A\\\\;B", "x\\\\,y"}, {"A\\;B", "x\\,y"}}
        << QStringList();
    // The first card has two names, the second three. Undoing the escaped comma would make both
    // cells equal.
    QTest::newRow("nicknames are a list")
        << "BEGIN:VCARD\nNICKNAME:Jim,Jimmie\\, Jr.\nEND:VCARD\nBEGIN:VCARD\nNICKNAME:Jim,Jimmie, Jr.\nEND:VCARD\n"
        << true << QStringList{"NICKNAME"} << Rows{{"Jim,Jimmie\\, Jr."}, {"Jim,Jimmie, Jr."}} << QStringList();
    // The lines after PHOTO join into one value although no blank marks them as folds. LOGO has no
    // blank line after it, yet the line TEL;WORK:2 must be read as a property and not as more
    // data.
    QTest::newRow("version 2.1 base64 lines not indented, up to a blank line")
        << "BEGIN:VCARD\r\nVERSION:2.1\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:QUJD\r\nREVG\r\nSks=\r\n\r\n"
           "TEL:1\r\nLOGO;BASE64:QUJD\r\nTEL;WORK:2\r\nEND:VCARD\r\n"
        << true << QStringList{"PHOTO;ENCODING=BASE64;TYPE=JPEG", "TEL", "LOGO;BASE64", "TEL;WORK"}
        << Rows{{"QUJDREVGSks=", "1", "QUJD", "2"}} << QStringList();
    // The embedded card may start on the line after AGENT: or right behind the colon. Its END must
    // not close the outer card, and its properties must not reach the outer row: the TEL:2 that
    // follows is the Boss's first TEL, not a repeat. The inner lines are joined by line feeds,
    // with none after the last, and the inner BEGIN and END cause no warning about counts.
    QTest::newRow("version 2.1 agent: the embedded card is the value")
        << "BEGIN:VCARD\nVERSION:2.1\nN:Boss\nAGENT:\nBEGIN:VCARD\nN:Helper\nTEL:1\nEND:VCARD\nTEL:2\nEND:VCARD\n"
           "BEGIN:VCARD\nN:Other\nAGENT:BEGIN:VCARD\nN:Aide\nEND:VCARD\nEMAIL:o@x\nEND:VCARD\n"
        << true << QStringList{"N", "AGENT", "TEL", "EMAIL"}
        << Rows{{"Boss", "BEGIN:VCARD\nN:Helper\nTEL:1\nEND:VCARD", "2", ""},
                {"Other", "BEGIN:VCARD\nN:Aide\nEND:VCARD", "", "o@x"}}
        << QStringList();
    // With a single END there is no complete inner card to take as a value. AGENT stays empty, the
    // inner TEL falls to the outer card, the second BEGIN starts no row of its own, and the END
    // closes the one row.
    QTest::newRow("an agent's card never closed stays as the cards were")
        << "BEGIN:VCARD\nN:Boss\nAGENT:\nBEGIN:VCARD\nTEL:1\nEND:VCARD\n" << true << QStringList{"N", "AGENT", "TEL"}
        << Rows{{"Boss", "", "1"}} << QStringList{"vCard parsing error: 2 'BEGIN:VCARD' and 1 'END:VCARD'"};
    // CHARSET and ENCODING leave the column name once the value is decoded. A '=' at the end of a
    // line joins the next line to the value, even one with a colon such as 'second: line='. Unlike
    // a fold, this join keeps the leading space: 'line' and ' ends here' give 'line ends here'.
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
    // The byte FC cannot start a UTF-8 sequence, so it alone is replaced and the letters after it
    // survive.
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
    // A row is made when a card ends, so FN:b, whose card never does, leaves no row, only the
    // warning with the two counts.
    QTest::newRow("card without end")
        << "BEGIN:VCARD\nFN:a\nEND:VCARD\nBEGIN:VCARD\nFN:b\n" << true << QStringList{"FN"}
        << Rows{{"a"}} << QStringList{"vCard parsing error: 2 'BEGIN:VCARD' and 1 'END:VCARD'"};
    QTest::newRow("a repeated property whose first value is empty")
        << "BEGIN:VCARD\nEMAIL;TYPE=HOME:\nEMAIL;TYPE=HOME:work@example.org\nTEL:\nTEL:\nTEL:+1 555 0100\nEND:VCARD\n"
           "BEGIN:VCARD\nTEL:2\nEND:VCARD\n"
        << true << QStringList{"EMAIL;TYPE=HOME", "EMAIL;TYPE=HOME.1", "TEL", "TEL.1", "TEL.2"}
        << Rows{{"", "work@example.org", "", "", "+1 555 0100"}, {"", "", "2", "", ""}}
        << QStringList{"3 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'EMAIL;TYPE=HOME' in line 3 as 'EMAIL;TYPE=HOME.1'."};
    // The reader cannot know whether such a value has parts, so separators and their escapes stay
    // as written: red,green,blue and the same words with escaped commas remain different cells.
    // Only \n is turned into a line feed, as the FOO value shows.
    QTest::newRow("unknown and X- properties keep their values as written")
        << "BEGIN:VCARD\nX-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Nicky;1;;;\nX-COLOURS:red,green,blue\n"
           "item1.X-ABLabel:_$!<Other>!$_\nFOO:a\\;b\\\\c\\nd\nEND:VCARD\n"
           "BEGIN:VCARD\nX-COLOURS:red\\,green\\,blue\nEND:VCARD\n"
        << true << QStringList{"X-ANDROID-CUSTOM", "X-COLOURS", "item1.X-ABLabel", "FOO"}
        << Rows{{"vnd.android.cursor.item/nickname;Nicky;1;;;", "red,green,blue", "_$!<Other>!$_", "a\\;b\\\\c\nd"},
                {"", "red\\,green\\,blue", "", ""}}
        << QStringList();
    // U+2028 and U+0085 count as line separators in Unicode but end no vCard line, quoted or not.
    // Splitting there would tear the NOTE line apart before its colon.
    QTest::newRow("quoted parameter values hold colons, semicolons and line separators")
        << QString::fromUtf8("BEGIN:VCARD\nADR;TYPE=work;LABEL=\"Attn: Anne; Floor 2\":;;1 Rd;Oslo;;;\n"
                             "X-SOCIAL;TYPE=\"url:https\":x\nNOTE;X-A=\"a\tb\u2028c\";X-B=d\u0085e:v\nEND:VCARD\n")
        << true
        << QStringList{"ADR;TYPE=work;LABEL=\"Attn: Anne; Floor 2\"", "X-SOCIAL;TYPE=\"url:https\"",
                       QString::fromUtf8("NOTE;X-A=\"a\tb\u2028c\";X-B=d\u0085e")}
        << Rows{{";;1 Rd;Oslo;;;", "x", "v"}} << QStringList();
    // A number after a parameter's value would read as a repeat's: the
    // column has the value quoted, which keeps it apart.
    QTest::newRow("a parameter value ending as a repeat's number")
        << "BEGIN:VCARD\nEMAIL;PID=1:a@x\nX-APP;X-V=1:p\nEND:VCARD\n"
           "BEGIN:VCARD\nEMAIL;PID=1.1:b@x\nX-APP;X-V=1.1:q\nEMAIL;PID=1:c@x\nEMAIL;PID=1:d@x\nEND:VCARD\n"
        << true << QStringList{"EMAIL;PID=1", "X-APP;X-V=1", "EMAIL;PID=\"1.1\"", "X-APP;X-V=\"1.1\"", "EMAIL;PID=1.1"}
        << Rows{{"a@x", "p", "", "", ""}, {"c@x", "", "b@x", "q", "d@x"}}
        << QStringList{"1 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'EMAIL;PID=1' in line 9 as 'EMAIL;PID=1.1'.",
                       quotedNames(2, "EMAIL;PID=1.1", 6, "EMAIL;PID=\"1.1\"")};
    QTest::newRow("a quoted name's repeats")
        << "BEGIN:VCARD\nEMAIL;PID=1:a\nEMAIL;PID=1:b\nEND:VCARD\n"
           "BEGIN:VCARD\nEMAIL;PID=1.1:c\nEMAIL;PID=1.1:d\nEND:VCARD\n"
        << true << QStringList{"EMAIL;PID=1", "EMAIL;PID=1.1", "EMAIL;PID=\"1.1\"", "EMAIL;PID=\"1.1\".1"}
        << Rows{{"a", "b", "", ""}, {"", "", "c", "d"}}
        << QStringList{"2 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'EMAIL;PID=1' in line 3 as 'EMAIL;PID=1.1'.",
                       quotedNames(1, "EMAIL;PID=1.1", 6, "EMAIL;PID=\"1.1\"")};
    // The name alone tells a repeat's column: a value's own number is quoted
    // beside any names, or none.
    QTest::newRow("a parameter value's own number beside no such name")
        << "BEGIN:VCARD\nTEL;TYPE=work,1.1:a\nTEL;PID=2.1:b\nTEL;PID=1:c\nX-V;A=2.0:d\nEND:VCARD\n" << true
        << QStringList{"TEL;TYPE=work,\"1.1\"", "TEL;PID=\"2.1\"", "TEL;PID=1", "X-V;A=\"2.0\""}
        << Rows{{"a", "b", "c", "d"}} << QStringList{quotedNames(3, "TEL;TYPE=work,1.1", 2, "TEL;TYPE=work,\"1.1\"")};
    // vCard reads a value alike with or without quotes: so does the reader.
    QTest::newRow("a value's number written bare and in quotes")
        << "BEGIN:VCARD\nEMAIL;PID=1.1:a\nEMAIL;PID=\"1.1\":b\nEMAIL;PID=1:c\nEND:VCARD\n"
           "BEGIN:VCARD\nEMAIL;PID=\"1.1\":d\nEMAIL;PID=1.1.1:e\nEND:VCARD\n"
        << true << QStringList{"EMAIL;PID=\"1.1\"", "EMAIL;PID=\"1.1\".1", "EMAIL;PID=1", "EMAIL;PID=\"1.1.1\""}
        << Rows{{"a", "b", "c", ""}, {"d", "", "", "e"}}
        << QStringList{"1 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'EMAIL;PID=\"1.1\"' in line 3 as 'EMAIL;PID=\"1.1\".1'.",
                       quotedNames(2, "EMAIL;PID=1.1", 2, "EMAIL;PID=\"1.1\"")};
    // 1.01 has a leading zero and '1.' has no digits, so neither looks like a repeat's number and
    // both stay bare without a warning. The other three do look like one but offer no bare
    // parameter value to quote: FOO.2 has no parameter, WORK.1 is a parameter without '=', and
    // "v".1 has its number outside the quotes already.
    QTest::newRow("numbers that are no repeat's, and names no quotes can keep")
        << "BEGIN:VCARD\nX;A=1.01:a\nX;A=1.:b\nFOO.2:c\nTEL;WORK.1:d\nX;A=\"v\".1:e\nEND:VCARD\n" << true
        << QStringList{"X;A=1.01", "X;A=1.", "FOO.2", "TEL;WORK.1", "X;A=\"v\".1"} << Rows{{"a", "b", "c", "d", "e"}}
        << QStringList{"3 property name(s) end in '.' and a number, as the numbered column of a repeated property "
                       "does, where no parameter value in double quotes can keep it: writers take them for repeats, "
                       "the first 'FOO.2' in line 4 is written as 'FOO'."};
    // The second repeat of TEL;TYPE=work,1 would be named TEL;TYPE=work,1.2, the very name of the
    // second line. Quoting just the value that ends the name is enough to keep them apart.
    QTest::newRow("the last of a parameter's values is quoted")
        << "BEGIN:VCARD\nTEL;TYPE=work,1:a\nTEL;TYPE=work,1.2:b\nEND:VCARD\n" << true
        << QStringList{"TEL;TYPE=work,1", "TEL;TYPE=work,\"1.2\""} << Rows{{"a", "b"}}
        << QStringList{quotedNames(1, "TEL;TYPE=work,1.2", 3, "TEL;TYPE=work,\"1.2\"")};
    // Text pasted is read already: the charset only names what it was.
    QTest::newRow("a charset label of decoded text is dropped")
        << QString::fromUtf8("BEGIN:VCARD\nN;CHARSET=ISO-8859-1:M\u00fcller;Hans\nTITLE;CHARSET=UTF-8;LANGUAGE=ja:"
                             "\u8ab2\u9577\nEND:VCARD\n")
        << true << QStringList{"N", "TITLE;LANGUAGE=ja"}
        << Rows{{QString::fromUtf8("M\u00fcller;Hans"), QString::fromUtf8("\u8ab2\u9577")}} << QStringList();
    // Only a parameter's value opens a quote; one never closed leaves the
    // name at the first colon, told.
    QTest::newRow("a double quote never closed before the colon")
        << "BEGIN:VCARD\nFN:Ann\nNOTE;X-P=\"unclosed:value text\nEMAIL;TYPE=\"home:a@example.org\n"
           "TITLE;X-Q=5\"4:Boss\nX-A\"B:2\nX-C;X-R=a,\"b:c\"d\":e\nEND:VCARD\n"
        << true
        << QStringList{"FN", "NOTE;X-P=\"unclosed", "EMAIL;TYPE=\"home", "TITLE;X-Q=5\"4", "X-A\"B", "X-C;X-R=a,\"b:c\"d\""}
        << Rows{{"Ann", "value text", "a@example.org", "Boss", "2", "e"}}
        << QStringList{"2 property line(s) open a double quote in a parameter value that is never closed; the name "
                       "is read up to the first ':', the first in line 3 as 'NOTE;X-P=\"unclosed'."};
    // N's value is plain text by now, so its label would be wrong and goes. The NOTE value is
    // still quoted-printable inside the agent's text, and whoever decodes it later needs both its
    // CHARSET and its ENCODING, so these stay.
    QTest::newRow("an agent's card loses the charset labels of decoded text")
        << QString::fromUtf8("BEGIN:VCARD\nN:Boss\nAGENT:\nBEGIN:VCARD\nN;CHARSET=ISO-8859-1:M\u00fcller\n"
                             "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:a=3Db\nEND:VCARD\nEND:VCARD\n")
        << true << QStringList{"N", "AGENT"}
        << Rows{{"Boss", QString::fromUtf8("BEGIN:VCARD\nN:M\u00fcller\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
                                           "a=3Db\nEND:VCARD")}}
        << QStringList();
    // Text is read already (a UTF-16 file): such a value is as the text
    // holds it.
    QTest::newRow("an unknown charset in decoded text")
        << QString::fromUtf8("BEGIN:VCARD\nNOTE;CHARSET=X-NONE:Gr\u00fc\u00dfe\nEND:VCARD\n") << true
        << QStringList{"NOTE"} << Rows{{QString::fromUtf8("Gr\u00fc\u00dfe")}}
        << QStringList{"The charset 'X-NONE' of a value is unknown; such values are read as the rest of the text."};
    // Quoted-printable gives bytes even in decoded text, so they need some charset: with X-NONE
    // unknown, C3 BC is read as UTF-8 and gives one letter. A single warning covers both values,
    // with a longer ending than in the case before.
    QTest::newRow("an unknown charset in decoded text, quoted-printable too")
        << QString::fromUtf8("BEGIN:VCARD\nNOTE;CHARSET=X-NONE:Gr\u00fc\u00dfe\n"
                             "FN;CHARSET=X-NONE;ENCODING=QUOTED-PRINTABLE:=C3=BC\nEND:VCARD\n") << true
        << QStringList{"NOTE", "FN"} << Rows{{QString::fromUtf8("Gr\u00fc\u00dfe"), QString::fromUtf8("\u00fc")}}
        << QStringList{"The charset 'X-NONE' of a value is unknown; such values are read as the rest of the text, "
                       "and those in quoted-printable as UTF-8."};
    // The stray END closes a card that has nothing in it, which gives an empty first row because
    // empty rows are kept here.
    QTest::newRow("end without begin")
        << "END:VCARD\nBEGIN:VCARD\nFN:a\nEND:VCARD\n" << false << QStringList{"FN"}
        << Rows{{""}, {"a"}} << QStringList{"vCard parsing error: 1 'BEGIN:VCARD' and 2 'END:VCARD'"};
}

// Warnings are compared first, and a failed QCOMPARE leaves the function, so a failing case shows
// what the reader complained of before any difference in cells. The state is UpToDate even for
// cases with parsing errors: those are warnings only.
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

// Here the state itself is Error, unlike for unbalanced cards, which still give a dataset and only
// warn.
void TestVCardReader::emptyTextIsAnError()
{
    const TextReadResult result = readVCard(QString(), {});
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings, QStringList{"The vCard text is empty."});
}

// A file's bytes: every value in its own CHARSET or the file's encoding, a
// character split by a fold whole again, and the bytes the file's encoding
// cannot read told by line and column.
void TestVCardReader::fileBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QList<int>>("undecodable"); // count, line, column

    const QString muller = QString::fromUtf8("M\u00fcller;Hans");
    // The byte FC is invalid in UTF-8. The three zeros show that it was not tried in the file's
    // encoding before its own charset was applied; such a try would count it as undecodable.
    QTest::newRow("8-bit value in its charset, in a UTF-8 reading")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:M\xfcller;Hans\r\nFN:J\xc3\xbcrgen\r\n"
                      "END:VCARD\r\n")
        << "UTF-8" << QStringList{"N", "FN"} << Rows{{muller, QString::fromUtf8("J\u00fcrgen")}} << QStringList()
        << QList<int>{0, 0, 0};
    // The last character of FN is the bytes 95 5C, and 5C alone is the ASCII backslash. Escapes
    // must therefore be undone after decoding: on the raw bytes, half of that character would pass
    // for an escape, beside the real one before the comma.
    QTest::newRow("UTF-8 value in a Shift_JIS reading")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nTITLE;CHARSET=UTF-8:\xe8\xaa\xb2\xe9\x95\xb7\r\n"
                      "FN:\x89\xdb\x92\xb7\\, \x95\x5c\r\nEND:VCARD\r\n")
        << "Shift_JIS" << QStringList{"TITLE", "FN"}
        << Rows{{QString::fromUtf8("\u8ab2\u9577"), QString::fromUtf8("\u8ab2\u9577, \u8868")}} << QStringList()
        << QList<int>{0, 0, 0};
    // The charset's name may stand in quotes, which are no part of it. Only CHARSET leaves the
    // column name, so TYPE=x remains. In windows-1252 the byte 80 is the euro sign.
    QTest::newRow("quoted-printable and 8-bit values in their charsets")
        << QByteArray("BEGIN:VCARD\nN;CHARSET=windows-1252;ENCODING=QUOTED-PRINTABLE:=80 M=FCller;Hans\n"
                      "NOTE;CHARSET=\"KOI8-R\";TYPE=x:\xf0\xd2\xc9\xd7\xc5\xd4\nEND:VCARD\n")
        << "UTF-8" << QStringList{"N", "NOTE;TYPE=x"}
        << Rows{{QString::fromUtf8("\u20ac ") + muller, QString::fromUtf8("\u041f\u0440\u0438\u0432\u0435\u0442")}}
        << QStringList() << QList<int>{0, 0, 0};
    // In the first fold C3 ends one line and BC starts the next, and only together are they one
    // letter. The folds have to be removed from the bytes before decoding, whichever of the three
    // line ends is used.
    QTest::newRow("folds inside characters, CR LF, LF and CR")
        << QByteArray("BEGIN:VCARD\r\nNOTE:Gr\xc3\r\n \xbc\xc3\x9f\r\n\te \xe6\r\n \xbc\xa2\r\nEND:VCARD\n"
                      "BEGIN:VCARD\nNOTE:\xf0\x9f\n \x98\x80\rFN:\xe6\xbc\r \xa2\rEND:VCARD\r")
        << "UTF-8" << QStringList{"NOTE", "FN"}
        << Rows{{QString::fromUtf8("Gr\u00fc\u00dfe \u6f22"), ""},
                {QString::fromUtf8("\U0001F600"), QString::fromUtf8("\u6f22")}}
        << QStringList() << QList<int>{0, 0, 0};
    // Left in place, the mark would keep the first line from reading as BEGIN:VCARD. The literal
    // is split in two because B and E are hex digits, which the escape \xbf would otherwise take
    // in.
    QTest::newRow("a byte-order mark is no part of the first line")
        << QByteArray("\xef\xbb\xbf" "BEGIN:VCARD\nFN:a\nEND:VCARD\n") << "UTF-8" << QStringList{"FN"} << Rows{{"a"}}
        << QStringList() << QList<int>{0, 0, 0};
    QTest::newRow("bytes the file's encoding cannot read, in a folded line")
        << QByteArray("BEGIN:VCARD\nFN:a\nNOTE:\xc3\xbc\xc3\xbc\n x\xff\xfey\nEND:VCARD\n") << "UTF-8"
        << QStringList{"FN", "NOTE"} << Rows{{"a", QString::fromUtf8("\u00fc\u00fcx\ufffd\ufffdy")}} << QStringList()
        << QList<int>{2, 4, 3};
    // The invalid byte is found once the next line's byte follows it: it is
    // told where it is, the end of line 4.
    QTest::newRow("bytes the file's encoding cannot read, ending at a fold")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:a\r\nNOTE:abc\xc3\r\n xyz\r\nEND:VCARD\r\n") << "UTF-8"
        << QStringList{"FN", "NOTE"} << Rows{{"a", QString::fromUtf8("abc\ufffdxyz")}} << QStringList()
        << QList<int>{1, 4, 9};
    // Columns count characters, not bytes: NOTE: takes columns 1 to 5, the two bytes 8E 52 are
    // column 6, and the stray 81 is column 7. After unfolding, 81 is followed by a space, which
    // cannot complete it, so the space must survive as itself.
    QTest::newRow("bytes the file's encoding cannot read, ending at a fold, in Shift_JIS")
        << QByteArray("BEGIN:VCARD\nFN:a\nNOTE:\x8e\x52\x81\n\t\x20x\nEND:VCARD\n") << "Shift_JIS"
        << QStringList{"FN", "NOTE"} << Rows{{"a", QString::fromUtf8("\u5c71\ufffd x")}} << QStringList()
        << QList<int>{1, 3, 7};
    // The outer card's text is kept as the value, but inside it each line is still decoded by its
    // own CHARSET and loses the label. The quoted-printable line is plain ASCII and stays
    // undecoded, labels and all.
    QTest::newRow("an agent's value in its own charset")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "N;CHARSET=ISO-8859-1:M\xfcller;Hans\r\nTITLE;CHARSET=UTF-8:\xe8\xaa\xb2\xe9\x95\xb7\r\n"
                      "NOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gr=FC=DFe\r\nEND:VCARD\r\nEND:VCARD\r\n")
        << "UTF-8" << QStringList{"N", "AGENT"}
        << Rows{{"Boss", QString::fromUtf8("BEGIN:VCARD\nVERSION:2.1\nN:M\u00fcller;Hans\nTITLE:\u8ab2\u9577\n"
                                           "NOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gr=FC=DFe\nEND:VCARD")}}
        << QStringList() << QList<int>{0, 0, 0};
    // A bad byte in a value that names its charset is told by a warning, not through undecodable,
    // even when that charset is the file's own encoding. With an unknown charset the file's
    // encoding serves, so C3 BC reads well.
    QTest::newRow("bytes a charset cannot read, and a charset unknown")
        << QByteArray("BEGIN:VCARD\nFN;CHARSET=UTF-8:M\xfcller\nNOTE;CHARSET=X-NONE:\xc3\xbc\nEND:VCARD\n") << "UTF-8"
        << QStringList{"FN", "NOTE"} << Rows{{QString::fromUtf8("M\ufffdller"), QString::fromUtf8("\u00fc")}}
        << QStringList{"The charset 'X-NONE' of a value is unknown; such values are read as UTF-8.",
                       QString::fromUtf8("1 byte sequence(s) of values in the CHARSET they name are not valid "
                                         "UTF-8 and read as '\ufffd', the first in line 2.")}
        << QList<int>{0, 0, 0};
}

void TestVCardReader::fileBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    QFETCH(QList<int>, undecodable);
    TextReadOptions options;
    options.fileType = FileFormat::VCard;
    options.encoding = encoding;
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    // The byte reader is meant for codecs that pass this test, so a case with any other encoding
    // fails here rather than with odd cells.
    QVERIFY(readsVCardBytes(codec));
    // Latin-1 maps each byte to the character of the same number, so the string carries the file's
    // bytes unchanged and the reader can decode each value by the codec it needs.
    const TextReadResult result = readVCardBytes(QString::fromLatin1(bytes), codec, options);
    QCOMPARE(result.warnings, warnings);
    QCOMPARE(result.dataset.header(), header);
    QCOMPARE(datasetRows(result.dataset), rows);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{int(result.undecodable.count()), result.undecodable.firstRow(),
                         result.undecodable.firstColumn()}),
             undecodable);
}

// Bytes are taken where vCard's ASCII is the encoding's own and no other
// character is written with it.
void TestVCardReader::encodingsTakenAsBytes_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bytes");
    // The encodings that shift between character sets write line ends and
    // blanks in ASCII too, and never within a character: their folds are
    // joined before they are decoded.
    for (const char *encoding : {"UTF-8", "ISO-8859-1", "windows-1252", "KOI8-R", "Shift_JIS", "EUC-JP", "GB18030",
                                 "GBK", "Big5", "EUC-KR", "UTF-7", "ISO-2022-JP", "ISO-2022-KR", "HZ"})
        QTest::newRow(encoding) << QString::fromLatin1(encoding) << true;
    // These write ASCII text differently or let its bytes occur inside other characters: UTF-16
    // and UTF-32 use two and four bytes for a letter, IBM037 is EBCDIC, and SCSU has a two-byte
    // mode. Looking for line ends and colons byte by byte would go wrong.
    for (const char *encoding : {"UTF-16", "UTF-16LE", "UTF-32BE", "IBM037", "SCSU"})
        QTest::newRow(encoding) << QString::fromLatin1(encoding) << false;
}

void TestVCardReader::encodingsTakenAsBytes()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bytes);
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    // Which codecs exist depends on how Qt was built. A missing one gives null, and the row is
    // skipped before the pointer is used.
    if (!codec)
        QSKIP("the toolkit has no codec of this name");
    QCOMPARE(readsVCardBytes(codec), bytes);
}

// A file in an encoding that shifts between character sets, folded at every
// byte of a property's value: between the two bytes of a character, at a
// character's edge without a shift back to ASCII, inside a shift's escape.
// Every fold reads whole, nothing is told, and a line after the folds keeps
// its number.
void TestVCardReader::foldsInShiftingEncodings_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("fold");

    // The values differ in where they shift: wholly in the wide set, ASCII first and between,
    // ASCII at the end, and for UTF-7 a literal plus sign, which that encoding has to write as an
    // escape because '+' opens a run.
    const struct
    {
        const char *encoding;
        const char *value;
    } cases[] = {{"ISO-2022-JP", "\u5c71\u7530\u592a\u90ce"},
                 {"ISO-2022-JP", "Ann \u5c71\u7530 and \u30a2\u30a4"},
                 {"ISO-2022-KR", "\ud64d\uae38\ub3d9 Hong"},
                 {"HZ", "\u5c71\u7530\u592a\u90ce ok"},
                 {"UTF-7", "\u5c71\u7530 + \u00fc"}};
    for (const auto &c : cases) {
        // Each fold is a line end and one blank, and the blank must be the last byte, since the
        // test cuts it off to get the line end. The second byte tells CR LF from the others, the
        // first then tells LF from CR, so every row has a name of its own.
        for (const char *fold : {"\r\n ", "\n\t", "\r "})
            QTest::addRow("%s, %s, fold %s", c.encoding, c.value, fold[1] == '\n' ? "CR LF" : fold[0] == '\n' ? "LF" : "CR")
                << QString::fromLatin1(c.encoding) << QString::fromUtf8(c.value) << QByteArray(fold);
    }
}

// Encodes the value once, then reads one whole card for each place where a fold can cut its bytes.
void TestVCardReader::foldsInShiftingEncodings()
{
    QFETCH(QString, encoding);
    QFETCH(QString, value);
    QFETCH(QByteArray, fold);
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    if (!codec)
        QSKIP("the toolkit has no codec of this name");
    QVERIFY(readsVCardBytes(codec));
    // The whole card uses the same line end as the fold: "\r\n " gives CR LF.
    const QByteArray lineEnd = fold.left(fold.size() - 1);
    const QByteArray head = "BEGIN:VCARD" + lineEnd + "VERSION:3.0" + lineEnd;
    // As the program writes the encoding: the toolkit's UTF-7 keeps the end of
    // its last run back.
    const QByteArray encoded = StatefulCodec::forWriting(codec)->fromUnicode(QStringLiteral("FN:") + value);
    const QByteArray tail = lineEnd + "FN:x" + lineEnd + "END:VCARD" + lineEnd;
    TextReadOptions options;
    options.fileType = FileFormat::VCard;
    options.encoding = encoding;
    // A header of the encoding, when it writes one, stays before the fold.
    const int first = encoded.indexOf("FN:") + 3;
    // Without a header, first is 3 and the first fold comes after byte 4, one byte into the value.
    // The last one comes before the final byte, so each fold has bytes of the value on both sides.
    for (int at = first + 1; at < encoded.size(); ++at) {
        const QByteArray folded = encoded.left(at) + fold + encoded.mid(at);
        const TextReadResult result = readVCardBytes(QString::fromLatin1(head + folded + tail), codec, options);
        const QString where = QStringLiteral("fold at byte %1 of %2").arg(at).arg(QString::fromLatin1(encoded.toHex()));
        // The message carries the position and the encoded bytes in hex, because one data row
        // covers many folds. value(0) gives an empty row when nothing was read, where at(0) would
        // stop the test.
        QVERIFY2(datasetRows(result.dataset) == (Rows{{value, "x"}}),
                 qPrintable(where + ": " + datasetRows(result.dataset).value(0).join('|')));
        // Two halves of a character decoded apart could still look nearly right in the cells; this
        // count would give them away.
        QCOMPARE(result.undecodable.count(), 0);
        QCOMPARE(result.warnings,
                 QStringList{"1 property line(s) repeat a property of the same card and are read into numbered "
                             "columns, the first 'FN' in line 5 as 'FN.1'."});
    }
}

DARTFOLD_TEST_GUILESS_MAIN(TestVCardReader)
#include "tst_vcardreader.moc"
