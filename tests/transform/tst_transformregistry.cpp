/*
 * Checks the path from registered factories to the prototypes that lookups return. Tests describe
 * kinds as plain values, wrap them in factories and install them into one application object
 * shared by the whole run. The free lookup functions then read the installed set, not the
 * registry, so a test has to install its own kinds before it looks anything up. Each installation
 * is expected to replace the one before, which keeps the tests independent of their order.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "testtransforms.h"
#include "transform/transformregistry.h"

#include <memory>

namespace {

TestKindInfo kind(const QString &displayName, const QString &typeName, int typeId)
{
    TestKindInfo info;
    info.displayName = displayName;
    info.typeName = typeName;
    info.typeId = typeId;
    return info;
}

TransformRegistry::Factory factoryFor(const TestKindInfo &info)
{
    // Captures the description by value, so the factory stays valid after the caller's kind is
    // gone. Each call builds a separate transform.
    return [info] { return std::make_unique<TestStackTransform>(info); };
}

QStringList displayNames(const QList<Transform *> &prototypes)
{
    QStringList names;
    for (const Transform *prototype : prototypes)
        names.append(prototype->displayName());
    return names;
}

} // namespace

class TestTransformRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startsEmpty();
    void sortsByLowerCasedDisplayName();
    void findsTypeNamesCaseSensitively();
    void typeNamesAndIdsAreUnique();
    void stepsRunBeforeTheFirstPrototype();
    void newItemsCloneThePrototype();

private:
    void install(const QList<TestKindInfo> &kinds);
    // Held from initTestCase to cleanupTestCase, because every installation needs its application.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformRegistry::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestTransformRegistry::cleanupTestCase()
{
    m_test.reset();
}

// The registry is local and ends with this call, while the tests go on using the prototypes; their
// lifetime must therefore not depend on it.
void TestTransformRegistry::install(const QList<TestKindInfo> &kinds)
{
    TransformRegistry registry;
    for (const TestKindInfo &info : kinds)
        registry.registerKind(factoryFor(info));
    registry.installPrototypes(*m_test->application());
}

void TestTransformRegistry::startsEmpty()
{
    TransformRegistry registry;
    QCOMPARE(registry.kindCount(), 0);
    QVERIFY(registry.makePrototypes().empty());
    // Installing an empty registry must leave an empty set, not fail.
    registry.installPrototypes(*m_test->application());
    QVERIFY(transformPrototypes().isEmpty());
    QCOMPARE(transformByTypeName(QStringLiteral("Calculate")), nullptr);
}

void TestTransformRegistry::sortsByLowerCasedDisplayName()
{
    // Neither the registration order nor the type ids (3, 7, 1, 2, 0) match the expected order, so
    // only sorting by name can produce it.
    install({kind("gamma", "Gamma", 3), kind("Concat Rows", "Concat_Rows", 7), kind("alpha", "Alpha", 1),
             kind("Beta", "Beta", 2), kind("Calculate", "Calculate", 0)});
    // Plain comparison would put the capitals first.
    QCOMPARE(displayNames(transformPrototypes()),
             (QStringList{"alpha", "Beta", "Calculate", "Concat Rows", "gamma"}));
}

void TestTransformRegistry::findsTypeNamesCaseSensitively()
{
    install({kind("Concat Rows", "Concat_Rows", 7), kind("Count", "Count", 10)});
    // Stops the test on a null result before the next line dereferences it.
    QVERIFY(transformByTypeName(QStringLiteral("Concat_Rows")));
    QCOMPARE(transformByTypeName(QStringLiteral("Concat_Rows"))->typeId(), 7);
    QCOMPARE(transformByTypeName(QStringLiteral("concat_rows")), nullptr);
    // The display name, with a blank instead of the underscore, is no key for the lookup.
    QCOMPARE(transformByTypeName(QStringLiteral("Concat Rows")), nullptr);
    QCOMPARE(transformByTypeName(QString()), nullptr);
}

void TestTransformRegistry::typeNamesAndIdsAreUnique()
{
    // Expected warnings have to be announced before the installation that emits them; QtTest fails
    // the test if one never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("'Count' \\(type 11\\) left out"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("'Verify_Again' \\(type 73\\) left out"));
    install({kind("Calculate", "Calculate", 0), kind("Count", "Count", 10), kind("Counter", "Count", 11),
             kind("Verify", "Verify", 73), kind("Verify Again", "Verify_Again", 73)});

    const QList<Transform *> prototypes = transformPrototypes();
    QSet<QString> typeNames;
    QSet<int> typeIds;
    for (const Transform *prototype : prototypes) {
        typeNames.insert(prototype->typeName());
        typeIds.insert(prototype->typeId());
    }
    // Five kinds go in; "Counter" repeats the type name Count and "Verify Again" repeats id 73,
    // which leaves three. A duplicate among those would make one of the sets smaller than the
    // list.
    QCOMPARE(prototypes.size(), 3);
    QCOMPARE(typeNames.size(), prototypes.size());
    QCOMPARE(typeIds.size(), prototypes.size());
    // The kind registered first keeps its name.
    QCOMPARE(transformByTypeName(QStringLiteral("Count"))->displayName(), QStringLiteral("Count"));
}

void TestTransformRegistry::stepsRunBeforeTheFirstPrototype()
{
    QStringList events;
    TransformRegistry registry;
    registry.registerKind([&events] {
        events.append(QStringLiteral("prototype"));
        return std::make_unique<TestStackTransform>();
    });
    // Added after the kind on purpose: the step must still run first, so the order comes from the
    // installation and not from the calls here.
    registry.addBeforePrototypesStep([&events] { events.append(QStringLiteral("unit table")); });
    QCOMPARE(registry.kindCount(), 1);
    // Registering alone runs neither the factory nor the step.
    QVERIFY(events.isEmpty());

    registry.installPrototypes(*m_test->application());
    QCOMPARE(events, (QStringList{"unit table", "prototype"}));
}

void TestTransformRegistry::newItemsCloneThePrototype()
{
    install({kind("Concat Rows", "Concat_Rows", 7)});
    Transform *prototype = transformByTypeName(QStringLiteral("Concat_Rows"));
    QVERIFY(prototype);
    QVERIFY(prototype->options().isEmpty());

    FakeSource source({"A"}, 1);
    const std::unique_ptr<Transform> item = prototype->clone();
    // Parameters are created on the clone only; the clone must carry over type id 7 from the
    // prototype without sharing its options.
    item->createParameters({&source}, true);
    QCOMPARE(item->typeId(), 7);
    QCOMPARE(item->options().size(), 3);
    // The prototype stays without parameters.
    QVERIFY(prototype->options().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformRegistry)
#include "tst_transformregistry.moc"
