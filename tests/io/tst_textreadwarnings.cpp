/*
 * Writes small byte sequences to files in a temporary directory, reads them back with
 * readTextFile(), and compares the warnings, and in some tests the cells and information lines,
 * with exact expected texts. The helpers at the top build those texts, so a change of wording in
 * the reader has to be matched there. Each test function runs once per row of its _data() partner,
 * which streams values in the order the columns were added. The reading tests set a path and
 * options, read, then compare; one also switches a setting shared by all Datasets, which cleanup()
 * puts back. isSingleByteCodec() is tested directly, without a file.
 */
#include "core/dataset.h"
#include "io/textfilecheck.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"

#include <QTextCodec>
#include <QtTest/QtTest>

#include "inputtesting.h"

namespace {

// The bytes of a literal that holds NUL bytes.
template <int size>
QByteArray raw(const char (&bytes)[size])
{
    // The array reference lets the compiler deduce the full length, where a plain pointer would be
    // measured only up to the first NUL. The size includes the terminator the compiler adds, hence
    // the minus one: a NUL written out at the end of a literal is kept.
    return QByteArray(bytes, size - 1);
}

// Row and column here are those of the parsed table, so column 2 means the second field and not
// the second character. undecodableLine() has the text for files reported by line and character.
const QString notUtf8 = QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '\uFFFD', the first in "
                                       "input row %3, column %4. Set 'Encoding' option to the file's encoding.");

QString undecodable(int count, const QString &encoding, int row, int column)
{
    // Each arg() call fills the lowest marker still left, so the order of the calls has to follow
    // %1 to %4.
    return notUtf8.arg(count).arg(encoding).arg(row).arg(column);
}

QString undecodableLine(int count, const QString &encoding, int line, int column,
                        const QString &advice = QStringLiteral("Set 'Encoding' option to the file's encoding."))
{
    // The advice is joined on after the markers are filled, so it is not searched for markers
    // itself.
    return QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '\uFFFD', the first in line %3, column %4. ")
               .arg(count)
               .arg(encoding)
               .arg(line)
               .arg(column)
           + advice;
}

QString looksLikeUtf8(const QString &encoding, const QString &utf8, const QString &read)
{
    // The three-argument arg() fills all markers in one pass, so a percent sign in an inserted
    // sample could not be taken for a marker.
    return QStringLiteral("The file looks like UTF-8 but is read as %1, so that '%2' reads as '%3'. "
                          "Set 'Encoding' option to 'UTF-8'.")
        .arg(encoding, utf8, read);
}

// %1 is the file's path.
QString notText(const QString &reason)
{
    // The reason is appended with %1 still open; warnings() puts in the path once the file's
    // location is known. That test also recognises this text and the one of workbook() by the
    // words "text file", so both have to keep them.
    return QStringLiteral("'%1' does not look like a text file: ") + reason
           + QStringLiteral(". Check the file, and its 'Type' and 'Encoding' options.");
}

QString workbook(const QString &type)
{
    return QStringLiteral("'%1' does not look like a text file: it looks like an Excel workbook. "
                          "Set 'Type' option to '")
           + type + QStringLiteral("'.");
}

} // namespace

// A file read as text says what its rows cannot show: bytes its encoding
// could not decode, UTF-8 read with a single-byte encoding, a file that is
// not text at all, an empty file. Sound files get no warning.
class TestTextReadWarnings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, also after a failed one, so the value set by
    // undecodableCellsRead() does not leak into the next read.
    void cleanup() { Dataset::setOptimizeFor(0); }
    void warnings_data();
    void warnings();
    void undecodableCellsRead_data();
    void undecodableCellsRead();
    void singleByteCodecs_data();
    void singleByteCodecs();
    void filesReadWhole_data();
    void filesReadWhole();

private:
    // Lives as long as the test object and is removed with it. Each reading test uses one fixed
    // file name here and writes it anew for each of its rows.
    QTemporaryDir m_dir;
};

