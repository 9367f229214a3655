// Readers and writers on characters of more than one UTF-16 unit or code
// point: every character read, and written in every format and encoding,
// whole; each result the one a model on whole code points gives.
#include "../core/testapplication.h"
#include "../core/wholecharacters.h"
#include "core/enums.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"
#include "io/xmlelementname.h"
#include "io/xmlnamecharacters.h"
#include "io/xmlreader.h"
#include "outputtestsupport.h"
#include "testwaits.h"

#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

// Runs the same set of characters through each format. The expected results are built here on code
// points, or by reading the output back, so that readers and writers are measured against
// something other than themselves.
class TestWholeCharacterFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and skips them if it fails.
    void initTestCase();
    // The data slots share one function, so a character added there is tried in all seven tests.
    // Each of them fetches it as "character".
    void fixedWidth_data() { addWholeCharacterRows(); }
    void fixedWidth();
    void xmlCharacterReferences_data() { addWholeCharacterRows(); }
    void xmlCharacterReferences();
    void encodings_data() { addWholeCharacterRows(); }
    void encodings();
    void yaml_data() { addWholeCharacterRows(); }
    void yaml();
    void xmlNamesAndValues_data() { addWholeCharacterRows(); }
    void xmlNamesAndValues();
    void json_data() { addWholeCharacterRows(); }
    void json();
    void customDelimiter_data() { addWholeCharacterRows(); }
    void customDelimiter();

private:
    // Writes one column named name holding value in the format; the bytes.
    QByteArray written(FileFormat format, const QString &name, const QString &value,
                       const QString &encoding = QStringLiteral("UTF-8"), bool bom = false);

    // Created with the test object, so it exists before the first slot runs; declared before
    // m_dir, so it is destroyed after it.
    TestApplication m_application;
    QTemporaryDir m_dir;
};

namespace {

// The model's encoding of the code points.
QByteArray encoded(const QString &text, const QString &encoding)
{
    QByteArray bytes;
    if (encoding.startsWith(QLatin1String("UTF-16"))) {
        // UTF-16 is built unit by unit, so a character beyond the first plane gives two units,
        // each in the chosen byte order: U+1F600 is D83D DE00, in little endian the bytes 3D D8 00
        // DE.
        for (const QChar c : text) {
            char unit[2];
            if (encoding == QLatin1String("UTF-16BE"))
                qToBigEndian(c.unicode(), unit);
            else
                qToLittleEndian(c.unicode(), unit);
            bytes.append(unit, 2);
        }
        return bytes;
    }
    if (encoding.startsWith(QLatin1String("UTF-32"))) {
        // UTF-32 needs whole code points, as a surrogate pair must become one four-byte number:
        // U+1F600 is 00 F6 01 00 in little endian. The plain name "UTF-32" takes the little-endian
        // branch too. No byte order mark is added; a caller that expects one puts it in the text.
        for (const uint code : codePointsOf(text)) {
            char unit[4];
            if (encoding == QLatin1String("UTF-32BE"))
                qToBigEndian(code, unit);
            else
                qToLittleEndian(code, unit);
            bytes.append(unit, 4);
        }
        return bytes;
    }
    return text.toUtf8();
}

} // namespace

void TestWholeCharacterFiles::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QVERIFY(m_dir.isValid());
}

QByteArray TestWholeCharacterFiles::written(FileFormat format, const QString &name, const QString &value,
                                            const QString &encoding, bool bom)
{
    // The counter outlives the call, so each call has a path of its own (out1, out2 and so on) and
    // can't return bytes left by an earlier one.
    static int files = 0;
    const QString path = m_dir.filePath(QStringLiteral("out%1").arg(++files));
    auto *output = new OutputNode(int(format), path, QString(), QString());
    output->setEncoding(encoding);
    output->setBom(bom);
    output->setLineEndings(int(LineEnding::Unix));
    OutputFlow flow(output, makeDataset({name}, {{value}}));
    flow.run();
    // QCOMPARE returns without a value when it fails, which a function returning QByteArray can't
    // do, so a void lambda takes that return. The failure is recorded, but the function goes on
    // and returns what the file holds.
    [&] { QCOMPARE(flow.state(), int(ItemStatus::UpToDate)); }();
    return fileBytes(path);
}

