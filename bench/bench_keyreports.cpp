/*
 * Times three reports on key columns: duplicate keys, keys with white space, and keys absent from
 * another set. One dataset and one set of keys are built before the benchmarks and only read by
 * them. Each iteration makes a small transform of its own and calls one report on the first
 * column.
 */
#include "core/dataset.h"
#include "transform/transform.h"

#include <QtTest>

namespace {

// The reports need a transform to hold their lines; any kind will do.
class ReportingTransform : public Transform
{
public:
    // These answers only complete the class; the benchmarks call nothing but the inherited
    // reports.
    int typeId() const override { return 0; }
    int category() const override { return Other; }
    bool isAdvanced() const override { return false; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    std::unique_ptr<Transform> clone() const override { return cloneAs<ReportingTransform>(); }
    QString displayName() const override { return QStringLiteral("Reports"); }
    QString typeName() const override { return QStringLiteral("Reports"); }
    Dataset execute(const QList<SourceItem *> &, bool &) override { return Dataset(); }
    QString description() const override { return QString(); }
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }
};

} // namespace

// The key reports of the keyed merges on a million rows of mostly unique keys.
class BenchKeyReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void duplicateKeys_data();
    void duplicateKeys();
    void whitespaceKeys();
    void missingKeys();

private:
    Dataset m_dataset;
    // Stands for the keys of the other dataset, which missingKeys compares with.
    QSet<QString> m_otherKeys;
};

// Numbers wrap at 999,000, so the last 1,000 rows repeat Key0 to Key999 and all other keys occur
// once. Keys of rows divisible by 3 stay out of m_otherKeys. As 999,000 is itself divisible by 3,
// the repeated rows do not bring them in: 666,000 keys are in the set and 333,000 are not.
void BenchKeyReports::initTestCase()
{
    constexpr int rows = 1000000;
    m_dataset.setColumnCount(1);
    for (int i = 0; i < rows; ++i) {
        const QString key = QStringLiteral("Key%1").arg(i % (rows - 1000));
        m_dataset.appendRow({key}, false);
        if (i % 3)
            m_otherKeys.insert(key);
    }
}

void BenchKeyReports::duplicateKeys_data()
{
    QTest::addColumn<bool>("caseSensitive");
    // The keys differ only in their digits, so both rows have the same duplicates to find and
    // differ only in how keys are compared.
    QTest::newRow("case-sensitive") << true;
    QTest::newRow("case ignored") << false;
}

void BenchKeyReports::duplicateKeys()
{
    QFETCH(bool, caseSensitive);
    QBENCHMARK {
        ReportingTransform transform;
        transform.duplicateKeysReport(QStringLiteral("Top key column"), m_dataset, 0, caseSensitive);
    }
}

// No key holds white space, so this times a pass that finds nothing.
void BenchKeyReports::whitespaceKeys()
{
    QBENCHMARK {
        ReportingTransform transform;
        transform.whitespaceKeysReport(QStringLiteral("Top key column"), m_dataset, 0);
    }
}

void BenchKeyReports::missingKeys()
{
    QBENCHMARK {
        ReportingTransform transform;
        transform.missingKeysReport(QStringLiteral("Top key column"), m_dataset, 0, m_otherKeys, false);
    }
}

// Makes no application object, so nothing here may depend on widgets or an event loop.
QTEST_APPLESS_MAIN(BenchKeyReports)
#include "bench_keyreports.moc"