void TestTextReadWarnings::warnings_data()
{
    // The enum values travel as int, which QFETCH can handle without a metatype declaration;
    // warnings() casts them back.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<QStringList>("warnings"); // %1: the file's path

    const int delimited = int(FileFormat::DelimitedText);
    const int automatic = int(DelimiterType::Automatic);
    const QString utf8 = QStringLiteral("UTF-8");
    // Three bytes are not valid UTF-8: one in row 2, column 1, one in row 2, column 2 and one in
    // row 3, column 2. That gives the count of 3 and the first position 2, 1 expected below.
    const QByteArray windows1252 = "name,city\nJos\xE9,M\xFCnchen\nAnn,Z\xFCrich\n";

    QTest::newRow("Windows-1252 read as Automatic")
        << windows1252 << delimited << "Automatic" << automatic << 0
        << QStringList{undecodable(3, utf8, 2, 1)};
    QTest::newRow("Windows-1252 read as UTF-8")
        << windows1252 << delimited << "UTF-8" << automatic << 0 << QStringList{undecodable(3, utf8, 2, 1)};
    // In UTF-8, E9 opens a three-byte sequence, but a plain 't' or a delimiter or line end
    // follows. Each E9 therefore fails alone and the 't' survives, which makes two sequences in
    // one cell.
    QTest::newRow("first one in the second column")
        << QByteArray("a,b\nx,\xE9t\xE9\n") << delimited << "Automatic" << automatic << 0
        << QStringList{undecodable(2, utf8, 2, 2)};
    QTest::newRow("tab-separated, read unquoted")
        << QByteArray("a\tb\nx\t\xE9t\xE9\n") << delimited << "Automatic" << automatic << 0
        << QStringList{undecodable(2, utf8, 2, 2)};
    // C2 A7 is the section sign in UTF-8, the custom delimiter that warnings() sets. The literal
    // is split before 'b' because 'b' is a hex digit and would be drawn into the escape.
    QTest::newRow("decoded by the stream: a delimiter beyond ASCII")
        << QByteArray("a\xC2\xA7" "b\nx\xC2\xA7\xE9t\xE9\n") << delimited << "Automatic" << int(DelimiterType::Custom)
        << 0 << QStringList{undecodable(2, utf8, 2, 2)};
    // The skipped first row adds nothing to the count, yet it still counts for the position: the
    // only byte reported is in row 3 of the file, not row 2.
    QTest::newRow("skipped rows are not counted")
        << QByteArray("Jos\xE9\nAnn\nZ\xFC\n") << delimited << "Automatic" << automatic << 1
        << QStringList{undecodable(1, utf8, 3, 1)};
    QTest::newRow("plain text") << QByteArray("one\nt\xFFo\n") << int(FileFormat::PlainText) << "Automatic"
                                << automatic << 0 << QStringList{undecodable(1, utf8, 2, 1)};
    // The columns are separated by spaces, and the bad byte is the second character of the second
    // one, so the column reported is 2.
    QTest::newRow("fixed width")
        << QByteArray("ab   cd\nef   g\xE9\n") << int(FileFormat::FixedWidth) << "Automatic" << automatic << 0
        << QStringList{undecodable(1, utf8, 2, 2)};
    QTest::newRow("Windows-1252 read as windows-1252")
        << windows1252 << delimited << "windows-1252" << automatic << 0 << QStringList();
    QTest::newRow("UTF-8 read as Automatic") << QByteArray("name\nJos\xC3\xA9\n") << delimited << "Automatic"
                                             << automatic << 0 << QStringList();
    // C3 A9 is one letter in UTF-8 and two characters in windows-1252. No byte fails to decode, so
    // the only sign of trouble is that the bytes also form valid UTF-8.
    QTest::newRow("UTF-8 read as windows-1252")
        << QByteArray("name\nJos\xC3\xA9\n") << delimited << "windows-1252" << automatic << 0
        << QStringList{looksLikeUtf8("windows-1252", QStringLiteral("é"), QStringLiteral("Ã©"))};
    // ISO-8859-1 maps each byte to the code point of the same number, and 82 becomes an invisible
    // control character. The expected sample is therefore built from the bytes and not typed as
    // text.
    QTest::newRow("UTF-8 read as ISO-8859-1, fixed width")
        << QByteArray("a  b\n\xE2\x82\xAC  c\n") << int(FileFormat::FixedWidth) << "ISO-8859-1" << automatic << 0
        << QStringList{looksLikeUtf8("ISO-8859-1", QStringLiteral("€"), QString::fromLatin1("\xE2\x82\xAC"))};
    // ASCII bytes read the same in both encodings, so they are no evidence of UTF-8 and must not
    // raise the warning.
    QTest::newRow("ASCII read as windows-1252")
        << QByteArray("name\nJose\n") << delimited << "windows-1252" << automatic << 0 << QStringList();
    // Half of these bytes are NUL as parts of UTF-16 units, so a check for NUL characters must not
    // take the file for a binary one.
    QTest::newRow("UTF-16 with its byte-order mark")
        << raw("\xFF\xFE" "a\0,\0b\0\n\0") << delimited << "Automatic" << automatic << 0 << QStringList();
    // A U+FFFD of the file's own, in an encoding that holds it, is no news;
    // only what the decoder could not read is counted.
    QTest::newRow("UTF-16 with its mark, a U+FFFD of its own")
        << raw("\xFF\xFE" "a\0,\0b\0\n\0\xFD\xFF,\0x\0\n\0") << delimited << "Automatic" << automatic << 0
        << QStringList();
    // FD FF is U+FFFD with its low byte first. Without a mark the encoding has to be given, and
    // the UTF-16BE row below has the same character as FF FD.
    QTest::newRow("UTF-16LE without a mark, a U+FFFD of its own")
        << raw("a\0,\0b\0\n\0x\0\xFD\xFF,\0x\0\n\0") << delimited << "UTF-16LE" << automatic << 0 << QStringList();
    QTest::newRow("UTF-16BE, plain text")
        << raw("\0a\0\n\xFF\xFD\0\n") << int(FileFormat::PlainText) << "UTF-16BE" << automatic << 0 << QStringList();
    // The four bytes 84 31 A4 37 are how GB18030 writes U+FFFD, so the decoded text holds that
    // character although nothing failed.
    QTest::newRow("GB18030, a U+FFFD of its own")
        << QByteArray("a,b\nx\x84\x31\xA4\x37,\xC4\xE3\n") << delimited << "GB18030" << automatic << 0
        << QStringList();
    QTest::newRow("GB18030, fixed width")
        << QByteArray("ab   cd\nef   \x84\x31\xA4\x37\n") << int(FileFormat::FixedWidth) << "GB18030" << automatic << 0
        << QStringList();
    // Both cells of row 2 read as U+FFFD, but only FF failed. Counting replacement characters in
    // the decoded text would give 2 instead of 1.
    QTest::newRow("GB18030, a byte it cannot read and a U+FFFD of its own")
        << QByteArray("a,b\n\xFF,\x84\x31\xA4\x37\n") << delimited << "GB18030" << automatic << 0
        << QStringList{undecodable(1, QStringLiteral("GB18030"), 2, 1)};
    // UTF-8 holds U+FFFD too: every reader counts only the bytes it could not read.
    const QByteArray ownReplacement = "\xEF\xBF\xBD";
    QTest::newRow("UTF-8, a U+FFFD of its own")
        << "a,b\nx" + ownReplacement + ",y\n" << delimited << "Automatic" << automatic << 0 << QStringList();
    QTest::newRow("UTF-8 tab-separated, a U+FFFD of its own")
        << "a\tb\nx\t" + ownReplacement + "\n" << delimited << "UTF-8" << automatic << 0 << QStringList();
    QTest::newRow("UTF-8 decoded by the stream, a U+FFFD of its own")
        << "a\xC2\xA7" "b\nx\xC2\xA7" + ownReplacement + "\n" << delimited << "Automatic"
        << int(DelimiterType::Custom) << 0 << QStringList();
    QTest::newRow("UTF-8 plain text, a U+FFFD of its own")
        << "one\nt" + ownReplacement + "o\n" << int(FileFormat::PlainText) << "Automatic" << automatic << 0
        << QStringList();
    QTest::newRow("UTF-8 fixed width, a U+FFFD of its own")
        << "ab   cd\nef   g" + ownReplacement + "\n" << int(FileFormat::FixedWidth) << "UTF-8" << automatic << 0
        << QStringList();
    // The bad byte is in row 1 and the file's own U+FFFD in row 2, so a reader that counted both
    // would report 2 at the same position; the count tells the cases apart.
    QTest::newRow("UTF-8 plain text, a byte it cannot read and a U+FFFD of its own")
        << "t\xFFo\n" + ownReplacement + "\n" << int(FileFormat::PlainText) << "Automatic" << automatic << 0
        << QStringList{undecodable(1, utf8, 1, 1)};
    QTest::newRow("UTF-8 fixed width, a byte it cannot read and a U+FFFD of its own")
        << "ab   cd\nef   g\xE9\nhi   " + ownReplacement + "\n" << int(FileFormat::FixedWidth) << "Automatic"
        << automatic << 0 << QStringList{undecodable(1, utf8, 2, 2)};
    QTest::newRow("UTF-8 decoded by the stream, a byte it cannot read and a U+FFFD of its own")
        << "a\xC2\xA7" "b\nx\xC2\xA7\xE9\n" + ownReplacement + "\xC2\xA7y\n" << delimited << "Automatic"
        << int(DelimiterType::Custom) << 0 << QStringList{undecodable(1, utf8, 2, 2)};
    // The zip signature alone is not enough for this warning: the data.csv row below has it too.
    // What this content adds is the names of workbook parts.
    QTest::newRow("xlsx") << raw("PK\x03\x04\x14\0\0\0\x08\0[Content_Types].xml PK\x03\x04 xl/workbook.xml")
                          << delimited << "Automatic" << automatic << 0 << QStringList{workbook("Excel XLSX")};
    QTest::newRow("xls") << raw("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0") << delimited << "Automatic"
                         << automatic << 0 << QStringList{workbook("Excel XLS")};
    // A zip archive without workbook parts gets the general text, with its NUL bytes as the
    // reason.
    QTest::newRow("zip that is no workbook")
        << raw("PK\x03\x04\x14\0\0\0\x08\0data.csv") << delimited << "Automatic" << automatic << 0
        << QStringList{notText("it holds NUL characters")};
    QTest::newRow("image") << raw("\x89PNG\r\n\x1A\n\0\0\0\rIHDR") << int(FileFormat::PlainText)
                           << "Automatic" << automatic << 0 << QStringList{notText("it holds NUL characters")};
    // Five of the eight bytes are control characters, leaving the newline aside. None is NUL, so
    // the reason differs from that of the rows above.
    QTest::newRow("control characters") << QByteArray("\x01\x02\x03\x04\x05,a\n") << delimited << "Automatic"
                                        << automatic << 0 << QStringList{notText("it is mostly control characters")};
    QTest::newRow("empty") << QByteArray() << delimited << "Automatic" << automatic << 0
                           << QStringList{QStringLiteral("File '%1' is empty.")};
    QTest::newRow("empty, fixed width") << QByteArray() << int(FileFormat::FixedWidth) << "windows-1252" << automatic
                                        << 0 << QStringList{QStringLiteral("File '%1' is empty.")};
    // The file has three bytes but no text after the mark, so it has to be reported like one of
    // zero length.
    QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << int(FileFormat::PlainText) << "Automatic"
                                          << automatic << 0 << QStringList{QStringLiteral("File '%1' is empty.")};
}

