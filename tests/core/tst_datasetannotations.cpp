/*
 * Checks the notes a Dataset keeps beside its cells: severity marks, counts of failed rules by row
 * and column, the kinds that failed at a cell, and source rows. An invalid DataIndex in place of a
 * column means the whole row, and in place of a row the whole column, so the same calls serve
 * cells and headers. The notes sit in a storage object that is null until something is written, is
 * shared between copies of a dataset, and is dropped again when its last content goes.
 */
#include "core/dataset.h"
#include "core/verifyrulekinds.h"

#include <QtTest/QtTest>

using Indexes = QList<DataIndex>;
Q_DECLARE_METATYPE(DataIndex)

namespace {

constexpr int information = int(VerifyRuleSeverity::Information);
constexpr int warning = int(VerifyRuleSeverity::Warning);
constexpr int error = int(VerifyRuleSeverity::Error);
constexpr int noEmptyValues = int(VerifyColumnRuleKind::NoEmptyValues);
constexpr int isLowerCase = int(VerifyColumnRuleKind::IsLowerCase);
constexpr int noEmptyRows = int(VerifyDatasetRuleKind::NoEmptyRows);

Dataset makeDataset(int rows, int columns)
{
    Dataset dataset;
    dataset.resize(rows, columns);
    return dataset;
}

} // namespace

class TestDatasetAnnotations : public QObject
{
    Q_OBJECT

private slots:
    void markKeepsMostSevere_data();
    void markKeepsMostSevere();
    void columnRuleFailAtCellMarksCellRowAndColumn();
    void datasetRuleFailForRowMarksOnlyTheRow();
    void sourceRows_data();
    void sourceRows();
    void clearing();
    void storageIsNullUntilUsedAndShared();
    void verifyFailText_data();
    void verifyFailText();
};

void TestDatasetAnnotations::markKeepsMostSevere_data()
{
    QTest::addColumn<QList<int>>("severities");
    QTest::addColumn<int>("expected");
    QTest::newRow("never marked") << QList<int>() << VerifySeverityNone;
    QTest::newRow("warning then information") << QList<int>{warning, information} << warning;
    QTest::newRow("information then error") << QList<int>{information, error} << error;
    // Numbers that are no known severity, and the none value itself, leave the cell unmarked.
    QTest::newRow("unknown severity ignored") << QList<int>{7, -1, VerifySeverityNone}
                                               << VerifySeverityNone;
}

void TestDatasetAnnotations::markKeepsMostSevere()
{
    QFETCH(QList<int>, severities);
    QFETCH(int, expected);
    Dataset dataset = makeDataset(3, 3);
    for (int severity : severities)
        dataset.markCell(1, 2, severity);
    QCOMPARE(dataset.cellMark(1, 2), expected);
    QCOMPARE(dataset.hasCellMarks(), expected != VerifySeverityNone);
}

void TestDatasetAnnotations::columnRuleFailAtCellMarksCellRowAndColumn()
{
    Dataset dataset = makeDataset(4, 4);
    // One record marks three places: the cell, its row and its column. It also counts the fail for
    // the row and for the column, and stores the rule kind at the cell.
    dataset.recordColumnRuleFailAtCell(2, 3, noEmptyValues, error);
    QCOMPARE(dataset.cellMark(2, 3), error);
    QCOMPARE(dataset.cellMark(2, DataIndex()), error);
    QCOMPARE(dataset.cellMark(DataIndex(), 3), error);
    QCOMPARE(dataset.cellMark(2, 2), VerifySeverityNone);

    const DatasetAnnotations *annotations = dataset.annotations();
    QVERIFY(annotations);
    // The outer key is the row, the inner one the rule kind, and the result the number of fails. A
    // missing key reads as 0, so a lost entry fails the comparison.
    QCOMPARE(annotations->columnRuleFailsByRow().value(2).value(noEmptyValues), 1);
    QCOMPARE(annotations->columnRuleFailsByColumn().value(3).value(noEmptyValues), 1);
    const DatasetAnnotations::CellKey cell(2, 3);
    QCOMPARE(annotations->columnRuleFailsByCell().values(cell), QList<int>{noEmptyValues});

    dataset.recordColumnRuleFailAtCell(2, 3, isLowerCase, warning);
    // The milder second fail is recorded, yet the cell keeps the error of the first.
    QCOMPARE(dataset.cellMark(2, 3), error);
    QList<int> kinds = dataset.annotations()->columnRuleFailsByCell().values(cell);
    // Sorting makes the stored order irrelevant. The expected list matches only while the number
    // of noEmptyValues is below that of isLowerCase.
    std::sort(kinds.begin(), kinds.end());
    QCOMPARE(kinds, (QList<int>{noEmptyValues, isLowerCase}));
    QCOMPARE(dataset.annotations()->columnRuleFailsByRow().value(2).size(), 2);
}

