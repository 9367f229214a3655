// Text files as other programs write them (Python's json, csv and xml
// modules, vobject, or byte by byte in the shapes phones and spreadsheets
// export), read by the program and by an independent reader: every cell
// must agree, and nothing is replaced without a warning.
#include "io/textfilereader.h"
#include "io/textreadoptions.h"
#include "structuredtesting.h"
#include "testwaits.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

using namespace structured;

namespace {

// The script has two uses here: "make" writes the test files into a folder, and "read" prints its
// own reading of one file as JSON.
const QString script = QStringLiteral(TEST_DATA_DIR "/other_programs.py");

// What the script read from one file. Cards are filled for vCard files, header and rows for the
// others; a key absent from the JSON leaves its member empty.
struct Table
{
    QStringList header;
    Rows rows;
    QJsonArray cards;
};

// Runs the script's "read" with the arguments given (the kind of file, its path, and for csv the
// delimiter) and turns its JSON output into a Table.
Table independentReading(const QStringList &arguments)
{
    QProcess python;
    python.start(QLatin1String(pythonPath()), QStringList{script, QStringLiteral("read")} + arguments);
    // A script that can't start, takes too long or exits with an error is just warned about. With
    // no JSON to parse the table stays empty, so callers must check that it holds something before
    // they compare: two empty readings would agree.
    const bool finished = python.waitForFinished(testWaitMs) && python.exitCode() == 0;
    if (!finished)
        qWarning("%s", python.readAllStandardError().constData());
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    Table table;
    for (const QJsonValue &name : read.value(QStringLiteral("header")).toArray())
        table.header.append(name.toString());
    // toString() gives an empty string for a JSON value that is no string, so the script has to
    // write numbers and the like as strings.
    for (const QJsonValue &row : read.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toString());
        table.rows.append(cells);
    }
    table.cards = read.value(QStringLiteral("cards")).toArray();
    return table;
}

// Reads with the default options apart from those set here, so encoding, delimiter and the like
// are left to the reader.
TextReadResult readFile(const QString &path, FileFormat type, bool ignoreEmptyRows = false)
{
    TextReadOptions options;
    options.path = path;
    options.fileType = type;
    options.ignoreEmptyRows = ignoreEmptyRows;
    return readTextFile(options);
}

// A structured or list value's parts, split at the separators that are not
// escaped and then unescaped, joined by U+001F as the independent reading
// gives them, empty parts at the end left out.
QString valueParts(const QString &value, QChar separator)
{
    // Starting with one empty part keeps parts.last() valid from the first character on.
    QStringList parts{QString()};
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end escapes nothing and is kept as a character of the part.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            // Stepping past the escaped character here keeps it from being taken as a separator.
            // With a comma as separator, a\,b,c gives the two parts "a,b" and "c".
            const QChar next = value.at(++i);
            parts.last() += next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar('\n') : next;
        } else if (c == separator) {
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    // The separator itself can't join the parts, since an unescaped part may now contain it: "a,b"
    // and "c" would look like three parts.
    QString joined = parts.join(QChar(0x1F));
    // Writers differ in how many empty parts they add: "Doe;Jo;;;" and "Doe;Jo" both end as the
    // same two parts.
    while (joined.endsWith(QChar(0x1F)))
        joined.chop(1);
    return joined;
}

