#include "core/keepgoingpoll.h"

#include <QtTest/QtTest>

// When long work asks its keepGoing callback: at the start, after every few
// thousand steps, and at once after a wait for other threads (a step of none),
// so that work waiting on a long part still lets the window answer.
class TestKeepGoingPoll : public QObject
{
    Q_OBJECT

private slots:
    void asks_data();
    void asks();
    void goesOnWithoutCallback_data();
    void goesOnWithoutCallback();
};

void TestKeepGoingPoll::asks_data()
{
    QTest::addColumn<QList<qint64>>("steps");
    QTest::addColumn<int>("asked");

    QTest::newRow("only at the start") << QList<qint64>{} << 1;
    QTest::newRow("small steps wait for the interval") << QList<qint64>{1, 1, 1} << 1;
    QTest::newRow("a full interval") << QList<qint64>{KeepGoingPoll::interval} << 2;
    QTest::newRow("a wait asks at once") << QList<qint64>{0} << 2;
    QTest::newRow("each wait asks") << QList<qint64>{1, 0, 1, 0, 0} << 4;
}

void TestKeepGoingPoll::asks()
{
    QFETCH(QList<qint64>, steps);
    QFETCH(int, asked);

    int calls = 0;
    KeepGoingPoll poll([&calls](double) { return ++calls > 0; }, 100000);
    for (const qint64 step : steps)
        QVERIFY(poll.step(step));
    QCOMPARE(calls, asked);
}

void TestKeepGoingPoll::goesOnWithoutCallback_data()
{
    QTest::addColumn<QList<qint64>>("steps");

    QTest::newRow("a wait") << QList<qint64>{0};
    QTest::newRow("waits between steps") << QList<qint64>{1, 0, 1, 0, 0};
    QTest::newRow("a full interval, then a wait") << QList<qint64>{KeepGoingPoll::interval, 0};
}

// Work given no callback has no one to ask: every step goes on, a wait for
// other threads included.
void TestKeepGoingPoll::goesOnWithoutCallback()
{
    QFETCH(QList<qint64>, steps);

    KeepGoingPoll poll({}, 100000);
    for (const qint64 step : steps)
        QVERIFY(poll.step(step));
    poll.stepOrThrow(0);
    poll.askOrThrow();
}

DARTFOLD_TEST_MAIN(TestKeepGoingPoll)
#include "tst_keepgoingpoll.moc"
