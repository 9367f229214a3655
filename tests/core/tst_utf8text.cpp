/*
 * Compares the program's UTF-8 functions with Qt's codec, using chosen edge cases and then random
 * input from fixed seeds. The helpers decoded and encoded wrap the pointer-and-length functions so
 * that results can be compared as Qt strings and byte arrays. Beyond the conversions, it checks
 * the count of invalid bytes, the census of multi-byte sequences and the length of a sequence cut
 * off at the end. A leading byte order mark is the one place where the decoder is expected to
 * differ from Qt.
 */
#include "core/utf8text.h"

#include <QRandomGenerator>
#include <QtTest/QtTest>

#include <vector>

// The UTF-8 decoder and encoder must give what Qt's own codec gives, byte for
// byte, for well-formed and malformed text alike.
class TestUtf8Text : public QObject
{
    Q_OBJECT

private slots:
    void decodesAsQt_data();
    void decodesAsQt();
    void decodesRandomBytesAsQt();
    void byteOrderMarkStaysACharacter();
    void countsWhatItHolds_data();
    void countsWhatItHolds();
    void countsRandomBytesAsQtReplaces();
    void unfinishedTail_data();
    void unfinishedTail();
    void encodesAsQt_data();
    void encodesAsQt();
    void encodesRandomUnitsAsQt();
};

namespace {

QString decoded(const QByteArray &bytes)
{
    return utf8ToString(bytes.constData(), bytes.size());
}

// Three bytes for each UTF-16 unit are always enough: a unit outside a pair takes at most three,
// and a surrogate pair takes four for its two units. writeUtf8 returns the end of what it wrote,
// and the uninitialized rest is cut off there.
QByteArray encoded(const QString &text)
{
    QByteArray bytes(text.size() * 3, Qt::Uninitialized);
    char *end = writeUtf8(bytes.data(), text.constData(), text.size());
    bytes.truncate(int(end - bytes.constData()));
    return bytes;
}

} // namespace

void TestUtf8Text::decodesAsQt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QByteArray("plain, text");
    QTest::newRow("two, three and four bytes") << QByteArray("Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80");
    // The literal is split because "\x80b" would be read as one longer hex escape.
    QTest::newRow("lone continuation") << QByteArray("a\x80" "b");
    QTest::newRow("lead without continuation") << QByteArray("caf\xE9,x");
    QTest::newRow("cut three-byte sequence") << QByteArray("\xE2\x82,");
    // C0 AF spells '/' in two bytes and E0 80 80 spells zero in three. Both are longer than needed
    // and therefore malformed.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF\xE0\x80\x80");
    // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 may not hold.
    QTest::newRow("surrogate encoded") << QByteArray("\xED\xA0\x80z");
    // These four bytes would give 0x110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("unfinished at the end") << QByteArray("ab\xF0\x9F\x98");
    QTest::newRow("bytes never used") << QByteArray("\xF8\xFE\xFF");
    // U+FFFE and U+FFFF are noncharacters but well formed, so they decode as themselves.
    QTest::newRow("noncharacters") << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF");
}

void TestUtf8Text::decodesAsQt()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(decoded(bytes), QString::fromUtf8(bytes));
}

void TestUtf8Text::decodesRandomBytesAsQt()
{
    // Bytes that make every kind of sequence, valid and broken.
    const QByteArray alphabet("a,\x80\xBF\xC2\xC3\xDF\xE0\xE2\xED\xEF\xF0\xF4\xF5\xFF\xA0\x9F", 17);
    // The fixed seed makes each run test the same inputs, so a failing round can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        for (int i = 0, size = random.bounded(12); i < size; ++i)
            bytes += alphabet.at(random.bounded(alphabet.size()));
        if (bytes.startsWith("\xEF\xBB\xBF"))
            continue;
        QCOMPARE(decoded(bytes), QString::fromUtf8(bytes));
    }
}

void TestUtf8Text::byteOrderMarkStaysACharacter()
{
    // Qt drops a leading mark; inside a file a field may well start with one.
    QCOMPARE(decoded("\xEF\xBB\xBF" "a"), QString(QChar(0xFEFF)) + QLatin1Char('a'));
}

// invalidBytes counts bytes, not broken sequences, and firstMultiByte is the byte offset of the
// first valid multi-byte sequence, or -1 if there is none.
void TestUtf8Text::countsWhatItHolds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("invalidBytes");
    QTest::addColumn<int>("multiByteSequences");
    QTest::addColumn<int>("firstMultiByte");
    QTest::newRow("ASCII, longer than a word") << QByteArray("plain, text and more") << 0 << 0 << -1;
    QTest::newRow("two, three and four bytes")
        << QByteArray("Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80") << 0 << 3 << 1;
    // E9 is followed by a comma and FC can never start a sequence, so both count as invalid and no
    // multi-byte sequence is found.
    QTest::newRow("Windows-1252 letters") << QByteArray("Jos\xE9,M\xFCller") << 2 << 0 << -1;
    // Ten ASCII bytes come first, so the sequence starts at offset 10, beyond the first eight
    // bytes.
    QTest::newRow("after eight ASCII bytes") << QByteArray("abcdefghij\xC3\xA9") << 0 << 1 << 10;
    // None of the five bytes belongs to a valid sequence, so each one counts.
    QTest::newRow("overlong and surrogate") << QByteArray("\xC0\xAF\xED\xA0\x80") << 5 << 0 << -1;
    QTest::newRow("cut at the end") << QByteArray("ab\xE2\x82") << 2 << 0 << -1;
    // EF BF BD is a well-formed U+FFFD. It looks like a replacement in the decoded text but must
    // not count as invalid.
    QTest::newRow("replacement character itself") << QByteArray("\xEF\xBF\xBD") << 0 << 1 << 0;
}

