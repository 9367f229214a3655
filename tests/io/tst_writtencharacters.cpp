// Every text writer, in Unicode and in encodings that cannot hold every
// character, on values no reader takes lightly: each file is read back by a
// strict parser of its format (tests/io/data/readback.py) and must give the
// values written, or the replacement the help names, with the warning.
#include "core/dataset.h"
#include "core/enums.h"
#include "io/jsonwriter.h"
#include "io/textwriters.h"
#include "io/vcardwriter.h"
#include "io/xmlwriter.h"
#include "io/yamlwriter.h"
#include "pythonscripts.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

#include <functional>

namespace {

enum class Reader { Csv, Json, Xml, Yaml, Html, Markdown, VCard, Plain };

const char *readerName(Reader reader)
{
    static const char *const names[] = {"csv", "json", "xml", "yaml", "html", "markdown", "vcard", "plain"};
    return names[int(reader)];
}

const QChar Replacement(QChar::ReplacementCharacter);

// The middles of the values "a" + middle + "b": every C0 and C1 control,
// DEL, the noncharacters XML cannot hold, a lone surrogate, line breaks,
// U+FEFF, characters outside Latin-1 and ASCII (a windows-1252 one, a
// Shift_JIS one, one only Microsoft's Shift_JIS has), and Markdown's markup.
QStringList hostileMiddles()
{
    QStringList middles;
    for (ushort c = 0; c < 0x20; ++c)
        middles.append(QString(QChar(c)));
    for (ushort c = 0x7F; c < 0xA0; ++c)
        middles.append(QString(QChar(c)));
    middles << QString(QChar(0xFFFE)) << QString(QChar(0xFFFF)) << QString(QChar(0xD800))
            << QStringLiteral("\r\n") << QString(QChar(0xFEFF)) << QString(QChar(0xE9))
            << QString(QChar(0x20AC)) << QString::fromUtf8("\xF0\x9F\x98\x80") << QString(QChar(0xFDD0))
            << QString::fromUtf8("\xE6\x97\xA5") << QString::fromUtf8("\xE2\x91\xA0")
            << QStringLiteral("<b>&amp;</b>") << QStringLiteral(" *x* _y_ `c` ~~s~~ ")
            << QStringLiteral("\\*\\|\\") << QStringLiteral("[l](u) ![i](j) <http://h> &#35; & x")
            << QStringLiteral("_u_v");
    return middles;
}

// Whole values: blanks at either end too, where the format's reader keeps
// them (vobject trims a vCard value).
QStringList hostileValues(bool blanks)
{
    QStringList values;
    for (const QString &middle : hostileMiddles())
        values.append(QStringLiteral("a") + middle + QStringLiteral("b"));
    if (blanks)
        values << QStringLiteral(" lead") << QStringLiteral("trail  ") << QStringLiteral("\tx\t") << QStringLiteral(" ");
    return values;
}

// A plain UTF-16 or UTF-32 file is read by its mark, which the byte-order
// mark option writes (XML and HTML, which declare their encoding, always
// have one): without it a U+FEFF first would be taken for the mark.
bool needsMark(const QString &encoding)
{
    return encoding == QLatin1String("UTF-16") || encoding == QLatin1String("UTF-32");
}

QString fromPoints(const QJsonArray &points)
{
    QString text;
    for (const QJsonValue &point : points) {
        const uint code = uint(point.toInt());
        if (code > 0xFFFF)
            text += QString::fromUcs4(&code, 1);
        else
            text += QChar(ushort(code)); // a lone surrogate too
    }
    return text;
}

struct Written
{
    QByteArray bytes;
    QStringList warnings;
};

Written write(Reader reader, const QString &encoding, const Dataset &dataset)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    Written written;
    const bool bom = needsMark(encoding) && reader != Reader::Xml && reader != Reader::Html;
    QStringList *warnings = &written.warnings;
    const LineEnding unix = LineEnding::Unix;
    switch (reader) {
    case Reader::Csv:
        writeDelimited(stream, dataset, bom, encoding, DelimiterType::Comma, QString(),
                       OutputQuoting::AsNeeded, unix, true, nullptr, nullptr, warnings);
        break;
    case Reader::Json:
        writeJson(stream, dataset, JsonColumnTypes(), bom, encoding, 2, false, unix, nullptr, nullptr,
                  warnings, nullptr);
        break;
    case Reader::Xml:
        writeXml(stream, dataset, false, encoding, QString(), QStringLiteral("root"), QString(),
                 QStringLiteral("record"), 2, QString(), false, unix, nullptr, warnings);
        break;
    case Reader::Yaml:
        writeYaml(stream, dataset, bom, encoding, 2, QString(), unix, nullptr, warnings);
        break;
    case Reader::Html:
        writeHtml(stream, dataset, false, encoding, 2, QStringLiteral("t"), QString(), unix, true, true,
                  nullptr, warnings);
        break;
    case Reader::Markdown:
        writeMarkdown(stream, dataset, bom, encoding, QString(), unix, true, nullptr, warnings);
        break;
    case Reader::VCard:
        writeVCard(stream, dataset, bom, encoding, unix, nullptr, warnings);
        break;
    case Reader::Plain:
        writePlainText(stream, dataset, bom, encoding, unix, true, nullptr, warnings);
        break;
    }
    written.bytes = buffer.data();
    return written;
}