void TestTextReadWarnings::warnings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fileType);
    QFETCH(QString, encoding);
    QFETCH(int, delimiter);
    QFETCH(int, ignoredRows);
    QFETCH(QStringList, warnings);
    const QString path = m_dir.filePath(QStringLiteral("input.csv"));
    writeFile(path, bytes);
    TextReadOptions options;
    options.path = path;
    options.fileType = FileFormat(fileType);
    options.encoding = encoding;
    options.delimiterType = DelimiterType(delimiter);
    // Set for each row, though only those with DelimiterType::Custom are meant to depend on it.
    options.customDelimiter = QChar(0xA7);
    options.ignoredRows = ignoredRows;
    const TextReadResult result = readTextFile(options);
    // Even an empty file or a workbook read as text ends in this state: the warnings inform and do
    // not make the read fail.
    QCOMPARE(result.state, ItemStatus::UpToDate);
    // Fills the path into texts that still have a %1. Those of undecodable() and looksLikeUtf8()
    // have no marker left, and arg() returns them unchanged, with no more than a message in the
    // log.
    for (QString &text : warnings)
        text = text.arg(path);
    // Compares only as many warnings as are expected, so these must come first and in order. With
    // fewer in the result, mid() returns a shorter list and the comparison fails.
    QCOMPARE(result.warnings.mid(0, warnings.size()), warnings);
    // A file that is no text may make ragged rows too, but its bytes are no news.
    if (warnings.isEmpty() || !warnings.first().contains(QLatin1String("text file")))
        QCOMPARE(result.warnings.size(), warnings.size());
    else
        QVERIFY(result.warnings.filter(QStringLiteral("byte sequence(s)")).isEmpty());
}

