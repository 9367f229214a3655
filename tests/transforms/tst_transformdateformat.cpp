/*
 * Checks the transform that rewrites dates from one format to another: the converted cells, the
 * report on cells it cannot read, the locales, and the formats it proposes from the data. Most
 * tests pass text lines and options to runFormat and compare the output and messages it returns.
 * The tests share the settings: initTestCase fills the list of date formats that guessing and
 * fallback reading draw on, and savedDefaultsWin leaves a stored default behind. A changed list
 * therefore changes the expectations of several tests.
 */
#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "formatruns.h"
#include "transforms/format/transformdateformat.h"

#include <QtTest>

#include <memory>

class TestTransformDateFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void execute_data();
    void execute();
    void nonDateReport_data();
    void nonDateReport();
    void localesTranslateNames();
    void guessedFormats_data();
    void guessedFormats();
    void savedDefaultsWin();
    void optionsAndStates();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformDateFormat::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The list holds one format per line, and its order matters: the guessed output format is
    // taken from the front of it. The format d/MM/yyyy, used as input in many rows below, is
    // deliberately absent here and so can be told apart from a guess.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nd/M/yyyy\nyyyy-MM-dd"));
}

void TestTransformDateFormat::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformDateFormat::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // Both spellings of the day, 3/04/2021 and 03/04/2021, must end as 2021-04-03. The empty cell
    // stays empty and counts as unchanged.
    const QVariantMap iso{{"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd"}};
    QTest::newRow("day first to ISO") << columnA({"3/04/2021", "", "03/04/2021"}) << QList<int>{1}
                                      << iso << columnA({"2021-04-03", "", "2021-04-03"})
                                      << "2 changed, 1 unchanged";
    // Ten cells: seven convert, while x, y and the empty cell make up the three unchanged ones.
    QTest::newRow("seven dates, two non-dates, one empty")
        << columnA({"1/01/2020", "2/01/2020", "3/01/2020", "x", "4/01/2020", "", "5/01/2020",
                    "6/01/2020", "y", "7/01/2020"})
        << QList<int>{1} << iso
        << columnA({"2020-01-01", "2020-01-02", "2020-01-03", "x", "2020-01-04", "", "2020-01-05",
                    "2020-01-06", "y", "2020-01-07"})
        << "7 changed, 3 unchanged";
    // The counts run over the cells of the selected columns together, so two rows of two columns
    // give 4 changed.
    QTest::newRow("two columns")
        << QStringList{"#A|B", "1/01/2020|2/02/2020", "3/03/2020|3/03/2020"} << QList<int>{1, 2}
        << iso << QStringList{"#A|B", "2020-01-01|2020-02-02", "2020-03-03|2020-03-03"}
        << "4 changed, 0 unchanged";
    // The date is read and written back as the same text, which does not count as a change. With
    // nothing changed the result is "No changes" instead of a count of zero.
    QTest::newRow("a date already in the output format") << columnA({"2021-04-03"})
                                                         << QList<int>{1}
                                                         << QVariantMap{{"Input", "yyyy-MM-dd"},
                                                                        {"Output", "yyyy-MM-dd"}}
                                                         << columnA({"2021-04-03"})
                                                         << "No changes";
    // Emptying x alters the cell but leaves it among the unchanged: the count covers converted
    // dates, here one of two.
    QTest::newRow("non-dates changed to empty")
        << columnA({"x", "3/04/2021"}) << QList<int>{1}
        << QVariantMap{{"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd"},
                       {"Non_Date", "Change to empty"}}
        << columnA({"", "2021-04-03"}) << "1 changed, 1 unchanged";
    // Replacing non-dates never counts as a change.
    QTest::newRow("non-dates changed to a value")
        << columnA({"x", "29/02/2023"}) << QList<int>{1}
        << QVariantMap{{"Input", "d/MM/yyyy"}, {"Non_Date", "Change to user defined"},
                       {"User_Defined", "n/a"}}
        << columnA({"n/a", "n/a"}) << "No changes";
    // Without an input format nothing is converted, not even 3/04/2021, and the text is left
    // alone.
    QTest::newRow("empty input format") << columnA({"x", "3/04/2021"}) << QList<int>{1}
                                        << QVariantMap{{"Input", ""}} << columnA({"x", "3/04/2021"})
                                        << "No changes";
    // Formats with time parts alone work too: 7:00 is read by h:mm and gains a leading zero and
    // seconds, giving 07:00:00.
    QTest::newRow("times") << columnA({"13:05", "7:00"}) << QList<int>{1}
                           << QVariantMap{{"Input", "h:mm"}, {"Output", "hh:mm:ss"}}
                           << columnA({"13:05:00", "07:00:00"}) << "2 changed, 0 unchanged";
}

void TestTransformDateFormat::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QList<int>, columns);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformDateFormat transform;
    const FormatRun run = runFormat(transform, input, columns, options);
    QCOMPARE(run.output, expected);
    QCOMPARE(run.result, result);
    QVERIFY(run.inputKept);
}