bool isUnicode(const QString &encoding)
{
    return encoding.startsWith(QLatin1String("UTF"));
}

// Whether a strict reader of the encoding (Python's codecs) reads the
// character back from what the encoding writes, for the characters of the
// values above.
bool heldBy(const QString &encoding, uint c)
{
    if (isUnicode(encoding))
        return true;
    if (encoding == QLatin1String("US-ASCII"))
        return c <= 0x7F;
    if (encoding == QLatin1String("ISO-8859-1"))
        return c <= 0xFF;
    if (encoding == QLatin1String("windows-1252")) {
        // Its bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined.
        static const QString extra = QString::fromUtf8("\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030"
                                                       "\u0160\u2039\u0152\u017d\u2018\u2019\u201c\u201d\u2022"
                                                       "\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u017e\u0178");
        return c <= 0x7F || (c >= 0xA0 && c <= 0xFF) || (c <= 0xFFFF && extra.contains(QChar(ushort(c))));
    }
    // Shift_JIS: ASCII but for the three controls Microsoft's swaps, and 日.
    return (c <= 0x7F && c != 0x1A && c != 0x1C && c != 0x7F) || c == 0x65E5;
}

// The HTML parser's errors: controls but white space, and noncharacters.
bool isHtmlError(uint c)
{
    if (c < 0x20)
        return c != '\t' && c != '\n' && c != '\f' && c != '\r';
    return (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool hasReferences(Reader reader)
{
    return reader == Reader::Xml || reader == Reader::Html || reader == Reader::Json;
}

// What the reader must get back for a value, and the changes it needed,
// as the help gives them.
struct Model
{
    QString value;
    bool lone = false;
    bool unencodable = false;
    bool notXml = false;
    bool nulOrControl = false;
    bool carriageReturn = false;
};

Model modelOf(Reader reader, const QString &encoding, const QString &value)
{
    Model model;
    // What stands for a lost character: U+FFFD, or "?" where neither the
    // encoding nor the format (by a reference or an escape) holds it.
    const bool escapes = hasReferences(reader) || reader == Reader::Yaml;
    const QString lost = escapes || heldBy(encoding, Replacement.unicode()) ? QString(Replacement) : QStringLiteral("?");
    for (int i = 0; i < value.size(); ++i) {
        uint c = value.at(i).unicode();
        if (value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(value.at(i), value.at(i + 1)), ++i;
        if (QChar::isSurrogate(c) && reader != Reader::Json) {
            model.lone = true;
            model.value += lost;
            continue;
        }
        if (reader == Reader::Xml && ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)) {
            model.notXml = true;
            model.value += Replacement;
            continue;
        }
        if ((reader == Reader::Html && isHtmlError(c)) || (reader == Reader::Markdown && c == 0)) {
            model.nulOrControl = true;
            model.value += lost;
            continue;
        }
        if (reader == Reader::Markdown && c == '\r')
            model.carriageReturn = true;
        if (!heldBy(encoding, c) && !escapes) {
            model.unencodable = true;
            model.value += QLatin1Char('?');
            continue;
        }
        if (c <= 0xFFFF)
            model.value += QChar(ushort(c)); // a lone surrogate or U+FEFF too
        else
            model.value += QString::fromUcs4(&c, 1);
    }
    // Markdown writes a line break as "<br>", vCard as "\n".
    if (reader == Reader::Markdown || reader == Reader::VCard)
        model.value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return model;
}

} // namespace

class TestWrittenCharacters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readBack_data();
    void readBack();
    void names_data();
    void names();

private:
    QTemporaryDir m_dir;
};

void TestWrittenCharacters::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *module : {"yaml", "lxml", "html5lib", "vobject"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            QSKIP(qPrintable(QStringLiteral("python3 has no %1 (scripts/setup.sh installs it)").arg(QLatin1String(module))));
    }
    if (QStandardPaths::findExecutable(QStringLiteral("cmark-gfm")).isEmpty())
        QSKIP("cmark-gfm is missing (scripts/setup.sh installs it)");
}

