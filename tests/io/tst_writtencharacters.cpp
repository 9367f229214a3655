// Every text writer, in every encoding the program offers, on values and
// names no reader takes lightly: each file is read back by a strict parser of
// its format (tests/io/data/readback.py, one run for all of them) and must
// give the values written, or the replacement the help names, with the
// warning. What an encoding holds is the writers' own judgement, which
// tst_encodingstandard holds to each encoding's standard table.
#include "core/application.h"
#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "io/jsonwriter.h"
#include "io/textwriters.h"
#include "io/vcardwriter.h"
#include "io/writtencharacters.h"
#include "io/xmlwriter.h"
#include "io/yamlwriter.h"
#include "pythonscripts.h"
#include "structuredtesting.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace {

enum class Reader { Csv, Json, Xml, Yaml, Html, Markdown, VCard, Plain };

const Reader readers[] = {Reader::Csv,  Reader::Json,     Reader::Xml,   Reader::Yaml,
                          Reader::Html, Reader::Markdown, Reader::VCard, Reader::Plain};

const char *readerName(Reader reader)
{
    static const char *const names[] = {"csv", "json", "xml", "yaml", "html", "markdown", "vcard", "plain"};
    return names[int(reader)];
}

// Whether HTML readers read a page in the encoding (the writer warns when
// not): the Encoding Standard's encodings, by the names the program gives them.
bool isWebEncoding(const QString &encoding)
{
    static const QStringList names{
        "UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "IBM866", "ISO-8859-1", "ISO-8859-2", "ISO-8859-3",
        "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10",
        "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "KOI8-R", "KOI8-U", "macintosh", "TIS-620",
        "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254", "windows-1255",
        "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic", "GBK", "GB18030", "Big5",
        "Big5-HKSCS", "EUC-JP", "ISO-2022-JP", "Shift_JIS", "windows-949", "US-ASCII",
    };
    return names.contains(encoding);
}

const QChar Replacement(QChar::ReplacementCharacter);

// The middles of the values "a" + middle + "b": every C0 and C1 control,
// DEL, the noncharacters XML cannot hold, a lone surrogate, line breaks
// (YAML's own among them), U+FEFF, characters outside Latin-1 and ASCII (a
// windows-1252 one, a Shift_JIS one, ones only Microsoft's, IBM's or
// ETEN's tables have, a private-use one), Markdown's markup, and a
// backslash before a line break.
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
            << QStringLiteral("_u_v") << QString(QChar(0x9AD9)) << QString(QChar(0x2550)) << QString(QChar(0xE000))
            << QString(QChar(0x2028)) << QStringLiteral("\\\n") << QStringLiteral("\\\r\n");
    return middles;
}

// Whole values: blanks at either end too, where the format's reader keeps
// them (vobject trims a vCard value), form feeds and vertical tabs, and a
// backslash before a blank at the end.
QStringList hostileValues(bool blanks)
{
    QStringList values;
    for (const QString &middle : hostileMiddles())
        values.append(QStringLiteral("a") + middle + QStringLiteral("b"));
    if (blanks) {
        values << QStringLiteral(" lead") << QStringLiteral("trail  ") << QStringLiteral("\tx\t") << QStringLiteral(" ")
               << QStringLiteral("\fx") << QStringLiteral("x\v") << QStringLiteral("x\\ ") << QStringLiteral("\\\t");
    }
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

Written write(Reader reader, const QString &encoding, const Dataset &dataset, const QString &comment = QString(),
              LineEnding unix = LineEnding::Unix)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    Written written;
    const bool bom = needsMark(encoding) && reader != Reader::Xml && reader != Reader::Html;
    QStringList *warnings = &written.warnings;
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
                 QStringLiteral("record"), 2, comment, false, unix, nullptr, warnings);
        break;
    case Reader::Yaml:
        writeYaml(stream, dataset, bom, encoding, 2, comment, unix, nullptr, warnings);
        break;
    case Reader::Html:
        writeHtml(stream, dataset, false, encoding, 2, QStringLiteral("t"), comment, unix, true, true,
                  nullptr, warnings);
        break;
    case Reader::Markdown:
        writeMarkdown(stream, dataset, bom, encoding, comment, unix, true, nullptr, warnings);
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

