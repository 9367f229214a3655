#include <QtTest>

#include "transform/keyedhash.h"

class TestKeyedHash : public QObject
{
    Q_OBJECT

private slots:
    void digests_data();
    void digests();
    void keysBeyondLatin1StayDistinct();
};

namespace {

QString repeated(QChar c, int count)
{
    return QString(count, c);
}

QString alphabetKey(int length)
{
    QString key;
    for (int i = 0; i < length; ++i)
        key.append(QChar('a' + i % 26));
    return key;
}

} // namespace

void TestKeyedHash::digests_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // RFC 2202, the cases whose keys and messages are ASCII.
    QTest::newRow("RFC 2202 case 1") << "Hi There" << repeated(QChar(0x0b), 16)
                                     << "9294727a3638bb1c13f48ef8158bfc9d";
    QTest::newRow("RFC 2202 case 2") << "what do ya want for nothing?" << "Jefe"
                                     << "750c783e6ab0b503eaa86e310a5db738";
    QTest::newRow("RFC 2202 case 5") << "Test With Truncation" << repeated(QChar(0x0c), 16)
                                     << "56461ef2342edc00f9bab995690efd4c";
    QTest::newRow("empty key and message") << "" << "" << "74e6f7298a9c2d168935f58c001bad88";
    // A key of a full block is used as it is, one byte more is hashed first.
    QTest::newRow("64-character key") << "message" << alphabetKey(64)
                                      << "c272286627079baaa13587a70a7c0a64";
    QTest::newRow("65-character key") << "message" << alphabetKey(65)
                                      << "b4f9984b05cd6504df34a33e468d3476";
    // Short keys within Latin-1 count one byte per character, long ones by
    // the MD5 digest of their UTF-8 bytes.
    QTest::newRow("e acute key") << "message" << QString(QChar(0xe9))
                                 << "6a3862d62f46e0767670b94c8e6dc539";
    QTest::newRow("three e acute") << "hello" << repeated(QChar(0xe9), 3) << "dc1413bb1f5e2e1047e37e1d4591f5cc";
    QTest::newRow("64 e acute") << "m" << repeated(QChar(0xe9), 64) << "f53f98cb5f043eaf5bfa1fdc43aab75f";
    QTest::newRow("65 e acute") << "m" << repeated(QChar(0xe9), 65) << "2ddb906c8ccab2cb97158c0fae58e3b8";
    // Keys beyond Latin-1 count by their UTF-8 bytes: 40 characters make 80
    // bytes, more than a block, so the key is hashed first.
    QTest::newRow("40 Cyrillic characters") << "message" << repeated(QChar(0x0436), 40)
                                            << "fafe2805208b2fd92342ebe2cf9cbe58";
}

void TestKeyedHash::digests()
{
    QFETCH(QString, message);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(hmacMd5(message, key), expected);
}

void TestKeyedHash::keysBeyondLatin1StayDistinct()
{
    const QString cyrillic = QString::fromUtf8("\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87");
    const QString greek = QString::fromUtf8("\xCE\xBA\xCE\xBB\xCE\xB5\xCE\xAF");
    QCOMPARE(hmacMd5("message", cyrillic), QString("a27c2ff3308aab2b6e89d525879a629b"));
    QCOMPARE(hmacMd5("message", greek), QString("9f6c094c6c54538062e529ec428bf953"));
    QVERIFY(hmacMd5("message", cyrillic) != hmacMd5("message", greek));
    QVERIFY(hmacMd5("message", cyrillic) != hmacMd5("message", "????"));
}

DARTFOLD_TEST_MAIN(TestKeyedHash)
#include "tst_keyedhash.moc"
