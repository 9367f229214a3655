/*
 * Generates two versions of a million-row table and times the windows that explore them, next to
 * plainer work on the same cells. initTestCase fills both tables once and the later slots only
 * read them, so they don't depend on each other. The data slots supply a column or a row count to
 * the test of the same name. For a comparison, shortened copies of the tables are put into fake
 * input nodes, which the window takes as its two sides.
 */
#include "../tests/core/testapplication.h"
#include "../tests/graph/testnodes.h"
#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/settings.h"
#include "ui/views/colfrequenciesdialog.h"
#include "ui/views/comparedatasetsdialog.h"
#include "ui/views/datatablemodel.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <memory>

// The exploration windows over a million rows: the column values window
// reading every row of a column, and the comparison of two versions of a
// dataset by row number and by a key column. Each is given beside a peer
// measured in the same run: counting the column's values in a hash, and
// sorting both key columns, the least work each job must do.
class BenchViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columnFrequencies_data();
    void columnFrequencies();
    void columnProfile_data();
    void columnProfile();
    void peerHashCount_data();
    void peerHashCount();
    void compare_data();
    void compare();
    void peerSortKeys_data();
    void peerSortKeys();

private:
    std::unique_ptr<FakeInputNode> makeItem(const Dataset &dataset, double x);

    Dataset m_before;
    Dataset m_after;
};

namespace {

const int million = 1000000;

// Builds a row from its key alone, so both versions agree except where a change is wanted. Key 7
// gives K0000007, 1929.125 and kind5; version 1 writes that amount with two decimals instead of
// three, as for every key that ends in 007.
QStringList rowOf(int key, int version)
{
    // 64 bits are needed: the largest keys times 7919 come to more than 7.9 billion. The remainder
    // scatters neighboring keys and allows 100003 different amounts.
    const qint64 mixed = qint64(key) * 7919 % 100003;
    const bool changed = version == 1 && key % 1000 == 7;
    return {QStringLiteral("K%1").arg(key, 7, 10, QLatin1Char('0')),
            QString::number(mixed / 8.0 - 5000, 'f', changed ? 2 : 3),
            QStringLiteral("kind%1").arg(mixed % 12)};
}

// The first rows of a dataset, sharing its cells.
Dataset firstRows(const Dataset &dataset, int rows)
{
    Dataset part = dataset;
    // Only the copy is cut; the caller's dataset keeps its rows.
    part.setRowCount(rows);
    return part;
}

} // namespace

void BenchViews::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Every row: the last sampling entry.
    settings()->setSampleComboIndex(99);
    settings()->setNumColFrequences(20);
    for (Dataset *dataset : {&m_before, &m_after}) {
        dataset->setColumnCount(3);
        dataset->setHeader({"key", "amount", "kind"});
    }
    // The later version loses every 1000th row, changes another and gains new ones.
    for (int key = 0; key < million; ++key) {
        QStringList before = rowOf(key, 0);
        m_before.internRow(before);
        m_before.appendRow(before, false);
        // Dropping key 500 moves key 501 into row 500 of the later version. From there on the row
        // numbers pair different keys, while a comparison by key still finds the partners.
        if (key % 1000 != 500) {
            QStringList after = rowOf(key, 1);
            m_after.internRow(after);
            m_after.appendRow(after, false);
        }
    }
    // Makes up for the 1000 dropped rows, so both versions have a million rows and can be cut or
    // indexed alike.
    for (int key = million; key < million + 1000; ++key)
        m_after.appendRow(rowOf(key, 1), false);
}

// Wraps a dataset in a node already marked up to date, placed at x. The caller owns the node.
std::unique_ptr<FakeInputNode> BenchViews::makeItem(const Dataset &dataset, double x)
{
    auto item = std::make_unique<FakeInputNode>();
    item->dataset() = dataset;
    item->setPos(x, 0);
    item->setState(int(ItemStatus::UpToDate), false);
    return item;
}