// Whether the writers hold the character in the encoding: their own
// judgement, held to each encoding's standard table by tst_encodingstandard.
bool heldBy(const QString &encoding, uint c)
{
    static QHash<QString, std::shared_ptr<WrittenCharacters>> judges;
    std::shared_ptr<WrittenCharacters> &judge = judges[encoding];
    if (!judge) {
        judge = std::make_shared<WrittenCharacters>(writingCodec(encoding), WrittenCharacters::References::None,
                                                    QStringList());
    }
    return judge->holds(c);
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
    // vCard values are written trimmed.
    const QString text = reader == Reader::VCard ? value.trimmed() : value;
    for (int i = 0; i < text.size(); ++i) {
        uint c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1)), ++i;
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
        if ((reader == Reader::Markdown || reader == Reader::Html || reader == Reader::VCard) && c == '\r')
            model.carriageReturn = true;
        if (!heldBy(encoding, c) && !escapes) {
            model.unencodable = true;
            model.value += QLatin1Char('?');
            continue;
        }
        appendCodePoint(model.value, c); // a lone surrogate or U+FEFF too
    }
    // HTML, Markdown and vCard write a carriage return as a line break.
    if (reader == Reader::Markdown || reader == Reader::VCard || reader == Reader::Html)
        model.value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return model;
}

// The hostile values of a reader, one a row, beside a first column whose
// name starts with U+FEFF (XML and vCard names are judged apart).
Dataset hostileDataset(Reader kind)
{
    const bool plainNames = kind == Reader::Xml || kind == Reader::VCard;
    const QStringList header{(plainNames ? QString() : QString(QChar(0xFEFF))) + QStringLiteral("id"),
                             QStringLiteral("v")};
    QList<QStringList> rows;
    for (const QString &value : hostileValues(kind != Reader::VCard))
        rows.append({QStringLiteral("r%1").arg(rows.size() + 1), value});
    return structured::makeDataset(header, rows);
}

// Column names of letters beyond the encoding and the Basic Multilingual
// Plane, two that XML writes alike, and two that read back alike once
// their half characters are replaced.
const QStringList &hostileNames()
{
    static const QStringList names{
        QString::fromUtf8("\u00e9"),  QString::fromUtf8("\u0e3f"),     QString::fromUtf8("\U00010570"),
        QString::fromUtf8("\U0001fae0"), QString::fromUtf8("\U00031350x"), QString::fromUtf8("\u00b5x"),
        QString::fromUtf8("\u65e5"),  QString::fromUtf8("\u2460"),     QStringLiteral("a b"),
        QStringLiteral("a-b"),        QStringLiteral("id"),            QStringLiteral("k") + QChar(0xD800),
        QStringLiteral("k") + QChar(0xD801)};
    return names;
}

Dataset namesDataset()
{
    QStringList values;
    for (int c = 0; c < hostileNames().size(); ++c)
        values.append(QStringLiteral("v%1").arg(c));
    return structured::makeDataset(hostileNames(), {values});
}

// A file comment no format holds as it is: controls, NUL, YAML's own line
// breaks, a half character, characters beyond Latin-1 and the BMP, what
// ends or nests a comment, markup, and a line break.
QString hostileComment()
{
    return QString::fromUtf8("start \u00e9\x01\u2028x\u0085y") + QChar() + QStringLiteral("z") + QChar(0xD800)
           + QString::fromUtf8(" -- --> <!-- & <b> \r\n second line \U0001F600 end");
}

// What a comment of the format cannot hold, beside what the encoding cannot.
bool refusedInComment(Reader reader, uint c)
{
    switch (reader) {
    case Reader::Xml:
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
    case Reader::Html:
        return isHtmlError(c);
    case Reader::Yaml:
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F && c != 0x85)
               || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF;
    default:
        return c == 0;
    }
}