void TestDatasetAnnotations::datasetRuleFailForRowMarksOnlyTheRow()
{
    Dataset dataset = makeDataset(4, 4);
    // Unlike a column rule fail at a cell, this leaves the cell and the column at index 0
    // unmarked.
    dataset.recordDatasetRuleFailForRow(1, noEmptyRows, warning);
    QCOMPARE(dataset.cellMark(1, DataIndex()), warning);
    QCOMPARE(dataset.cellMark(1, 0), VerifySeverityNone);
    QCOMPARE(dataset.cellMark(DataIndex(), 0), VerifySeverityNone);
    QCOMPARE(dataset.annotations()->datasetRuleFailsByRow().value(1).value(noEmptyRows), 1);

    dataset.recordDatasetRuleFailForColumn(0, noEmptyRows, information);
    dataset.recordColumnRuleFailForColumn(0, noEmptyValues, error);
    // Marks from both sorts of rule meet at the column header, and the higher severity wins; the
    // cell below stays unmarked.
    QCOMPARE(dataset.cellMark(DataIndex(), 0), error);
    QCOMPARE(dataset.cellMark(0, 0), VerifySeverityNone);
}

void TestDatasetAnnotations::sourceRows_data()
{
    QTest::addColumn<DataIndex>("column");
    QTest::addColumn<Indexes>("expected");
    // Whole-row sources 5, 2 and cell (0, 1) sources 4, 2; cell (0, 0) has 9.
    QTest::newRow("cell with whole row") << DataIndex(1) << Indexes{2, 2, 4, 5};
    // Only the whole-row sources apply, sorted from 5, 2 to 2, 5. In the row above, 2 comes from
    // both lists and is kept twice.
    QTest::newRow("cell without own sources") << DataIndex(2) << Indexes{2, 5};
    // With no column, the whole-row list must not be joined to itself, which would give 2, 2, 5,
    // 5.
    QTest::newRow("whole row read once") << DataIndex() << Indexes{2, 5};
}

void TestDatasetAnnotations::sourceRows()
{
    QFETCH(DataIndex, column);
    QFETCH(Indexes, expected);
    Dataset dataset = makeDataset(2, 3);
    dataset.addSourceRows(0, DataIndex(), Indexes{5, 2});
    dataset.addSourceRow(0, 1, 4);
    dataset.addSourceRow(0, 1, 2);
    dataset.addSourceRow(0, 0, 9);
    dataset.addSourceRow(1, DataIndex(), 7);
    QCOMPARE(dataset.sourceRows(0, column), expected);
}

void TestDatasetAnnotations::clearing()
{
    Dataset dataset = makeDataset(3, 3);
    dataset.addSourceRow(0, 0, 1);
    dataset.recordColumnRuleFailAtCell(0, 1, noEmptyValues, warning);
    dataset.recordDatasetRuleFailForColumn(2, noEmptyRows, error);
    dataset.recordDatasetRuleFailForRow(1, noEmptyRows, error);

    dataset.clearVerification();
    QVERIFY(!dataset.hasCellMarks());
    // The source row added at (0, 0) still needs the storage, so it stays while the verification
    // parts in it are empty.
    const DatasetAnnotations *annotations = dataset.annotations();
    QVERIFY(annotations);
    QVERIFY(annotations->verifyMarks().isEmpty());
    QVERIFY(annotations->datasetRuleFailsByRow().isEmpty());
    QVERIFY(annotations->datasetRuleFailsByColumn().isEmpty());
    QVERIFY(annotations->columnRuleFailsByRow().isEmpty());
    QVERIFY(annotations->columnRuleFailsByColumn().isEmpty());
    QVERIFY(annotations->columnRuleFailsByCell().isEmpty());
    QCOMPARE(dataset.sourceRows(0, 0), Indexes{1});

    dataset.clearSourceRows();
    QVERIFY(dataset.sourceRows(0, 0).isEmpty());
    // With the source rows gone too, nothing is left to hold and the storage returns to null.
    QVERIFY(!dataset.annotations());

    dataset.addSourceRow(0, 0, 1);
    dataset.markCell(0, 0, error);
    dataset.clear();
    QVERIFY(!dataset.annotations());
}