// A card's values by property name, parameters and numbering left out, in
// the order of its columns.
QMap<QString, QStringList> cardValues(const QStringList &header, const QStringList &row)
{
    // Matches the number given to a repeated property's column, so "TEL;TYPE=CELL" and
    // "TEL;TYPE=CELL.1" both end up under TEL.
    static const QRegularExpression numbered(QStringLiteral("\\.\\d+$"));
    QMap<QString, QStringList> values;
    for (int c = 0; c < header.size(); ++c) {
        QString name = header.at(c);
        name.remove(numbered);
        // Cuts the parameters off; upper case lets files with lower-case property names match too.
        name = name.section(QLatin1Char(';'), 0, 0).toUpper();
        QString value = row.value(c);
        // Commas part the list values and semicolons the structured ones. Values of other
        // properties are compared as the cell has them, so a separator there is plain text.
        if (name == QLatin1String("CATEGORIES") || name == QLatin1String("NICKNAME"))
            value = valueParts(value, QLatin1Char(','));
        else if (name == QLatin1String("N") || name == QLatin1String("ADR") || name == QLatin1String("ORG")
                 || name == QLatin1String("GENDER"))
            value = valueParts(value, QLatin1Char(';'));
        // The cards of a file share their columns, so an empty cell may just mean that this card
        // lacks the property. The expected side in vCard() is not filtered, so an empty value
        // there would not match.
        if (!value.isEmpty())
            values[name].append(value);
    }
    return values;
}

} // namespace

class TestFilesFromOtherPrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xml_data();
    void xml();
    void json_data();
    void json();
    void delimited_data();
    void delimited();
    void vCard_data();
    void vCard();
    void fixedWidth();
    void fixedWidthShapes_data();
    void fixedWidthShapes();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Filled once by initTestCase() and then read by the tests; the folder is removed with this
    // object.
    QTemporaryDir m_dir;
};

// Qt Test calls this before the other slots and runs none of them if it fails, so they can rely on
// the files being there.
void TestFilesFromOtherPrograms::initTestCase()
{
    // The set-up installs them: a test without its reader must not pass.
    QVERIFY2(hasPython(), "/usr/bin/python3 is missing: run scripts/setup.sh");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/xmllint")), "xmllint is missing: run scripts/setup.sh");
    QProcess python;
    python.start(QLatin1String(pythonPath()), {script, QStringLiteral("make"), m_dir.path()});
    // The exit code means something only once the process has ended, so the wait is checked first.
    QVERIFY(python.waitForFinished(testWaitMs));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
}

void TestFilesFromOtherPrograms::xml_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("header"); // empty: as Python's expat reads it
    QTest::addColumn<Rows>("rows");
    QTest::newRow("ElementTree, UTF-8") << "etree-utf-8.xml" << QStringList() << Rows();
    QTest::newRow("ElementTree, ISO-8859-1 declared") << "etree-iso-8859-1.xml" << QStringList() << Rows();
    QTest::newRow("ElementTree, UTF-16 with its mark") << "etree-utf-16.xml" << QStringList() << Rows();
    QTest::newRow("by hand: windows-1252, CR LF, entities, defaults") << "by-hand.xml" << QStringList() << Rows();
    // Expat judges names by the rules before the fifth edition; libxml2
    // (xmllint, below) reads them, as the program does.
    QTest::newRow("names beyond the Basic Multilingual Plane")
        << "names-utf-8.xml"
        << QStringList{QString::fromUtf8("\xf0\x9d\x90\x80"), QString::fromUtf8("\xea\x9f\x81x"),
                       QString::fromUtf8("\xf0\x9f\x98\x80"), QString::fromUtf8("\xf0\xa0\x80\x80")}
        << Rows{{"a", "b", "c", "d"}};
}

void TestFilesFromOtherPrograms::xml()
{
    QFETCH(QString, file);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QProcess xmllint;
    // A second parser first confirms that the file is well-formed, so that a later mismatch can't
    // be blamed on a broken file. --nonet keeps it from fetching anything over the network.
    xmllint.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path(file)});
    QVERIFY(xmllint.waitForFinished(testWaitMs));
    QCOMPARE(xmllint.exitCode(), 0);

    const TextReadResult result = readFile(path(file), FileFormat::Xml);
    // A row with a header brings its own expected cells; the others are compared with the script's
    // reading.
    const Table expected = header.isEmpty() ? independentReading({QStringLiteral("xml"), path(file)}) : Table{header, rows, {}};
    // Guards against a script that failed and a reader that found nothing agreeing on no rows at
    // all.
    QVERIFY(!expected.rows.isEmpty());
    QCOMPARE(result.warnings, QStringList());
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(result.dataset.header(), expected.header);
    QCOMPARE(datasetRows(result.dataset), expected.rows);
}

