#include "fuzzentries.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

// Every seed of a fuzz target is a real input for it: fed through the
// target's own work, it reads without an error or a warning. A seed that
// does not load leaves the fuzzer to start from almost nothing.
class TestFuzzSeeds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTargetHasSeeds();
    void seedLoads_data();
    void seedLoads();
};

void TestFuzzSeeds::initTestCase()
{
    fuzz::application();
}

void TestFuzzSeeds::everyTargetHasSeeds()
{
    const QDir seeds(QStringLiteral(FUZZ_SEEDS_DIR));
    QCOMPARE(seeds.entryList(QDir::Dirs | QDir::NoDotAndDotDot), fuzz::entries().keys());
    for (const QString &target : fuzz::entries().keys())
        QVERIFY2(!QDir(seeds.filePath(target)).isEmpty(QDir::Files), qPrintable(target));
}

void TestFuzzSeeds::seedLoads_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    const QDir seeds(QStringLiteral(FUZZ_SEEDS_DIR));
    for (const QString &target : fuzz::entries().keys()) {
        const QDir folder(seeds.filePath(target));
        for (const QString &name : folder.entryList(QDir::Files))
            QTest::newRow(qPrintable(target + QLatin1Char('/') + name)) << target << folder.filePath(name);
    }
}

void TestFuzzSeeds::seedLoads()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString trouble =
        fuzz::entries().value(target)(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
}

DARTFOLD_TEST_APPLESS_MAIN(TestFuzzSeeds)
#include "tst_fuzzseeds.moc"