void TestDatasetAnnotations::storageIsNullUntilUsedAndShared()
{
    Dataset plain = makeDataset(3, 3);
    QVERIFY(!plain.annotations());
    // Reading and clearing never create storage.
    QCOMPARE(plain.cellMark(0, 0), VerifySeverityNone);
    QVERIFY(plain.sourceRows(0, 0).isEmpty());
    QVERIFY(plain.verifyFailText(0, 0, 100).isEmpty());
    plain.clearVerification();
    plain.clearSourceRows();
    // Adding an empty list does not count as a write, so it creates no storage.
    plain.addSourceRows(0, 0, Indexes());
    QVERIFY(!plain.annotations());

    Dataset original = makeDataset(3, 3);
    original.markCell(0, 0, warning);
    Dataset copy = original;
    // A copy points at the same storage until one of the two writes.
    QCOMPARE(copy.annotations(), original.annotations());

    // The write gives the copy storage of its own, so the warning in the original survives.
    copy.markCell(0, 0, error);
    QVERIFY(copy.annotations() != original.annotations());
    QCOMPARE(original.cellMark(0, 0), warning);
    QCOMPARE(copy.cellMark(0, 0), error);

    Dataset cleared = original;
    cleared.clearVerification();
    QCOMPARE(original.cellMark(0, 0), warning);
    // Clearing must not empty the storage both datasets share: the copy ends with none, and the
    // original keeps its mark.
    QVERIFY(!cleared.annotations());
}

void TestDatasetAnnotations::verifyFailText_data()
{
    QTest::addColumn<DataIndex>("row");
    QTest::addColumn<DataIndex>("column");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    // Fails: "No empty values" at cells (0, 0) and (0, 2); "No empty rows"
    // for column 1 and "Is lower case" at (1, 1); both at (2, 0).
    QTest::newRow("row header") << DataIndex(0) << DataIndex() << 200
                                << "Column rule fail: No empty values (2)";
    // A single cell names the rule without a count; the headers add the number of fails in
    // brackets.
    QTest::newRow("cell") << DataIndex(0) << DataIndex(2) << 200
                          << "Column rule fail: No empty values";
    QTest::newRow("cell, latest first")
        << DataIndex(2) << DataIndex(0) << 200
        << "Column rule fail: Is lower case\nColumn rule fail: No empty values";
    QTest::newRow("cell without fails") << DataIndex(2) << DataIndex(2) << 200 << QString();
    QTest::newRow("column header, dataset rule first")
        << DataIndex() << DataIndex(1) << 200
        << "Dataset rule fail: No empty rows (1)\nColumn rule fail: Is lower case (1)";
    // The 19 characters kept and the ellipsis make exactly 20, so the ellipsis counts towards the
    // limit.
    QTest::newRow("cut with ellipsis") << DataIndex(0) << DataIndex() << 20
                                       << QString("Column rule fail: N") + QChar(0x2026);
    QTest::newRow("both invalid") << DataIndex() << DataIndex() << 200 << QString();
}

void TestDatasetAnnotations::verifyFailText()
{
    QFETCH(DataIndex, row);
    QFETCH(DataIndex, column);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    Dataset dataset = makeDataset(3, 3);
    dataset.recordColumnRuleFailAtCell(0, 0, noEmptyValues, error);
    dataset.recordColumnRuleFailAtCell(0, 2, noEmptyValues, error);
    dataset.recordDatasetRuleFailForColumn(1, noEmptyRows, warning);
    dataset.recordColumnRuleFailAtCell(1, 1, isLowerCase, information);
    dataset.recordColumnRuleFailAtCell(2, 0, noEmptyValues, error);
    // Recorded after noEmptyValues at the same cell, so it must come first in the text; swapping
    // these two calls would break that case.
    dataset.recordColumnRuleFailAtCell(2, 0, isLowerCase, error);
    const QString text = dataset.verifyFailText(row, column, maxLength);
    QCOMPARE(text, expected);
    QVERIFY(text.size() <= maxLength);
}

DARTFOLD_TEST_MAIN(TestDatasetAnnotations)
#include "tst_datasetannotations.moc"
