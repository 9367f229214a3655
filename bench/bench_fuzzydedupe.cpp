#include "../tests/core/testapplication.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "io/inputnode.h"
#include "transform/editdistance.h"
#include "transforms/row/transformdedupe.h"

#include "benchsource.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every earlier kept key compared with each new key: what the search gives,
// found the plain way, as the peer of the indexed search.
int plainKeptCount(const Dataset &input, const QList<int> &columns, int threshold)
{
    QSet<QStringList> seen;
    QVector<QStringList> kept;
    for (int row = 0; row < input.rowCount(); ++row) {
        const QStringList key = TransformDedupe::rowKey(input, row, columns, true, false, false);
        if (seen.contains(key))
            continue;
        const bool duplicate = std::any_of(kept.cbegin(), kept.cend(), [&](const QStringList &other) {
            return similarityPercentLists(key, other, threshold) >= threshold;
        });
        if (!duplicate) {
            seen.insert(key);
            kept.append(key);
        }
    }
    return kept.size();
}

} // namespace

// Fuzzy Dedupe (80 %, every column) on data that matches little: random
// bytes read as a CSV file (half, one and two megabytes, to show how the
// search grows), and 20,000 generated names with typos. The plain comparison
// of every pair is timed beside the search on one megabyte and on the names,
// and both must keep the same rows.
class BenchFuzzyDedupe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void search_data();
    void search();

private:
    TestApplication m_application;
    // Random bytes by size in half megabytes.
    QMap<int, Dataset> m_randomBytes;
    BenchSource m_names{2};
};

void BenchFuzzyDedupe::initTestCase()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("random.csv"));
    for (const int halves : {1, 2, 4}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Seeded, so that figures compare; the low bits of BenchNumbers repeat too soon for this.
        QRandomGenerator random(2024);
        QByteArray bytes(halves << 19, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.generate());
        file.write(bytes);
        file.close();
        InputNode input(int(FileFormat::DelimitedText), path, QString(), QStringLiteral("in"));
        input.process(false, false);
        m_randomBytes.insert(halves, input.dataset());
        qInfo("random bytes, %d/2 MB: %d rows x %d columns", halves, input.dataset().rowCount(),
              input.dataset().columnCount());
    }

    BenchNumbers numbers;
    const QStringList first{"Anna", "Bert", "Carla", "Dieter", "Elena", "Farid", "Greta", "Hugo", "Ines", "Jonas"};
    const QStringList last{"Schmidt", "Meyer", "Okafor", "Lindqvist", "Rossi", "Novak", "Haddad", "Kowalski"};
    Dataset &names = m_names.data;
    names.setColumnCount(2);
    names.setHeader({"name", "city"});
    for (int row = 0; row < 20000; ++row) {
        QString name = first.at(int(numbers.next() % 10)) + QLatin1Char(' ') + last.at(int(numbers.next() % 8))
                       + QString::number(numbers.next() % 2000);
        if (numbers.next() % 4 == 0)
            name[int(numbers.next() % quint32(name.size()))] = QLatin1Char('x');
        names.appendRow({name, QStringLiteral("City %1").arg(numbers.next() % 300)}, true);
    }
}

void BenchFuzzyDedupe::search_data()
{
    // Random bytes by size in half megabytes, 0 for the names.
    QTest::addColumn<int>("halves");
    QTest::addColumn<bool>("plain");
    QTest::newRow("random bytes 0.5 MB, indexed") << 1 << false;
    QTest::newRow("random bytes 1 MB, indexed") << 2 << false;
    QTest::newRow("random bytes 1 MB, every pair") << 2 << true;
    QTest::newRow("random bytes 2 MB, indexed") << 4 << false;
    QTest::newRow("names, indexed") << 0 << false;
    QTest::newRow("names, every pair") << 0 << true;
}

void BenchFuzzyDedupe::search()
{
    QFETCH(int, halves);
    QFETCH(bool, plain);
    const Dataset &input = halves == 0 ? m_names.data : m_randomBytes[halves];
    QList<int> columns;
    for (int column = 1; column <= input.columnCount(); ++column)
        columns.append(column);
    int kept = 0;
    QBENCHMARK_ONCE {
        if (plain) {
            kept = plainKeptCount(input, columns, 80);
        } else {
            int groups = 0;
            int duplicates = 0;
            kept = TransformDedupe::findDuplicateGroups(nullptr, input, columns, true, false, false, 80,
                                                        DedupeAction::RemoveDuplicates, false, groups, duplicates)
                       .rowCount();
        }
    }
    qInfo("%d of %d rows kept", kept, input.rowCount());
}

QTEST_APPLESS_MAIN(BenchFuzzyDedupe)
#include "bench_fuzzydedupe.moc"
