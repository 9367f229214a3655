/*
 * Checks the registered transforms as a set, not the behaviour of one of them. The prototypes are
 * installed once before the first test, and later tests read them back as a list or by type name.
 * Tests that execute a kind do so on a clone, with parameters created for in-memory sources that
 * outlive the run. One pass feeds small ordinary data to each kind; the other gives chosen kinds
 * options or data whose result is far too large and expects a refusal.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "rowtables.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "transform/splitrowssettings.h"
#include "slicetestsources.h"

#include <QSet>

namespace {

// count inputs holding the lines, kept alive by sources.
QList<SourceItem *> sourcesOf(const QStringList &lines, int count, std::vector<std::unique_ptr<FakeSource>> &sources)
{
    QList<SourceItem *> inputs;
    for (int input = 0; input < count; ++input) {
        // Each source gets its own number from 10 upwards, even when the lines are the same. The
        // returned list holds plain pointers to objects owned through unique_ptr, so they stay
        // valid while the vector grows, but only as long as sources lives.
        sources.push_back(sourceFromLines(lines, 10 + input));
        inputs.append(sources.back().get());
    }
    return inputs;
}

} // namespace

// Every kind the program offers, as the application holds them after start-up.
class TestTransformKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKindIsRegisteredOnce();
    void everyKindRunsOnPlainInput();
    void oversizedResultEndsInError_data();
    void oversizedResultEndsInError();

private:
    TestApplication m_application;
};

void TestTransformKinds::initTestCase()
{
    // The registry is gone when this function returns, while the tests below still read
    // transformPrototypes(), so what it installs must not depend on the registry staying alive.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

void TestTransformKinds::everyKindIsRegisteredOnce()
{
    const QList<Transform *> kinds = transformPrototypes();
    // The exact count makes an added or dropped kind show up here, so the number changes together
    // with registerTransformKinds().
    QCOMPARE(kinds.size(), 72);
    QSet<QString> typeNames;
    QSet<QString> displayNames;
    QSet<int> typeIds;
    for (const Transform *kind : kinds) {
        typeNames.insert(kind->typeName());
        displayNames.insert(kind->displayName());
        typeIds.insert(kind->typeId());
        QVERIFY2(!kind->description().isEmpty(), qPrintable(kind->typeName()));
        QVERIFY2(kind->minimumInputs() >= 0, qPrintable(kind->typeName()));
        // A negative maximum is exempt from the comparison with the minimum.
        QVERIFY2(kind->maximumInputs() < 0 || kind->minimumInputs() <= kind->maximumInputs(),
                 qPrintable(kind->typeName()));
        // Pointers are compared, so of two kinds under one type name, the one the lookup does not
        // return would fail.
        QCOMPARE(transformByTypeName(kind->typeName()), kind);
    }
    // A set keeps one copy of equal entries: two kinds sharing a name or id would leave 71 entries
    // against 72 kinds.
    QCOMPARE(typeNames.size(), kinds.size());
    QCOMPARE(displayNames.size(), kinds.size());
    QCOMPARE(typeIds.size(), kinds.size());
}

// A fresh item of any kind, given ordinary data and its default options, must
// give a result or a message, never bring the program down.
void TestTransformKinds::everyKindRunsOnPlainInput()
{
    // The rows mix in awkward cells: a repeated name, a day that does not exist (30 February), an
    // empty date and text in the amount column.
    const QStringList lines{"#name|amount|when", "Ann|12.5|2024-01-02", "bob|3|2024-02-30",
                            "Ann|-4|", "Cy Dee|x|2023-12-31"};
    for (const Transform *kind : transformPrototypes()) {
        std::vector<std::unique_ptr<FakeSource>> sources;
        const QList<SourceItem *> inputs = sourcesOf(lines, qMax(1, kind->minimumInputs()), sources);
        std::unique_ptr<Transform> transform = kind->clone();
        transform->createParameters(inputs, true);
        bool error = false;
        const Dataset result = transform->execute(inputs, error);
        // Either outcome passes, an error or a result, even one of zero columns.
        QVERIFY2(error || result.columnCount() >= 0, qPrintable(kind->typeName()));
        QCOMPARE(transform->typeName(), kind->typeName());
    }
}

// Results that a parameter makes far larger than memory are refused before
// anything is built: the item ends in error and the program goes on.
void TestTransformKinds::oversizedResultEndsInError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<QVariantMap>("options");

    const QStringList pair{"#a|b", "1|2", "3|4"};
    QTest::newRow("reshape to a billion columns") << "Reshape" << pair << 1 << QVariantMap{{"New_Size", 999999999}};
    QTest::newRow("concat rows, a billion rows to a row") << "Concat_Rows" << pair << 1
                                                          << QVariantMap{{"Rows", 999999999}};
    QTest::newRow("new rows, a billion copies") << "New_Rows" << pair << 1
                                                << QVariantMap{{"Number_Const_Name", 999999999}};
    // From -999999999 to 999999999 is 1,999,999,999 integers, zero included.
    QTest::newRow("sequence of two billion integers")
        << "Sequence" << pair << 1
        << QVariantMap{{"Col_Name", 1}, {"Minimum_Missing_type", "User defined"},
                       {"User_Define_Minimum_Missing_Int", -999999999}, {"Maximum_Missing_type", "User defined"},
                       {"User_Define_Maximum_Missing_Int", 999999999}};
    // A row cut into 20,001 pieces, each as wide as the widest: 400 million cells a row,
    // three rows far more than the default ceiling holds.
    QStringList names;
    QStringList values;
    // The second half is one unbroken run of 20,000 columns without a match, which is what makes
    // the widest piece so wide.
    for (int column = 0; column < 40000; ++column) {
        names.append(column < 20000 ? QStringLiteral("x") : QStringLiteral("y"));
        values.append(QStringLiteral("v"));
    }
    const QString cells = values.join(QLatin1Char('|'));
    SplitRowsSettings split;
    split.matchValue = QStringLiteral("x");
    QTest::newRow("split rows into wide pieces")
        << "Split_Rows" << QStringList{QLatin1Char('#') + names.join(QLatin1Char('|')), cells, cells, cells} << 1
        << QVariantMap{{"Split_Rows", splitRowsSettingsToVariant(split)}};
    QStringList rows{"#a"};
    // 1,200 rows in each of three inputs combine to 1200 x 1200 x 1200 = 1,728,000,000 rows,
    // though each input alone is small.
    for (int row = 0; row < 1200; ++row)
        rows.append(QString::number(row));
    QTest::newRow("cross of three inputs") << "Cross" << rows << 3 << QVariantMap();
}

void TestTransformKinds::oversizedResultEndsInError()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    QFETCH(int, inputs);
    QFETCH(QVariantMap, options);

    const Transform *prototype = transformByTypeName(kind);
    QVERIFY2(prototype, qPrintable(kind));
    std::vector<std::unique_ptr<FakeSource>> sources;
    const QList<SourceItem *> items = sourcesOf(lines, inputs, sources);
    std::unique_ptr<Transform> transform = prototype->clone();
    transform->createParameters(items, false);
    // Options are set after createParameters(), which makes the parameters that hold them.
    setOptions(*transform, options);
    bool error = false;
    const Dataset result = transform->execute(items, error);
    QVERIFY(error);
    QVERIFY(result.hasNoColumns());
    QCOMPARE(transform->resultText(), QStringLiteral("Maximum memory exceeded"));
    QCOMPARE(transform->warnings().size(), 1);
    QVERIFY2(transform->warnings().first().startsWith(QStringLiteral("Maximum memory exceeded: a result of ")),
             qPrintable(transform->warnings().first()));
}

// The class uses Q_OBJECT inside a source file, so the moc output is included at the end, after
// the class it belongs to.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformKinds)
#include "tst_transformkinds.moc"