void TestTransformDateFormat::nonDateReport_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<QString>("result");

    // The expected warning is a heading with the count and the input format, one line for the
    // cell, and an empty string that closes the block. Rows are counted from 1 without the header,
    // so the second value is at row 2. The year 2023 is no leap year, so 29/02/2023 fits the
    // pattern and is still no date.
    const QStringList leap{"1 value is not converted. Unconverted values either do not match "
                           "'Format from'='d/MM/yyyy' or are non-existent dates for your locale "
                           "(e.g. 29th February 2023):",
                           "'29/02/2023' at column 'X' row 2", ""};
    const QVariantMap iso{{"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd"}};
    const QStringList input{"#X", "3/04/2021", "29/02/2023"};
    // Non-dates are warned about however "Non-date" handles them, also when
    // other values convert.
    QTest::newRow("left") << input << iso << QStringList{"#X", "2021-04-03", "29/02/2023"}
                          << leap << QStringList()
                          << "1 changed, 1 unchanged";
    QTest::newRow("emptied") << input << QVariantMap{{"Input", "d/MM/yyyy"},
                                                     {"Output", "yyyy-MM-dd"},
                                                     {"Non_Date", "Change to empty"}}
                             << QStringList{"#X", "2021-04-03", ""} << leap << QStringList()
                          << "1 changed, 1 unchanged";
    QTest::newRow("replaced") << input << QVariantMap{{"Input", "d/MM/yyyy"},
                                                      {"Output", "yyyy-MM-dd"},
                                                      {"Non_Date", "Change to user defined"},
                                                      {"User_Defined", "n/a"}}
                              << QStringList{"#X", "2021-04-03", "n/a"} << leap << QStringList()
                          << "1 changed, 1 unchanged";
    // Eight cells, one of them empty, leave seven that cannot be read. Five are listed and the
    // other two are summed up as "+ 2 others". The empty cell is not reported but keeps its place
    // in the numbering, so c is at row 4, and the second a is counted again.
    QTest::newRow("no value reads")
        << columnA({"a", "b", "", "c", "d", "e", "f", "a"}) << QVariantMap{{"Input", "yyyy"}}
        << columnA({"a", "b", "", "c", "d", "e", "f", "a"})
        << QStringList({"7 values are not converted. Unconverted values either do not match "
                        "'Format from'='yyyy' or are non-existent dates for your locale (e.g. "
                        "29th February 2023):",
                        "'a' at column 'A' row 1", "'b' at column 'A' row 2",
                        "'c' at column 'A' row 4", "'d' at column 'A' row 5",
                        "'e' at column 'A' row 6", "+ 2 others", ""})
        << QStringList() << "No changes";
    // A value the format misses is read by the other formats of the
    // preferences when they give one date, and said so.
    QTest::newRow("another format reads one way")
        << QStringList{"#X", "3/04/2021", "2021-04-13", "x", "2021-04-13"}
        << QVariantMap{{"Input", "d/MM/yyyy"}, {"Output", "d MMM yyyy"}}
        << QStringList{"#X", "3 Apr 2021", "13 Apr 2021", "x", "13 Apr 2021"}
        << QStringList{"1 value is not converted. Unconverted values either do not match "
                       "'Format from'='d/MM/yyyy' or are non-existent dates for your locale "
                       "(e.g. 29th February 2023):",
                       "'x' at column 'X' row 3", "",
                       "In column 'X' 2 value(s) did not match 'Format from'='d/MM/yyyy' and were read "
                       "in another date format of the preferences that reads them one way only, the "
                       "first in row 2.",
                       ""}
        << QStringList() << "3 changed, 1 unchanged";
}

// The row about another format depends on the list set in initTestCase: 2021-04-13 does not fit
// d/MM/yyyy but is read as yyyy-MM-dd. Its two occurrences and 3/04/2021 make 3 changed, x being
// the one left. Such cells get a warning of their own and are kept out of the count of unconverted
// values.
void TestTransformDateFormat::nonDateReport()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, output);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, information);
    QFETCH(QString, result);

    TransformDateFormat transform;
    const FormatRun run = runFormat(transform, input, {1}, options);
    QCOMPARE(run.output, output);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.information, information);
    QCOMPARE(run.result, result);
}

// The month name is read with one locale and written with the other, so April becomes avril though
// the input and output formats are the same. The French name cannot come from the default locale,
// which initTestCase sets to US English.
void TestTransformDateFormat::localesTranslateNames()
{
    TransformDateFormat transform;
    const FormatRun run = runFormat(
        transform, columnA({"3 April 2021", "3 April 2021"}), {1},
        {{"Input", "d MMMM yyyy"}, {"Output", "d MMMM yyyy"},
         {"Input_Locale", QLocale(QLocale::English)}, {"Output_Locale", QLocale(QLocale::French)}});
    QCOMPARE(run.output, columnA({"3 avril 2021", "3 avril 2021"}));
    QCOMPARE(run.result, QStringLiteral("2 changed, 0 unchanged"));
}

