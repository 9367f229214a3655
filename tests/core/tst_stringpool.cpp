/*
 * Checks that interning makes equal texts share one character buffer. internString changes the
 * string passed to it, so the tests compare constData() addresses, which show sharing without
 * detaching, besides comparing contents. Each test has its own pool, so no entries carry over.
 */
#include "core/stringpool.h"

#include <QtTest/QtTest>

class TestStringPool : public QObject
{
    Q_OBJECT

private slots:
    void equalTextsShareOneBuffer();
    void emptyTextsNeverEnterThePool();
    void clearedPoolStartsAfresh();
    void caseMatters();
    void pooledTextIsCompact();
    void compactTextIsPooledWithoutCopy();
};

void TestStringPool::equalTextsShareOneBuffer()
{
    StringPool pool;
    // Both texts are put together at run time so that they start in separate buffers, which the
    // next check confirms.
    QString first = QString::fromLatin1("ab") + QLatin1Char('c');
    QString second = QString::fromLatin1("a") + QLatin1String("bc");
    QVERIFY(first.constData() != second.constData());
    internString(pool, first);
    internString(pool, second);
    QCOMPARE(second, QStringLiteral("abc"));
    QCOMPARE(second.constData(), first.constData());
    QCOMPARE(pool.size(), 1);
}

void TestStringPool::emptyTextsNeverEnterThePool()
{
    StringPool pool;
    QString nullText;
    QString emptyText = QString::fromLatin1("x");
    emptyText.clear();
    // Reserving gives this empty text a buffer of its own, so the test covers an allocated empty
    // string as well as a null one. Both end up on the shared empty buffer, and the null one is
    // null no longer.
    emptyText.reserve(20);
    internString(pool, nullText);
    internString(pool, emptyText);
    QVERIFY(pool.isEmpty());
    QVERIFY(!nullText.isNull());
    QCOMPARE(nullText.constData(), sharedEmptyString().constData());
    QCOMPARE(emptyText.constData(), sharedEmptyString().constData());
}

void TestStringPool::clearedPoolStartsAfresh()
{
    StringPool pool;
    QString first = QString::fromLatin1("abc");
    internString(pool, first);
    pool.clear();
    // Clearing drops only the pool's own reference; the string still holds its buffer. As that
    // buffer stays alive, the second text cannot land on the same address by chance.
    QCOMPARE(first, QStringLiteral("abc"));
    QString second = QString::fromLatin1("abc");
    internString(pool, second);
    QCOMPARE(pool.size(), 1);
    QVERIFY(second.constData() != first.constData());
    QCOMPARE(pool.constBegin()->constData(), second.constData());
}

void TestStringPool::caseMatters()
{
    StringPool pool;
    QString lower = QString::fromLatin1("abc");
    QString upper = QString::fromLatin1("ABC");
    internString(pool, lower);
    internString(pool, upper);
    QCOMPARE(pool.size(), 2);
    QCOMPARE(upper, QStringLiteral("ABC"));
}

void TestStringPool::pooledTextIsCompact()
{
    StringPool pool;
    QString buffer;
    buffer.reserve(256);
    buffer.append(QLatin1String("abc"));
    // The copy shares the large buffer, so a changed address after interning shows that the text
    // was moved to another one.
    QString text = buffer;
    internString(pool, text);
    // The pooled copy no longer holds on to the large buffer.
    QVERIFY(text.constData() != buffer.constData());
    QVERIFY(text.capacity() < 256);
    QCOMPARE(text, QStringLiteral("abc"));
}

void TestStringPool::compactTextIsPooledWithoutCopy()
{
    StringPool pool;
    const QString held = QString::fromLatin1("abc");
    // Precondition of the test: the buffer has no spare room, so there is no reason to copy it.
    QCOMPARE(held.capacity(), held.size());
    QString text = held;
    internString(pool, text);
    // Nothing to give back: the pool shares the buffer that is already held.
    QCOMPARE(text.constData(), held.constData());
    QCOMPARE(pool.constBegin()->constData(), held.constData());
}

DARTFOLD_TEST_MAIN(TestStringPool)
#include "tst_stringpool.moc"
