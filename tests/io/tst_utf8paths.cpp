// UTF-8 files are read as bytes and written through one buffer; other text
// goes through a QTextStream. Both roads must give the same cells and bytes,
// wherever the reader's blocks and the writer's buffer happen to end.
#include "core/dataset.h"
#include "core/enums.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"
#include "io/textwriters.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest/QtTest>

#include "inputtesting.h"

namespace {

// The reader's block size, so that cases can straddle a block edge.
constexpr int blockSize = 1 << 16;

struct ReadOptions
{
    Quoting quoting = Quoting::Quoted;
    bool ignoreRepeated = false;
    bool clean = false;
    bool trimOnly = false;
    int ignoredRows = 0;
};

TextReadOptions readOptions(const QString &path, const ReadOptions &read)
{
    TextReadOptions options;
    options.path = path;
    options.delimiterType = DelimiterType::Comma;
    options.quoting = read.quoting;
    options.ignoreRepeatedDelimiters = read.ignoreRepeated;
    options.trimWhitespace = read.clean || read.trimOnly;
    options.simplifyWhitespace = read.clean;
    options.ignoreEmptyRows = read.clean;
    options.ignoredRows = read.ignoredRows;
    return options;
}

// What the text road makes of the bytes: the codec decodes them whole (a
// sequence the end leaves unfinished reads as U+FFFD, a byte each, as
// everywhere else; a stream, which never learns where the bytes end, would
// drop it), the text is split as text.
TextReadResult readAsText(const QByteArray &bytes, const TextReadOptions &options)
{
    return readTextContent(QTextCodec::codecForName("UTF-8")->toUnicode(bytes), options);
}

QByteArray repeated(const QByteArray &piece, int size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += piece;
    return bytes.left(size);
}

} // namespace

class TestUtf8Paths : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheTextRoad_data();
    void readsAsTheTextRoad();
    void readsRandomBytesAsTheTextRoad();
    void otherEncodingsKeepTheirCodec_data();
    void otherEncodingsKeepTheirCodec();
    void writesAsTheTextStream_data();
    void writesAsTheTextStream();
    void failedWriteIsReported();

private:
    void compareRoads(const QByteArray &bytes, const ReadOptions &read);

    QTemporaryDir m_dir;
};

void TestUtf8Paths::compareRoads(const QByteArray &bytes, const ReadOptions &read)
{
    const QString path = m_dir.filePath(QStringLiteral("read.csv"));
    writeFile(path, bytes);
    const TextReadOptions options = readOptions(path, read);
    const TextReadResult fromFile = readTextFile(options);
    const TextReadResult fromText = readAsText(bytes, options);
    const Rows fileRows = rowsOf(fromFile.dataset);
    const Rows textRows = rowsOf(fromText.dataset);
    QCOMPARE(fileRows, textRows);
    QCOMPARE(fromFile.dataset.columnCount(), fromText.dataset.columnCount());
    // Both roads find the same bytes that are not UTF-8; only a file is told
    // of them, and of being empty.
    QCOMPARE(fromFile.undecodable.count(), fromText.undecodable.count());
    QCOMPARE(fromFile.undecodable.firstRow(), fromText.undecodable.firstRow());
    QCOMPARE(fromFile.undecodable.firstColumn(), fromText.undecodable.firstColumn());
    QStringList readerWarnings = fromFile.warnings;
    readerWarnings.removeOne(fromFile.undecodable.warning(QStringLiteral("UTF-8")));
    readerWarnings.removeOne(QStringLiteral("File '%1' is empty.").arg(path));
    QCOMPARE(readerWarnings, fromText.warnings);
}

