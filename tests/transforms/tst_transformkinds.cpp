#include <QtTest>

#include "../core/testapplication.h"
#include "rowtables.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include <QSet>

// Every kind the program offers, as the application holds them after start-up.
class TestTransformKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKindIsRegisteredOnce();
    void everyKindRunsOnPlainInput();

private:
    TestApplication m_application;
};

void TestTransformKinds::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

void TestTransformKinds::everyKindIsRegisteredOnce()
{
    const QList<Transform *> kinds = transformPrototypes();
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
        QVERIFY2(kind->maximumInputs() < 0 || kind->minimumInputs() <= kind->maximumInputs(),
                 qPrintable(kind->typeName()));
        QCOMPARE(transformByTypeName(kind->typeName()), kind);
    }
    QCOMPARE(typeNames.size(), kinds.size());
    QCOMPARE(displayNames.size(), kinds.size());
    QCOMPARE(typeIds.size(), kinds.size());
}

// A fresh item of any kind, given ordinary data and its default options, must
// give a result or a message, never bring the program down.
void TestTransformKinds::everyKindRunsOnPlainInput()
{
    const QStringList lines{"#name|amount|when", "Ann|12.5|2024-01-02", "bob|3|2024-02-30",
                            "Ann|-4|", "Cy Dee|x|2023-12-31"};
    for (const Transform *kind : transformPrototypes()) {
        const int inputCount = qMax(1, kind->minimumInputs());
        std::vector<std::unique_ptr<FakeSource>> sources;
        QList<SourceItem *> inputs;
        for (int input = 0; input < inputCount; ++input) {
            sources.push_back(sourceFromLines(lines, 10 + input));
            inputs.append(sources.back().get());
        }
        std::unique_ptr<Transform> transform = kind->clone();
        transform->createParameters(inputs, true);
        bool error = false;
        const Dataset result = transform->execute(inputs, error);
        QVERIFY2(error || result.columnCount() >= 0, qPrintable(kind->typeName()));
        QCOMPARE(transform->typeName(), kind->typeName());
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformKinds)
#include "tst_transformkinds.moc"