void BenchViews::columnFrequencies_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("distinct keys") << 0;
    QTest::newRow("numbers") << 1;
    QTest::newRow("twelve values") << 2;
}

void BenchViews::columnFrequencies()
{
    QFETCH(int, column);
    DataTableModel model(nullptr, &m_before, nullptr, nullptr);
    int rows = 0;
    QBENCHMARK {
        ColFrequenciesDialog dialog(nullptr, &model, column);
        rows = dialog.profile().emptyCount + dialog.profile().nonEmptyCount;
    }
    // A total short of a million would mean that the window sampled the column instead of reading
    // every row.
    QCOMPARE(rows, million);
}

// The window's profile alone, without the window.
void BenchViews::columnProfile_data()
{
    // The same columns under the same labels, so the results of the three column tests can be set
    // side by side.
    columnFrequencies_data();
}

void BenchViews::columnProfile()
{
    QFETCH(int, column);
    // The row list is built before the timing starts.
    const QList<DataIndex> rows = m_before.allRowIndexes();
    ColumnProfile profile;
    QBENCHMARK {
        profile = m_before.columnProfile(DataIndex(column), rows, 20, true, false, false, false, QStringList(), -1);
    }
    QCOMPARE(profile.emptyCount + profile.nonEmptyCount, million);
}

void BenchViews::peerHashCount_data()
{
    columnFrequencies_data();
}

void BenchViews::peerHashCount()
{
    QFETCH(int, column);
    int distinct = 0;
    QBENCHMARK {
        QHash<QString, int> counts;
        for (int row = 0; row < m_before.rowCount(); ++row)
            ++counts[m_before.cell(DataIndex(row), DataIndex(column))];
        distinct = counts.size();
    }
    QVERIFY(distinct > 0);
}

void BenchViews::compare_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("rows");
    for (const int rows : {250000, 500000, million}) {
        QTest::addRow("by key, %d rows", rows) << true << rows;
        QTest::addRow("by row number, %d rows", rows) << false << rows;
    }
}

void BenchViews::compare()
{
    QFETCH(bool, byKey);
    QFETCH(int, rows);
    // The dialog gets plain pointers, so both nodes are held here until the last pass is over.
    const auto left = makeItem(firstRows(m_before, rows), 0);
    // The two cuts don't end at the same key: with 250000 rows the left stops at K0249999 and the
    // right, having skipped 250 keys, at K0250249.
    const auto right = makeItem(firstRows(m_after, rows), 100);
    // Set before the window is made, since it takes its options from the settings.
    settings()->setCompareDataByIndex(byKey ? 1 : 0);
    int differences = 0;
    QBENCHMARK {
        CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
        if (byKey) {
            // The names must match the object names in the window, as findChild returns null when
            // nothing matches.
            dialog.findChild<QComboBox *>(QStringLiteral("m_leftKeyComboBox"))->setCurrentIndex(1);
            dialog.findChild<QComboBox *>(QStringLiteral("m_rightKeyComboBox"))->setCurrentIndex(1);
        }
        differences = dialog.rowDifferences();
    }
    // Holds at each size, since the changed row of key 7 is within every cut.
    QVERIFY(differences > 0);
}

void BenchViews::peerSortKeys_data()
{
    QTest::addColumn<int>("rows");
    for (const int rows : {250000, 500000, million})
        QTest::addRow("%d rows", rows) << rows;
}

void BenchViews::peerSortKeys()
{
    QFETCH(int, rows);
    // Collecting the keys of both versions is timed along with the sort.
    QBENCHMARK {
        QStringList keys;
        keys.reserve(2 * rows);
        for (const Dataset *dataset : {&m_before, &m_after}) {
            for (int row = 0; row < rows; ++row)
                keys.append(dataset->cell(DataIndex(row), DataIndex(0)));
        }
        std::sort(keys.begin(), keys.end());
    }
}

int main(int argc, char *argv[])
{
    // The windows read their options from the settings.
    TestApplication application;
    // Declared after the application, so the datasets and nodes are gone before it is.
    BenchViews bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_views.moc"
