/*
 * Checks the transform that builds a correlation matrix from selected numeric columns. The output
 * has a header and one row for each selected column, with the column name in the first cell and
 * the coefficients after it. Data rows feed execute(), which compares the table, the warnings in
 * their order and the result text; the remaining tests cover the parameters, the progress signals
 * and runs without options or sources. The two helper functions build the warning texts that the
 * data rows expect.
 */
#include <QtTest>

#include "analysistables.h"
#include "transforms/analysis/transformcorrelate.h"

namespace {

const int itemId = 9;

// Builds the expected warning for a cell that is no number, with data rows counted from 1. The
// first arg call fills %1 and %2 in one pass, and the second fills the lowest marker left, %3.
QString notNumber(const QString &value, const QString &column, int row)
{
    return QStringLiteral("'%1' is not a numerical value in column '%2' row %3")
        .arg(value, column)
        .arg(row);
}

QString noSpread(const QString &column)
{
    return QStringLiteral("Standard deviation for '%1' is 0, causing divided by 0").arg(column);
}

} // namespace

class TestTransformCorrelate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void execute_data();
    void execute();
    void progress();
};

void TestTransformCorrelate::initTestCase()
{
    // Expected values such as 0.6 are written with a decimal point, so the locale must not follow
    // the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformCorrelate::identity()
{
    auto source = sourceFromLines({"#x", "1"}, itemId);
    TransformCorrelate transform;
    verifyIdentity(transform,
                   {9,
                    "Correlate",
                    "Calculate the correlation of 2 or more pairs of columns.",
                    true,
                    {"correlate", "pearson", "rsquared", "covariances", "analyse"}});
    QVERIFY(!transform.hasDependentParameters());

    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList{"Columns"});
    // The source has a single column, and creating the parameters with true selects it.
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(true), QList<int>{1});
    QVERIFY(!transform.optionByName("Columns")->remembersDefault());
    QVERIFY(transform.optionByName("Columns")->toolTip().isEmpty());
}