void TestFilesFromOtherPrograms::json_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("json.dumps, ASCII with escapes") << "json-ascii.json" << QStringList();
    QTest::newRow("json.dumps, UTF-8 indented") << "json-utf-8.json" << QStringList();
    QTest::newRow("JSON lines") << "json-lines.json" << QStringList();
    // Python's json, like every parser, keeps the last value of a key.
    QTest::newRow("a key twice in one object")
        << "json-repeated-key.json"
        << QStringList{"3 key(s) repeat a key of the same object; only the last value of each is read, the first "
                       "'k'."};
}

void TestFilesFromOtherPrograms::json()
{
    QFETCH(QString, file);
    QFETCH(QStringList, warnings);
    const TextReadResult result = readFile(path(file), FileFormat::Json, true);
    const Table expected = independentReading({QStringLiteral("json"), path(file)});
    QVERIFY(!expected.rows.isEmpty());
    QCOMPARE(result.warnings, warnings);
    QCOMPARE(result.dataset.header(), expected.header);
    QCOMPARE(datasetRows(result.dataset), expected.rows);
}

void TestFilesFromOtherPrograms::delimited_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("csv.writer, excel") << "csv-excel.csv" << "," << QStringList();
    QTest::newRow("csv.writer, every field quoted") << "csv-all.csv" << "," << QStringList();
    QTest::newRow("csv.writer, semicolons and LF") << "csv-semicolon-lf.csv" << ";" << QStringList();
    QTest::newRow("csv.writer, non-numeric quoted") << "csv-nonnumeric.csv" << "," << QStringList();
    QTest::newRow("text after a closing quote")
        << "csv-text-after-quote.csv" << ","
        << QStringList{"2 field(s) have text after their closing quote, read as part of the field up to the next "
                       "delimiter; the first in input row 2, column 1."};
    QTest::newRow("a quote never closed")
        << "csv-unclosed-quote.csv" << ","
        << QStringList{"The quote that opens the field in input row 3, column 2 is never closed: the rest of the "
                       "text is read as part of that field."};
}

void TestFilesFromOtherPrograms::delimited()
{
    QFETCH(QString, file);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, warnings);
    const TextReadResult result = readFile(path(file), FileFormat::DelimitedText);
    const Table expected = independentReading({QStringLiteral("csv"), path(file), delimiter});
    QVERIFY(!expected.rows.isEmpty());
    // readFile() sets no delimiter, yet the rows expect commas in some files and semicolons in
    // another: the reader has to find it from the text.
    QCOMPARE(result.delimiter, delimiter);
    QCOMPARE(result.warnings, warnings);
    QCOMPARE(datasetRows(result.dataset), expected.rows);
}

