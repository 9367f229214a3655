/*
 * Checks how text cells are read as numbers and written back in a chosen format, with the decimal
 * separator given, taken from a locale or guessed for each column. Whole runs through runFormat
 * compare cells, summary and messages, while formatNumber() and guessDecimalSeparator() are also
 * called directly. The guess weighs the values that look like either separator; a value the winner
 * cannot read is kept and warned about. The tests share one application object and two locales set
 * in initTestCase(): US English as the default and German in the preferences.
 */
#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "formatruns.h"
#include "transforms/format/transformnumberformat.h"

#include <QtTest>

#include <memory>

// The slots run between initTestCase and cleanupTestCase and rely on the locales set there, so a
// test that changes either locale would affect the ones after it.
class TestTransformNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void execute_data();
    void execute();
    void automaticSeparator();
    void automaticSeparatorOfEveryRow_data();
    void automaticSeparatorOfEveryRow();
    void nonNumericList();
    void formatNumber_data();
    void formatNumber();
    void hugePrecision();
    void optionsAndStates();

private:
    // Owned here and alive from initTestCase() to cleanupTestCase(), so one application serves all
    // tests in between.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformNumberFormat::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // This is what QLocale() returns from here on, and so also the default that optionsAndStates()
    // expects for Input_Locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // German swaps the roles of dot and comma compared with the default, so a value such as
    // 1.234,5 shows which of the two locales was used for reading.
    settings()->setLocale(QLocale(QLocale::German, QLocale::Germany));
}

void TestTransformNumberFormat::cleanupTestCase()
{
    // Ends the application once the last test is done, without waiting for the destructor of the
    // test object.
    m_test.reset();
}

// The summary has two counts only. Non-numeric cells get none of their own: they are changed or
// unchanged, depending on whether their text was replaced by a different one.
void TestTransformNumberFormat::execute_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // Without options the output has three decimals, a dot and no grouping. 1.500 already looks
    // like that and is the unchanged cell.
    QTest::newRow("defaults") << QVariantMap() << QStringList{"1234.5", "1,234.5", "1.500"}
                              << QStringList{"1234.500", "1234.500", "1.500"}
                              << "2 changed, 1 unchanged";
    // Once the comma is fixed as decimal separator, blank and dot are dropped as grouping, so both
    // spellings give 1234.5.
    QTest::newRow("European comma")
        << QVariantMap{{"Decimal_From", "European , (comma)"}} << QStringList{"1 234,5", "1.234,5"}
        << QStringList{"1234.500", "1234.500"} << "2 changed, 0 unchanged";
    // Both kinds of apostrophe, the straight one and U+2019, are dropped before reading, as are
    // the comma and the dollar sign.
    QTest::newRow("dot with apostrophes and currency")
        << QVariantMap{{"Decimal_From", "US/UK . (dot)"}}
        << QStringList{"1'234.5", "1\u2019234.5", "$1,234.50", "-3"}
        << QStringList{"1234.500", "1234.500", "1234.500", "-3.000"} << "4 changed, 0 unchanged";
    // Rounded to three decimals the value would print as -0.000. The sign goes because no digit
    // other than 0 is left.
    QTest::newRow("negative zero loses its sign") << QVariantMap() << QStringList{"-0.0004"}
                                                  << QStringList{"0.000"}
                                                  << "1 changed, 0 unchanged";
    // Writes only the digits the value needs, and no exponent: 0.10 loses its last 0, and the
    // default precision of 3 has no effect.
    QTest::newRow("shortest") << QVariantMap{{"Format", "s"}} << QStringList{"1230000", "0.10"}
                              << QStringList{"1230000", "0.1"} << "1 changed, 1 unchanged";
    QTest::newRow("shortest with group separators")
        << QVariantMap{{"Format", "s"}, {"Group_Separator", true}} << QStringList{"1230000"}
        << QStringList{"1,230,000"} << "1 changed, 0 unchanged";
    // The precision counts the digits after the point, and the upper-case format letter is the one
    // that appears in the output.
    QTest::newRow("exponent") << QVariantMap{{"Format", "E"}, {"Precision", 2}}
                              << QStringList{"1230000"} << QStringList{"1.23E+06"}
                              << "1 changed, 0 unchanged";
    // Output_Locale concerns writing only. The dot in the input is still read as decimal
    // separator, 1234.56 is rounded to 1234.6, and then the German dot and comma are put in.
    QTest::newRow("to a German locale")
        << QVariantMap{{"Output_Locale", QLocale(QLocale::German)}, {"Group_Separator", true},
                       {"Precision", 1}}
        << QStringList{"1234.56"} << QStringList{"1.234,6"} << "1 changed, 0 unchanged";
    // Reads with the German locale from initTestCase(). The output still has a dot, so the
    // preference decides how cells are read and not how they are written.
    QTest::newRow("locale in preferences")
        << QVariantMap{{"Decimal_From", "Locale in Preferences"}, {"Precision", 1}}
        << QStringList{"1.234,5", "12,5"} << QStringList{"1234.5", "12.5"}
        << "2 changed, 0 unchanged";
    // The French locale reads 2,4 as 2.4, which rounds to 2. With precision 0 no decimal separator
    // is written.
    QTest::newRow("selected locale")
        << QVariantMap{{"Decimal_From", "Selected locale"},
                       {"Input_Locale", QLocale(QLocale::French, QLocale::France)},
                       {"Precision", 0}}
        << QStringList{"2,4"} << QStringList{"2"} << "1 changed, 0 unchanged";
    QTest::newRow("non-numeric words") << QVariantMap{{"Non_Numeric", "Change to NaN"}}
                                       << QStringList{"nan", "INF", "-inf", "NaN"}
                                       << QStringList{"NaN", "NaN", "NaN", "NaN"}
                                       << "3 changed, 1 unchanged";
    // The replacement is the plain text 0 and does not pass through the format, while a real 0 is
    // written as 0.000.
    QTest::newRow("change to 0") << QVariantMap{{"Non_Numeric", "Change to 0"}}
                                 << QStringList{"abc", "0"} << QStringList{"0", "0.000"}
                                 << "2 changed, 0 unchanged";
    // Both cells end up empty, but only x had a different text before, so only x counts as
    // changed.
    QTest::newRow("empty stays unchanged") << QVariantMap{{"Non_Numeric", "Change to empty"}}
                                           << QStringList{"", "x"} << QStringList{"", ""}
                                           << "1 changed, 1 unchanged";
}

