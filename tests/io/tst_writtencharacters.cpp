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
// U+FEFF, and characters outside Latin-1 and ASCII.
QStringList hostileMiddles()
{
    QStringList middles;
    for (ushort c = 0; c < 0x20; ++c)
        middles.append(QString(QChar(c)));
    for (ushort c = 0x7F; c < 0xA0; ++c)
        middles.append(QString(QChar(c)));
    middles << QString(QChar(0xFFFE)) << QString(QChar(0xFFFF)) << QString(QChar(0xD800))
            << QStringLiteral("\r\n") << QString(QChar(0xFEFF)) << QString(QChar(0xE9))
            << QString(QChar(0x20AC)) << QString::fromUtf8("\xF0\x9F\x98\x80");
    return middles;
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
    QStringList *warnings = &written.warnings;
    const LineEnding unix = LineEnding::Unix;
    switch (reader) {
    case Reader::Csv:
        writeDelimited(stream, dataset, false, encoding, DelimiterType::Comma, QString(),
                       OutputQuoting::AsNeeded, unix, true, nullptr, nullptr, warnings);
        break;
    case Reader::Json:
        writeJson(stream, dataset, JsonColumnTypes(), false, encoding, 2, false, unix, nullptr, nullptr,
                  warnings, nullptr);
        break;
    case Reader::Xml:
        writeXml(stream, dataset, false, encoding, QString(), QStringLiteral("root"), QString(),
                 QStringLiteral("record"), 2, QString(), false, unix, nullptr, warnings);
        break;
    case Reader::Yaml:
        writeYaml(stream, dataset, false, encoding, 2, QString(), unix, nullptr, warnings);
        break;
    case Reader::Html:
        writeHtml(stream, dataset, false, encoding, 2, QStringLiteral("t"), QString(), unix, true, true,
                  nullptr, warnings);
        break;
    case Reader::Markdown:
        writeMarkdown(stream, dataset, false, encoding, QString(), unix, true, nullptr, warnings);
        break;
    case Reader::VCard:
        writeVCard(stream, dataset, false, encoding, unix, nullptr, warnings);
        break;
    case Reader::Plain:
        writePlainText(stream, dataset, false, encoding, unix, true, nullptr, warnings);
        break;
    }
    written.bytes = buffer.data();
    return written;
}

// The highest code point the encoding holds.
uint ceilingOf(const QString &encoding)
{
    if (encoding == QLatin1String("ISO-8859-1"))
        return 0xFF;
    if (encoding == QLatin1String("US-ASCII"))
        return 0x7F;
    return 0x10FFFF;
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
    bool nulOrC1 = false;
};

Model modelOf(Reader reader, const QString &encoding, const QString &value)
{
    const uint ceiling = ceilingOf(encoding);
    Model model;
    for (int i = 0; i < value.size(); ++i) {
        uint c = value.at(i).unicode();
        if (value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(value.at(i), value.at(i + 1)), ++i;
        if (QChar::isSurrogate(c) && reader != Reader::Json) {
            model.lone = true;
            c = Replacement.unicode();
        }
        if (reader == Reader::Xml && ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)) {
            model.notXml = true;
            c = Replacement.unicode();
        }
        if ((reader == Reader::Html && (c == 0 || (ceiling < 0x10FFFF && c >= 0x80 && c <= 0x9F)))
            || (reader == Reader::Markdown && c == 0)) {
            model.nulOrC1 = true;
            c = Replacement.unicode();
        }
        if (c > ceiling && !QChar::isSurrogate(c) && !hasReferences(reader)) {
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
        for (const char *encoding : {"UTF-8", "UTF-16LE", "ISO-8859-1", "US-ASCII"})
            QTest::addRow("%s %s", readerName(reader), encoding) << int(reader) << QString::fromLatin1(encoding);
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
    for (const QString &middle : hostileMiddles())
        rows.append({QStringLiteral("r%1").arg(rows.size() + 1), QStringLiteral("a") + middle + QStringLiteral("b")});
    Dataset dataset;
    dataset.setColumnCount(2);
    for (const QStringList &row : qAsConst(rows))
        dataset.appendRow(row, true);
    dataset.setHeader(header);

    const Written written = write(kind, encoding, dataset);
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
        {&Model::nulOrC1, QStringLiteral("NUL characters")},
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
}

DARTFOLD_TEST_GUILESS_MAIN(TestWrittenCharacters)
#include "tst_writtencharacters.moc"
