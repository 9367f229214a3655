/*
 * Runs the calculate transform over small tables written as lines of text and checks the added
 * column, its name, the warnings, the summary and the progress signals. In those lines a leading #
 * marks the header and | separates cells. Most tests build an option map with one of the small
 * helpers, pass it with a fresh transform to runColumnTransform, and then read both the returned
 * dataset and the transform, which keeps the warnings and result text of its run. The locale and
 * date formats set in initTestCase are shared by all tests, and many expected texts depend on
 * them.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transforms/column/transformcalculate.h"

#include <memory>

namespace {

// Leaves Type1 out, so it keeps its default of Column. Columns are counted from 1 in the options,
// although the dataset calls in these tests count from 0.
QVariantMap oneColumn(const QString &operation)
{
    return {{"Operation", operation}, {"Column1", 1}};
}

QVariantMap twoColumns(const QString &operation)
{
    return {{"Operation", operation}, {"Column1", 1}, {"Column2", 2}};
}

// Both Type2 and Constant2 are needed: with Type2 left at its default the second value would be
// read from a column and the constant ignored.
QVariantMap columnAndConstant(const QString &operation, const QString &constant)
{
    return {{"Operation", operation}, {"Column1", 1}, {"Type2", "Constant"}, {"Constant2", constant}};
}

ParameterStates statesOf(const Transform &transform)
{
    return transform.parameterStates();
}

} // namespace

class TestTransformCalculate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void operationTable();
    void parameters();
    void statesFollowTheOperation();
    void evaluate_data();
    void evaluate();
    void naming_data();
    void naming();
    void failureMessages_data();
    void failureMessages();
    void noColumnChosen();
    void dateColumnWithTextBelowTheSample();
    void localTimeConversions();
    void progress();

private:
    // Created in initTestCase and released in cleanupTestCase, so the application object lasts for
    // all tests and is gone before this object is destroyed.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformCalculate::initTestCase()
{
    // Has to come first, as the settings changed below belong to the running application.
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // One format per line. None puts the month before the day, so 01.02.2024 can only mean the
    // first of February in the rows below.
    settings()->setDateFormats(QStringLiteral("yyyy-MM-dd\ndd.MM.yyyy\ndd/MM/yyyy"));
}

void TestTransformCalculate::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformCalculate::operationTable()
{
    const QList<int> order = TransformCalculate::operationOrder();
    // Four checks together prove a permutation: 45 entries, all different, the smallest 0 and the
    // largest 44, leave no number from 0 to 44 missing or repeated.
    QCOMPARE(order.size(), 45);
    QCOMPARE(QSet<int>(order.cbegin(), order.cend()).size(), 45);
    QCOMPARE(*std::min_element(order.cbegin(), order.cend()), 0);
    QCOMPARE(*std::max_element(order.cbegin(), order.cend()), 44);
    // The list order is not the numeric one: operation 22, the modulus, stands between 4 and 5.
    // Code that needs an operation's number must not take it from its position in the list.
    QCOMPARE(order.mid(0, 8), QList<int>({0, 1, 2, 3, 4, 22, 5, 29}));
    QCOMPARE(order.last(), 16);

    // Numbers just outside 0 to 44 give an empty label instead of an out-of-range access.
    QCOMPARE(TransformCalculate::operationLabel(45), QString());
    QCOMPARE(TransformCalculate::operationLabel(-1), QString());
    QCOMPARE(TransformCalculate::operationLabel(22), QStringLiteral("% Modulus"));
    QCOMPARE(TransformCalculate::operationSymbol(22), QStringLiteral("%"));
    QCOMPARE(TransformCalculate::operationSymbol(0), QStringLiteral("+"));
    QCOMPARE(TransformCalculate::operationSymbol(34), QStringLiteral("JulianDayToDate"));
    QCOMPARE(TransformCalculate::operationFromLabel(QStringLiteral("Add")), 0);
    QCOMPARE(TransformCalculate::operationFromLabel(QStringLiteral("XorBitwise")), 44);
    // The lookup respects case, so "year" is not found and falls back to operation 0, the
    // addition. A caller cannot tell this fallback from a real match.
    QCOMPARE(TransformCalculate::operationFromLabel(QStringLiteral("year")), 0);

    int twoValues = 0;
    // Counts over the full range, so changing an operation between one and two values without
    // meaning to shows up even where the two spot checks below do not look.
    for (int operation = 0; operation < 45; ++operation) {
        if (TransformCalculate::isTwoValueOperation(operation))
            ++twoValues;
    }
    QCOMPARE(twoValues, 18);
    QVERIFY(TransformCalculate::isTwoValueOperation(39));
    QVERIFY(!TransformCalculate::isTwoValueOperation(36));
}

void TestTransformCalculate::parameters()
{
    TransformCalculate transform;
    // The parameters do not exist until this call, so it has to come before any optionByName.
    transform.createParameters({}, false);
    QCOMPARE(optionNames(transform),
             QStringList({"Auto_New_Name", "New_Name", "Operation", "Type1", "Column1", "Constant1",
                          "Type2", "Column2", "Constant2"}));
    const Parameter *operation = transform.optionByName("Operation");
    QCOMPARE(operation->toString(), QStringLiteral("+ Add"));
    QCOMPARE(operation->options().toStringList().size(), 45);
    QCOMPARE(operation->toolTip(), QStringLiteral("The operation to perform.\nClick the ? button for details."));
    QCOMPARE(transform.optionByName("Type1")->options().toStringList(),
             QStringList({"Column", "Constant"}));
    QCOMPARE(transform.optionByName("Column1")->label(), QStringLiteral("Value 1"));
    QCOMPARE(transform.optionByName("Type2")->label(), QStringLiteral("Value 2 type"));

    // A list of pairs, compared in order as well as in content. New_Name is off because the
    // automatic name is on by default, and both values start out as columns, which leaves the two
    // constants off.
    const ParameterStates expected = {{"New_Name", false}, {"Column1", true}, {"Constant1", false},
                                      {"Type2", true},     {"Column2", true}, {"Constant2", false}};
    QCOMPARE(statesOf(transform), expected);
}

void TestTransformCalculate::statesFollowTheOperation()
{
    TransformCalculate transform;
    transform.createParameters({}, false);
    transform.optionByName("Operation")->setValue(QStringLiteral("Abs"));
    transform.optionByName("Type1")->setValue(QStringLiteral("Constant"));
    // A one-value operation switches off everything about the second value, even its type. Within
    // the first value the type decides which of column and constant is on.
    ParameterStates expected = {{"New_Name", false}, {"Column1", false}, {"Constant1", true},
                                {"Type2", false},    {"Column2", false}, {"Constant2", false}};
    QCOMPARE(statesOf(transform), expected);
    // With one value the tip says "the value"; under a two-value operation the same parameter
    // speaks of "the first value", as checked further down.
    QCOMPARE(transform.optionByName("Constant1")->toolTip(), QStringLiteral("Set the value as a constant."));
    QCOMPARE(transform.optionByName("Type1")->toolTip(),
             QStringLiteral("Select whether the value is a column or a constant."));

    // Back to two values: Type2 comes on again, and its own setting now chooses Constant2 over
    // Column2.
    transform.optionByName("Operation")->setValue(QStringLiteral("% Modulus"));
    transform.optionByName("Type2")->setValue(QStringLiteral("Constant"));
    expected = {{"New_Name", false}, {"Column1", false}, {"Constant1", true},
                {"Type2", true},     {"Column2", false}, {"Constant2", true}};
    QCOMPARE(statesOf(transform), expected);
    QCOMPARE(transform.optionByName("Constant1")->toolTip(),
             QStringLiteral("Set the first value as a constant."));
    QCOMPARE(transform.optionByName("Column2")->toolTip(), QStringLiteral("Set the second value as a column."));

    // A stored text that is no option counts as the first one.
    transform.optionByName("Type1")->setValue(QStringLiteral("constant"));
    // The match is exact, so "constant" with a small c counts as Column and turns Column1 on.
    QVERIFY(statesOf(transform).contains(qMakePair(QStringLiteral("Column1"), true)));
}

void TestTransformCalculate::evaluate_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("warnings");

    // Once anything fails the warning list ends in an empty entry. A run without failures has no
    // entries at all, so the rows that succeed expect an empty list.
    const QString nothing = QString();
    QTest::newRow("add with currency") << QStringList{"#A|B", "1.5|$2"} << twoColumns("+ Add")
                                       << QStringList{"3.5"} << QStringList();
    // Only the value that cannot be read is named; the readable 1 in column B gets no message.
    QTest::newRow("add fails once")
        << QStringList{"#A|B", "abc|1"} << twoColumns("+ Add") << QStringList{"Error: number expected"}
        << QStringList{"'abc' is not a valid value for this operation in column 'A' at row 1", nothing};
    // Both values are checked even after the first has failed, which gives two messages but one
    // error cell, counted as one failed calculation.
    QTest::newRow("add fails twice in a row")
        << QStringList{"#A|B", "abc|xyz"} << twoColumns("+ Add") << QStringList{"Error: number expected"}
        << QStringList{"'abc' is not a valid value for this operation in column 'A' at row 1",
                       "'xyz' is not a valid value for this operation in column 'B' at row 1", nothing};
    // A constant belongs to no column, so the message leaves out the "in column" part and keeps
    // the row.
    QTest::newRow("a number and a date constant")
        << QStringList{"#A", "5"} << columnAndConstant("+ Add", "2024-01-01")
        << QStringList{"Error: number expected"}
        << QStringList{"'2024-01-01' is not a valid value for this operation at row 1", nothing};
    // An empty cell is not taken as 0. The x in column B does not matter, since the operation
    // reads one value.
    QTest::newRow("abs of empty") << QStringList{"#A|B", "|x"} << oneColumn("Abs")
                                  << QStringList{"Error: number expected"}
                                  << QStringList{"'' is not a number in column 'A' at row 1", nothing};
    QTest::newRow("abs of a constant") << QStringList{"#A", "x"}
                                       << QVariantMap{{"Operation", "Abs"}, {"Type1", "Constant"}, {"Constant1", "no"}}
                                       << QStringList{"Error: number expected"}
                                       << QStringList{"'no' is not a number at row 1", nothing};
    // Emptiness is not false either: the result is an error even though true on the left would
    // already settle an Or.
    QTest::newRow("or with empty") << QStringList{"#A|B", "true|"} << twoColumns("Or")
                                   << QStringList{"Error: boolean expected"}
                                   << QStringList{"'' is not a valid value for this operation in column 'B' at row 1", nothing};
    // Empty and blank cells are valid here, and blanks are counted, not trimmed.
    QTest::newRow("length") << QStringList{"#A", "", "  ", "abc"} << oneColumn("Length")
                            << QStringList{"0", "2", "3"} << QStringList();
    // Results carry at most 15 significant digits, which is why a third ends after fifteen threes,
    // and 2.5 gets no trailing zeros.
    QTest::newRow("divide") << QStringList{"#A|B", "1|3", "10|4"} << twoColumns("/ Divide")
                            << QStringList{"0.333333333333333", "2.5"} << QStringList();
    QTest::newRow("divide by 0") << QStringList{"#A|B", "1|0"} << twoColumns("/ Divide")
                                 << QStringList{"Error: divide by 0"}
                                 << QStringList{"Divide by 0 in column 'B' at row 1", nothing};
    QTest::newRow("divide by a constant 0") << QStringList{"#A", "1"} << columnAndConstant("/ Divide", "0")
                                            << QStringList{"Error: divide by 0"}
                                            << QStringList{"Divide by 0 at row 1", nothing};
    // 10 to the power 400 exceeds the largest double, about 1.8e308, and the root of -8 is not
    // real. Both are shown as NaN without a warning, and evaluate counts them as succeeded.
    QTest::newRow("power overflows") << QStringList{"#A|B", "10|400", "2|10", "-8|0.5"}
                                     << twoColumns("^ Power") << QStringList{"NaN", "1024", "NaN"}
                                     << QStringList();
    // Halves go towards the larger number, not away from zero: 2.5 gives 3 but -2.5 gives -2.
    QTest::newRow("round") << QStringList{"#A", "2.5", "-2.5", "7.000", "1.4"} << oneColumn("Round")
                           << QStringList{"3", "-2", "7", "1"} << QStringList();
    // Adding 0.5 and taking the floor is not enough: 0.49999999999999994 + 0.5 is rounded to
    // exactly 1.0 in a double and would give 1. The row also requires 0, not -0, for -0.5.
    QTest::newRow("round near a half") << QStringList{"#A", "0.49999999999999994", "0.5", "-0.5", "-0.50000000000000011"}
                                       << oneColumn("Round") << QStringList{"0", "1", "0", "-1"} << QStringList();
    // A double has 53 bits of precision and turns this value into 9223372036854775808, so these
    // rows pass only if whole numbers are handled without going through a double.
    const QString highest = QStringLiteral("9223372036854775807");
    const QString lowest = QStringLiteral("-9223372036854775808");
    // Each operation gets a row name of its own, so a failure tells which of the three lost
    // digits.
    for (const char *operation : {"Round", "Ceiling", "Floor"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 at the 64-bit ends").arg(operation)))
            << QStringList{"#A", highest, lowest} << oneColumn(operation) << QStringList{highest, lowest}
            << QStringList();
    }
    // The lowest 64-bit integer has no positive counterpart in that type; its absolute value is
    // one above the highest and must still come out positive.
    QTest::newRow("abs at the 64-bit ends") << QStringList{"#A", highest, "-9223372036854775807", lowest}
                                            << oneColumn("Abs")
                                            << QStringList{highest, highest, "9223372036854775808"} << QStringList();
    QTest::newRow("increment at the 64-bit ends") << QStringList{"#A", lowest, highest} << oneColumn("Increment")
                                                  << QStringList{"-9223372036854775807", "9223372036854775808"}
                                                  << QStringList();
    // -9223372036854775809 fits neither a signed 64-bit integer nor, exactly, a double. A plain
    // subtraction in either type would give another number.
    QTest::newRow("decrement at the 64-bit ends") << QStringList{"#A", highest, lowest} << oneColumn("Decrement")
                                                  << QStringList{"9223372036854775806", "-9223372036854775809"}
                                                  << QStringList();
    QTest::newRow("ceiling and floor") << QStringList{"#A", "-1.2", "3"} << oneColumn("Ceiling")
                                       << QStringList{"-1", "3"} << QStringList();
    QTest::newRow("floor") << QStringList{"#A", "-1.2", "1.9"} << oneColumn("Floor")
                           << QStringList{"-2", "1"} << QStringList();
    QTest::newRow("sign and abs") << QStringList{"#A", "-3.5", "0", "$7"} << oneColumn("Sign")
                                  << QStringList{"-1", "0", "1"} << QStringList();
    QTest::newRow("abs") << QStringList{"#A", "-3.5", "-4"} << oneColumn("Abs")
                         << QStringList{"3.5", "4"} << QStringList();
    QTest::newRow("increment") << QStringList{"#A", "12", "12.50"} << oneColumn("Increment")
                               << QStringList{"13", "13.5"} << QStringList();
    QTest::newRow("decrement") << QStringList{"#A", "12", "0.5"} << oneColumn("Decrement")
                               << QStringList{"11", "-0.5"} << QStringList();
    // A failing row does not stop the run: the 100 in between still gives 2. Rows in messages
    // count from 1 without the header, and the limit excludes 0 itself.
    QTest::newRow("log10 of 0") << QStringList{"#A", "0", "100", "-1.5"} << oneColumn("Log10")
                                << QStringList{"Error: >0 expected", "2", "Error: >0 expected"}
                                << QStringList{"'0' <= 0 in column 'A' at row 1",
                                               "'-1.5' <= 0 in column 'A' at row 3", nothing};
    QTest::newRow("ln and log2") << QStringList{"#A", "1", "8"} << oneColumn("Log2")
                                 << QStringList{"0", "3"} << QStringList();
    // The result takes the sign of the first value: -7 = -2 * 3 - 1, so the answer is -1 and not
    // 2.
    QTest::newRow("modulus") << QStringList{"#A|B", "-7|3", "7|-1"} << twoColumns("% Modulus")
                             << QStringList{"-1", "0"} << QStringList();
    QTest::newRow("modulus of a fraction")
        << QStringList{"#A|B", "7.5|2"} << twoColumns("% Modulus") << QStringList{"Error: invalid operation"}
        << QStringList{"'7.5' is not an integer in column 'A' at row 1", nothing};
    QTest::newRow("modulus by 0") << QStringList{"#A|B", "7|0"} << twoColumns("% Modulus")
                                  << QStringList{"Error: invalid operation"}
                                  << QStringList{"Modulus by 0 in column 'B' at row 1", nothing};
    // In C++ the smallest int modulo -1 is undefined, because the matching quotient overflows, and
    // it stops the program on some processors. The expected answer is the mathematical one, 0.
    QTest::newRow("smallest int modulus -1") << QStringList{"#A|B", "-2147483648|-1"}
                                             << twoColumns("% Modulus") << QStringList{"0"}
                                             << QStringList();
    // In binary 12 is 1100 and 10 is 1010. The shared bit gives 8, the bits in either give 14, and
    // those in just one give 6, the results of this row and the two after it.
    QTest::newRow("bitwise and") << QStringList{"#A|B", "12|10"} << twoColumns("AndBitwise")
                                 << QStringList{"8"} << QStringList();
    QTest::newRow("bitwise or") << QStringList{"#A|B", "12|10"} << twoColumns("OrBitwise")
                                << QStringList{"14"} << QStringList();
    // The first pair shows that the numbers are signed: -1 has all bits set, and with 0 it stays
    // -1 instead of becoming a large positive number.
    QTest::newRow("bitwise xor") << QStringList{"#A|B", "-1|0", "12|10"} << twoColumns("XorBitwise")
                                 << QStringList{"-1", "6"} << QStringList();
    QTest::newRow("maximum and minimum") << QStringList{"#A|B", "3|9", "-1|-2"} << twoColumns("Minimum")
                                         << QStringList{"3", "-2"} << QStringList();
    // Numbers and words may be mixed, and the words are read in any case. In the next rows a
    // number other than 0 is true, such as 2, while "yes" is refused.
    QTest::newRow("or") << QStringList{"#A|B", "TRUE|0", "false|0"} << twoColumns("Or")
                        << QStringList{"true", "false"} << QStringList();
    QTest::newRow("and") << QStringList{"#A|B", "2|false", "2|1"} << twoColumns("And")
                         << QStringList{"false", "true"} << QStringList();
    QTest::newRow("xor") << QStringList{"#A|B", "yes|1", "1|0"} << twoColumns("Xor")
                         << QStringList{"Error: boolean expected", "true"}
                         << QStringList{"'yes' is not a valid value for this operation in column 'A' at row 1", nothing};
    // Value 1 is the text looked for and value 2 the text searched. Positions count from 1, case
    // matters, and no match gives an empty cell rather than 0 or an error. An empty search text is
    // found at once, at 1.
    QTest::newRow("index of") << QStringList{"#A|B", "b|abcb", "B|abc", "|abc"} << twoColumns("IndexOf")
                              << QStringList{"2", "", "1"} << QStringList();
    // Searching from the end, an empty text is found behind the last character: position 4 in the
    // three letters of "abc".
    QTest::newRow("last index of") << QStringList{"#A|B", "b|abcb", "|abc"} << twoColumns("LastIndexOf")
                                   << QStringList{"4", "4"} << QStringList();
    // Matches may overlap, so "aa" is found twice in "aaa", at 1 and 2. For an empty search text
    // the cell stays empty, as a count would have no meaning.
    QTest::newRow("occurrences") << QStringList{"#A|B", "b|abcb", "aa|aaa", "|aaa"} << twoColumns("Occurrences")
                                 << QStringList{"2", "2", ""} << QStringList();
    // Turning kitten into sitting takes two replacements and one insertion. Case counts as a
    // difference, so a and A are 1 apart.
    QTest::newRow("lev distance") << QStringList{"#A|B", "kitten|sitting", "a|A"} << twoColumns("LevDistance")
                                  << QStringList{"3", "1"} << QStringList();
    // Punctuation and repeated blanks add no empty words, but an apostrophe does split: "don't"
    // counts as two.
    QTest::newRow("word count") << QStringList{"#A", "one, two,  three", "don't", ""} << oneColumn("WordCount")
                                << QStringList{"3", "2", "0"} << QStringList();
    // 1:02:03.5 is 3600000 + 120000 + 3500 = 3723500. Two parts mean hours and minutes, hours have
    // no upper limit of 24, and digits past the millisecond are rounded, so 1.4567 seconds give
    // 1457.
    QTest::newRow("time to msecs") << QStringList{"#A", "1:02:03.5", "24:00", "0:00:01.4567", "100:00"}
                                   << oneColumn("TimeToMSecs")
                                   << QStringList{"3723500", "86400000", "1457", "360000000"} << QStringList();
    // Minutes and seconds stop at 59, unlike the hours; a fourth part or a minus sign is refused
    // as well.
    QTest::newRow("bad times") << QStringList{"#A", "1:60", "1:2:3:4", "-1:00", "1:00:60"}
                               << oneColumn("TimeToMSecs")
                               << QStringList{"Error: h:m:s(.z) time expected", "Error: h:m:s(.z) time expected",
                                              "Error: h:m:s(.z) time expected", "Error: h:m:s(.z) time expected"}
                               << QStringList{"'1:60' is not a valid time in column 'A' at row 1",
                                              "'1:2:3:4' is not a valid time in column 'A' at row 2",
                                              "'-1:00' is not a valid time in column 'A' at row 3",
                                              "'1:00:60' is not a valid time in column 'A' at row 4", nothing};
    // Milliseconds appear only when they are not 0, and then with three digits, so 4 becomes .004.
    // Hours run past a day: 90000000 is 25 hours.
    QTest::newRow("msecs to time") << QStringList{"#A", "3723500", "3723004", "90000000", "0"}
                                   << oneColumn("MSecsToTime")
                                   << QStringList{"01:02:03.500", "01:02:03.004", "25:00:00", "00:00:00"}
                                   << QStringList();
    QTest::newRow("msecs out of range") << QStringList{"#A", "-1", "x"} << oneColumn("MSecsToTime")
                                        << QStringList{"Error: integer out of expected range", "Error: integer expected"}
                                        << QStringList{"'-1' msecs out of range in column 'A' at row 1",
                                                       "'x' integer msecs expected in column 'A' at row 2", nothing};
    QTest::newRow("iso to msecs") << QStringList{"#A", "1970-01-01T00:00:00Z", "1970-01-01T00:00:01.5Z", "soon"}
                                  << oneColumn("DateTimeToMSecs")
                                  << QStringList{"0", "1500", "Error: ISO datetime expected"}
                                  << QStringList{"'soon' is not a valid ISO datetime in column 'A' at row 3", nothing};
    // The first number is 10000-01-02 in UTC. The extra day past the new year keeps it beyond 9999
    // in time zones west of UTC too. The last expected text is calculated, since the time shown
    // for 0 depends on the machine's zone.
    QTest::newRow("msecs past the year 9999") << QStringList{"#A", "253402387200000", "1000000000000000", "0"}
                                              << oneColumn("MSecsToDateTime")
                                              << QStringList{"Error: Date out of range", "Error: Date out of range",
                                                             QDateTime::fromMSecsSinceEpoch(0).toString(Qt::ISODateWithMs)}
                                              << QStringList{"'253402387200000' is out of range to represent msecs as an ISO date in column 'A' at row 1",
                                                             "'1000000000000000' is out of range to represent msecs as an ISO date in column 'A' at row 2", nothing};
    QTest::newRow("julian day to date") << QStringList{"#A", "2451545", "1.5"} << oneColumn("JulianDayToDate")
                                        << QStringList{"2000-01-01", "Error: integer expected"}
                                        << QStringList{"'1.5' is not a valid integer expected for msecs in column 'A' at row 2", nothing};
    QTest::newRow("julian day out of range") << QStringList{"#A", "9999999999"} << oneColumn("JulianDayToDate")
                                             << QStringList{"Error: Date out of range"}
                                             << QStringList{"'9999999999' is out of range to represent a Julian day as an ISO date in column 'A' at row 1", nothing};
    QTest::newRow("date to julian day") << QStringList{"#D", "2000-01-01"} << oneColumn("DateToJulianDay")
                                        << QStringList{"2451545"} << QStringList();
    // The result is written in the format of the input, and both rows cross a month end, one of
    // them checking the leap day.
    QTest::newRow("increment a date") << QStringList{"#D", "31.12.2023", "28.02.2024"} << oneColumn("Increment")
                                      << QStringList{"01.01.2024", "29.02.2024"} << QStringList();
    QTest::newRow("decrement a date") << QStringList{"#D", "2024-03-01"} << oneColumn("Decrement")
                                      << QStringList{"2024-02-29"} << QStringList();
    QTest::newRow("parts of dates") << QStringList{"#D", "2024-02-10"} << oneColumn("DaysInMonth")
                                    << QStringList{"29"} << QStringList();
    QTest::newRow("days in year") << QStringList{"#D", "2024-02-10", "2023-02-10"} << oneColumn("DaysInYear")
                                  << QStringList{"366", "365"} << QStringList();
    QTest::newRow("day of week") << QStringList{"#D", "2024-01-01", "2024-01-07"} << oneColumn("DayOfWeek")
                                 << QStringList{"1", "7"} << QStringList();
    QTest::newRow("quarter") << QStringList{"#D", "2024-03-31", "2024-04-01", "2024-12-01"} << oneColumn("Quarter")
                             << QStringList{"1", "2", "4"} << QStringList();
    // The year is written as well because it can differ from the date's own: 3 January 2021 is a
    // Sunday and by ISO weeks still belongs to week 53 of 2020.
    QTest::newRow("week of year") << QStringList{"#D", "2021-01-03", "2024-06-01"} << oneColumn("WeekOfYear")
                                  << QStringList{"2020,53", "2024,22"} << QStringList();
    // In a leap year this is 31 + 29 + 1 = 61.
    QTest::newRow("day of year and month") << QStringList{"#D", "2024-03-01"} << oneColumn("DayOfYear")
                                           << QStringList{"61"} << QStringList();
    QTest::newRow("abs of a date") << QStringList{"#D", "2024-01-01"} << oneColumn("Abs")
                                   << QStringList{"Error: invalid operation"}
                                   << QStringList{"Operation not valid on date '2024-01-01' in column 'D' at row 1", nothing};
    // When the leading cells hold no dates, a date operation reports each row instead of giving up
    // on the column.
    QTest::newRow("year of names") << QStringList{"#Name", "Ann", "Bob"} << oneColumn("Year")
                                   << QStringList{"Error: date expected", "Error: date expected"}
                                   << QStringList{"'Ann' is not a valid date in column 'Name' at row 1",
                                                  "'Bob' is not a valid date in column 'Name' at row 2", nothing};
    // The difference of two dates is a plain number of days, not a date; February 2024 had 29.
    QTest::newRow("subtract dates") << QStringList{"#A|B", "2024-03-01|2024-02-01"} << twoColumns("- Subtract")
                                    << QStringList{"29"} << QStringList();
    // Each column has its own format, so the dates are compared as dates. As texts, too, the wrong
    // format for B would have made it unreadable.
    QTest::newRow("dates in two formats") << QStringList{"#A|B", "2024-03-01|01.02.2024"} << twoColumns("Maximum")
                                          << QStringList{"2024-03-01"} << QStringList();
    QTest::newRow("minimum of dates") << QStringList{"#A|B", "2024-03-01|2024-02-01"} << twoColumns("Minimum")
                                      << QStringList{"2024-02-01"} << QStringList();
    // Two dates rule out the operation rather than a particular value, so the message names the
    // row but no column.
    QTest::newRow("multiply dates") << QStringList{"#A|B", "2024-03-01|2024-02-01"} << twoColumns("* Multiply")
                                    << QStringList{"Error: invalid operation"}
                                    << QStringList{"Operation not valid on 2 dates at row 1", nothing};
    // The second value is read as a number of days once the first is a date, and taking away -2
    // moves forward by two.
    QTest::newRow("date minus days") << QStringList{"#A|B", "2024-03-01|1", "2024-03-01|-2"} << twoColumns("- Subtract")
                                     << QStringList{"2024-02-29", "2024-03-03"} << QStringList();
    QTest::newRow("date plus days") << QStringList{"#A", "2024-02-28"} << columnAndConstant("+ Add", "2")
                                    << QStringList{"2024-03-01"} << QStringList();
    // Days have to be whole. The message therefore blames the 1.5 in column B and not the date.
    QTest::newRow("date plus a fraction")
        << QStringList{"#A|B", "2024-02-28|1.5"} << twoColumns("+ Add") << QStringList{"Error: integer expected"}
        << QStringList{"'1.5' is not an integer in column 'B' at row 1", nothing};
    QTest::newRow("date divided")
        << QStringList{"#A|B", "2024-02-28|2"} << twoColumns("/ Divide") << QStringList{"Error: invalid operation"}
        << QStringList{"Operation not valid on a date in column 'A' at row 1", nothing};
    // The leading cells decide the format; a later cell it misses is read
    // by another format of the preferences that gives one date.
    QStringList leadingFormat{"#D"};
    QStringList months;
    // Sixty rows are more than the leading cells examined for the format, so the two rows added
    // below cannot influence the choice.
    for (int row = 0; row < 60; ++row) {
        leadingFormat.append(QStringLiteral("2024-01-10"));
        months.append(QStringLiteral("1"));
    }
    QTest::newRow("month of a late date in another format")
        << leadingFormat + QStringList{"15.03.2024", "soon"} << oneColumn("Month")
        << months + QStringList{"3", "Error: date expected"}
        << QStringList{"'soon' is not a valid date in column 'D' at row 62", nothing};
    // The cell text looks like a placeholder of QString::arg. If messages were filled in one
    // argument after another, the column name would replace the %2 inside the value.
    QTest::newRow("a value holding a placeholder")
        << QStringList{"#A", "%2x"} << oneColumn("Abs") << QStringList{"Error: number expected"}
        << QStringList{"'%2x' is not a number in column 'A' at row 1", nothing};
}

void TestTransformCalculate::evaluate()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, values);
    QFETCH(QStringList, warnings);

    auto source = sourceFromLines(input, 3);
    TransformCalculate transform;
    const Dataset result = runColumnTransform(transform, *source, options);
    const int inputColumns = source->dataset().columnCount();
    // The result is one new column at the end; the loop below makes sure that the input columns
    // come through untouched.
    QCOMPARE(result.columnCount(), inputColumns + 1);
    for (int column = 0; column < inputColumns; ++column)
        QCOMPARE(cellsOfColumn(result, column), cellsOfColumn(source->dataset(), column));
    QCOMPARE(cellsOfColumn(result, inputColumns), values);
    QCOMPARE(transform.warnings(), warnings);
    // The count comes from the expected cells, so every error text has to start with "Error: ".
    // NaN and empty cells do not, and count as succeeded.
    int failed = 0;
    for (const QString &value : values)
        failed += value.startsWith(QLatin1String("Error: ")) ? 1 : 0;
    QCOMPARE(transform.resultText(), QStringLiteral("%1 calculations succeeded, %2 failed")
                                         .arg(values.size() - failed)
                                         .arg(failed));
}

void TestTransformCalculate::naming_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("header");

    // An operation with a symbol is written between its values, as in A+B further down; the others
    // are written like a function call around the names.
    QTest::newRow("one value") << QStringList{"#Amount", "-1"} << oneColumn("Abs")
                               << QStringList{"Amount", "Abs(Amount)"};
    QTest::newRow("symbol") << QStringList{"#A|B", "1|2"} << twoColumns("+ Add")
                            << QStringList{"A", "B", "A+B"};
    QTest::newRow("two values by name") << QStringList{"#Start|End", "1|2"} << twoColumns("Maximum")
                                        << QStringList{"Start", "End", "Maximum(Start,End)"};
    // The blanks around the constant are dropped in a two-value name, while the one-value name in
    // the next row keeps its leading blank.
    QTest::newRow("constants trimmed in two-value names")
        << QStringList{"#Name", "Smyth"} << columnAndConstant("LevDistance", " Smith ")
        << QStringList{"Name", "LevDistance(Name,Smith)"};
    QTest::newRow("constant kept in one-value names")
        << QStringList{"#A", "1"} << QVariantMap{{"Operation", "Length"}, {"Type1", "Constant"}, {"Constant1", " x"}}
        << QStringList{"A", "Length( x)"};
    QTest::newRow("no header") << QStringList{"1|2"} << twoColumns("* Multiply")
                               << QStringList{"1", "2", "1*2"};
    // The automatic name has to be switched off for New_Name to count, and the typed blanks then
    // stay.
    QTest::newRow("manual name kept as typed")
        << QStringList{"#A", "1"}
        << QVariantMap{{"Operation", "Abs"}, {"Column1", 1}, {"Auto_New_Name", false}, {"New_Name", " Total "}}
        << QStringList{"A", " Total "};
    // The label is "+ Add", so "Add" is no option and the first operation is used, which happens
    // to be the addition.
    QTest::newRow("operation that is no label") << QStringList{"#A|B", "1|2"} << twoColumns("Add")
                                                << QStringList{"A", "B", "A+B"};
}

void TestTransformCalculate::naming()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, header);
    auto source = sourceFromLines(input, 3);
    TransformCalculate transform;
    const Dataset result = runColumnTransform(transform, *source, options);
    QCOMPARE(result.header(), header);
}

void TestTransformCalculate::failureMessages_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("closing");

    // One bad value per row, so the number of rows equals the number of failures; the rows below
    // cut this list to get counts around the limit of five.
    const QStringList sevenBad{"#A|B", "a|1", "b|1", "c|1", "d|1", "e|1", "f|1", "g|1"};
    QTest::newRow("seven rows") << sevenBad << QStringList{"+ 2 others", ""};
    QTest::newRow("six rows") << QStringList(sevenBad.mid(0, 7)) << QStringList{"+ 1 other", ""};
    // The fifth and sixth failures in one row: one message, one other.
    QTest::newRow("two in the fifth row")
        << QStringList{"#A|B", "a|1", "b|1", "c|1", "d|1", "e|x"} << QStringList{"+ 1 other", ""};
    // At exactly five there is nothing left to sum up, so only the empty closing entry follows.
    QTest::newRow("five rows") << QStringList(sevenBad.mid(0, 6)) << QStringList{""};
}

void TestTransformCalculate::failureMessages()
{
    QFETCH(QStringList, input);
    QFETCH(QStringList, closing);
    auto source = sourceFromLines(input, 3);
    TransformCalculate transform;
    runColumnTransform(transform, *source, twoColumns("+ Add"));
    const QStringList warnings = transform.warnings();
    // Five messages come first whatever the number of failures, which is why each row's input
    // needs at least five.
    QCOMPARE(warnings.size(), 5 + closing.size());
    QCOMPARE(warnings.first(), QStringLiteral("'a' is not a valid value for this operation in column 'A' at row 1"));
    QCOMPARE(warnings.mid(5), closing);
}

void TestTransformCalculate::noColumnChosen()
{
    auto source = sourceFromLines({"#A|B", "1|2", "3|4"}, 3);
    TransformCalculate transform;
    // Without an operation the default addition needs a second column, and none is given. Name and
    // cells stay empty and nothing is warned about, yet each row counts as failed.
    const Dataset result = runColumnTransform(transform, *source, {{"Column1", 1}});
    QCOMPARE(result.header(), QStringList({"A", "B", ""}));
    QCOMPARE(cellsOfColumn(result, 2), QStringList({"", ""}));
    QVERIFY(transform.warnings().isEmpty());
    QCOMPARE(transform.resultText(), QStringLiteral("0 calculations succeeded, 2 failed"));

    auto empty = sourceFromLines({"#A"}, 4);
    TransformCalculate noRows;
    // The spy has to be attached before the run, or its count of 0 would prove nothing.
    QSignalSpy spy(&noRows, &Transform::processed);
    const Dataset named = runColumnTransform(noRows, *empty, oneColumn("Abs"));
    // The new column gets its name even with no rows to calculate.
    QCOMPARE(named.header(), QStringList({"A", "Abs(A)"}));
    QCOMPARE(spy.size(), 0);
    QCOMPARE(noRows.resultText(), QStringLiteral("0 calculations succeeded, 0 failed"));
}

// The date decision is made once from the first 50 cells: a text further
// down is a bad date, not a number.
void TestTransformCalculate::dateColumnWithTextBelowTheSample()
{
    QStringList lines{QStringLiteral("#D")};
    // Exactly 50 rows fill the sample with dates, which puts "n/a" in the first cell after it:
    // index 50 in the dataset, row 51 in the message.
    for (int row = 0; row < 50; ++row)
        lines.append(QStringLiteral("01.01.2024"));
    lines.append(QStringLiteral("n/a"));
    auto source = sourceFromLines(lines, 3);
    TransformCalculate transform;
    const Dataset result = runColumnTransform(transform, *source, oneColumn("Increment"));
    QCOMPARE(result.cell(0, 1), QStringLiteral("02.01.2024"));
    // Had the text been judged on its own, the answer would have been that a number is expected.
    QCOMPARE(result.cell(50, 1), QStringLiteral("Error: date expected"));
    QCOMPARE(transform.warnings(),
             QStringList({"'n/a' is not a valid date in column 'D' at row 51", ""}));
    QCOMPARE(transform.resultText(), QStringLiteral("50 calculations succeeded, 1 failed"));
}

void TestTransformCalculate::localTimeConversions()
{
    auto source = sourceFromLines({"#A", "0"}, 3);
    TransformCalculate transform;
    const Dataset result = runColumnTransform(transform, *source, oneColumn("MSecsToDateTime"));
    // Calculated by Qt in the machine's own zone, since a fixed text would be right in one zone
    // only.
    const QString expected = QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime).toString(Qt::ISODateWithMs);
    QCOMPARE(result.cell(0, 1), expected);
    // Times of day always show milliseconds here, even when they are 0, unlike the plain times
    // made by MSecsToTime.
    QVERIFY(expected.endsWith(QLatin1String(".000")));

    // A text without a zone designator is local time, both ways.
    auto local = sourceFromLines({"#A", "2024-05-06T07:08:09.010"}, 4);
    TransformCalculate back;
    const Dataset msecs = runColumnTransform(back, *local, oneColumn("DateTimeToMSecs"));
    // The expected number comes from a QDateTime without a given zone, which Qt takes as local, so
    // the test holds wherever it runs.
    QCOMPARE(msecs.cell(0, 1),
             QString::number(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)).toMSecsSinceEpoch()));
}

void TestTransformCalculate::progress()
{
    QStringList lines{QStringLiteral("#A")};
    // 2500 rows make the steps visible: the signals come at rows 0, 1000 and 2000, and 1000 / 2500
    // is 0.4.
    for (int row = 0; row < 2500; ++row)
        lines.append(QString::number(row));
    auto source = sourceFromLines(lines, 3);
    TransformCalculate transform;
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source, oneColumn("Abs"));
    // There is no closing signal of 1.0, so a listener must not wait for one to know that the run
    // has ended.
    QCOMPARE(progressFractions(spy), QList<double>({0.0, 0.4, 0.8}));
    // The comma in 2,500 comes from the United States locale set in initTestCase.
    QCOMPARE(transform.resultText(), QStringLiteral("2,500 calculations succeeded, 0 failed"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformCalculate)
#include "tst_transformcalculate.moc"