void TestFilesFromOtherPrograms::vCard_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("header"); // empty: compared with vobject's reading
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");

    // 300 bytes: each value from 0 to 255 once, then 44 zeros. As 300 divides by 3, the Base64
    // text has 400 characters and no padding.
    QByteArray photoBytes(256 + 44, '\0');
    for (int i = 0; i < 256; ++i)
        photoBytes[i] = char(i);
    // The cell is expected to hold the Base64 text joined to one line, not the decoded picture.
    const QString photo = QString::fromLatin1(photoBytes.toBase64());
    QTest::newRow("vobject, version 3.0")
        << "vobject.vcf" << QStringList() << Rows()
        << QStringList{"18 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'TEL;TYPE=CELL' in line 9 as 'TEL;TYPE=CELL.1'."};
    QTest::newRow("vobject, every pair of awkward parts in structured and list values")
        << "vobject-parts.vcf" << QStringList() << Rows() << QStringList();
    // Can match because cardValues() brings the column names to upper case.
    QTest::newRow("lower-case names of older mail programs")
        << "lower-case.vcf" << QStringList() << Rows() << QStringList();
    QTest::newRow("escaped separators in structured values")
        << "structured.vcf" << QStringList() << Rows() << QStringList();
    // The parameters stay in the column name, also a bare one such as CELL.
    QTest::newRow("version 2.1 photo in lines not indented")
        << "photo-2.1.vcf" << QStringList{"N", "PHOTO;ENCODING=BASE64;TYPE=JPEG", "TEL;CELL"}
        << Rows{{"Doe;Jo", photo, "555"}} << QStringList();
    // The inner card is kept whole as the text of the AGENT cell: its N and TEL must not become
    // values of the outer card, nor its END:VCARD close it. The second card has no agent and no
    // mail address, so those shared columns are empty in its row.
    QTest::newRow("version 2.1 agent holding a card")
        << "agent-2.1.vcf" << QStringList{"N", "AGENT", "TEL;WORK", "EMAIL"}
        << Rows{{"Boss;Ann", "BEGIN:VCARD\nVERSION:2.1\nN:Helper;Bob\nTEL:111\nEND:VCARD", "222", "ann@example.com"},
                {"Next;Cy", "", "333", ""}}
        << QStringList();
    // The cells hold decoded text, with the line break inside NOTE kept as CR LF, and the column
    // names show no encoding, unlike the photo's above. The literal is split before "e:" because e
    // is a hex digit and would otherwise be read into the escape.
    QTest::newRow("a phone's version 2.1, quoted-printable")
        << "phone-2.1.vcf" << QStringList{"N", "FN", "TEL;CELL", "TEL;CELL.1", "NOTE"}
        << Rows{{QString::fromUtf8("M\xc3\xbcller;J\xc3\xbcrgen;;;"), QString::fromUtf8("J\xc3\xbcrgen M\xc3\xbcller"),
                 "+49 170 1", "+49 170 2", QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e: first line\r\nsecond line: done")}}
        << QStringList{"1 property line(s) repeat a property of the same card and are read into numbered columns, "
                       "the first 'TEL;CELL' in line 6 as 'TEL;CELL.1'."};
    // The file has CR alone as line end, and the folded note must come back as one line.
    QTest::newRow("CR line ends, folded") << "mac-cr.vcf" << QStringList{"FN", "NOTE", "EMAIL"}
                                          << Rows{{"Ann Smith", "a note folded across lines", "a@x"}} << QStringList();
}

void TestFilesFromOtherPrograms::vCard()
{
    QFETCH(QString, file);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    const TextReadResult result = readFile(path(file), FileFormat::VCard, true);
    QCOMPARE(result.warnings, warnings);
    // Rows with a header are compared cell by cell, column names and numbering included. The
    // others go on to vobject's reading, which is compared by property name alone.
    if (!header.isEmpty()) {
        QCOMPARE(result.dataset.header(), header);
        QCOMPARE(datasetRows(result.dataset), rows);
        return;
    }
    const Table expected = independentReading({QStringLiteral("vcard"), path(file)});
    // One row per card. This must hold before the loop below, which takes a dataset row for each
    // expected card.
    QCOMPARE(result.dataset.rowCount(), expected.cards.size());
    // Files from vobject must give more than 10 cards and the others at least one, so the
    // comparison can't pass on a nearly empty file.
    QVERIFY(expected.cards.size() > (file.startsWith(QLatin1String("vobject")) ? 10 : 0));
    for (int r = 0; r < expected.cards.size(); ++r) {
        QMap<QString, QStringList> values;
        const QJsonObject card = expected.cards.at(r).toObject();
        // Each key is a property name with an array of its values. The order of names doesn't
        // matter in the map, but values of one name must come in the same order as their columns.
        for (auto it = card.constBegin(); it != card.constEnd(); ++it) {
            for (const QJsonValue &value : it.value().toArray())
                values[it.key()].append(value.toString());
        }
        QCOMPARE(cardValues(result.dataset.header(), result.dataset.constRow(r)), values);
    }
}

// A report laid out by Python: its header and a comment far down are longer
// than the lines the width guess samples.
void TestFilesFromOtherPrograms::fixedWidth()
{
    // Options are set here rather than through readFile(), which does not trim: the padding of the
    // columns would otherwise be part of each cell.
    TextReadOptions options;
    options.path = path(QStringLiteral("fixed-report.txt"));
    options.fileType = FileFormat::FixedWidth;
    options.trimWhitespace = true;
    const TextReadResult result = readTextFile(options);
    // The header line is read as an ordinary first row, so line i of the data is row i.
    Rows expected{{"Name", "City", "Comment"}};
    // Rows 1 to 999 follow the pattern, except that row 60 has the long comment: "P60", "C4" (60 %
    // 7) and the full text, which must not be cut.
    for (int i = 1; i < 1000; ++i)
        expected.append({QStringLiteral("P%1").arg(i), QStringLiteral("C%1").arg(i % 7),
                         i == 60 ? QStringLiteral("a far longer comment than any other line holds")
                                 : QStringLiteral("ok-%1").arg(i)});
    QCOMPARE(result.warnings, QStringList());
    QCOMPARE(datasetRows(result.dataset), expected);
}

// Shell tools right-align numbers: a value longer than the others of its
// column reaches further left, and the guess must not cut it.
void TestFilesFromOtherPrograms::fixedWidthShapes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Rows>("rows");
    // "Mounted on" has to stay one cell despite its blank, and 100% must stay whole although it is
    // wider than the other values of its column.
    QTest::newRow("df -h")
        << "df-h.txt"
        << Rows{{"Filesystem", "Size", "Used", "Avail", "Use%", "Mounted on"},
                {"udev", "7.8G", "0", "7.8G", "0%", "/dev"},
                {"tmpfs", "1.6G", "2.1M", "1.6G", "1%", "/run"},
                {"/dev/sda1", "100G", "95G", "5.0G", "95%", "/"},
                {"tmpfs", "7.8G", "0", "7.8G", "0%", "/dev/shm"},
                {"/dev/sdb1", "917G", "917G", "0", "100%", "/data"}};
    // There is no header line here. The sizes run from 234 to 56789 and are right-aligned, so the
    // widest begins two characters further left than the narrowest.
    QTest::newRow("ls -l")
        << "ls-l.txt"
        << Rows{{"-rw-r--r--", "1", "root", "root", "234", "Dec", "12", "2023", "old.txt"},
                {"drwxr-xr-x", "2", "root", "root", "4096", "Mar", "30", "2024", "src"},
                {"-rw-r--r--", "1", "root", "root", "1234", "Jan", "5", "02:11", "notes.txt"},
                {"-rw-r--r--", "1", "root", "root", "56789", "Feb", "1", "12:30", "data.csv"}};
    // 123 reaches two characters further left than the single digits; a column start taken from
    // those alone would cut it into "12" and "3".
    QTest::newRow("right-aligned report")
        << "right-aligned.txt" << Rows{{"a", "5"}, {"b", "6"}, {"c", "123"}, {"d", "7"}};
}

void TestFilesFromOtherPrograms::fixedWidthShapes()
{
    QFETCH(QString, file);
    QFETCH(Rows, rows);
    TextReadOptions options;
    options.path = path(file);
    options.fileType = FileFormat::FixedWidth;
    // Cells are compared without their padding, so the test checks which text falls into which
    // column and not the exact widths guessed.
    options.trimWhitespace = true;
    const TextReadResult result = readTextFile(options);
    QCOMPARE(result.warnings, QStringList());
    QCOMPARE(datasetRows(result.dataset), rows);
}

DARTFOLD_TEST_GUILESS_MAIN(TestFilesFromOtherPrograms)
#include "tst_filesfromotherprograms.moc"