void TestTextReadWarnings::undecodableCellsRead_data()
{
    // Both settings must give the same rows and the same count, so the expectations are not part
    // of the data.
    QTest::addColumn<int>("optimizeFor");
    QTest::newRow("cells pooled") << 0;
    QTest::newRow("cells apart") << 1;
}

// The data reads as it always did; a repeated cell counts each time.
void TestTextReadWarnings::undecodableCellsRead()
{
    QFETCH(int, optimizeFor);
    // Has to be set before the read, since the dataset is built during it.
    Dataset::setOptimizeFor(optimizeFor);
    const QString path = m_dir.filePath(QStringLiteral("repeated.csv"));
    writeFile(path, "Jos\xE9,1\nJos\xE9,2\nJos\xE9,3\n");
    // Only the path is set, so type, encoding and delimiter keep their defaults, and the expected
    // text shows that these lead to UTF-8.
    TextReadOptions options;
    options.path = path;
    const TextReadResult result = readTextFile(options);
    const QString jose = QStringLiteral("Jos\uFFFD");
    QCOMPARE(rowsOf(result.dataset), (Rows{{jose, "1"}, {jose, "2"}, {jose, "3"}}));
    // The three cells hold equal text, so counting distinct texts would give 1. The count has to
    // be 3 whether or not the cells are pooled.
    QCOMPARE(result.warnings, QStringList{undecodable(3, QStringLiteral("UTF-8"), 1, 1)});
}