void TestUtf8Paths::readsAsTheTextRoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("quoting");

    const int quoted = int(Quoting::Quoted);
    const int unquoted = int(Quoting::Unquoted);
    // The first block ends inside a quoted field holding every kind of break.
    const QByteArray quotedField = "\"a,b\r\nc\"\"d\re\nf\"";
    QTest::newRow("quoted field over the block edge")
        << repeated("x,y\n", blockSize - 6) + "1," + quotedField + ",z\n" << quoted;
    // A CR at the end of a block, its LF at the start of the next.
    QTest::newRow("CR LF over the block edge") << repeated("ab\n", blockSize - 1) + "\r\nlast\r\n" << quoted;
    QTest::newRow("CR LF over the block edge, unquoted")
        << repeated("ab\n", blockSize - 1) + "\r\nlast\r\n" << unquoted;
    QTest::newRow("CR LF over the block edge inside quotes")
        << repeated("ab\n", blockSize - 3) + "\"q\r\nr\"\n" << quoted;
    // Each of the two-, three- and four-byte sequences cut by the block edge.
    for (int cut = 1; cut <= 3; ++cut) {
        QTest::newRow(qPrintable(QStringLiteral("four-byte sequence cut after %1").arg(cut)))
            << repeated("a,b\n", blockSize - cut) + "\xF0\x9F\x98\x80,\xE2\x82\xAC\n" << quoted;
        QTest::newRow(qPrintable(QStringLiteral("three-byte sequence cut after %1").arg(cut)))
            << repeated("a,b\n", blockSize - cut) + "\xE2\x82\xAC,\xC3\xBC\n" << unquoted;
    }
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFname,city\nZo\xC3\xAB,Z\xC3\xBCrich\n") << quoted;
    QTest::newRow("second byte-order mark stays") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a,b\n") << quoted;
    QTest::newRow("mark inside a field") << QByteArray("a,\xEF\xBB\xBF" "b\n") << quoted;
    QTest::newRow("only a mark") << QByteArray("\xEF\xBB\xBF") << quoted;
    QTest::newRow("broken sequences") << QByteArray("caf\xE9,\xE2\x82,\xFF\xFE\n\xC0\xAF,x\n") << quoted;
    QTest::newRow("unfinished sequence at the end") << QByteArray("a,b\nc,\xE2\x82") << quoted;
    QTest::newRow("unfinished lead at the end") << QByteArray("a,\xC3") << unquoted;
    QTest::newRow("last row without line end") << QByteArray("a,b\n\"\"") << quoted;
    QTest::newRow("empty file") << QByteArray() << quoted;
}

void TestUtf8Paths::readsAsTheTextRoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, quoting);
    ReadOptions read;
    read.quoting = Quoting(quoting);
    compareRoads(bytes, read);
}

void TestUtf8Paths::readsRandomBytesAsTheTextRoad()
{
    // Well-formed text only: a stream decoding in blocks of its own gives one
    // U+FFFD for a broken sequence that its block edge cuts, where decoded
    // whole each byte gives one (broken sequences are cases above).
    // Spaces beyond ASCII too (no-break, ideographic, line separator, next
    // line) and a control character: cleaning must treat them alike on both.
    const QList<QByteArray> pieces{"a", "bc", ",", "\"", "\r", "\n", " ", "\t", "\xC3\xA9", "\xE2\x82\xAC",
                                   "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\xC2\xA0", "\xE3\x80\x80",
                                   "\xE2\x80\xA8", "\xC2\x85", "\x01"};
    QRandomGenerator random(3);
    for (int round = 0; round < 40; ++round) {
        QByteArray bytes;
        const int size = round % 4 == 0 ? 3 * blockSize : 200;
        while (bytes.size() < size)
            bytes += pieces.at(random.bounded(pieces.size()));
        ReadOptions read;
        read.quoting = round % 2 ? Quoting::Quoted : Quoting::Unquoted;
        read.ignoreRepeated = round % 3 == 0;
        read.clean = round % 5 < 2;
        read.trimOnly = round % 5 == 2;
        read.ignoredRows = round % 7 == 0 ? 2 : 0;
        // Pooled cells are made from text; the others straight from bytes.
        for (const OptimizeFor optimize : {OptimizeFor::MinimumMemory, OptimizeFor::MaximumSpeed}) {
            Dataset::setOptimizeFor(int(optimize));
            compareRoads(bytes, read);
            Dataset::setOptimizeFor(int(OptimizeFor::MinimumMemory));
            if (QTest::currentTestFailed()) {
                qWarning("round %d, optimized for %d", round, int(optimize));
                return;
            }
        }
    }
}

