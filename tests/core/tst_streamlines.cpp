// The lines of a stream read a block at a time are the lines the stream's
// own readLineInto gives, wherever a block ends: also between the CR and
// the LF of a line end, and at a CR that ends the text. The caller hears of
// every block before it joins the line, with the line as it stands.
#include <QtTest>

#include "core/streamlines.h"

#include <QTextStream>

namespace {

// StreamLines reads blocks of this many characters.
constexpr int block = 1 << 16;

QStringList streamLines(const QString &text)
{
    QString source = text;
    QTextStream stream(&source, QIODevice::ReadOnly);
    QStringList lines;
    QString line;
    while (stream.readLineInto(&line))
        lines.append(line);
    return lines;
}

} // namespace

class TestStreamLines : public QObject
{
    Q_OBJECT

private slots:
    void sameLinesAsTheStream_data();
    void sameLinesAsTheStream();
    void growthIsToldBeforeEachBlock();
};

void TestStreamLines::sameLinesAsTheStream_data()
{
    QTest::addColumn<QString>("text");
    const QString full(block - 1, QLatin1Char('a'));
    QTest::newRow("empty") << QString();
    QTest::newRow("one line without an end") << "abc";
    QTest::newRow("LF, CR LF and a lone CR") << "a\nb\r\nc\rd\n";
    QTest::newRow("empty lines") << "\n\r\n\n";
    QTest::newRow("a CR alone") << "\r";
    QTest::newRow("a CR that ends the text") << "a\nb\r";
    QTest::newRow("two CRs at the end") << "a\r\r";
    QTest::newRow("CR at a block's end, LF at the next one's start") << full + "\r\nnext\n";
    QTest::newRow("LF at a block's start") << QString(block, QLatin1Char('b')) + "\nnext";
    QTest::newRow("a CR that ends a block and the text") << full + "\r";
    QTest::newRow("a line of several blocks") << QString(3 * block + 17, QLatin1Char('c')) + "\r\nshort\r\n";
}

void TestStreamLines::sameLinesAsTheStream()
{
    QFETCH(QString, text);
    QString source = text;
    QTextStream stream(&source, QIODevice::ReadOnly);
    StreamLines lines(stream);
    QStringList read;
    QString line;
    while (lines.readLineInto(&line))
        read.append(line);
    QVERIFY(line.isEmpty());
    QCOMPARE(read, streamLines(text));
}

void TestStreamLines::growthIsToldBeforeEachBlock()
{
    QString source = QStringLiteral("short\n") + QString(2 * block + 5, QLatin1Char('x')) + QStringLiteral("\nend");
    QTextStream stream(&source, QIODevice::ReadOnly);
    QList<QPair<int, qsizetype>> told;
    StreamLines lines(stream, [&told](const QString &line, qsizetype added) { told.append({line.size(), added}); });
    QString line;
    QVERIFY(lines.readLineInto(&line));
    QCOMPARE(line, QStringLiteral("short"));
    told.clear();
    QVERIFY(lines.readLineInto(&line));
    QCOMPARE(line.size(), 2 * block + 5);
    // The long line's blocks, each told with what the line held before it.
    qsizetype held = 0;
    for (const auto &growth : qAsConst(told)) {
        QCOMPARE(qsizetype(growth.first), held);
        held += growth.second;
    }
    QCOMPARE(held, qsizetype(2 * block + 5));
    QVERIFY(told.size() >= 3);
}

DARTFOLD_TEST_APPLESS_MAIN(TestStreamLines)
#include "tst_streamlines.moc"