void TestTransformNumberFormat::execute()
{
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    // Every row gets a new transform, so options set for one row cannot carry over to the next.
    TransformNumberFormat transform;
    const FormatRun run = runFormat(transform, columnA(values), {1}, options);
    QCOMPARE(run.output, columnA(expected));
    QCOMPARE(run.result, result);
    QVERIFY(run.inputKept);
}

void TestTransformNumberFormat::automaticSeparator()
{
    // 7,5 means nothing with a . (Dot) decimal separator: it is kept as it
    // is, not read as 75.
    TransformNumberFormat transform;
    // Each selected column is judged by itself. In Amount two values look like a decimal dot and
    // one like a decimal comma; B has no separators, so it gets neither a choice nor a warning.
    FormatRun run = runFormat(transform, {"#Amount|B", "1,234.56|1", "7,5|2", "3.25|3"}, {1, 2});
    QCOMPARE(run.output, QStringList({"#Amount|B", "1234.560|1.000", "7,5|2.000",
                                      "3.250|3.000"}));
    // The general warning comes first, then the count of kept values. Rows are counted from 1
    // without the header, so 7,5 is in row 2.
    QCOMPARE(run.warnings, QStringList({"In column 'Amount' (1) some numeric values may not have "
                                        "a . (Dot) decimal separator.",
                                        "In column 'Amount' (1) 1 value(s) do not read with a . (Dot) "
                                        "decimal separator and are kept as written, the first in row 2."}));
    // Each column's report ends with an empty entry. The line with the chosen separator is there
    // for Amount only, as 0 against 0 decides nothing for B.
    QCOMPARE(run.information,
             QStringList({"In column 'Amount' (1) of 3 values checked:\n2 have probable Dot "
                          "decimal separator.\n1 have probable Comma decimal separator.",
                          "'.' chosen as likely decimal separator.", "",
                          "In column 'B' (2) of 3 values checked:\n0 have probable Dot decimal "
                          "separator.\n0 have probable Comma decimal separator.",
                          ""}));
    // Two cells of Amount and all three of B change; the kept 7,5 is the unchanged one.
    QCOMPARE(run.result, QStringLiteral("5 changed, 1 unchanged"));

    // Mostly commas: "," is chosen and the dotted value warned about.
    run = runFormat(transform, columnA({"1,5", "2,25", "3.5"}), {1});
    // 3.5 stays as it is: with its dot dropped as grouping it would turn into 35.
    QCOMPARE(run.output, columnA({"1.500", "2.250", "3.5"}));
    QCOMPARE(run.warnings, QStringList({"In column 'A' (1) some numeric values may not have a , "
                                        "(Comma) decimal separator.",
                                        "In column 'A' (1) 1 value(s) do not read with a , (Comma) "
                                        "decimal separator and are kept as written, the first in row 3."}));
    // Entry 0 holds the counts and entry 1 the choice.
    QCOMPARE(run.information.at(1), QStringLiteral("',' chosen as likely decimal separator."));

    // 1.234,5 is a comma row, 1,234.5 a dot row: a tie keeps the standard point.
    QCOMPARE(transform.guessDecimalSeparator(
                 sourceFromLines(columnA({"1.234,5", "1,234.5"}), 1)->dataset(), 0, QLatin1Char('.')),
             QChar(QLatin1Char('.')));
}