void TestTextReadWarnings::singleByteCodecs_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("singleByte");
    QTest::newRow("windows-1252") << QByteArray("windows-1252") << true;
    QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << true;
    QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << true;
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << false;
    QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << false;
    // Writes ASCII in one byte but many characters in two, so a codec is not single-byte just
    // because ASCII is.
    QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << false;
}

void TestTextReadWarnings::singleByteCodecs()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, singleByte);
    QTextCodec *codec = QTextCodec::codecForName(name);
    // codecForName() returns null for a name Qt does not know; the test stops here before that
    // reaches isSingleByteCodec(). The codec belongs to Qt and is not deleted.
    QVERIFY(codec);
    QCOMPARE(isSingleByteCodec(codec), singleByte);
}

// JSON, XML and vCard files are decoded whole: what their encoding could not
// decode is told by line and column, and an XML file read with Automatic
// takes the encoding it declares.
void TestTextReadWarnings::filesReadWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("value");      // of the first cell of the first row
    QTest::addColumn<QString>("information"); // the encoding named, for Automatic XML and vCard
    QTest::addColumn<QStringList>("warnings");

    const int json = int(FileFormat::Json);
    const int xml = int(FileFormat::Xml);
    const int vCard = int(FileFormat::VCard);
    const QString utf8 = QStringLiteral("UTF-8");
    const QString muller = QString::fromUtf8("M\xc3\xbcller");
    const QString replaced = QString::fromUtf8("M\xef\xbf\xbdller");
    // Replaces the usual advice for JSON, so these rows expect no hint at the 'Encoding' option.
    const QString readAsUtf8 = QStringLiteral("JSON text is read as UTF-8.");

    // Columns count characters from 1: ten characters up to the opening quote of the value, then M
    // at 11 and the bad byte at 12.
    QTest::newRow("JSON in Latin-1") << QByteArray("[{\"name\":\"M\xfcller\"}]") << json << "Automatic" << replaced
                                     << QString() << QStringList{undecodableLine(1, utf8, 1, 12, readAsUtf8)};
    QTest::newRow("JSON: a U+FFFD of its own is no news")
        << QByteArray("[{\"a\":\"\xef\xbf\xbd\",\n\"b\":\"x\xfc\"}]") << json << "Automatic"
        << QString(QChar(QChar::ReplacementCharacter)) << QString()
        << QStringList{undecodableLine(1, utf8, 2, 7, readAsUtf8)};
    QTest::newRow("JSON in UTF-8") << QByteArray("[{\"name\":\"M\xc3\xbcller\"}]") << json << "Automatic" << muller
                                   << QString() << QStringList();
    QTest::newRow("XML declaring ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root><r><n>M\xfcller</n></r></root>") << xml
        << "Automatic" << muller << "ISO-8859-1" << QStringList();
    // Byte 80 is the euro sign in windows-1252 but a control character in ISO-8859-1, so this row
    // fails if the two encodings are mixed up.
    QTest::newRow("XML declaring windows-1252")
        << QByteArray("<?xml version='1.0' encoding='windows-1252'?><root><r><n>M\xfcller \x80</n></r></root>") << xml
        << "Automatic" << muller + QString::fromUtf8(" \xe2\x82\xac") << "windows-1252" << QStringList();
    QTest::newRow("XML in Latin-1 declaring nothing")
        << QByteArray("<root>\n<r><n>M\xfcller</n></r></root>") << xml << "Automatic" << replaced << utf8
        << QStringList{undecodableLine(1, utf8, 2, 8)};
    // The declaration takes 38 characters and the three tags 12, so M is at column 51 and the byte
    // at 52. A wrong declaration is followed, and the warning shows the result.
    QTest::newRow("XML in Latin-1 declaring UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><r><n>M\xfcller</n></r></root>") << xml
        << "Automatic" << replaced << utf8 << QStringList{undecodableLine(1, utf8, 1, 52)};
    // No encoding is guessed when the option is set, so no information line is expected either.
    QTest::newRow("XML with the encoding set: the option holds")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><r><n>M\xfcller</n></r></root>") << xml
        << "ISO-8859-1" << muller << QString() << QStringList();
    QTest::newRow("XML in UTF-16LE with its mark")
        << raw("\xff\xfe<\0r\0>\0<\0a\0>\0<\0n\0>\0\xfc\0<\0/\0n\0>\0<\0/\0a\0>\0<\0/\0r\0>\0") << xml << "Automatic"
        << QString::fromUtf8("\xc3\xbc") << "UTF-16LE" << QStringList();
    // "\0001" is a NUL written with three octal digits and then the digit 1. A shorter "\01" would
    // be read as the single byte 1, so NULs before digits need the long form.
    QTest::newRow("XML in UTF-16BE without a mark")
        << raw("\0<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0'\0001\0.\0000\0'\0?\0>\0<\0r\0>\0<\0a\0>\0<\0n\0>"
               "\0\xfc\0<\0/\0n\0>\0<\0/\0a\0>\0<\0/\0r\0>")
        << xml << "Automatic" << QString::fromUtf8("\xc3\xbc") << "UTF-16BE" << QStringList();
    // The bytes are valid UTF-8, so the fallback reads the name correctly and the unknown
    // declaration is the only thing to warn about.
    QTest::newRow("XML declaring an unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-unknown\"?><root><r><n>M\xc3\xbcller</n></r></root>") << xml
        << "Automatic" << muller << utf8
        << QStringList{"The file declares the encoding 'x-unknown', which is unknown; it is read as UTF-8. Set "
                       "'Encoding' option to the file's encoding."};
    QTest::newRow("vCard in Latin-1")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xfcller\r\nEND:VCARD\r\n") << vCard << "Automatic" << replaced
        << utf8 << QStringList{undecodableLine(1, utf8, 3, 4)};
    // A U+FFFD of the file's own, in an encoding that holds it, is no news.
    const QString ownReplacement = QStringLiteral("M\uFFFD");
    QByteArray utf16;
    // Writes each UTF-16 unit low byte first, so U+FFFD becomes FD FF. No mark is added, and the
    // row names the encoding instead.
    for (const QChar c : QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\uFFFD\r\nEND:VCARD\r\n"))
        utf16 += QByteArray(1, char(c.unicode() & 0xFF)) + QByteArray(1, char(c.unicode() >> 8));
    QTest::newRow("vCard in UTF-16LE with a U+FFFD of its own")
        << utf16 << vCard << "UTF-16LE" << ownReplacement << QString() << QStringList();
    QTest::newRow("vCard in GB18030 with a U+FFFD of its own")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\x84\x31\xA4\x37\r\nEND:VCARD\r\n") << vCard << "GB18030"
        << ownReplacement << QString() << QStringList();
    QTest::newRow("vCard in GB18030, a U+FFFD of its own and a byte it cannot read")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\x84\x31\xA4\x37\r\nFN:\xFF\r\nEND:VCARD\r\n") << vCard
        << "GB18030" << ownReplacement << QString() << QStringList{undecodableLine(1, QStringLiteral("GB18030"), 4, 4)};
    QTest::newRow("XML in UTF-16LE with a U+FFFD of its own")
        << raw("\xff\xfe<\0r\0>\0<\0a\0>\0<\0n\0>\0\xfd\xff<\0/\0n\0>\0<\0/\0a\0>\0<\0/\0r\0>\0") << xml
        << "Automatic" << QStringLiteral("\uFFFD") << "UTF-16LE" << QStringList();
    QTest::newRow("XML in UTF-16BE with a U+FFFD of its own, encoding set")
        << raw("\0<\0r\0>\0<\0a\0>\0<\0n\0>\xff\xfd\0<\0/\0n\0>\0<\0/\0a\0>\0<\0/\0r\0>") << xml
        << "UTF-16BE" << QStringLiteral("\uFFFD") << QString() << QStringList();
    QTest::newRow("vCard in UTF-8 with a U+FFFD of its own")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xef\xbf\xbd\r\nEND:VCARD\r\n") << vCard << "Automatic"
        << ownReplacement << utf8 << QStringList();
    QTest::newRow("XML in UTF-8 with a U+FFFD of its own")
        << QByteArray("<root><r><n>M\xef\xbf\xbd</n></r></root>") << xml << "Automatic" << ownReplacement << utf8
        << QStringList();
    // A declaration is read however far it goes: just within the kilobyte
    // once read, just past it and ten times past it.
    for (const int end : {1000, 1100, 10240}) {
        const QByteArray start = "<?xml version=\"1.0\"";
        const QByteArray name = " encoding=\"ISO-8859-1\"?>";
        // Spaces before the encoding attribute stretch the declaration to exactly 'end' bytes. The
        // fixed pieces take 19 and 24, so 1000 needs 957 spaces. At 1100 the attribute starts
        // after byte 1076, beyond the first 1024.
        const QByteArray declaration = start + QByteArray(end - start.size() - name.size(), ' ') + name;
        QTest::addRow("XML declaration ending at byte %d", end)
            << declaration + "\n<root><r><n>M\xfcller</n></r></root>" << xml << "Automatic" << muller << "ISO-8859-1"
            << QStringList();
    }
    QTest::newRow("vCard in Latin-1, encoding set")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xfcller\r\nEND:VCARD\r\n") << vCard << "ISO-8859-1"
        << muller << QString() << QStringList();
}