// The comment with its characters replaced, and how many were.
QString heldComment(Reader reader, const QString &encoding, int *replaced)
{
    QString held;
    *replaced = 0;
    forEachCodePoint(hostileComment(), [&](uint c, int, int) {
        if (QChar::isSurrogate(c) || refusedInComment(reader, c)) {
            held += heldBy(encoding, Replacement.unicode()) ? Replacement : QLatin1Char('?');
            ++*replaced;
        } else if (!heldBy(encoding, c)) {
            held += QLatin1Char('?');
            ++*replaced;
        } else {
            appendCodePoint(held, c);
        }
    });
    return held;
}

// Attribute names XML reserves, that cannot begin a name, that meet once
// written, and a letter beyond some encodings.
const QStringList &attributeColumns()
{
    static const QStringList names{"id", "_xmlns", "_XMLfoo", "_1", "_a b", "_a-b", QString::fromUtf8("_\u00e9x")};
    return names;
}

// The encodings that shift between character sets or into base64: the
// last line must end in the state a text ends in.
const QStringList &shiftingEncodings()
{
    static const QStringList encodings{"UTF-7", "HZ-GB-2312", "ISO-2022-JP", "ISO-2022-JP-2", "ISO-2022-KR"};
    return encodings;
}

// A value that ends in a shifted character, written with a record
// separator after every line.
Dataset shiftedDataset()
{
    return structured::makeDataset({"v"}, {{QString::fromUtf8("x\u65e5")}});
}

const Reader commentReaders[] = {Reader::Xml, Reader::Html, Reader::Markdown, Reader::Yaml};

// Encodings of every kind: Unicode, single bytes, East Asian, EBCDIC.
const QStringList &commentEncodings()
{
    static const QStringList encodings{"UTF-8",     "UTF-16", "US-ASCII", "ISO-8859-1", "windows-1252",
                                       "Shift_JIS", "EUC-JP", "Big5",     "GB18030",    "IBM037"};
    return encodings;
}

// One file of the table: what was written, and what the strict reader made of it.
struct Judged
{
    Written written;
    QJsonObject read;
};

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
    void comments_data();
    void comments();
    void attributeNames_data();
    void attributeNames();
    void lastLineEnd_data();
    void lastLineEnd();

private:
    // Writes the file of a row of a table, for the one reading of them all.
    void addFile(const QString &row, Reader kind, const QString &format, const QString &encoding,
                 const Dataset &dataset, const QString &comment = QString(), LineEnding lineEnding = LineEnding::Unix);
    // The file of the current row, read: null when the row was skipped
    // (Python has no codec of the encoding's name) or failed (the strict
    // reader refused the file).
    void readFile(const Judged **file);

    QTemporaryDir m_dir;
    QJsonArray m_manifest;
    QHash<QString, Judged> m_judged;
};