void TestUtf8Text::countsWhatItHolds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, invalidBytes);
    QFETCH(int, multiByteSequences);
    QFETCH(int, firstMultiByte);
    // Starting at -1 shows whether the decoder sets the count even when it is zero.
    qsizetype invalid = -1;
    QCOMPARE(utf8ToString(bytes.constData(), bytes.size(), &invalid), QString::fromUtf8(bytes));
    QCOMPARE(int(invalid), invalidBytes);
    const Utf8Census census = utf8Census(bytes.constData(), bytes.size());
    QCOMPARE(int(census.invalidBytes), invalidBytes);
    QCOMPARE(int(census.multiByteSequences), multiByteSequences);
    QCOMPARE(int(census.firstMultiByte), firstMultiByte);
}

void TestUtf8Text::countsRandomBytesAsQtReplaces()
{
    // Without a replacement character of its own, the text decodes to as many
    // as it has invalid bytes.
    const QByteArray alphabet("a,\x80\xBF\xC2\xC3\xDF\xE0\xE2\xED\xF0\xF4\xF5\xFF\xA0\x9F", 16);
    // The alphabet leaves out EF, the lead byte of an encoded U+FFFD, so each U+FFFD in Qt's
    // result stands for an invalid byte.
    QRandomGenerator random(5);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        for (int i = 0, size = random.bounded(20); i < size; ++i)
            bytes += alphabet.at(random.bounded(alphabet.size()));
        const int replaced = QString::fromUtf8(bytes).count(QChar(QChar::ReplacementCharacter));
        qsizetype invalid = -1;
        utf8ToString(bytes.constData(), bytes.size(), &invalid);
        QCOMPARE(int(invalid), replaced);
        QCOMPARE(int(utf8Census(bytes.constData(), bytes.size()).invalidBytes), replaced);
    }
}

// The tail is the number of bytes at the end that begin a valid sequence still lacking bytes.
// After "a", E2 82 gives 2, because a third byte could complete it.
void TestUtf8Text::unfinishedTail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tail");
    QTest::newRow("complete") << QByteArray("a\xC3\xBC") << 0;
    QTest::newRow("lead of two") << QByteArray("a\xC3") << 1;
    QTest::newRow("two of three") << QByteArray("a\xE2\x82") << 2;
    QTest::newRow("three of four") << QByteArray("\xF0\x9F\x98") << 3;
    // FF can never start a sequence, so more input would not complete it and the tail is 0.
    QTest::newRow("invalid lead") << QByteArray("a\xFF") << 0;
    QTest::newRow("stray continuations") << QByteArray("\x80\x80\x80") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestUtf8Text::unfinishedTail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, tail);
    QCOMPARE(int(unfinishedUtf8Tail(bytes.constData(), bytes.size())), tail);
}

void TestUtf8Text::encodesAsQt_data()
{
    QTest::addColumn<QString>("text");
    // D83D and DE00 together form U+1F600, which takes four bytes in UTF-8.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    QTest::newRow("ASCII") << QStringLiteral("plain, text");
    QTest::newRow("BMP") << QString::fromUtf8("Z\xC3\xBCrich \xE2\x82\xAC \xEF\xBF\xBF");
    QTest::newRow("pair") << (QString(high) + low);
    QTest::newRow("lone high") << (QStringLiteral("a") + high + QStringLiteral("b"));
    QTest::newRow("lone low") << (QString(low) + QStringLiteral("b"));
    QTest::newRow("high at the end") << (QStringLiteral("a") + high);
    // The first high surrogate stands alone and is replaced; the second must still pair with the
    // low one.
    QTest::newRow("two highs then low") << (QString(high) + high + low);
}

void TestUtf8Text::encodesAsQt()
{
    QFETCH(QString, text);
    QCOMPARE(encoded(text), text.toUtf8());
}

void TestUtf8Text::encodesRandomUnitsAsQt()
{
    // The units lie at the edges where the encoded length changes, 7F/80 and 7FF/800, and at both
    // ends of the high and low surrogate ranges.
    const std::vector<ushort> alphabet{'a', 0x7F, 0x80, 0x7FF, 0x800, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF};
    QRandomGenerator random(11);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int i = 0, size = random.bounded(10); i < size; ++i)
            text += QChar(alphabet[random.bounded(int(alphabet.size()))]);
        QCOMPARE(encoded(text), text.toUtf8());
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestUtf8Text)
#include "tst_utf8text.moc"
