/*
 * Checks a transform that appends a column with a running total, either one for the whole column
 * or one for each value of a grouping column. The table-driven execute test compares whole
 * outputs, warnings and result text, while the other tests cover the options, overflow and an
 * unset column. Cells that are not numbers leave the total as it is, are warned about and are not
 * counted as totalled rows. The tests share no state except the default locale set in
 * initTestCase.
 */
#include <QtTest>

#include "analysistables.h"
#include "transforms/analysis/transformtotal.h"

namespace {

const int itemId = 8;

// Builds the warning expected for a bad cell, with a 1-based row that does not count the header.
// The two arg calls run in turn, so a value must not contain a place marker such as %2 itself.
QString notNumber(const QString &value, int row)
{
    return QStringLiteral("'%1' is not a numerical value in row %2.").arg(value).arg(row);
}

} // namespace

class TestTransformTotal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void parameters();
    void execute_data();
    void execute();
    void overflow_data();
    void overflow();
    void unsetColumnOrMissingOptions();
};

void TestTransformTotal::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformTotal::identity()
{
    TransformTotal transform;
    verifyIdentity(transform,
                   {66,
                    "Total",
                    "Add a new column with a running (cumulative) total of the selected column.",
                    true,
                    {"total", "running", "cumulative", "sumif", "analysis"}});
    QVERIFY(!transform.keepsCellMarks());
}

void TestTransformTotal::parameters()
{
    auto source = sourceFromLines({"#Amount", "1"}, itemId);
    TransformTotal transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"Auto_New_Name", "New_Name", "Column", "By"}));
    // This default name stands alone only when there is no column name to add; with automatic
    // naming, the column Amount gives "Total Amount".
    QCOMPARE(transform.optionByName("New_Name")->toString(), QStringLiteral("Total"));
    QCOMPARE(transform.optionByName("Column")->toColumnIndex(), 1);
    QCOMPARE(transform.optionByName("By")->toColumnIndex(), 0);
    QCOMPARE(transform.optionByName("By")->toolTip(),
             QStringLiteral("Maintain a separate running total for each value in this column.\n"
                            "Leave as <None selected> if you only want a single running total."));
    QVERIFY(transform.optionByName("Auto_New_Name")->remembersDefault());
    for (const char *name : {"New_Name", "Column", "By"})
        QVERIFY(!transform.optionByName(QLatin1String(name))->remembersDefault());

    // An unset By is a choice, not a missing option.
    bool error = false;
    transform.execute({source.get()}, error);
    transform.unsetOptionsReport();
    QVERIFY(transform.warnings().isEmpty());
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("New_Name"), false)}));
}