// Every row has its say, and a value that the chosen separator would read
// as another number is kept as it is, wherever it lies.
void TestTransformNumberFormat::automaticSeparatorOfEveryRow_data()
{
    // leading and late are joined into one column. Only the late part has expected cells, and with
    // 60 leading values it starts at row 61.
    QTest::addColumn<QStringList>("leading");
    QTest::addColumn<QStringList>("late");
    QTest::addColumn<QStringList>("lateOutput");
    QTest::addColumn<QStringList>("warnings");
    // A piece of the first information entry: the number of values checked and how many look like
    // a decimal dot.
    QTest::addColumn<QString>("checked");

    // Sixty equal values outweigh the few late ones, so the rows built on them test how late
    // values fare under a separator that is already clear.
    const QStringList dots = repeated(60, QStringLiteral("1.5"));
    const QStringList commas = repeated(60, QStringLiteral("1,5"));
    // Given as soon as some value looks like the other separator, even if it can still be read, as
    // 1,234 can below.
    const QString mayNotDot = QStringLiteral("In column 'A' (1) some numeric values may not have a . (Dot) decimal "
                                             "separator.");
    const QString mayNotComma = QStringLiteral("In column 'A' (1) some numeric values may not have a , (Comma) "
                                               "decimal separator.");
    // Each arg() call fills the lowest numbered place that is left, so count, separator and row
    // have to be passed in this order.
    auto kept = [](int count, const QString &separator, int row) {
        return QStringLiteral("In column 'A' (1) %1 value(s) do not read with a %2 decimal separator and are kept "
                              "as written, the first in row %3.")
            .arg(count)
            .arg(separator)
            .arg(row);
    };
    // -3 has no separator and speaks for neither side, hence 61 probable dots among 62 values and
    // no warning.
    QTest::newRow("typical throughout") << dots << QStringList{"2.25", "-3"} << QStringList{"2.250", "-3.000"}
                                        << QStringList() << "of 62 values checked:\n61 have probable Dot";
    // Only one digit follows the comma in 7,5, so the comma cannot be grouping and the value is
    // kept. The 2.5 after it is converted as usual and brings the dots to 60 + 1 = 61.
    QTest::newRow("late comma among dots")
        << dots << QStringList{"7,5", "2.5"} << QStringList{"7,5", "2.500"}
        << QStringList{mayNotDot, kept(1, ". (Dot)", 61)} << "of 62 values checked:\n61 have probable Dot";
    // 1.5 and 1,234.56 are the two probable dots. Neither reads with a decimal comma, so both are
    // kept, and the warning names the first of them, in row 61. 2,5 after them is still converted.
    QTest::newRow("late dot among commas")
        << commas << QStringList{"1.5", "1,234.56", "2,5"} << QStringList{"1.5", "1,234.56", "2.500"}
        << QStringList{mayNotComma, kept(2, ", (Comma)", 61)} << "of 63 values checked:\n2 have probable Dot";
    // Three digits follow each comma, so 1,234 reads as 1234 and nothing is kept as written. The
    // first warning still comes, and the dots are the 60 leading values and 12,345,678.5.
    QTest::newRow("late grouped thousands among dots read as before")
        << dots << QStringList{"1,234", "12,345,678.5"} << QStringList{"1234.000", "12345678.500"}
        << QStringList{mayNotDot} << "of 62 values checked:\n61 have probable Dot";
    // The mirror case: 1.234 counts as a probable dot but is read as 1234, its dot taken for
    // grouping. 1.234,5 fits the decimal comma anyway.
    QTest::newRow("late grouped thousands among commas read as before")
        << commas << QStringList{"1.234", "1.234,5"} << QStringList{"1234.000", "1234.500"}
        << QStringList{mayNotComma} << "of 62 values checked:\n1 have probable Dot";
    // The first rows are outvoted by the later ones, and kept as written.
    QTest::newRow("later rows outvote the first")
        << repeated(10, QStringLiteral("1.5")) << repeated(90, QStringLiteral("2,5"))
        << repeated(90, QStringLiteral("2.500")) << QStringList{mayNotComma, kept(10, ", (Comma)", 1)}
        << "of 100 values checked:\n10 have probable Dot";
}

