/*
 * Checks that TransformSequence sorts rows by an integer or date column and adds a row for each
 * value missing between two bounds. The table in execute_data() drives execute(), which builds a
 * source from text lines, sets the options and compares rows, warnings and summary. Lines starting
 * with # are headers, and | separates cells. The date cases depend on the formats that
 * initTestCase() puts into the settings. Further tests cover missing inputs or parameters, the
 * order of progress reports, and a long sequence with no extra threads.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/parallelparts.h"
#include "core/settings.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/row/transformsequence.h"

#include <memory>

namespace {

// The id given to the test sources; with a column number it makes up the ColumnId expected for a
// column.
const int itemId = 10;

// The row number counts from 1, leaves out the header and refers to the input order, not to the
// sorted output.
QString invalidInteger(const QString &text, int row)
{
    return QStringLiteral("'%1' at row %2 in the input dataset is not a valid integer value.").arg(text).arg(row);
}

// This warning comes last, after the one that tells why a bound is lacking, such as a maximum
// below the minimum.
const QString noBounds = QStringLiteral("Can't establish minimum and/or maximum for sequence.");

} // namespace

class TestTransformSequence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs after each test, also one that failed halfway, so the thread limit of 0 set by the last
    // test can't reach another one.
    void cleanup() { setPartThreadLimit(-1); }

    void identityAndParameters();
    void parameterStates_data();
    void parameterStates();
    void execute_data();
    void execute();
    void wrongInputsOrMissingParameters();
    void progress();
    void longSequenceWhenNoThreadCanStart();

private:
    // Lives from initTestCase() to cleanupTestCase(), so it is there for each test.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformSequence::initTestCase()
{
    // Created before the settings are touched and before any transform is made.
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Two formats, one to a line: the cases write days in either, and one case mixes them in a
    // single column.
    settings()->setDateFormats(QStringLiteral("yyyy-MM-dd\ndd/MM/yyyy"));
}

void TestTransformSequence::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformSequence::identityAndParameters()
{
    TransformSequence transform;
    QCOMPARE(transform.typeId(), 52);
    QCOMPARE(transform.category(), int(Transform::Row));
    QCOMPARE(transform.displayName(), QStringLiteral("Sequence"));
    QCOMPARE(transform.typeName(), QStringLiteral("Sequence"));
    QCOMPARE(transform.description(), QStringLiteral("Add missing rows from a sequence."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(transform.hasDependentParameters());
    // The word is also the failure message, so a failed check names the keyword that is lacking.
    for (const char *word : {"sequence", "rows", "fill", "infill", "range", "completion", "complete", "missing"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    // A single column leaves no choice, so 'Col_Name' is expected to point to it without being
    // set.
    auto source = sourceFromLines({"#n", "1"}, itemId);
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"How_Name", "Col_Name", "Minimum_Missing_type", "User_Define_Minimum_Missing_Int",
                          "User_Define_Minimum_Missing_Date", "Maximum_Missing_type", "User_Define_Maximum_Missing_Int",
                          "User_Define_Maximum_Missing_Date", "Order", "As_Name", "User_Defined_Row_Value"}));
    QCOMPARE(transform.optionByName("Col_Name")->columnId(), ColumnId(itemId, 1));
    // A column belongs to one particular input, so unlike 'As_Name' it isn't remembered as a
    // default.
    QVERIFY(!transform.optionByName("Col_Name")->remembersDefault());
    QCOMPARE(transform.optionByName("User_Define_Maximum_Missing_Int")->toInt(), 100);
    QCOMPARE(transform.optionByName("User_Define_Minimum_Missing_Date")->toDate(), QDate::currentDate());
    QCOMPARE(transform.optionByName("User_Defined_Row_Value")->toString(), QStringLiteral("0"));
    QVERIFY(transform.optionByName("As_Name")->remembersDefault());
}

void TestTransformSequence::parameterStates_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QList<bool>>("enabled");

    // The flags follow the order of names in parameterStates(): minimum and maximum integer,
    // minimum and maximum date, then the row value.
    QTest::newRow("defaults") << QVariantMap() << QList<bool>{false, false, false, false, false};
    QTest::newRow("integers, both user defined")
        << QVariantMap{{"Minimum_Missing_type", "User defined"}, {"Maximum_Missing_type", "User defined"}}
        << QList<bool>{true, true, false, false, false};
    // Two options decide together: a date bound is enabled only for missing dates and only if its
    // own type is user defined, so the minimum date stays disabled here.
    QTest::newRow("dates, maximum user defined, user value")
        << QVariantMap{{"How_Name", "Missing dates"}, {"Maximum_Missing_type", "User defined"},
                       {"As_Name", "User defined"}}
        << QList<bool>{false, false, false, true, true};
}

void TestTransformSequence::parameterStates()
{
    QFETCH(QVariantMap, options);
    QFETCH(QList<bool>, enabled);
    TransformSequence transform;
    // There is nothing to report on until createParameters() has run.
    QVERIFY(transform.parameterStates().isEmpty());
    transform.createParameters({}, false);
    setOptions(transform, options);
    const QStringList names{"User_Define_Minimum_Missing_Int", "User_Define_Maximum_Missing_Int",
                            "User_Define_Minimum_Missing_Date", "User_Define_Maximum_Missing_Date",
                            "User_Defined_Row_Value"};
    // Built as pairs in a fixed order, so the comparison covers names, order and flags at once.
    ParameterStates expected;
    for (int i = 0; i < names.size(); ++i)
        expected.append(qMakePair(names.at(i), enabled.at(i)));
    QCOMPARE(transform.parameterStates(), expected);
}

void TestTransformSequence::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    // 3 and 4 are missing from the first column; the second shows what a new row gets in its other
    // cells.
    const QStringList gaps{"#n|v", "1|a", "2|b", "5|c"};
    // With two columns none is chosen automatically, as the "no column" cases show, so the cases
    // using gaps must set it. Cases with one column don't.
    const auto onFirst = [](QVariantMap options) {
        options.insert("Col_Name", 1);
        return options;
    };
    QTest::newRow("blank") << gaps << onFirst(QVariantMap()) << QStringList{"#n|v", "1|a", "2|b", "3|", "4|", "5|c"}
                           << QStringList() << "2 new rows added";
    QTest::newRow("descending") << gaps << onFirst(QVariantMap{{"Order", "Descending"}})
                                << QStringList{"#n|v", "5|c", "4|", "3|", "2|b", "1|a"} << QStringList()
                                << "2 new rows added";
    QTest::newRow("copy from above") << gaps << onFirst(QVariantMap{{"As_Name", "Copy from above"}})
                                     << QStringList{"#n|v", "1|a", "2|b", "3|b", "4|b", "5|c"} << QStringList()
                                     << "2 new rows added";
    // Both new rows take c from the row of 5, the nearest existing row after them, though 3 is
    // followed by another new row.
    QTest::newRow("copy from below") << gaps << onFirst(QVariantMap{{"As_Name", "Copy from below"}})
                                     << QStringList{"#n|v", "1|a", "2|b", "3|c", "4|c", "5|c"} << QStringList()
                                     << "2 new rows added";
    // Above and below refer to the output order: going down, the row under 4 and 3 is 2, so they
    // take b, where ascending order gave them c.
    QTest::newRow("copy from below, descending") << gaps << onFirst(QVariantMap{{"As_Name", "Copy from below"},
                                                                        {"Order", "Descending"}})
                                                 << QStringList{"#n|v", "5|c", "4|b", "3|b", "2|b", "1|a"}
                                                 << QStringList() << "2 new rows added";
    // The value itself isn't set, so the new cells get its default, 0.
    QTest::newRow("user defined value") << gaps << onFirst(QVariantMap{{"As_Name", "User defined"}})
                                        << QStringList{"#n|v", "1|a", "2|b", "3|0", "4|0", "5|c"} << QStringList()
                                        << "2 new rows added";
    // Bounds of 0 to 7 add 0, 3, 4, 6 and 7. Nothing lies above 0, so it has no row to copy and
    // its cell stays empty.
    QTest::newRow("user-defined bounds, the first new row stays blank")
        << gaps
        << onFirst(QVariantMap{{"Minimum_Missing_type", "User defined"}, {"Maximum_Missing_type", "User defined"},
                       {"User_Define_Minimum_Missing_Int", 0}, {"User_Define_Maximum_Missing_Int", 7},
                       {"As_Name", "Copy from above"}})
        << QStringList{"#n|v", "0|", "1|a", "2|b", "3|b", "4|b", "5|c", "6|c", "7|c"} << QStringList()
        << "5 new rows added";
    // The summary counts added rows only, so a mere change of order still reads as no changes.
    QTest::newRow("nothing missing, yet sorted") << QStringList{"#n", "3", "1", "2"} << QVariantMap()
                                                 << QStringList{"#n", "1", "2", "3"} << QStringList() << "No changes";
    // Cells are compared as numbers, $5 as 5 and 007 as 7, but existing cells keep their text; new
    // ones are written plainly as 6 and 8.
    QTest::newRow("leading zeros and currency") << QStringList{"#n", "$5", "007", "9"} << QVariantMap()
                                                << QStringList{"#n", "$5", "6", "007", "8", "9"} << QStringList()
                                                << "2 new rows added";
    // The walk stops after its far bound, also at the end of the int range.
    QTest::newRow("up to the largest int") << QStringList{"#n", "2147483645", "2147483647"} << QVariantMap()
                                           << QStringList{"#n", "2147483645", "2147483646", "2147483647"}
                                           << QStringList() << "1 new row added";
    // The same edge going down: after -2147483648 there is no smaller int to step to, so the end
    // must be noticed before the step.
    QTest::newRow("down to the smallest int")
        << QStringList{"#n", "-2147483648", "-2147483646"} << QVariantMap{{"Order", "Descending"}}
        << QStringList{"#n", "-2147483646", "-2147483647", "-2147483648"} << QStringList() << "1 new row added";
    // New days are written as the column writes them, day first, and the walk crosses the end of a
    // month.
    QTest::newRow("dates in the column's format")
        << QStringList{"#d", "30/01/2020", "02/02/2020"} << QVariantMap{{"How_Name", "Missing dates"}}
        << QStringList{"#d", "30/01/2020", "31/01/2020", "01/02/2020", "02/02/2020"} << QStringList()
        << "2 new rows added";
    // A day written in the other format of the preferences is that day,
    // and lies among its neighbours; only a cell no format reads is told.
    QTest::newRow("a day in another format lies in its place")
        << QStringList{"#d", "2024-01-12", "13/01/2024", "n/a", "2024-01-15", "2024-01-10"}
        << QVariantMap{{"How_Name", "Missing dates"}}
        << QStringList{"#d", "2024-01-10", "2024-01-11", "2024-01-12", "13/01/2024", "2024-01-14", "2024-01-15",
                       "n/a"}
        << QStringList{"1 invalid row values",
                       "'n/a' at row 3 in the input dataset is not a valid date value."}
        << "2 new rows added";
    // The order is by day, not by text: 13/01/2024 would sort below every 2024-... text, but has
    // to land between the 14th and the 12th.
    QTest::newRow("a day in another format, descending")
        << QStringList{"#d", "2024-01-12", "2024-01-15", "2024-01-10", "13/01/2024"}
        << QVariantMap{{"How_Name", "Missing dates"}, {"Order", "Descending"}}
        << QStringList{"#d", "2024-01-15", "2024-01-14", "13/01/2024", "2024-01-12", "2024-01-11", "2024-01-10"}
        << QStringList() << "2 new rows added";
    // Cells that aren't integers take no part in the bounds, yet their rows are kept: empty ones
    // sort before the numbers and abc after them. The two empty cells are listed separately, each
    // with its input row.
    QTest::newRow("invalid cells are listed")
        << QStringList{"#n", "1", "abc", "", "", "3"} << QVariantMap()
        << QStringList{"#n", "", "", "1", "2", "3", "abc"}
        << QStringList{"3 invalid row values", invalidInteger("abc", 2), invalidInteger("", 3), invalidInteger("", 4)}
        << "1 new row added";
    // Numbers must sort as numbers even beside other text; as text, 11 would come before 9.
    QTest::newRow("numbers sorting before a non-number") << QStringList{"#n", "9", "11", "x"} << QVariantMap()
                                                         << QStringList{"#n", "9", "10", "11", "x"}
                                                     << QStringList{"1 invalid row values", invalidInteger("x", 3)}
                                                     << "1 new row added";
    // At most five cells are listed and the rest are summed up, 7 - 5 = 2, while the heading gives
    // the full count.
    QTest::newRow("seven invalid cells")
        << QStringList{"#n", "1", "a", "b", "c", "d", "e", "f", "g", "2"} << QVariantMap()
        << QStringList{"#n", "1", "2", "a", "b", "c", "d", "e", "f", "g"}
        << QStringList{"7 invalid row values", invalidInteger("a", 2), invalidInteger("b", 3), invalidInteger("c", 4),
                       invalidInteger("d", 5), invalidInteger("e", 6), "+ 2 other"}
        << "No changes";
    // With no valid cell there is no minimum or maximum to take from the data, so no row is added.
    QTest::newRow("no valid value") << QStringList{"#n", "x"} << QVariantMap() << QStringList{"#n", "x"}
                                    << QStringList{"1 invalid row values", invalidInteger("x", 1), noBounds}
                                    << "No changes";
    // Bounds that are both user defined need no data: 2, 3 and 4 are all missing and all added.
    QTest::newRow("user-defined bounds without rows")
        << QStringList{"#n"}
        << QVariantMap{{"Minimum_Missing_type", "User defined"}, {"Maximum_Missing_type", "User defined"},
                       {"User_Define_Minimum_Missing_Int", 2}, {"User_Define_Maximum_Missing_Int", 4}}
        << QStringList{"#n", "2", "3", "4"} << QStringList() << "3 new rows added";
    // The minimum comes from the data, 5, and the given maximum is 3. The run gives up before
    // sorting, so 6 stays ahead of 5.
    QTest::newRow("maximum below the data's minimum")
        << QStringList{"#n", "6", "5"} << QVariantMap{{"Maximum_Missing_type", "User defined"},
                                                      {"User_Define_Maximum_Missing_Int", 3}}
        << QStringList{"#n", "6", "5"}
        << QStringList{"Maximum value must not be less than minimum value.", noBounds} << "No changes";
    // The date version of the same check, with its own wording.
    QTest::newRow("maximum date before the minimum")
        << QStringList{"#d", "2020-05-01"}
        << QVariantMap{{"How_Name", "Missing dates"}, {"Maximum_Missing_type", "User defined"},
                       {"User_Define_Maximum_Missing_Date", QDate(2020, 1, 1)}}
        << QStringList{"#d", "2020-05-01"} << QStringList{"Maximum value must not be before minimum value.", noBounds}
        << "No changes";
    // The bound is given as text that can't be read as a date. This is reported as a fault of the
    // option, not of a cell.
    QTest::newRow("user-defined date that is no date")
        << QStringList{"#d", "2020-05-01"}
        << QVariantMap{{"How_Name", "Missing dates"}, {"Minimum_Missing_type", "User defined"},
                       {"User_Define_Minimum_Missing_Date", "nonsense"}}
        << QStringList{"#d", "2020-05-01"} << QStringList{"'Minimum value' is not a valid date.", noBounds}
        << "No changes";
    // No format fits any cell, so the run ends with this one warning; the cells aren't listed as
    // invalid and the bounds aren't mentioned.
    QTest::newRow("date format unknown") << QStringList{"#d", "abc"} << QVariantMap{{"How_Name", "Missing dates"}}
                                         << QStringList{"#d", "abc"}
                                         << QStringList{"Can't establish date format for values in the 'd' column."}
                                         << "No changes";
    // Two columns and no choice between them: the input comes back as it was, with a hint that
    // names the kind of value looked for.
    QTest::newRow("no column, integers") << QStringList{"#a|b", "1|2"} << QVariantMap() << QStringList{"#a|b", "1|2"}
                                         << QStringList{"Set 'From column' to the column containing missing integer values."}
                                         << "No changes";
    QTest::newRow("no column, dates") << QStringList{"#a|b", "1|2"} << QVariantMap{{"How_Name", "Missing dates"}}
                                      << QStringList{"#a|b", "1|2"}
                                      << QStringList{"Set 'From column' to the column containing missing date values."}
                                      << "No changes";
}

void TestTransformSequence::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformSequence transform;
    // The parameters must exist before setOptions() can give them values.
    transform.createParameters({source.get()}, false);
    setOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), result);
    // New rows must not cost the columns their identity: the output has the same column ids as the
    // source.
    QCOMPARE(output.columnIds(), source->dataset().columnIds());
}

void TestTransformSequence::wrongInputsOrMissingParameters()
{
    auto source = sourceFromLines({"#n", "1", "3"}, itemId);
    TransformSequence transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    // Without an input there are no rows to hand back, so the dataset is empty and there is no
    // summary.
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
    // Without parameters the rows pass through: 2 is missing between 1 and 3, but it isn't added
    // and nobody is warned.
    TransformSequence bare;
    QCOMPARE(linesOf(bare.execute({source.get()}, error)), QStringList({"#n", "1", "3"}));
    QCOMPARE(bare.resultText(), QStringLiteral("No changes"));
    QVERIFY(bare.warnings().isEmpty());
}

void TestTransformSequence::progress()
{
    // Two rows and 1,998 missing ones, so the output has 2,000.
    auto source = sourceFromLines({"#n", "1", "2000"}, itemId);
    TransformSequence transform;
    transform.createParameters({source.get()}, false);
    // Attached before the run, as a spy records only signals sent after it was made.
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    QCOMPARE(transform.execute({source.get()}, error).rowCount(), 2000);
    QList<double> fractions;
    for (const QList<QVariant> &signal : qAsConst(spy))
        fractions.append(signal.first().toDouble());
    // The sort of the new rows into place reports between 0.6 and 0.9.
    const QList<double> first{0.0, 0.3, 0.45, 0.6};
    // Compared from the end of the list, since the number of reports made by the sort in between
    // isn't fixed.
    const QList<double> last{0.9, 0.95};
    QVERIFY(fractions.size() >= first.size() + last.size());
    // qFuzzyCompare() is relative and allows no tolerance around zero, so an expected 0 is also
    // accepted by an exact comparison.
    for (int i = 0; i < first.size(); ++i)
        QVERIFY(qFuzzyCompare(fractions.at(i), first.at(i)) || (first.at(i) == 0.0 && fractions.at(i) == 0.0));
    for (int i = 0; i < last.size(); ++i)
        QVERIFY(qFuzzyCompare(fractions.at(fractions.size() - last.size() + i), last.at(i)));
    // Whatever the sort reports, the fraction must not go back.
    QVERIFY(std::is_sorted(fractions.cbegin(), fractions.cend()));
}

// The new rows are sorted into place; a busy system that gives the sort no
// thread leaves it to this one.
void TestTransformSequence::longSequenceWhenNoThreadCanStart()
{
    // Allows no extra thread at all; cleanup() lifts the limit again.
    setPartThreadLimit(0);
    auto source = sourceFromLines({"#n", "1", "100000"}, itemId);
    TransformSequence transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QVERIFY(!error);
    QCOMPARE(transform.warnings(), QStringList());
    QCOMPARE(output.rowCount(), 100000);
    // Row i holds i + 1. The samples take both ends, where the existing rows 1 and 100000 meet new
    // ones, and the middle; a part of the sort left undone would show as a wrong number.
    for (const int row : {0, 1, 50000, 99998, 99999})
        QCOMPARE(output.cell(row, 0), QString::number(row + 1));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformSequence)
#include "tst_transformsequence.moc"