void TestTransformTotal::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    // The x adds nothing and its row repeats the total so far, 3, from which the next row goes on
    // to 6. It is left out of the count, hence 3 rows totalled out of 4.
    QTest::newRow("running total")
        << QStringList{"#Amount", "1", "2", "x", "3"} << QVariantMap{{"Column", 1}}
        << QStringList{"#Amount|Total Amount", "1|1", "2|3", "x|3", "3|6"}
        << QStringList{notNumber("x", 3)} << "3 rows totalled";
    // The groups are interleaved, so each keeps its own sum between its rows: A goes 1, 1 + 3 = 4
    // and B goes 2, 2 + 4 = 6.
    QTest::newRow("by group") << QStringList{"#G|V", "A|1", "B|2", "A|3", "B|4"}
                              << QVariantMap{{"Column", 2}, {"By", 1}}
                              << QStringList{"#G|V|Total V", "A|1|1", "B|2|2", "A|3|4", "B|4|6"}
                              << QStringList() << "4 rows totalled";
    // "a", "A" and " a" are three groups, as neither case nor spaces are evened out. The empty
    // value in row 1 shows 0 instead of a blank, and the later "a" row starts from there to reach
    // 4.
    QTest::newRow("groups by exact text; a group starting with a bad cell shows 0")
        << QStringList{"#G|V", "a|", "A|2", " a|3", "a|4"} << QVariantMap{{"Column", 2}, {"By", 1}}
        << QStringList{"#G|V|Total V", "a||0", "A|2|2", " a|3|3", "a|4|4"}
        << QStringList{notNumber("", 1)} << "3 rows totalled";
    // Adding 0.1 and 0.2 as plain doubles and writing all digits would show 0.30000000000000004,
    // so 0.3 is a real check. The currency sign does not stop "$0.2" from being read as a number,
    // and the cell keeps its text.
    QTest::newRow("decimals and currency")
        << QStringList{"#V", "0.1", "$0.2", "100", "200"} << QVariantMap{{"Column", 1}}
        << QStringList{"#V|Total V", "0.1|0.1", "$0.2|0.3", "100|100.3", "200|300.3"}
        << QStringList() << "4 rows totalled";
    // The new column needs a name, so the output gets a header, with the column numbers standing
    // in for the names of the others.
    QTest::newRow("no header gains one")
        << QStringList{"a|1", "b|2"} << QVariantMap{{"Column", 2}}
        << QStringList{"#1|2|Total 2", "a|1|1", "b|2|3"} << QStringList() << "2 rows totalled";
    QTest::newRow("own name") << QStringList{"#V", "5"}
                              << QVariantMap{{"Column", 1},
                                             {"Auto_New_Name", false},
                                             {"New_Name", "Sum"}}
                              << QStringList{"#V|Sum", "5|5"} << QStringList() << "1 row totalled";
    QTest::newRow("no rows") << QStringList{"#V"} << QVariantMap{{"Column", 1}}
                             << QStringList{"#V|Total V"} << QStringList() << "0 rows totalled";
    QStringList bad{"#V"};
    QStringList badWarnings;
    QStringList expected{"#V|Total V"};
    for (int row = 1; row <= 6; ++row) {
        bad.append(QStringLiteral("b%1").arg(row));
        expected.append(QStringLiteral("b%1|0").arg(row));
        // Four warnings are spelled out and the rest are summed up, so six bad cells end in "+ 2
        // others" and five in "+ 1 other".
        if (row <= 4)
            badWarnings.append(notNumber(QStringLiteral("b%1").arg(row), row));
    }
    QTest::newRow("six bad cells")
        << bad << QVariantMap{{"Column", 1}} << expected
        << (badWarnings + QStringList{"+ 2 others"}) << "0 rows totalled";
    // The row added above holds its own copies, so the lists can be shortened for the next one.
    // The warnings stay as they are, since they cover rows 1 to 4 in both cases.
    bad.removeLast();
    expected.removeLast();
    QTest::newRow("five bad cells")
        << bad << QVariantMap{{"Column", 1}} << expected << (badWarnings + QStringList{"+ 1 other"})
        << "0 rows totalled";
}

void TestTransformTotal::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformTotal transform;
    const Dataset output = executeWith(transform, {source.get()}, options);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), result);
    // The copy keeps the input's column identities.
    QCOMPARE(output.columnId(0), source->dataset().columnId(0));
}

// A total beyond the largest double is written as the shared number writer
// writes infinity.
void TestTransformTotal::overflow_data()
{
    QTest::addColumn<QString>("value");
    // An infinite total of either sign is no number.
    QTest::newRow("positive") << "1e308";
    QTest::newRow("negative") << "-1e308";
}

void TestTransformTotal::overflow()
{
    QFETCH(QString, value);
    auto source = sourceFromLines({"#V", value, value}, itemId);
    TransformTotal transform;
    // No option is set after this: the only column of the input is taken for Column, as the two
    // totalled rows below confirm.
    transform.createParameters({source.get()}, false);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    // Row index 1 holds the second total, 2e308, which is beyond the largest double of about
    // 1.8e308. The row still counts as totalled, since its input was a valid number.
    QCOMPARE(output.cell(1, 1), QStringLiteral("NaN"));
    QCOMPARE(transform.resultText(), QStringLiteral("2 rows totalled"));
}

void TestTransformTotal::unsetColumnOrMissingOptions()
{
    auto source = sourceFromLines({"#A|B", "1|2"}, itemId);
    TransformTotal transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    // With two columns to choose from, Column stays unset. The new column is still added, but it
    // is named plain "Total" and its cells are empty rather than 0.
    QCOMPARE(linesOf(transform.execute({source.get()}, error)),
             QStringList({"#A|B|Total", "1|2|"}));
    QCOMPARE(transform.resultText(), QStringLiteral("0 rows totalled"));
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), QStringList{"1 option not set ('Column')"});

    // Without createParameters there are no options at all. Unlike an unset Column, this gives a
    // dataset without columns and no result text.
    TransformTotal bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QVERIFY(bare.resultText().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformTotal)
#include "tst_transformtotal.moc"