void TestWrittenCharacters::addFile(const QString &row, Reader kind, const QString &format, const QString &encoding,
                                    const Dataset &dataset, const QString &comment, LineEnding lineEnding)
{
    const Written written = write(kind, encoding, dataset, comment, lineEnding);
    const QString path = m_dir.filePath(QString::number(m_manifest.size()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(written.bytes) == written.bytes.size());
    m_manifest.append(QJsonObject{{"format", format}, {"encoding", encoding}, {"path", path}, {"row", row}});
    m_judged[row].written = written;
}

void TestWrittenCharacters::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *module : {"yaml", "lxml", "html5lib", "vobject"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            QSKIP(qPrintable(QStringLiteral("python3 has no %1 (scripts/setup.sh installs it)").arg(QLatin1String(module))));
    }
    if (QStandardPaths::findExecutable(QStringLiteral("cmark-gfm")).isEmpty())
        QSKIP("cmark-gfm is missing (scripts/setup.sh installs it)");
    // Every file of both tables, read in one run.
    for (const QString &encoding : Application::availableEncodings()) {
        for (const Reader reader : readers) {
            // A page in an encoding HTML readers do not read is decoded first;
            // so are those html5lib reads by the smaller tables of Big5 and
            // EUC-KR, which browsers read whole.
            const bool htmlText = reader == Reader::Html
                                  && (!isWebEncoding(encoding) || encoding == QLatin1String("Big5-HKSCS")
                                      || encoding == QLatin1String("windows-949"));
            addFile(QStringLiteral("%1 %2").arg(QLatin1String(readerName(reader)), encoding), reader,
                    QLatin1String(htmlText ? "html-text" : readerName(reader)), encoding, hostileDataset(reader));
        }
        // libxml2 judges names by XML 1.0's fifth edition; expat by the editions before.
        addFile(QStringLiteral("names xml %1").arg(encoding), Reader::Xml, QStringLiteral("xml-lxml"), encoding,
                namesDataset());
        addFile(QStringLiteral("names yaml %1").arg(encoding), Reader::Yaml, QStringLiteral("yaml"), encoding,
                namesDataset());
    }
    for (const QString &encoding : shiftingEncodings()) {
        addFile(QStringLiteral("line end %1").arg(encoding), Reader::Plain, QStringLiteral("plain"), encoding,
                shiftedDataset(), QString(), LineEnding::RecordSeparator);
    }
    for (const QString &encoding : commentEncodings()) {
        QStringList values;
        for (int c = 0; c < attributeColumns().size(); ++c)
            values.append(QStringLiteral("v%1").arg(c));
        addFile(QStringLiteral("attributes %1").arg(encoding), Reader::Xml, QStringLiteral("xml-attributes"), encoding,
                structured::makeDataset(attributeColumns(), {values}));
        for (const Reader reader : commentReaders) {
            const bool htmlText = reader == Reader::Html && !isWebEncoding(encoding);
            addFile(QStringLiteral("comment %1 %2").arg(QLatin1String(readerName(reader)), encoding), reader,
                    QStringLiteral("comments-") + QLatin1String(htmlText ? "html-text" : readerName(reader)), encoding,
                    structured::makeDataset({"v"}, {{"x"}}), hostileComment());
        }
    }
    QByteArray output;
    QVERIFY2(PythonScripts::runOnManifest(QStringLiteral("readback.py"), m_manifest, m_dir.path(),
                                          {QStringLiteral("--manifest")}, &output),
             output.constData());
    const QJsonArray read = QJsonDocument::fromJson(output).array();
    QCOMPARE(read.size(), m_manifest.size());
    for (int i = 0; i < read.size(); ++i)
        m_judged[m_manifest.at(i).toObject().value(QStringLiteral("row")).toString()].read = read.at(i).toObject();
}

void TestWrittenCharacters::readFile(const Judged **file)
{
    *file = nullptr;
    const auto found = m_judged.constFind(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(found != m_judged.constEnd() && !found->read.isEmpty());
    if (found->read.value(QStringLiteral("unknown")).toBool())
        QSKIP("Python has no codec of this name");
    QVERIFY2(!found->read.contains(QStringLiteral("error")),
             qPrintable(found->read.value(QStringLiteral("error")).toString()));
    *file = &*found;
}

// The rows "<prefix><reader> <encoding>" of a table, for each encoding and reader.
void addReaderRows(const char *prefix, const QStringList &encodings, const QVector<Reader> &kinds)
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QString>("encoding");
    for (const QString &encoding : encodings) {
        for (const Reader reader : kinds)
            QTest::addRow("%s%s %s", prefix, readerName(reader), qPrintable(encoding)) << int(reader) << encoding;
    }
}

void TestWrittenCharacters::readBack_data()
{
    addReaderRows("", Application::availableEncodings(), QVector<Reader>(std::begin(readers), std::end(readers)));
}