void TestTransformNumberFormat::automaticSeparatorOfEveryRow()
{
    QFETCH(QStringList, leading);
    QFETCH(QStringList, late);
    QFETCH(QStringList, lateOutput);
    QFETCH(QStringList, warnings);
    QFETCH(QString, checked);
    TransformNumberFormat transform;
    const FormatRun run = runFormat(transform, columnA(leading + late), {1});
    // Skips the header and the leading rows. What became of the leading values shows in the
    // warnings, as with the ten kept ones of the last row.
    QCOMPARE(run.output.mid(1 + leading.size()), lateOutput);
    QCOMPARE(run.warnings, warnings);
    // The entry also holds the comma count, so only a part is matched, and a failure prints the
    // whole text.
    QVERIFY2(run.information.first().contains(checked), qPrintable(run.information.first()));
}

void TestTransformNumberFormat::nonNumericList()
{
    TransformNumberFormat transform;
    // Of the eight cells only 1.000 is a number. The list goes column by column: four cells from
    // A, then c from B as the fifth, while d and f are left to the "+ 2 others" line. An empty
    // entry ends it.
    const FormatRun run = runFormat(transform, {"#A|B", "a|1.000", "b|c", "|d", "e|f"}, {1, 2});
    // Warned about also when other values are numbers.
    QCOMPARE(run.warnings,
             QStringList({"7 non-numeric values:", "'a' at column 'A' row 1",
                          "'b' at column 'A' row 2", "'' at column 'A' row 3",
                          "'e' at column 'A' row 4", "'c' at column 'B' row 2", "+ 2 others",
                          ""}));
    // Non-numeric cells are left alone by default and 1.000 already has three decimals, so the
    // output equals the input.
    QCOMPARE(run.output, QStringList({"#A|B", "a|1.000", "b|c", "|d", "e|f"}));
    QCOMPARE(run.result, QStringLiteral("No changes"));

    // The listed text is the one read, after the clean-up.
    const FormatRun one = runFormat(transform, columnA({"1 x.5"}), {1});
    // The blank is removed before reading, so 1 x.5 is quoted as 1x.5. A single value has the
    // singular in its heading.
    QCOMPARE(one.warnings, QStringList({"1 non-numeric value:", "'1x.5' at column 'A' row 1", ""}));
}

void TestTransformNumberFormat::formatNumber_data()
{
    // QtTest needs the streamed type to match the column, so the values are written as doubles:
    // 1230000 without .0 would be an int and be refused.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("expected");

    QTest::newRow("f") << 1230000.0 << "f" << 3 << false << "1230000.000";
    QTest::newRow("f grouped") << 1230000.0 << "f" << 3 << true << "1,230,000.000";
    QTest::newRow("e") << 1230000.0 << "e" << 3 << false << "1.230e+06";
    // For g the precision counts significant digits, so 3 gives 1.23e+06, where e with three
    // decimals gives 1.230e+06.
    QTest::newRow("g") << 1230000.0 << "g" << 3 << false << "1.23e+06";
    // The precision of 3 is ignored here; f would write 0.100.
    QTest::newRow("s") << 0.1 << "s" << 3 << false << "0.1";
    QTest::newRow("small negative rounds to 0") << -0.0004 << "f" << 3 << false << "0.000";
    // The same rule as above when no decimals are written: the text would be -0.
    QTest::newRow("rounds to -0 without its sign") << -0.4 << "f" << 0 << false << "0";
    // A sign is lost only when the rounded value is zero.
    QTest::newRow("negative stays") << -1.5 << "f" << 1 << false << "-1.5";
}

