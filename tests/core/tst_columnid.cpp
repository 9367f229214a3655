/*
 * Pins down the value types that name rows and columns: how a ColumnId compares, hashes and
 * travels as text or QVariant, and how a saved column order is merged with the current one. The
 * null id is the thread through these tests, since bad text or a variant of the wrong length falls
 * back to it. The conversions are checked in both directions, so a change to one form has to be
 * made in its counterpart too.
 */
#include "core/columnid.h"
#include "core/dataindex.h"

#include <QtTest/QtTest>

// Lets QVariant hold a ColumnId, which the test tables need. It must stand at global scope before
// the first use, and it also makes QList<ColumnId> usable as a table column.
Q_DECLARE_METATYPE(ColumnId)

class TestColumnId : public QObject
{
    Q_OBJECT

private slots:
    void dataIndex();
    void nullIdentity();
    void hashUsesRunningNumberOnly();
    void toText_data();
    void toText();
    void fromText_data();
    void fromText();
    void variantForm_data();
    void variantForm();
    void listVariantKeepsPositions();
    void reconcile_data();
    void reconcile();
};

void TestColumnId::dataIndex()
{
    QVERIFY(!DataIndex().isValid());
    // The invalid index is -1, which makes stepping work at the edge: next() of it is 0, and
    // previous() of 0 is invalid again.
    QCOMPARE(DataIndex().value(), -1);
    QVERIFY(DataIndex(0).isValid());
    QVERIFY(!DataIndex(0).previous().isValid());
    QCOMPARE(DataIndex().next(), DataIndex(0));
    QCOMPARE(DataIndex(4).next().value(), 5);
    QVERIFY(DataIndex(2) < DataIndex(3));
    // The hash equals that of the plain int with the same seed.
    QCOMPARE(qHash(DataIndex(7), 11), qHash(7, 11));
}

void TestColumnId::nullIdentity()
{
    QVERIFY(ColumnId().isNull());
    // Null is exactly the pair -1 and 0. The checks below change one part at a time, and either
    // change alone makes the id non-null.
    QVERIFY(ColumnId(-1, 0).isNull());
    QVERIFY(!ColumnId(-1, 1).isNull());
    QVERIFY(!ColumnId(0, 0).isNull());
    QVERIFY(!ColumnId(-1, 5).isNull());
    QVERIFY(!ColumnId(7, 0).isNull());
    QVERIFY(ColumnId(3, 2) == ColumnId(3, 2));
    QVERIFY(ColumnId(3, 2) != ColumnId(4, 2));
    QVERIFY(ColumnId(3, 2) != ColumnId(3, 1));
}

void TestColumnId::hashUsesRunningNumberOnly()
{
    // The first number, 1 or 200, leaves the hash alone; only the 9 counts.
    QCOMPARE(qHash(ColumnId(1, 9), 5), qHash(ColumnId(200, 9), 5));
    QSet<ColumnId> ids{ColumnId(1, 9), ColumnId(2, 9)};
    // Equal hashes must not merge ids: equality compares both numbers, so both entries stay in the
    // set.
    QCOMPARE(ids.size(), 2);
}

void TestColumnId::toText_data()
{
    QTest::addColumn<ColumnId>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << ColumnId(12, 3) << "12*3";
    QTest::newRow("zero number") << ColumnId(5, 0) << "5*0";
    // Null is written as an empty text, not as -1*0.
    QTest::newRow("null") << ColumnId() << "";
    QTest::newRow("negative item") << ColumnId(-1, 4) << "-1*4";
}

void TestColumnId::toText()
{
    QFETCH(ColumnId, id);
    QFETCH(QString, text);
    QCOMPARE(id.toString(), text);
}

void TestColumnId::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ColumnId>("id");
    QTest::newRow("plain") << "12*3" << ColumnId(12, 3);
    // Only the first two parts are read, so a longer text still yields an id.
    QTest::newRow("extra parts ignored") << "12*3*9" << ColumnId(12, 3);
    QTest::newRow("empty") << "" << ColumnId();
    QTest::newRow("one part") << "12" << ColumnId();
    QTest::newRow("letters first") << "a*3" << ColumnId();
    QTest::newRow("letters second") << "12*x" << ColumnId();
    // The second number is unsigned, so a minus sign there spoils the whole text. In the first
    // number it is allowed, as -1*4 below shows.
    QTest::newRow("negative second") << "12*-3" << ColumnId();
    QTest::newRow("null spelled out") << "-1*0" << ColumnId();
    QTest::newRow("empty parts") << "*" << ColumnId();
    QTest::newRow("round trip of non-null") << "-1*4" << ColumnId(-1, 4);
}

