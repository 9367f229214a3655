/*
 * Times six row transforms, from deduplication to splitting rows, on one generated table of four
 * columns. Each test creates its transform, calls createParameters with the shared source, sets
 * options by name and passes it to runOnce. The checks compare row counts: exact where the data
 * fixes the outcome, otherwise just a lower bound.
 */
#include "../tests/core/testapplication.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/row/transformconcatrows.h"
#include "transforms/row/transformdedupe.h"
#include "transforms/row/transformnewrows.h"
#include "transforms/row/transformsequence.h"
#include "transforms/row/transformsplitrows.h"
#include "transforms/row/transformunique.h"

#include "benchsource.h"

#include <QtTest>

namespace {


// Runs the transform once on the source and prints its result text.
Dataset runOnce(Transform &transform, BenchSource &source)
{
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = transform.execute({&source}, error);
    }
    qDebug().noquote() << transform.resultText();
    return output;
}

} // namespace

// The row kinds that group, generate or reshape rows, on a million generated
// rows: a number with gaps, a code with many repeats, a group of twenty.
class BenchRowGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dedupeExact();
    void uniqueSumAndConcat();
    void sequenceIntegers();
    void newRowsCopied();
    void concatRowsByKey();
    void splitRowsRepeated();

private:
    BenchSource m_source;
};

void BenchRowGroups::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rows = 1000000;
    Dataset &data = m_source.data;
    data.setColumnCount(4);
    // Two columns are both called "code", so the tests pick columns by id and not by header name.
    data.setHeader({"number", "code", "group", "code"});
    data.assignColumnIds(1);
    quint32 state = 12345;
    // A linear congruential generator that relies on unsigned wrap-around at 32 bits. The low bits
    // of such a generator repeat after short cycles, so the lowest eight are dropped. The first
    // call returns 342300, which makes the first code C42300. The fixed seed gives the same table
    // on each run.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int r = 0; r < rows; ++r) {
        // Every tenth number is missing.
        const int number = r + r / 9;
        data.appendRow({QString::number(number), QStringLiteral("C%1").arg(next() % 100000),
                        QStringLiteral("G%1").arg(next() % 20), QStringLiteral("D%1").arg(next() % 1000)},
                       true);
    }
}

void BenchRowGroups::dedupeExact()
{
    TransformDedupe dedupe;
    dedupe.createParameters({&m_source}, false);
    dedupe.optionByName(QStringLiteral("Columns"))
        ->setValue(ColumnId::listToVariant({m_source.data.columnId(1), m_source.data.columnId(2)}));
    QVERIFY(runOnce(dedupe, m_source).rowCount() > 0);
}

void BenchRowGroups::uniqueSumAndConcat()
{
    TransformUnique unique;
    unique.createParameters({&m_source}, false);
    // The group column forms the groups and the others are aggregated. Each joined text of the
    // last column gathers around 50000 cells.
    const QList<ColumnOption> options{{m_source.data.columnId(2), int(Aggregate::KeepUnique)},
                                      {m_source.data.columnId(0), int(Aggregate::Sum)},
                                      {m_source.data.columnId(1), int(Aggregate::CountDistinct)},
                                      {m_source.data.columnId(3), int(Aggregate::Concat)}};
    unique.optionByName(QStringLiteral("Column_Options"))->setValue(columnOptionsToVariant(options));
    // One row for each group from G0 to G19.
    QCOMPARE(runOnce(unique, m_source).rowCount(), 20);
}

void BenchRowGroups::sequenceIntegers()
{
    TransformSequence sequence;
    sequence.createParameters({&m_source}, false);
    sequence.optionByName(QStringLiteral("Col_Name"))->setValue(m_source.data.columnId(0).toVariant());
    // The 111111 numbers left out of the source have to show up as additional rows.
    QVERIFY(runOnce(sequence, m_source).rowCount() > m_source.data.rowCount());
}

void BenchRowGroups::newRowsCopied()
{
    TransformNewRows newRows;
    newRows.createParameters({&m_source}, false);
    newRows.optionByName(QStringLiteral("Number_Const_Name"))->setValue(1);
    newRows.optionByName(QStringLiteral("As_Name"))->setValue(QStringLiteral("Copied row(s)"));
    // One copy of each row on top of the original gives two million rows.
    QCOMPARE(runOnce(newRows, m_source).rowCount(), 2 * m_source.data.rowCount());
}

void BenchRowGroups::concatRowsByKey()
{
    TransformConcatRows concat;
    concat.createParameters({&m_source}, false);
    concat.optionByName(QStringLiteral("Mode"))->setValue(QStringLiteral("By key"));
    // The key is the group column, so a million rows share just twenty keys.
    concat.optionByName(QStringLiteral("Key_Column"))->setValue(m_source.data.columnId(2).toVariant());
    concat.optionByName(QStringLiteral("Repeat_Key_Column"))->setValue(false);
    QVERIFY(runOnce(concat, m_source).rowCount() > 0);
}

void BenchRowGroups::splitRowsRepeated()
{
    TransformSplitRows split;
    split.createParameters({&m_source}, false);
    SplitRowsSettings settings;
    settings.mode = SplitRowsSettings::EveryNColumns;
    settings.startColumn = m_source.data.columnId(2);
    settings.every = 1;
    settings.times = 2;
    split.optionByName(QStringLiteral("Split_Rows"))->setValue(splitRowsSettingsToVariant(settings));
    // Two times are set but three rows are expected from each source row: the first one and two
    // repeats.
    QCOMPARE(runOnce(split, m_source).rowCount(), 3 * m_source.data.rowCount());
}

int main(int argc, char *argv[])
{
    // The transforms read the preferences (date formats); keep them away from
    // the user's own settings.
    TestApplication application;
    // Declared after the application, so it is destroyed first, together with its dataset.
    BenchRowGroups bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_rowgroups.moc"
