/*
 * Checks the transform that replaces the cells of chosen columns with hexadecimal digests, either
 * plain or keyed with a secret. Most tests use runOn(), which takes the table and options and
 * returns the output together with its source; progress() sets the transform up by hand so that it
 * can watch the signal. digests() and nothingToDo() run once per row of their data functions. When
 * there is nothing to hash, the table must come back unchanged, or empty if options or input are
 * absent.
 */
#include "othertesting.h"
#include "transforms/other/transformhash.h"

#include <QtTest>

class TestTransformHash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void digests_data();
    void digests();
    void keyedDigest();
    void nothingToDo_data();
    void nothingToDo();
    void progress();
};

void TestTransformHash::initTestCase()
{
    // Counts in result texts are formatted by locale: progress() expects "2,500", which would fail
    // under regional settings with another group separator.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformHash::identity()
{
    TransformHash transform;
    QCOMPARE(transform.typeId(), 20);
    QCOMPARE(transform.typeName(), QStringLiteral("Hash"));
    QCOMPARE(transform.description(), QStringLiteral("Perform a one-way hashing."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(transform.supportsCompareChanges());
    for (const char *word : {"hash", "masking", "pseudonymise", "keccak", "sha3", "hashing"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    // With a single column to choose from, createParameters() selects it. progress() relies on
    // this and never sets Columns.
    FakeSource single({QStringLiteral("Only")}, 1);
    transform.createParameters({&single}, true);
    QCOMPARE(optionNames(transform), QStringList({"Columns", "Hashing", "Secret"}));
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(false), QList<int>({1}));
    const Parameter *hashing = transform.optionByName("Hashing");
    QCOMPARE(hashing->toString(), QStringLiteral("<select>"));
    QCOMPARE(hashing->options().toStringList().size(), 10);
    QVERIFY(hashing->highlightSelection());
    QVERIFY(hashing->remembersDefault());
    const Parameter *secret = transform.optionByName("Secret");
    QVERIFY(!secret->remembersDefault());
    QVERIFY(secret->isSecret());
    bool ok = false;
    // toInt() returns 0 for text that is no number, which would pass the range check alone, so ok
    // is tested too. The && guarantees that toInt() has set ok before it is read.
    QVERIFY(secret->toString().toInt(&ok) >= 0 && ok);
    // Two new items do not share a key.
    TransformHash other;
    other.createParameters({}, true);
    TransformHash third;
    third.createParameters({}, true);
    QVERIFY(other.optionByName("Secret")->toString() != third.optionByName("Secret")->toString());
    // A copied item keeps its key.
    QCOMPARE(transform.clone()->optionByName("Secret")->toString(), secret->toString());

    // The flag says whether an option applies at the moment: the secret is off until a keyed
    // algorithm is selected.
    QCOMPARE(transform.parameterStates(), ParameterStates({qMakePair(QStringLiteral("Secret"), false)}));
    transform.optionByName("Hashing")->setValue(QStringLiteral("HMAC-MD5"));
    QCOMPARE(transform.parameterStates(), ParameterStates({qMakePair(QStringLiteral("Secret"), true)}));
}

// The expected values are digests of the text "abc", which digests() places in the first data row.
void TestTransformHash::digests_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<QString>("digest");

    QTest::newRow("SHA1") << "SHA1" << "a9993e364706816aba3e25717850c26c9cd0d89d";
    QTest::newRow("SHA-256") << "SHA-256" << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    QTest::newRow("SHA-512") << "SHA-512"
                             << "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c"
                                "23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
    QTest::newRow("SHA3-256") << "SHA3-256" << "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532";
    QTest::newRow("SHA3-512") << "SHA3-512"
                              << "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec5"
                                 "7647e3934057340b4cf408d5a56592f8274eec53f0";
    // Keccak and SHA-3 of the same size give digests of equal length but pad the message
    // differently, so their values differ. Having both pairs here catches a mix-up that a length
    // check would miss.
    QTest::newRow("Keccak-256") << "Keccak-256" << "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45";
    QTest::newRow("Keccak-512") << "Keccak-512"
                                << "18587dc2ea106b9a1563e32b3312421ca164c7f1f07bc922a9c83d77cea3a1e5d0c69910739025372dc1"
                                   "4ac9642629379540c17e2a65b19d77aa511a9d00bb96";
    QTest::newRow("MD5") << "MD5" << "900150983cd24fb0d6963f7d28e17f72";
}

void TestTransformHash::digests()
{
    QFETCH(QString, algorithm);
    QFETCH(QString, digest);

    TransformHash transform;
    // Columns 3 and 1 are selected, in that order. The middle column holds the same "abc" and must
    // keep it, which shows that the choice goes by column and not by content.
    const TransformRun run = runOn(transform, {"#Text|Other|Third", "abc|abc|abc", "|x|é"},
                                   {{"Hashing", algorithm}, {"Columns", QVariantList{3, 1}}});
    QCOMPARE(run.output.constRow(DataIndex(0)), QStringList({digest, "abc", digest}));
    QCOMPARE(run.output.header(), QStringList({"Text", "Other", "Third"}));
    QCOMPARE(run.output.cell(DataIndex(1), DataIndex(1)), QStringLiteral("x"));
    // A blank cell is hashed like other text instead of being skipped. The digest of é depends on
    // the bytes it is turned into, so the second value pins the text encoding: changing it would
    // change digests users already have.
    if (algorithm == QLatin1String("MD5")) {
        QCOMPARE(run.output.cell(DataIndex(1), DataIndex(0)), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(run.output.cell(DataIndex(1), DataIndex(2)), QStringLiteral("66ddcd97cfdeabb2f6fb8a999b4bc76f"));
    }
    // A digest has the same length for whatever input, so for the other algorithms the length is
    // enough to show that the blank cell was hashed.
    QCOMPARE(run.output.cell(DataIndex(1), DataIndex(0)).size(), digest.size());
    // Two rows times two selected columns make 4 cells, the blank one included.
    QCOMPARE(transform.resultText(), QStringLiteral("4 changed, 0 unchanged"));
    QVERIFY(transform.warnings().isEmpty());
}

void TestTransformHash::keyedDigest()
{
    const QStringList input = {"#Message", "what do ya want for nothing?", "abc"};
    TransformHash transform;
    TransformRun run = runOn(transform, input, {{"Hashing", "HMAC-MD5"}, {"Columns", QVariantList{1}}, {"Secret", "Jefe"}});
    // This message, key and digest are a well-known HMAC-MD5 test vector, so the result agrees
    // with other implementations and not just with itself.
    QCOMPARE(columnOf(run.output, 0).first(), QStringLiteral("750c783e6ab0b503eaa86e310a5db738"));
    const QStringList first = columnOf(run.output, 0);
    // The same item runs again with the same secret: nothing may carry over from the first run, or
    // equal texts would stop getting equal digests.
    run = runOn(transform, input, {{"Hashing", "HMAC-MD5"}, {"Columns", QVariantList{1}}, {"Secret", "Jefe"}});
    QCOMPARE(columnOf(run.output, 0), first);
    // MD5 works on blocks of 64 bytes, and HMAC replaces a longer key by its own digest first. A
    // key of 70 characters goes through that step, which the short one does not.
    run = runOn(transform, input, {{"Hashing", "HMAC-MD5"}, {"Columns", QVariantList{1}}, {"Secret", QString(70, 'k')}});
    QCOMPARE(columnOf(run.output, 0).at(1), QStringLiteral("471841a4651ddfb8cea9d5132f4636fc"));
    QVERIFY(columnOf(run.output, 0).first() != first.first());
    // A short key within Latin-1 counts one byte per character.
    run = runOn(transform, {"#Message", "hello"},
                {{"Hashing", "HMAC-MD5"}, {"Columns", QVariantList{1}}, {"Secret", QString(3, QChar(0xe9))}});
    QCOMPARE(columnOf(run.output, 0), QStringList{"dc1413bb1f5e2e1047e37e1d4591f5cc"});
}

void TestTransformHash::nothingToDo_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::newRow("no algorithm") << QVariantMap{{"Columns", QVariantList{1}}};
    QTest::newRow("unknown algorithm") << QVariantMap{{"Columns", QVariantList{1}}, {"Hashing", "ROT13"}};
    // The table in nothingToDo() has two columns for this case: with just one, createParameters()
    // would select it, as identity() shows.
    QTest::newRow("no columns") << QVariantMap{{"Hashing", "MD5"}};
}

void TestTransformHash::nothingToDo()
{
    QFETCH(QVariantMap, options);
    TransformHash transform;
    const TransformRun run = runOn(transform, {"#A|B", "1|2"}, options);
    QCOMPARE(run.output, run.source->dataset());
    QCOMPARE(transform.resultText(), QStringLiteral("No changes"));
    QVERIFY(transform.warnings().isEmpty());

    bool error = false;
    // This transform never had its options created. It returns an empty table and still reports
    // "No changes"; running without inputs gives an empty table as well.
    TransformHash bare;
    QCOMPARE(bare.execute({run.source.get()}, error).columnCount(), 0);
    QCOMPARE(bare.resultText(), QStringLiteral("No changes"));
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
}

void TestTransformHash::progress()
{
    FakeSource source({QStringLiteral("A")}, 1);
    // The new rows are blank, yet all 2,500 count as changed, since blank cells are hashed too.
    source.appendRows(2500);
    TransformHash transform;
    transform.createParameters({&source}, false);
    transform.optionByName("Hashing")->setValue(QStringLiteral("MD5"));
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    transform.execute({&source}, error);
    QCOMPARE(spy.size(), 3);
    // The third report stands at 2,000 of 2,500 rows, 0.8, which fits one report per 1,000 rows
    // beginning at row 0. No report of 1.0 follows, as the count of three shows.
    QCOMPARE(spy.at(2).first().toDouble(), 0.8);
    QCOMPARE(transform.resultText(), QStringLiteral("2,500 changed, 0 unchanged"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformHash)
#include "tst_transformhash.moc"