void TestWrittenCharacters::readBack()
{
    QFETCH(int, reader);
    QFETCH(QString, encoding);
    const Reader kind = Reader(reader);
    const Judged *file = nullptr;
    readFile(&file);
    if (!file)
        return;
    const QJsonArray read = file->read.value(QStringLiteral("rows")).toArray();
    const Written &written = file->written;
    // A file that declares plain UTF-16 or UTF-32 says its byte order by
    // its mark: without one XML reads it big-endian, the web little-endian.
    if ((kind == Reader::Xml || kind == Reader::Html) && needsMark(encoding)) {
        const QByteArray mark = encoding == QLatin1String("UTF-16") ? QByteArray("\xff\xfe", 2)
                                                                    : QByteArray("\xff\xfe\0\0", 4);
        QVERIFY(written.bytes.startsWith(mark));
    }

    // The model of every value, the column names first.
    const Dataset dataset = hostileDataset(kind);
    QList<QStringList> table{dataset.header()};
    for (int r = 0; r < dataset.rowCount(); ++r)
        table.append(dataset.constRow(r));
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
    // A page in an encoding HTML readers do not read is told.
    if (kind == Reader::Html && !isWebEncoding(encoding)) {
        ++expectedWarnings;
        QCOMPARE(written.warnings.filter(QStringLiteral("HTML readers do not read the encoding ") + encoding).size(), 1);
    }
    // So is XML in UTF-32, which XML readers do not read.
    if (kind == Reader::Xml && encoding.startsWith(QLatin1String("UTF-32"))) {
        ++expectedWarnings;
        QCOMPARE(written.warnings.filter(QStringLiteral("XML readers do not read the encoding ") + encoding).size(), 1);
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
    addReaderRows("names ", Application::availableEncodings(), {Reader::Xml, Reader::Yaml});
}

// Column names of letters beyond the encoding and the Basic Multilingual
// Plane, and two that XML writes alike: every column reads back apart, under
// its own name where the format and the encoding can hold it.
void TestWrittenCharacters::names()
{
    QFETCH(int, reader);
    QFETCH(QString, encoding);
    const Reader kind = Reader(reader);
    const Judged *file = nullptr;
    readFile(&file);
    if (!file)
        return;
    const QJsonArray read = file->read.value(QStringLiteral("rows")).toArray();
    const QStringList &header = hostileNames();
    QCOMPARE(read.size(), 2);
    QStringList names;
    for (const QJsonValue &name : read.at(0).toArray())
        names.append(fromPoints(name.toArray()));
    QCOMPARE(names.size(), header.size());
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), header.size());
    for (int c = 0; c < header.size(); ++c) {
        QCOMPARE(fromPoints(read.at(1).toArray().at(c).toArray()), QStringLiteral("v%1").arg(c));
        // YAML holds every name; XML those whose characters the encoding holds.
        bool held = true;
        for (const uint code : header.at(c).toUcs4())
            held = held && heldBy(encoding, code);
        // µ and ① are no name characters of XML.
        if ((kind == Reader::Yaml && c < 11) || (held && c < 7 && c != 5))
            QCOMPARE(names.at(c), header.at(c));
    }
    if (kind == Reader::Yaml) {
        const QString lost = QStringLiteral("k\uFFFD");
        QCOMPARE(names.at(11), lost);
        QCOMPARE(names.at(12), lost + QStringLiteral(".1"));
        QVERIFY2(file->written.warnings.contains(QStringLiteral("Column name '%1' makes the same YAML key as another "
                                                                "column; written as '%2.1'.")
                                                     .arg(header.at(12), lost)),
                 qPrintable(file->written.warnings.join(QLatin1Char('\n'))));
    }
    if (kind == Reader::Xml) {
        QCOMPARE(names.at(8), QStringLiteral("a-b"));
        QCOMPARE(names.at(9), QStringLiteral("a-b.1"));
        QVERIFY2(file->written.warnings.contains(QStringLiteral("Column name 'a-b' makes the same XML element name as "
                                                                "another column; written as 'a-b.1'.")),
                 qPrintable(file->written.warnings.join(QLatin1Char('\n'))));
    }
}

void TestWrittenCharacters::comments_data()
{
    addReaderRows("comment ", commentEncodings(),
                  QVector<Reader>(std::begin(commentReaders), std::end(commentReaders)));
}