void TestWrittenCharacters::readBack_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QString>("encoding");
    for (const Reader reader : {Reader::Csv, Reader::Json, Reader::Xml, Reader::Yaml, Reader::Html,
                                Reader::Markdown, Reader::VCard, Reader::Plain}) {
        for (const char *encoding : {"UTF-8", "UTF-16LE", "UTF-16", "UTF-32", "ISO-8859-1", "windows-1252",
                                     "Shift_JIS", "US-ASCII"}) {
            // The web knows no UTF-32: no HTML reader reads a page in it.
            if (reader == Reader::Html && QByteArray(encoding) == "UTF-32")
                continue;
            QTest::addRow("%s %s", readerName(reader), encoding) << int(reader) << QString::fromLatin1(encoding);
        }
    }
}

void TestWrittenCharacters::readBack()
{
    QFETCH(int, reader);
    QFETCH(QString, encoding);
    const Reader kind = Reader(reader);

    // A first column name that starts with U+FEFF, and one hostile value a
    // row. XML and vCard names are judged apart.
    const bool plainNames = kind == Reader::Xml || kind == Reader::VCard;
    const QStringList header{(plainNames ? QString() : QString(QChar(0xFEFF))) + QStringLiteral("id"),
                             QStringLiteral("v")};
    QList<QStringList> rows;
    for (const QString &value : hostileValues(kind != Reader::VCard))
        rows.append({QStringLiteral("r%1").arg(rows.size() + 1), value});
    Dataset dataset;
    dataset.setColumnCount(2);
    for (const QStringList &row : qAsConst(rows))
        dataset.appendRow(row, true);
    dataset.setHeader(header);

    const Written written = write(kind, encoding, dataset);
    // A file that declares plain UTF-16 or UTF-32 says its byte order by
    // its mark: without one XML reads it big-endian, the web little-endian.
    if ((kind == Reader::Xml || kind == Reader::Html) && needsMark(encoding)) {
        const QByteArray mark = encoding == QLatin1String("UTF-16") ? QByteArray("\xff\xfe", 2)
                                                                    : QByteArray("\xff\xfe\0\0", 4);
        QVERIFY(written.bytes.startsWith(mark));
    }
    const QString path = m_dir.filePath(QStringLiteral("written"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(written.bytes) == written.bytes.size());
    file.close();
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("readback.py"),
                                {QLatin1String(readerName(kind)), encoding, path}, &output),
             output.constData());
    const QJsonArray read = QJsonDocument::fromJson(output).object().value(QStringLiteral("rows")).toArray();

    // The model of every value, the column names first.
    QList<QStringList> table{header};
    table += rows;
    QList<QList<Model>> models;
    for (int r = 0; r < table.size(); ++r) {
        QList<Model> line;
        for (const QString &value : table.at(r))
            line.append(modelOf(kind, encoding, value));
        models.append(line);
    }

    if (kind == Reader::Plain) {
        QString text;
        for (const QList<Model> &line : qAsConst(models)) {
            for (const Model &model : line)
                text += model.value;
            text += QLatin1Char('\n');
        }
        QCOMPARE(fromPoints(read.at(0).toArray().at(0).toArray()), text);
    } else {
        QCOMPARE(read.size(), table.size());
        // The values of the second column, and the first column's name where
        // the format keeps names as they are.
        for (int r = 1; r < table.size(); ++r)
            QCOMPARE(fromPoints(read.at(r).toArray().at(1).toArray()), models.at(r).at(1).value);
        if (kind == Reader::Csv || kind == Reader::Json || kind == Reader::Yaml || kind == Reader::Html)
            QCOMPARE(fromPoints(read.at(0).toArray().at(0).toArray()), models.at(0).at(0).value);
    }

    // The warnings: one for each change made, with its count and first cell.
    const std::pair<bool Model::*, QString> changes[] = {
        {&Model::unencodable, QStringLiteral("that the encoding")},
        {&Model::lone, QStringLiteral("lone surrogate")},
        {&Model::notXml, QStringLiteral("XML 1.0 cannot hold")},
        {&Model::nulOrControl, QStringLiteral("NUL characters")},
        {&Model::carriageReturn, QStringLiteral("carriage returns")},
    };
    int expectedWarnings = 0;
    for (const auto &change : changes) {
        int count = 0;
        int first = -2;
        for (int r = 0; r < models.size(); ++r) {
            for (const Model &model : models.at(r)) {
                if (model.*change.first) {
                    ++count;
                    if (first == -2)
                        first = r - 1;
                }
            }
        }
        const QStringList found = written.warnings.filter(change.second);
        if (count == 0) {
            QVERIFY2(found.isEmpty(), qPrintable(written.warnings.join(QLatin1Char('\n'))));
            continue;
        }
        ++expectedWarnings;
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().startsWith(QStringLiteral("%1 data value(s)").arg(count)), qPrintable(found.first()));
        const QString place = first < 0 ? QStringLiteral("the column names") : QStringLiteral("row %1,").arg(first + 1);
        QVERIFY2(found.first().contains(place), qPrintable(found.first() + QLatin1String(" / ") + place));
    }
    QCOMPARE(written.warnings.size(), expectedWarnings);

    // A replacement is told once, as what was written.
    const bool escapes = hasReferences(kind) || kind == Reader::Yaml;
    const QString lost = escapes || heldBy(encoding, Replacement.unicode()) ? QStringLiteral("'\uFFFD' (U+FFFD)")
                                                                            : QStringLiteral("'?'");
    for (const QString &warning : written.warnings) {
        if (warning.contains(QLatin1String("lone surrogate")) || warning.contains(QLatin1String("NUL characters")))
            QVERIFY2(warning.contains(QStringLiteral("written as ") + lost), qPrintable(warning));
    }
}