void TestColumnId::fromText()
{
    QFETCH(QString, text);
    QFETCH(ColumnId, id);
    QCOMPARE(ColumnId::fromString(text), id);
}

void TestColumnId::variantForm_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<ColumnId>("id");
    QTest::newRow("invalid") << QVariant() << ColumnId();
    // The list must have exactly two entries; three or one give the null id.
    QTest::newRow("three numbers") << QVariant(QVariantList{1, 2, 3}) << ColumnId();
    QTest::newRow("one number") << QVariant(QVariantList{1}) << ColumnId();
    QTest::newRow("number texts") << QVariant(QStringList{"4", "2"}) << ColumnId(4, 2);
    // Unlike fromString, which turns letters into null, the variant form converts each entry by
    // itself. A failed conversion gives 0, and the result 0 and 0 is not null.
    QTest::newRow("other texts") << QVariant(QStringList{"x", "y"}) << ColumnId(0, 0);
    QTest::newRow("numbers") << QVariant(QVariantList{12, 3u}) << ColumnId(12, 3);
}

void TestColumnId::variantForm()
{
    QFETCH(QVariant, variant);
    QFETCH(ColumnId, id);
    QCOMPARE(ColumnId::fromVariant(variant), id);
    // A null id has no variant form to send back, so the round trip is checked for the others
    // only.
    if (!id.isNull())
        QCOMPARE(ColumnId::fromVariant(id.toVariant()), id);
}

void TestColumnId::listVariantKeepsPositions()
{
    QVERIFY(!ColumnId().toVariant().isValid());
    const QVariantList pair = ColumnId(12, 3).toVariant().toList();
    QCOMPARE(pair.size(), 2);
    // The stored types are fixed as well as the values: a signed first number and an unsigned
    // second one.
    QCOMPARE(int(pair.at(0).type()), int(QVariant::Int));
    QCOMPARE(int(pair.at(1).type()), int(QVariant::UInt));

    const QList<ColumnId> ids{ColumnId(1, 1), ColumnId(), ColumnId(1, 2)};
    const QVariant variant = ColumnId::listToVariant(ids);
    const QVariantList list = variant.toList();
    QCOMPARE(list.size(), 3);
    QVERIFY(list.at(0).isValid());
    // The null id stays in the list as an invalid entry. Dropping it would shift every later id by
    // one position.
    QVERIFY(!list.at(1).isValid());
    QCOMPARE(ColumnId::listFromVariant(variant), ids);
    QVERIFY(ColumnId::listFromVariant(QVariant()).isEmpty());
}

void TestColumnId::reconcile_data()
{
    // The id x appears in no current list and plays the column that has vanished.
    const ColumnId a(1, 1), b(1, 2), c(1, 3), x(9, 9);
    using Ids = QList<ColumnId>;
    QTest::addColumn<Ids>("current");
    QTest::addColumn<Ids>("preferred");
    QTest::addColumn<Ids>("expected");
    // Preferred c, x, a keeps c and a in that order, drops x, and appends b, the only current id
    // not mentioned.
    QTest::newRow("reordered, vanished dropped, new added") << Ids{a, b, c} << Ids{c, x, a} << Ids{c, a, b};
    QTest::newRow("empty preferred") << Ids{a, b} << Ids{} << Ids{a, b};
    QTest::newRow("empty current") << Ids{} << Ids{a, b} << Ids{};
    // Repeats in the preferred list are not removed, so the result can be longer than the current
    // list: two columns give three entries here.
    QTest::newRow("repeated preferred") << Ids{a, b} << Ids{a, a} << Ids{a, a, b};
}

void TestColumnId::reconcile()
{
    using Ids = QList<ColumnId>;
    QFETCH(Ids, current);
    QFETCH(Ids, preferred);
    QFETCH(Ids, expected);
    QCOMPARE(reconcileColumnOrder(current, preferred), expected);
}

DARTFOLD_TEST_MAIN(TestColumnId)
#include "tst_columnid.moc"