void TestTransformCorrelate::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantList>("columns");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    const QString created = QStringLiteral("Correlation table created");
    QTest::newRow("perfect") << QStringList{"#x|y", "1|2", "2|4", "3|6"} << columnNumbers({1, 2})
                             << QStringList{"#Correlation|x|y", "x|1|1", "y|1|1"} << QStringList()
                             << created;
    // The columns are picked as 2, 1, but the matrix keeps the table order x, y. As y falls by 2
    // for each step of x, the coefficient is -1.
    QTest::newRow("negative, picked in another order")
        << QStringList{"#x|y", "1|6", "2|4", "3|2"} << columnNumbers({2, 1})
        << QStringList{"#Correlation|x|y", "x|1|-1", "y|-1|1"} << QStringList() << created;
    // For a and b the products of the deviations from the mean add up to 3 and the squares to 5
    // each, so the coefficient is 3 / sqrt(5 * 5) = 0.6. The matrix is symmetric with 1 on the
    // diagonal.
    QTest::newRow("partial") << QStringList{"#a|b|c", "1|2|1", "2|1|3", "3|4|2", "4|3|5"}
                             << columnNumbers({1, 2, 3})
                             << QStringList{"#Correlation|a|b|c", "a|1|0.6|0.8315218406203",
                                            "b|0.6|1|0.075592894601845",
                                            "c|0.8315218406203|0.075592894601845|1"}
                             << QStringList() << created;
    // A column without spread has no defined coefficient with the others and shows N/A, but still
    // 1 with itself. The warning comes once, although k takes part in two pairs.
    QTest::newRow("constant column")
        << QStringList{"#x|k|y", "1|5|3", "2|5|1", "3|5|2"} << columnNumbers({1, 2, 3})
        << QStringList{"#Correlation|x|k|y", "x|1|N/A|-0.5", "k|N/A|1|N/A", "y|-0.5|N/A|1"}
        << QStringList{noSpread("k")} << created;
    // A row counts for a pair when both cells are numbers. Row 1 lacks y and row 2 lacks x, so
    // nothing is left to compare. Empty cells are reported like any other text that is no number.
    QTest::newRow("no valid pairs")
        << QStringList{"#x|y", "1|", "|2"} << columnNumbers({1, 2})
        << QStringList{"#Correlation|x|y", "x|1|N/A", "y|N/A|1"}
        << QStringList{notNumber("", "y", 1), notNumber("", "x", 2),
                       "No valid pairs of values for columns 'x' and 'y'"}
        << created;
    // One column is too few, yet a table of one cell is still created beside the warning. With no
    // column at all, as in the next row, neither table nor result text appears.
    QTest::newRow("one column") << QStringList{"#x|y", "1|2"} << columnNumbers({2})
                                << QStringList{"#Correlation|y", "y|1"}
                                << QStringList{"Expected at least 2 columns to be selected"}
                                << created;
    QTest::newRow("no column") << QStringList{"#x|y", "1|2"} << QVariantList() << QStringList()
                               << QStringList{"Expected at least 2 columns to be selected"} << "";
    QTest::newRow("no rows") << QStringList{"#x|y"} << columnNumbers({1, 2}) << QStringList()
                             << QStringList{"No data"} << "";
    // Both problems are reported, the selection before the missing data.
    QTest::newRow("one column, no rows")
        << QStringList{"#x|y"} << columnNumbers({1}) << QStringList()
        << QStringList{"Expected at least 2 columns to be selected", "No data"} << "";
    // Without a header, the column numbers stand in for the names in the table.
    QTest::newRow("no header names columns by number")
        << QStringList{"1|2", "2|4"} << columnNumbers({1, 2})
        << QStringList{"#Correlation|1|2", "1|1|1", "2|1|1"} << QStringList() << created;

    // Ten bad cells: four listed, the rest counted; later pairs stay silent.
    QStringList bad{"#x|y|z"};
    QStringList badWarnings;
    // x holds text in rows 1 to 10, so its pairs rest on rows 11 and 12 alone, where z goes from 2
    // to 0 and gives -1. The pair y and z still uses all twelve rows, hence -0.118.
    for (int row = 1; row <= 12; ++row) {
        const bool isBad = row <= 10;
        bad.append(QStringLiteral("%1|%2|%3")
                       .arg(isBad ? QStringLiteral("b%1").arg(row) : QString::number(row))
                       .arg(row * 2)
                       .arg(row % 3));
        // The first four bad cells are listed one by one and the remaining 10 - 4 = 6 are summed
        // up in "+ 6 others".
        if (row <= 4)
            badWarnings.append(notNumber(QStringLiteral("b%1").arg(row), "x", row));
    }
    QTest::newRow("bad cells reported once per column")
        << bad << columnNumbers({1, 2, 3})
        << QStringList{"#Correlation|x|y|z", "x|1|1|-1", "y|1|1|-0.118262479197817",
                       "z|-1|-0.118262479197817|1"}
        << (badWarnings + QStringList{"+ 6 others"}) << created;
}

void TestTransformCorrelate::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantList, columns);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformCorrelate transform;
    const Dataset output = executeWith(transform, {source.get()}, {{"Columns", columns}});
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), result);
}

void TestTransformCorrelate::progress()
{
    auto source = sourceFromLines({"#a|b|c", "1|2|3", "2|1|1"}, itemId);
    TransformCorrelate transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(transform, {{"Columns", columnNumbers({1, 2, 3})}});
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    transform.execute({source.get()}, error);
    // Three columns give nine signals, as many as the matrix has coefficients. The third carries
    // 3/9 and the last reaches 1.
    QCOMPARE(spy.size(), 9);
    QCOMPARE(spy.at(2).first().toDouble(), 1.0 / 3);
    QCOMPARE(spy.last().first().toDouble(), 1.0);

    // Without parameters, or without a source, the output has no columns.
    TransformCorrelate bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformCorrelate)
#include "tst_transformcorrelate.moc"