void TestWholeCharacterFiles::fixedWidth()
{
    QFETCH(QString, character);
    const QString line = character + QStringLiteral("ab");
    TextReadOptions options;
    options.fileType = FileFormat::FixedWidth;
    options.fixedWidthMode = FixedWidthMode::Manual;
    // The widths count code points. For U+1F600 the cells are the character and "ab". A character
    // of two code points is parted between the cells, its second one joining the "a", and the "b"
    // falls beyond the last width.
    options.fixedWidths = {1, 2};
    const TextReadResult result = readTextContent(line, options);
    QCOMPARE(result.dataset.rowCount(), 1);
    const QStringList cells = result.dataset.constRow(0);
    QCOMPARE(cells, QStringList({firstCodePoints(line, 1), textOf(codePointsOf(line).mid(1, 2))}));
    // Even where the widths part a character's code points, no cell may hold one half of a
    // surrogate pair.
    for (const QString &cell : cells)
        QVERIFY(!holdsHalfCharacter(cell));
}

void TestWholeCharacterFiles::xmlCharacterReferences()
{
    QFETCH(QString, character);
    QString hexadecimal;
    QString decimal;
    for (const uint code : codePointsOf(character)) {
        // One reference per code point, not per UTF-16 unit: U+1F600 gives &#x1f600; and
        // &#128512;, where its two surrogates would be no valid references.
        hexadecimal += QStringLiteral("&#x%1;").arg(code, 0, 16);
        decimal += QStringLiteral("&#%1;").arg(code);
    }
    // Inside a comment or CDATA section a reference is only text.
    const QString text = QStringLiteral("<root><r h=\"%1\"><x>%1</x><d>%2</d><!-- &#x1F600; -->"
                                        "<c><![CDATA[&#x1F600;]]></c></r></root>")
                             .arg(hexadecimal, decimal);
    TextReadOptions options;
    options.fileType = FileFormat::Xml;
    const TextReadResult result = readXml(text, options);
    QCOMPARE(result.warnings, QStringList());
    // A missing column gives index -1, for which value() returns an empty string, so it shows as a
    // failed comparison and not as an access out of range.
    const auto value = [&result](const char *column) {
        return result.dataset.constRow(0).value(result.dataset.header().indexOf(QLatin1String(column)));
    };
    QCOMPARE(value("_h"), character);
    QCOMPARE(value("x"), character);
    QCOMPARE(value("d"), character);
    QCOMPARE(value("c.#cdata-section"), QStringLiteral("&#x1F600;"));
}

void TestWholeCharacterFiles::encodings()
{
    QFETCH(QString, character);
    // "UTF-32" without a byte order is expected to come out as little endian and, with the mark
    // switched off, without one.
    for (const char *encoding : {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "UTF-32"}) {
        const QString name = QLatin1String(encoding);
        const QByteArray bytes = written(FileFormat::DelimitedText, QStringLiteral("a"), character, name);
        QVERIFY2(bytes == encoded(QStringLiteral("a\n") + character + QStringLiteral("\n"), name), encoding);
    }
    // The mark is the character U+FEFF in the file's own encoding, here the bytes 00 00 FE FF. It
    // stands in a literal of its own below, because the "a" of the column name would otherwise be
    // read as one more hexadecimal digit of the escape.
    const QByteArray marked = written(FileFormat::DelimitedText, QStringLiteral("a"), character,
                                      QStringLiteral("UTF-32BE"), true);
    QCOMPARE(marked, encoded(QStringLiteral("\xfeff") + QStringLiteral("a\n") + character + QStringLiteral("\n"),
                             QStringLiteral("UTF-32BE")));
}

void TestWholeCharacterFiles::yaml()
{
    QFETCH(QString, character);
    const QString text = QString::fromUtf8(written(FileFormat::Yaml, QStringLiteral("a"), character));
    QVERIFY2(!text.contains(QLatin1String("\\ud")) && !text.contains(QLatin1String("\\ue")), qPrintable(text));
    QVERIFY(text.contains(character));
    // The checks above need no Python and have run by now; the skip gives up just the reading by
    // another parser.
    if (!hasPython())
        QSKIP("/usr/bin/python3 is missing");
    // written() returns bytes and not its path, so the text goes into a file of known name for the
    // script.
    const QString path = m_dir.filePath(QStringLiteral("read.yaml"));
    QVERIFY(writeBytes(path, text.toUtf8()));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, yaml\n"
                                 "sys.stdout.write(json.dumps(yaml.safe_load(open(sys.argv[1], encoding='utf-8'))))"),
                  path});
    QVERIFY(python.waitForFinished(testWaitMs));
    const QJsonDocument read = QJsonDocument::fromJson(python.readAllStandardOutput());
    QCOMPARE(read.array().at(0).toObject().value(QStringLiteral("a")).toString(), character);
}