// The expected output format is the first one in the list of preferences that is not the guessed
// input format, so that the proposal changes something. When no format is guessed, the pair
// d/MM/yyyy and yy/MM/dd stands instead.
void TestTransformDateFormat::guessedFormats_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("inputFormat");
    QTest::addColumn<QString>("outputFormat");

    // The day 2 has a single digit, so dd/MM/yyyy does not fit both cells and the more lenient
    // d/M/yyyy is proposed.
    QTest::newRow("first column, all parse") << columnA({"13/04/2021", "2/05/2021"})
                                             << "d/M/yyyy" << "dd/MM/yyyy";
    // Column N holds no dates, so the guess must come from the second column.
    QTest::newRow("a later column") << QStringList{"#N|D", "x|2021-04-13", "y|2021-05-02"}
                                    << "yyyy-MM-dd" << "dd/MM/yyyy";
    // A format that reads half of a column or less is handed on to no one.
    QTest::newRow("partial match only") << columnA({"13/04/2021", "soon"}) << "d/MM/yyyy"
                                        << "yy/MM/dd";
    // Two of three cells are dates, which is more than half. In the row before it is one of two,
    // exactly half, and that is too few. As dd/MM/yyyy is the input here, the output moves on to
    // d/M/yyyy.
    QTest::newRow("a format that reads most of the column")
        << columnA({"13/04/2021", "soon", "14/05/2021"}) << "dd/MM/yyyy" << "d/M/yyyy";
    QTest::newRow("no dates") << columnA({"a", "b"}) << "d/MM/yyyy" << "yy/MM/dd";
    QTest::newRow("no rows") << columnA({}) << "d/MM/yyyy" << "yy/MM/dd";
    // The leading cells decide that the column holds dates; the format is
    // the one its every cell holds to best.
    QStringList late;
    // Rows 0 to 59 hold 01/02/2021 and the other 140 of the 200 hold ISO dates, so row 60 is
    // 2021-03-05. A guess made from the leading cells alone would settle on a day-first format.
    for (int row = 0; row < 200; ++row)
        late.append(row < 60 ? QStringLiteral("01/02/2021") : QStringLiteral("2021-03-%1").arg(row % 28 + 1, 2, 10, QLatin1Char('0')));
    QTest::newRow("most cells after the leading ones") << columnA(late) << "yyyy-MM-dd" << "dd/MM/yyyy";
}

void TestTransformDateFormat::guessedFormats()
{
    QFETCH(QStringList, input);
    QFETCH(QString, inputFormat);
    QFETCH(QString, outputFormat);
    const std::unique_ptr<FakeSource> source = sourceFromLines(input, formatItemId);
    TransformDateFormat transform;
    // The options exist after this call, and the guessed formats are read from them; the transform
    // is not run.
    transform.createParameters({source.get()}, false);
    QCOMPARE(transform.optionByName("Input")->toString(), inputFormat);
    QCOMPARE(transform.optionByName("Output")->toString(), outputFormat);
}

void TestTransformDateFormat::savedDefaultsWin()
{
    TransformDateFormat transform;
    // The default is stored under the type name and the option's name, so both must match what the
    // transform looks up.
    settings()->setTransformDefault(transform.typeName(), QStringLiteral("Output"),
                                    QStringLiteral("MMM yyyy"));
    const std::unique_ptr<FakeSource> source =
        sourceFromLines(columnA({"13/04/2021"}), formatItemId);
    // Passing true lets the stored default replace the guessed output format. The input format has
    // no stored default here and is still guessed from the cell.
    transform.createParameters({source.get()}, true);
    QCOMPARE(transform.optionByName("Input")->toString(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(transform.optionByName("Output")->toString(), QStringLiteral("MMM yyyy"));
}

void TestTransformDateFormat::optionsAndStates()
{
    TransformDateFormat transform;
    // There are no states to report until createParameters has made the options.
    QVERIFY(transform.parameterStates().isEmpty());
    // With false the stored defaults are left aside: the output is yy/MM/dd although
    // savedDefaultsWin, which runs earlier, stored MMM yyyy. Without an input there is nothing to
    // guess from either.
    transform.createParameters({}, false);
    QCOMPARE(transform.optionByName("Input")->toString(), QStringLiteral("d/MM/yyyy"));
    QCOMPARE(transform.optionByName("Output")->toString(), QStringLiteral("yy/MM/dd"));
    QVERIFY(transform.optionByName("Input_Locale")->value().isNull());
    QCOMPARE(transform.optionByName("Non_Date")->options().toStringList(),
             QStringList({"Leave", "Change to empty", "Change to user defined"}));
    QCOMPARE(transform.optionByName("Non_Date")->toolTip(),
             QStringLiteral("What to do with values that don't match 'Format from'."));
    QCOMPARE(transform.optionByName("User_Defined")->toolTip(),
             QStringLiteral("The value to set for values that don't match 'Format from'."));
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("User_Defined"), false)}));
    // The state follows the current value of Non_Date, so changing that option is enough to turn
    // the flag of User_Defined from false to true.
    transform.optionByName("Non_Date")->setValue(QStringLiteral("Change to user defined"));
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("User_Defined"), true)}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformDateFormat)
#include "tst_transformdateformat.moc"