void TestTransformNumberFormat::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, letter);
    QFETCH(int, precision);
    QFETCH(bool, group);
    QFETCH(QString, expected);
    // The locale is passed in, so neither the default nor the one in the preferences plays a part.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The format is a single Latin-1 character, so the first character of the string column is
    // converted.
    QCOMPARE(TransformNumberFormat::formatNumber(english, value, letter.at(0).toLatin1(), precision,
                                                 group),
             expected);
}

void TestTransformNumberFormat::hugePrecision()
{
    // The editor allows it; each cell would otherwise take gigabytes.
    TransformNumberFormat transform;
    const FormatRun run = runFormat(transform, columnA({"1.5"}), {1}, {{"Precision", 999999999}});
    // Two characters for "1." and 1074 decimals make 1076. The smallest positive double is
    // 2^-1074, so no double has more decimals than that and the limit cuts off no digit.
    QCOMPARE(run.output.at(1).size(), 2 + 1074);
    QVERIFY(run.output.at(1).startsWith(QLatin1String("1.5000")));
}

void TestTransformNumberFormat::optionsAndStates()
{
    TransformNumberFormat transform;
    // Before createParameters() there are no options to look at, and the call has to cope with
    // that and return an empty result.
    QVERIFY(transform.parameterStates().isEmpty());
    transform.createParameters({}, false);
    QCOMPARE(transform.optionByName("Decimal_From")->toSelection(), QStringLiteral("Automatic"));
    // The default locale is expected here, US English, and not the German one from the
    // preferences.
    QCOMPARE(transform.optionByName("Input_Locale")->toLocale(), QLocale());
    QCOMPARE(transform.optionByName("Format")->toSelection(), QStringLiteral("f"));
    QCOMPARE(transform.optionByName("Precision")->toInt(), 3);
    // These texts are also the values that execute_data() sets for Non_Numeric, so a renamed
    // choice has to be changed there too.
    QCOMPARE(transform.optionByName("Non_Numeric")->options().toStringList(),
             QStringList({"Leave", "Change to 0", "Change to empty", "Change to NaN"}));
    QCOMPARE(transform.optionByName("Group_Separator")->toolTip(),
             QStringLiteral("Check to include the group separator for your locale.\nE.g. to turn "
                            "'1000000' into '1,000,000'."));
    QCOMPARE(transform.optionByName("Non_Numeric")->toolTip(),
             QStringLiteral("What to do with non-numeric values.\nWhat is interpreted as a number "
                            "may depend on your 'Locale' setting in 'Preferences'.\n(NaN=not a "
                            "number)."));
    // Only the beginning of this long text is compared, so its later paragraphs can change without
    // failing the test.
    QVERIFY(transform.optionByName("Decimal_From")->toolTip().startsWith(
        QLatin1String("Whether . (Dot) or , (Comma) characters should be interpreted as the "
                      "decimal separator in the input dataset:\n\nAutomatic: Make an intelligent "
                      "guess")));
    // Automatic has no use for a chosen input locale, while f needs the precision, so the first
    // flag is false and the second true.
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("Input_Locale"), false),
                              qMakePair(QStringLiteral("Precision"), true)}));
    // Both options that the states depend on are switched, so both flags have to turn over: the
    // input locale now matters, and s ignores the precision.
    transform.optionByName("Decimal_From")->setValue(QStringLiteral("Selected locale"));
    transform.optionByName("Format")->setValue(QStringLiteral("s"));
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("Input_Locale"), true),
                              qMakePair(QStringLiteral("Precision"), false)}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformNumberFormat)
#include "tst_transformnumberformat.moc"