void TestWholeCharacterFiles::xmlNamesAndValues()
{
    QFETCH(QString, character);
    // The leading "t" is a valid first character of an XML name, so the tested character is judged
    // by the rule for later places, as in the model below.
    const QString name = QStringLiteral("t") + character;
    const QString text = QString::fromUtf8(written(FileFormat::Xml, name, character));
    // After the declaration, whose "?" are its own.
    QVERIFY2(!holdsHalfCharacter(text.mid(text.indexOf(QLatin1String("?>")) + 2)), qPrintable(text));
    // The model: each whole character kept in the name or replaced by one
    // "-", by the name productions of XML 1.0's fifth edition, which cover
    // every plane.
    QString formed;
    // Walking by code points makes a refused character beyond the first plane one "-", where
    // walking by units would give two.
    for (const uint code : codePointsOf(name)) {
        const bool kept = xmlNameChar(code);
        formed += kept ? textOf({code}) : QStringLiteral("-");
    }
    TextReadOptions options;
    options.fileType = FileFormat::Xml;
    const TextReadResult read = readXml(text, options);
    QCOMPARE(read.dataset.header(), QStringList({formed}));
    // The value is the bare character and must return unchanged even when the same character was
    // replaced in the name.
    QCOMPARE(read.dataset.constRow(0), QStringList({character}));
    // The check warns exactly when the writer changes the name.
    QCOMPARE(xmlElementNameProblem(name).isEmpty(), formed == name);
}

void TestWholeCharacterFiles::json()
{
    QFETCH(QString, character);
    // The character is key and value at once, so the lookup finds nothing if the key was damaged,
    // and the comparison fails if the value was.
    const QJsonDocument read = QJsonDocument::fromJson(written(FileFormat::Json, character, character));
    QCOMPARE(read.array().at(0).toObject().value(character).toString(), character);
}

void TestWholeCharacterFiles::customDelimiter()
{
    QFETCH(QString, character);
    // The delimiter is one whole character: the first code point.
    const QString delimiter = firstCodePoints(character, 1);
    // Having the delimiter inside forces the writer to quote this cell; the other cells are
    // written without quotes.
    const QString inside = QStringLiteral("p") + delimiter + QStringLiteral("q");
    const QString path = m_dir.filePath(QStringLiteral("custom.csv"));
    auto *output = new OutputNode(int(FileFormat::DelimitedText), path, QString(), QString());
    output->setDelimiterType(int(DelimiterType::Custom));
    // The whole character is passed, though it may have several code points: the writer has to cut
    // it to the first one itself, and so does the reader with customDelimiter below.
    output->setDelimiterChar(character);
    output->setBom(false);
    output->setLineEndings(int(LineEnding::Unix));
    OutputFlow flow(output, makeDataset({"x", "y"}, {{"1", inside}}));
    flow.run();
    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
    const QString text = QString::fromUtf8(fileBytes(path));
    QCOMPARE(text, QStringLiteral("x") + delimiter + QStringLiteral("y\n1") + delimiter + QLatin1Char('"') + inside
                       + QStringLiteral("\"\n"));

    TextReadOptions options;
    options.path = path;
    options.fileType = FileFormat::DelimitedText;
    options.delimiterType = DelimiterType::Custom;
    options.customDelimiter = character;
    const TextReadResult read = readTextFile(options);
    // The names come back as row 0: with these options the first line is read as data.
    QCOMPARE(read.dataset.constRow(0), QStringList({"x", "y"}));
    QCOMPARE(read.dataset.constRow(1), QStringList({"1", inside}));
    // Unquoted, a value may hold the delimiter's first unit alone.
    options.quoting = Quoting::Unquoted;
    // For a surrogate pair the next code point normally shares the first unit: U+1F600 and U+1F601
    // are D83D DE00 and D83D DE01. A reader that compared one unit would split inside it. A
    // delimiter of one unit has no such neighbour, so a plain "o" is used.
    const QString other = QChar::requiresSurrogates(codePointsOf(delimiter).first())
                              ? textOf({codePointsOf(delimiter).first() + 1})
                              : QStringLiteral("o");
    // The line must split once, at the full delimiter, and leave its near twin in the first cell.
    const TextReadResult plain = readTextContent(QStringLiteral("a") + other + delimiter + QStringLiteral("b"), options);
    QCOMPARE(plain.dataset.constRow(0), QStringList({QStringLiteral("a") + other, "b"}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWholeCharacterFiles)
#include "tst_wholecharacterfiles.moc"