// The file comment is written by the rules of the values of its format: it
// stays one comment, the file reads back, and what had to be replaced is
// told with its count.
void TestWrittenCharacters::comments()
{
    QFETCH(int, reader);
    QFETCH(QString, encoding);
    const Reader kind = Reader(reader);
    const Judged *file = nullptr;
    readFile(&file);
    if (!file)
        return;
    int replaced = 0;
    const QString held = heldComment(kind, encoding, &replaced);
    QStringList comments;
    for (const QJsonValue &row : file->read.value(QStringLiteral("rows")).toArray())
        comments.append(fromPoints(row.toArray().at(0).toArray()));
    // YAML writes a comment line for each line of the comment, its own line
    // breaks among them.
    const int lines = kind == Reader::Yaml ? held.split(QRegularExpression(QStringLiteral("\r\n|[\r\n\u0085\u2028\u2029]"))).size() : 1;
    QCOMPARE(comments.size(), lines);
    QVERIFY2(comments.first().startsWith(QLatin1String("start ")), qPrintable(comments.first()));
    QVERIFY2(comments.last().trimmed().endsWith(QLatin1String(" end")), qPrintable(comments.last()));
    const QStringList told = file->written.warnings.filter(QStringLiteral("The file comment held"));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("The file comment held %1 character(s)").arg(replaced)),
             qPrintable(told.first()));
    // Its "--" is spaced in markup comments, and told.
    const int spaced = file->written.warnings.filter(QStringLiteral("The file comment's '--' or final '-'")).size();
    QCOMPARE(spaced, kind == Reader::Yaml ? 0 : 1);
}

void TestWrittenCharacters::attributeNames_data()
{
    QTest::addColumn<QString>("encoding");
    for (const QString &encoding : commentEncodings())
        QTest::addRow("attributes %s", qPrintable(encoding)) << encoding;
}

// Attributes are named as elements are: valid, outside the names XML
// reserves (a column "_xmlns" declares no namespace), each once on its
// element, the changes told.
void TestWrittenCharacters::attributeNames()
{
    QFETCH(QString, encoding);
    const Judged *file = nullptr;
    readFile(&file);
    if (!file)
        return;
    const QJsonArray read = file->read.value(QStringLiteral("rows")).toArray();
    QMap<QString, QString> attributes;
    for (int i = 0; i < read.at(0).toArray().size(); ++i)
        attributes.insert(fromPoints(read.at(0).toArray().at(i).toArray()), fromPoints(read.at(1).toArray().at(i).toArray()));
    const QString letter = heldBy(encoding, 0xE9) ? QString::fromUtf8("\u00e9x") : QStringLiteral("_-x");
    const QMap<QString, QString> expected{{"_xmlns", "v1"}, {"_XMLfoo", "v2"}, {"_1", "v3"},
                                          {"a-b", "v4"},    {"a-b.1", "v5"},   {letter, "v6"}};
    QCOMPARE(attributes, expected);
    QVERIFY2(file->written.warnings.contains(QStringLiteral("Column name '_a-b' makes the same XML attribute name as "
                                                            "another column; written as 'a-b.1'.")),
             qPrintable(file->written.warnings.join(QLatin1Char('\n'))));
}

void TestWrittenCharacters::lastLineEnd_data()
{
    QTest::addColumn<QString>("encoding");
    for (const QString &encoding : shiftingEncodings())
        QTest::addRow("line end %s", qPrintable(encoding)) << encoding;
}

// A file that ends in a record separator after a shifted character ends
// whole: nothing stays behind in the encoder.
void TestWrittenCharacters::lastLineEnd()
{
    QFETCH(QString, encoding);
    const Judged *file = nullptr;
    readFile(&file);
    if (!file)
        return;
    QString expected;
    for (const uint c : QStringLiteral("v\x1e").toUcs4() + shiftedDataset().constRow(0).first().toUcs4())
        expected += heldBy(encoding, c) ? codePointText(c) : QStringLiteral("?");
    expected += QChar(0x1E);
    QCOMPARE(fromPoints(file->read.value(QStringLiteral("rows")).toArray().at(0).toArray().at(0).toArray()), expected);
}

DARTFOLD_TEST_GUILESS_MAIN(TestWrittenCharacters)
#include "tst_writtencharacters.moc"
