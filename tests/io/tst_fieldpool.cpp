#include "io/fieldpool.h"

#include <QtTest/QtTest>

// Fields are compared a word at a time: fields that differ in any one byte,
// or only in length, must never be taken for one another.
class TestFieldPool : public QObject
{
    Q_OBJECT

private slots:
    void fieldsDifferingInOneByte_data();
    void fieldsDifferingInOneByte();
};

void TestFieldPool::fieldsDifferingInOneByte_data()
{
    QTest::addColumn<QByteArray>("base");
    for (int size : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 23, 24, 25, 40})
        QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(size))) << QByteArray(size, 'a');
    QTest::newRow("bytes past the field differ") << QByteArray("abcdefghijklmnopqrstuvwxyz");
}

void TestFieldPool::fieldsDifferingInOneByte()
{
    QFETCH(QByteArray, base);
    QList<QByteArray> fields{base, base.left(base.size() - 1), base + 'a'};
    for (int at = 0; at < base.size(); ++at) {
        QByteArray changed = base;
        changed[at] = char(changed.at(at) ^ 0x20);
        fields.append(changed);
    }
    FieldPool pool;
    for (int i = 0; i < fields.size(); ++i) {
        // Each field lies in a buffer that goes on past its end.
        const QByteArray buffer = fields.at(i) + "zzzzzzzzzzzzzzzz";
        QVERIFY(!pool.find(buffer.constData(), fields.at(i).size()));
        pool.insert(buffer.constData(), fields.at(i).size(), FieldPool::Cell{quint32(i + 1), 0});
    }
    for (int i = 0; i < fields.size(); ++i) {
        const QByteArray buffer = fields.at(i) + "yyyyyyyyyyyyyyyy";
        const FieldPool::Cell *cell = pool.find(buffer.constData(), fields.at(i).size());
        QVERIFY2(cell, fields.at(i).constData());
        QCOMPARE(cell->slot, quint32(i + 1));
    }
}

DARTFOLD_TEST_GUILESS_MAIN(TestFieldPool)
#include "tst_fieldpool.moc"