void TestTextReadWarnings::filesReadWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fileType);
    QFETCH(QString, encoding);
    QFETCH(QString, value);
    QFETCH(QString, information);
    QFETCH(QStringList, warnings);
    const QString path = m_dir.filePath(QStringLiteral("whole.txt"));
    writeFile(path, bytes);
    TextReadOptions options;
    options.path = path;
    options.fileType = FileFormat(fileType);
    options.encoding = encoding;
    options.ignoreEmptyRows = true;
    const TextReadResult result = readTextFile(options);
    QCOMPARE(result.state, ItemStatus::UpToDate);
    // The whole list is compared, so an additional warning fails the test too. These texts hold no
    // path and need no filling in.
    QCOMPARE(result.warnings, warnings);
    QCOMPARE(result.dataset.constRow(0).value(0), value);
    // An empty 'information' means that no encoding line may appear at all, as for JSON or when
    // the option is set.
    const QStringList named =
        information.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral("Encoding=Automatic guesses '%1'. Set 'Encoding' option to change.\n").arg(information)};
    // filter() keeps just the lines containing "Encoding=", so information on other matters does
    // not disturb the comparison.
    QCOMPARE(result.information.filter(QStringLiteral("Encoding=")), named);
}

// The class is declared in a source file, so the code moc generates for it is included below,
// after the full declaration.
DARTFOLD_TEST_GUILESS_MAIN(TestTextReadWarnings)
#include "tst_textreadwarnings.moc"