void TestUtf8Paths::otherEncodingsKeepTheirCodec_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");

    const QString text = QString::fromUtf8("Zo\xC3\xAB,M\xC3\xA4laga \xE2\x82\xAC\n");
    QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");
    QTest::newRow("UTF-16 mark, automatic")
        << QByteArray("\xFF\xFE") + QTextEncoder(utf16, QTextCodec::IgnoreHeader).fromUnicode(text) << "Automatic"
        << text;
    QTest::newRow("windows-1252") << QTextCodec::codecForName("windows-1252")->fromUnicode(text)
                                  << "windows-1252" << text;
    QTest::newRow("ISO-8859-1 bytes that are no UTF-8")
        << QByteArray("caf\xE9,\xFF\n") << "ISO-8859-1" << QString::fromLatin1("caf\xE9,\xFF\n");
}

void TestUtf8Paths::otherEncodingsKeepTheirCodec()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(QStringLiteral("encoded.csv"));
    writeFile(path, bytes);
    TextReadOptions options = readOptions(path, ReadOptions());
    options.encoding = encoding;
    TextReadOptions textOptions = options;
    textOptions.path.clear();
    QCOMPARE(rowsOf(readTextFile(options).dataset), rowsOf(readTextContent(text, textOptions).dataset));
}

void TestUtf8Paths::writesAsTheTextStream_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("quoting");

    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QList<QStringList> mixed{{"plain", "with,comma", "say \"hi\""},
                                   {"line\nbreak", "cr\rhere", QString::fromUtf8("Z\xC3\xBCrich \xE2\x82\xAC")},
                                   {QString(high) + low, QString(high) + QStringLiteral("x"), QString(low)},
                                   {"", "", ""}};
    const int asNeeded = int(OutputQuoting::AsNeeded);
    QTest::newRow("as needed, mark, header") << mixed << true << true << asNeeded;
    QTest::newRow("always") << mixed << false << true << int(OutputQuoting::Always);
    QTest::newRow("never") << mixed << false << false << int(OutputQuoting::Never);
    QTest::newRow("lone empty value") << QList<QStringList>{{""}, {"a"}} << true << false << asNeeded;
    QTest::newRow("nothing to write: no mark") << QList<QStringList>() << true << false << asNeeded;
    // More than the writer's buffer, with a long value too.
    QList<QStringList> many;
    for (int r = 0; r < 30000; ++r)
        many.append({QString::number(r), QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC") + QString::number(r),
                     r % 1000 == 0 ? QString(70000, QLatin1Char('x')) : QStringLiteral("y")});
    QTest::newRow("beyond the buffer") << many << true << true << asNeeded;
}

void TestUtf8Paths::writesAsTheTextStream()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, bom);
    QFETCH(bool, header);
    QFETCH(int, quoting);
    Dataset dataset;
    dataset.setColumnCount(rows.isEmpty() ? 1 : rows.first().size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);

    const auto write = [&](QTextStream &stream) {
        QString warning;
        writeDelimited(stream, dataset, bom, QStringLiteral("UTF-8"), DelimiterType::Comma, QChar(),
                       OutputQuoting(quoting), LineEnding::Windows, header, &warning, nullptr);
        return warning;
    };
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QTextStream onDevice(&device);
    const QString deviceWarning = write(onDevice);

    // The stream's own encoding of the same text.
    QString text;
    QTextStream onText(&text);
    const QString textWarning = write(onText);
    QByteArray expected;
    QBuffer expectedDevice(&expected);
    expectedDevice.open(QIODevice::WriteOnly);
    QTextStream encoder(&expectedDevice);
    encoder.setCodec("UTF-8");
    encoder.setGenerateByteOrderMark(bom);
    encoder << text;
    encoder.flush();

    QCOMPARE(bytes.size(), expected.size());
    QVERIFY(bytes == expected);
    QCOMPARE(deviceWarning, textWarning);
    QCOMPARE(onDevice.status(), QTextStream::Ok);
}

void TestUtf8Paths::failedWriteIsReported()
{
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.appendRow({QStringLiteral("a")}, true);
    QBuffer device;
    device.open(QIODevice::ReadOnly);
    QTextStream stream(&device);
    writeDelimited(stream, dataset, false, QStringLiteral("UTF-8"), DelimiterType::Comma, QChar(),
                   OutputQuoting::AsNeeded, LineEnding::Unix, true, nullptr, nullptr);
    QCOMPARE(stream.status(), QTextStream::WriteFailed);
}

DARTFOLD_TEST_MAIN(TestUtf8Paths)
#include "tst_utf8paths.moc"