void TestWrittenCharacters::names_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QString>("encoding");
    for (const Reader reader : {Reader::Xml, Reader::Yaml}) {
        for (const char *encoding : {"UTF-8", "UTF-16", "UTF-32", "ISO-8859-1", "windows-1252", "Shift_JIS",
                                     "US-ASCII"})
            QTest::addRow("%s %s", readerName(reader), encoding) << int(reader) << QString::fromLatin1(encoding);
    }
}

// Column names of letters beyond the encoding and the Basic Multilingual
// Plane, and two that XML writes alike: every column reads back apart, under
// its own name where the format and the encoding can hold it.
void TestWrittenCharacters::names()
{
    QFETCH(int, reader);
    QFETCH(QString, encoding);
    const Reader kind = Reader(reader);
    const QStringList header{QString::fromUtf8("\u00e9"), QString::fromUtf8("\u0e3f"), QString::fromUtf8("\U00010570"),
                             QString::fromUtf8("\U0001fae0"), QString::fromUtf8("\U00031350x"), QString::fromUtf8("\u00b5x"),
                             QString::fromUtf8("\u65e5"), QString::fromUtf8("\u2460"), QStringLiteral("a b"),
                             QStringLiteral("a-b"), QStringLiteral("id")};
    QStringList values;
    for (int c = 0; c < header.size(); ++c)
        values.append(QStringLiteral("v%1").arg(c));
    Dataset dataset;
    dataset.setColumnCount(header.size());
    dataset.appendRow(values, true);
    dataset.setHeader(header);

    const Written written = write(kind, encoding, dataset);
    const QString path = m_dir.filePath(QStringLiteral("names"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(written.bytes) == written.bytes.size());
    file.close();
    // libxml2 judges names by XML 1.0's fifth edition; expat by the editions before.
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("readback.py"),
                                {QLatin1String(kind == Reader::Xml ? "xml-lxml" : "yaml"), encoding, path}, &output),
             output.constData());
    const QJsonArray read = QJsonDocument::fromJson(output).object().value(QStringLiteral("rows")).toArray();
    QCOMPARE(read.size(), 2);
    QStringList names;
    for (const QJsonValue &name : read.at(0).toArray())
        names.append(fromPoints(name.toArray()));
    QCOMPARE(names.size(), header.size());
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), header.size());
    for (int c = 0; c < header.size(); ++c) {
        QCOMPARE(fromPoints(read.at(1).toArray().at(c).toArray()), values.at(c));
        // YAML holds every name; XML those whose characters the encoding holds.
        bool held = true;
        for (const uint code : header.at(c).toUcs4())
            held = held && heldBy(encoding, code);
        // µ and ① are no name characters of XML.
        if (kind == Reader::Yaml || (held && c < 7 && c != 5))
            QCOMPARE(names.at(c), header.at(c));
    }
    if (kind == Reader::Xml) {
        QCOMPARE(names.at(8), QStringLiteral("a-b"));
        QCOMPARE(names.at(9), QStringLiteral("a-b.1"));
        QVERIFY2(written.warnings.contains(QStringLiteral("Column name 'a-b' makes the same XML element name as "
                                                          "another column; written as 'a-b.1'.")),
                 qPrintable(written.warnings.join(QLatin1Char('\n'))));
    }
}

DARTFOLD_TEST_GUILESS_MAIN(TestWrittenCharacters)
#include "tst_writtencharacters.moc"
