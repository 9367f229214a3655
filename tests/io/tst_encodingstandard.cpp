// Every encoding the program offers, judged by its standard table as
// Python's codec of that name reads it: each character the writers hold is
// written by the text stream as they write it and must read back as itself,
// and each character they do not hold must be one the codec cannot read
// back from what the toolkit writes. One Python run judges them all.
#include "core/application.h"
#include "core/codepoints.h"
#include "core/parallelparts.h"
#include "io/textwriters.h"
#include "io/writtencharacters.h"
#include "pythonscripts.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

namespace {

// The characters tried: the Basic Multilingual Plane whole, and blocks of
// the planes beyond it (the emoji, every eighth of the ideographs'
// supplement, the start of the private-use planes).
QVector<uint> triedCharacters()
{
    QVector<uint> codes;
    for (uint c = 0; c < 0x10000; ++c) {
        if (!QChar::isSurrogate(c))
            codes.append(c);
    }
    QVector<uint> blocks{0x100, 0x1F6, 0xF00, 0x10FF};
    for (uint block = 0x200; block < 0x2FA; block += 8)
        blocks.append(block);
    for (const uint block : blocks) {
        for (uint c = block << 8; c < (block + 1) << 8; ++c)
            codes.append(c);
    }
    return codes;
}

void appendLittleEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// What the writers' stream writes for each character and a line feed, with
// whether the writers hold the character, in the records the judge reads.
// The stream encodes what it is given with the codec and one state kept
// from write to write, as here.
QByteArray writtenRecords(const QString &encoding, const QVector<uint> &codes)
{
    QTextStream stream;
    prepareTextStream(stream, false, encoding);
    const QTextCodec *codec = stream.codec();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const WrittenCharacters characters(codec, WrittenCharacters::References::None, QStringList());
    QByteArray records;
    const QByteArray header = codec->fromUnicode(QStringLiteral("\n").constData(), 1, &state);
    appendLittleEndian(records, quint32(header.size()), 2);
    records += header;
    for (const uint code : codes) {
        const QString text = codePointText(code) + QLatin1Char('\n');
        state.invalidChars = 0;
        const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
        const bool held = characters.holds(code);
        // What the toolkit cannot write at all ("?", a line feed after it)
        // no table reads back: left out.
        if (!held && state.invalidChars > 0)
            continue;
        appendLittleEndian(records, code, 4);
        appendLittleEndian(records, held ? 1 : 0, 1);
        appendLittleEndian(records, quint32(bytes.size()), 2);
        records += bytes;
    }
    return records;
}

// The characters kept as the toolkit writes them although the standard
// table reads another: Microsoft's mapping of the characters it and the
// national tables map differently, and GB18030.
struct Kept
{
    QStringList encodings;
    QVector<QPair<uint, uint>> readAs; // written, read
};

QList<Kept> keptMappings()
{
    const QStringList japanese{"Shift_JIS", "EUC-JP", "ISO-2022-JP", "ISO-2022-JP-1", "ISO-2022-JP-2"};
    return {
        {japanese,
         {{0x2225, 0x2016}, {0xFF0D, 0x2212}, {0xFF5E, 0x301C}, {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3},
          {0xFFE2, 0x00AC}}},
        {{"Big5", "Big5-HKSCS"},
         {{0x00AF, 0x203E}, {0x2027, 0x2022}, {0x2215, 0xFF0F}, {0x2295, 0x2641}, {0x2299, 0x2609},
          {0xFE51, 0xFF64}, {0xFE68, 0xFF3C}, {0xFF5E, 0x223C}, {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3},
          {0xFFE5, 0x00A5}}},
        {{"HZ-GB-2312"}, {{0x00B7, 0x30FB}, {0x2014, 0x2015}}},
        {{"GB18030"}, {{0x1E3F, 0xE7C7}, {0xE7C7, 0x1E3F}}},
    };
}

// Characters not held although Python's codec reads them back, since other
// strict readers do not: the C1 controls of TIS-620, which glibc's table
// (libxml2's) leaves undefined.
bool heldByFewReaders(const QString &encoding, uint code)
{
    return encoding == QLatin1String("TIS-620") && code >= 0x80 && code <= 0x9F;
}

QString hex(uint code)
{
    return QStringLiteral("U+") + QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

class TestEncodingStandard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void heldCharactersReadBack_data();
    void heldCharactersReadBack();

private:
    QTemporaryDir m_dir;
    QJsonObject m_judged;
};

void TestEncodingStandard::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!QFile::exists(QLatin1String(PythonScripts::interpreter())))
        QSKIP("/usr/bin/python3 is missing");
    const QVector<uint> codes = triedCharacters();
    const QStringList encodings = Application::availableEncodings();
    QVector<QByteArray> records(encodings.size());
    runParts(
        parallelPartCount(encodings.size(), 2),
        [&](int part) {
            const int parts = parallelPartCount(encodings.size(), 2);
            for (int i = partStart(encodings.size(), parts, part); i < partStart(encodings.size(), parts, part + 1); ++i)
                records[i] = writtenRecords(encodings.at(i), codes);
        },
        [] {});
    QJsonArray manifest;
    for (const QString &encoding : encodings) {
        const QString path = m_dir.filePath(QString::number(manifest.size()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray &written = records.at(manifest.size());
        QCOMPARE(file.write(written), qint64(written.size()));
        manifest.append(QJsonObject{{"encoding", encoding}, {"path", path}});
    }
    QByteArray output;
    QVERIFY2(PythonScripts::runOnManifest(QStringLiteral("encodingtables.py"), manifest, m_dir.path(), {}, &output),
             output.constData());
    m_judged = QJsonDocument::fromJson(output).object();
    QCOMPARE(m_judged.size(), manifest.size());
}

void TestEncodingStandard::heldCharactersReadBack_data()
{
    QTest::addColumn<QString>("encoding");
    for (const QString &encoding : Application::availableEncodings())
        QTest::newRow(qPrintable(encoding)) << encoding;
}

void TestEncodingStandard::heldCharactersReadBack()
{
    QFETCH(QString, encoding);
    const QJsonObject judged = m_judged.value(encoding).toObject();
    if (judged.value(QStringLiteral("codec")).isNull())
        QSKIP("Python has no codec of this name: the toolkit's table is the only one");

    QVERIFY2(judged.value(QStringLiteral("start")).toBool(), "a line feed at the start of the file is refused");
    QVector<QPair<uint, uint>> kept;
    for (const Kept &mapping : keptMappings()) {
        if (mapping.encodings.contains(encoding))
            kept += mapping.readAs;
    }
    QStringList faults;
    QVector<QPair<uint, uint>> keptFound;
    for (const QJsonValue &value : judged.value(QStringLiteral("held")).toArray()) {
        const QJsonArray held = value.toArray();
        const uint code = uint(held.at(0).toInt());
        const QJsonArray read = held.at(1).toArray();
        if (read.size() == 1 && kept.contains({code, uint(read.at(0).toInt())})) {
            keptFound.append({code, uint(read.at(0).toInt())});
            continue;
        }
        if (faults.size() < 12) {
            QString readText = held.at(1).isNull() ? QStringLiteral("refused") : QStringLiteral("read as");
            for (const QJsonValue &point : read)
                readText += QLatin1Char(' ') + hex(uint(point.toInt()));
            faults.append(QStringLiteral("%1 written %2: %3").arg(hex(code), held.at(2).toString(), readText));
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("held, but not read back:\n") + faults.join(QLatin1Char('\n'))));
    // Microsoft's mapping stays.
    QCOMPARE(keptFound.size(), kept.size());

    QStringList refused;
    for (const QJsonValue &value : judged.value(QStringLiteral("refused")).toArray()) {
        if (heldByFewReaders(encoding, uint(value.toInt())))
            continue;
        if (refused.size() < 12)
            refused.append(hex(uint(value.toInt())));
    }
    QVERIFY2(refused.isEmpty(), qPrintable(QStringLiteral("not held, but read back: ") + refused.join(QLatin1Char(' '))));
}

DARTFOLD_TEST_GUILESS_MAIN(TestEncodingStandard)
#include "tst_encodingstandard.moc"
