/*
 * Runs VerifyChecks over small in-memory datasets and compares what it records with results worked
 * out by hand. Many cases are table rows: a slot ending in _data fills the table, and the slot it
 * is named after fetches one row, builds the dataset, applies rules through checkColumn or
 * checkDatasetRule and reads back the counters and fail lists. The rules fall into three groups,
 * those that mark cells, those that judge a column as a whole and those that judge the dataset.
 * Expected row lists count from 0, while row numbers inside messages count from 1.
 */
#include "core/dataset.h"
#include "rowtables.h"
#include "transforms/other/verifychecks.h"

#include <QTemporaryDir>
#include <QtTest>

// Lets a VerifyRule, and with it a QList of them, travel through QVariant, which the "rules"
// column in dateFormats_data needs.
Q_DECLARE_METATYPE(VerifyRule)

class TestVerifyChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpers();
    void cellRules_data();
    void cellRules();
    void wholeColumnRules_data();
    void wholeColumnRules();
    void duplicatesMarkEveryCell();
    void kindListedTwice();
    void dateFormats_data();
    void dateFormats();
    void datasetRules_data();
    void datasetRules();
    void recordsAcrossColumns();

private:
    // A folder and a file that exist whatever ran before.
    QTemporaryDir m_folder;
};

namespace {

using Kind = VerifyColumnRuleKind;

// Each value becomes one row, in order, so an index into values is also the row number that a fail
// reports.
Dataset columnDataset(const QStringList &values, const QString &name = QStringLiteral("Col"))
{
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setHeader({name});
    for (const QString &value : values)
        dataset.appendRow({value}, true);
    return dataset;
}

VerifyRule rule(Kind kind, const QVariant &value = QVariant(), int severity = 1)
{
    return VerifyRule(int(kind), value, severity, true);
}

// Rows come in the order the fails were recorded, and a row that fails two rules is listed twice.
// Callers that mix rules have to sort before comparing.
QList<int> failingRows(const VerifyChecks &checks)
{
    QList<int> rows;
    for (const VerifyChecks::CellFail &fail : checks.cellFails())
        rows.append(fail.row);
    return rows;
}

} // namespace

void TestVerifyChecks::initTestCase()
{
    // Fixes the default locale, so that a cell such as "1,000" with its group comma reads the same
    // on a machine set to another language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestVerifyChecks::helpers()
{
    // Rows 1, 3 and 6 are printed one higher. The second argument is the full count of fails, so 5
    // minus the 3 listed leaves "+2 more".
    QCOMPARE(joinRowNumbers({1, 3, 6}, 5), QStringLiteral("2,4,7") + QChar(0x2026) + QStringLiteral("+2 more"));
    QCOMPARE(joinRowNumbers({0}, 1), QStringLiteral("1"));
    QVERIFY(verifyListContains(QStringLiteral("NaN"), {"x", "nan"}, Qt::CaseInsensitive));
    QVERIFY(!verifyListContains(QStringLiteral("NaN"), {"x", "nan"}, Qt::CaseSensitive));
    // List entries are compared as they stand: " b" keeps its space and does not match "b".
    QVERIFY(!verifyListContains(QStringLiteral("b"), {"a", " b"}, Qt::CaseSensitive));
    // A severity out of range falls back to 0, while 2 is kept.
    QCOMPARE(VerifyChecks::normalizedSeverity(7), 0);
    QCOMPARE(VerifyChecks::normalizedSeverity(2), 2);
}

void TestVerifyChecks::cellRules_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("failing");

    const QVariant none;
    // The kind goes into the table as an int because the column is declared as int, and QFETCH
    // needs the exact declared type. The last argument is caseSensitive, true unless a row says
    // otherwise.
    auto add = [&](const char *name, const QStringList &values, Kind kind, const QVariant &value,
                   const QList<int> &failing, bool cs = true) {
        QTest::newRow(name) << values << int(kind) << value << cs << failing;
    };
    // "NaN" passes only because it is listed, so with case kept "nan" in row 3 fails. The empty
    // cell is neither a number nor listed and fails too.
    add("numeric except listed", {"1.5", "", "NaN", "nan", "x", "1,000"}, Kind::NumericExceptListed, "NaN", {1, 3, 4});
    add("numeric, listed without case", {"nan", "x"}, Kind::NumericExceptListed, "NaN", {1}, false);
    // The trailing comma makes a second, empty entry in the list, and that lets the empty cell
    // pass.
    add("numeric, empty listed", {"", "x"}, Kind::NumericExceptListed, "NaN,", {1});
    // "7.0" and "+3" count as integers since their value is whole; "7.5" does not.
    add("integer except listed", {"7", "7.0", "7.5", "-", "+3"}, Kind::IntegerExceptListed, "-", {2});
    // 2023 is no leap year, so 29 February of it is rejected although the digits fit the format.
    // Spaces around a date are tolerated.
    add("valid date", {"2024-02-29", "2023-02-29", "", " 2024-01-01 "}, Kind::ValidDateInFormat, "yyyy-MM-dd", {1, 2});
    add("empty date format fails all", {"2024-02-29", ""}, Kind::ValidDateInFormat, " ", {0, 1});
    // A single space is not empty for this rule; NoBlankValues further down is the one that
    // catches it.
    add("no empty values", {"a", "", " "}, Kind::NoEmptyValues, none, {1});
    // Bounds are inclusive, so "0" passes a minimum of 0. Text that is not a number, here "x", is
    // left to the numeric rules and does not fail.
    add("minimum real", {"-1", "0", "x", "0.5"}, Kind::MinimumReal, 0.0, {0});
    add("maximum real", {"10", "10.01", ""}, Kind::MaximumReal, 10.0, {1});
    add("minimum integer", {"-3", "-2", "1.5"}, Kind::MinimumInteger, -2, {0});
    // "6.0" is compared as the integer 6 and fails along with "6".
    add("maximum integer", {"5", "6", "6.0"}, Kind::MaximumInteger, 5, {1, 2});
    add("minimum characters", {"", "a", "ab"}, Kind::MinimumCharacters, 2, {0, 1});
    // Spaces count as characters: " ab " has four, one over the limit, so row 2 fails.
    add("maximum characters", {"abc", "ab", " ab "}, Kind::MaximumCharacters, 3, {3 - 1});
    add("only listed", {"a", "b", "A", ""}, Kind::OnlyListedValues, "a,b", {2, 3});
    add("only listed without case", {"a", "B", "c"}, Kind::OnlyListedValues, "a,b", {2}, false);
    // A rule without a value acts as a list holding one empty entry, so the empty cell is allowed
    // and "x" is not.
    add("only listed, no value allows empty", {"", "x"}, Kind::OnlyListedValues, none, {1});
    // The second entry is " x" with its space, because entries are not trimmed, so the cell "x" is
    // not taken as listed.
    add("not listed", {"a", "b", "x"}, Kind::NoListedValues, "a, x", {0});
    add("regex", {"x1", "ax", "y"}, Kind::MatchesRegex, "^x", {1, 2});
    add("regex without case", {"X1", "y"}, Kind::MatchesRegex, "^x", {1}, false);
    // A pattern that does not compile fails each cell, the empty one included, and cellRules also
    // expects no warning for it.
    add("invalid regex fails every cell", {"a", ""}, Kind::MatchesRegex, "(", {0, 1});
    add("starts with", {"abc", "Abc", ""}, Kind::StartsWith, "ab", {1, 2});
    add("starts with, no case", {"abc", "Abc", "x"}, Kind::StartsWith, "ab", {2}, false);
    add("starts with nothing", {"abc", ""}, Kind::StartsWith, none, {});
    add("ends with", {"abc", "abC"}, Kind::EndsWith, "bc", {1});
    add("contains", {"abc", "b", "x"}, Kind::Contains, "b", {2});
    // Only letters in the wrong case fail; the empty cell and "1!" have none and pass.
    add("lower case", {"abc", "aBc", "", "1!"}, Kind::IsLowerCase, none, {1});
    add("upper case", {"ABC", "AbC", "", "1!"}, Kind::IsUpperCase, none, {1});
    add("title case", {"O'Neil Road", "Main street", ""}, Kind::IsTitleCase, none, {1});
    add("sentence case", {"Main street.", "Main Street.", ""}, Kind::IsSentenceCase, none, {1});
    const QString folder = m_folder.path();
    const QString file = m_folder.filePath(QStringLiteral("present.txt"));
    // Opening for writing creates the empty file on disk, which must exist before the "local file"
    // row is checked. The temporary QFile closes it at once.
    QFile(file).open(QIODevice::WriteOnly);
    add("local folder", {folder, "", "/no/such/folder/anywhere"}, Kind::IsLocalFolder, none, {1, 2});
    // An existing folder is no file, so row 1 fails.
    add("local file", {file, folder, "", " "}, Kind::IsLocalFile, none, {1, 2, 3});
    // An address inside a longer sentence is enough to pass, and upper case is accepted even with
    // case kept. "ann@example" fails for want of a dotted ending.
    add("email", {"write to ann@example.com today", "ann@example", "", "BOB@EXAMPLE.ORG"}, Kind::IsValidEmail, none, {1, 2});
    add("telephone", {"1 (123) 456 7890", "+91 (123) 456-7890", " 1 (123) 456 7890", "1.123.456.7890", ""},
        Kind::IsValidTelephone, none, {2, 4});
    // Weighting the first twelve digits 1 and 3 in turn gives 20 + 3 * 23 = 89, so the check digit
    // has to be 1 and the cell ending in 2 fails. Spaces between digits are ignored.
    add("EAN13", {"4006381333931", "4006381333932", "", "400 638 133 393 1"}, Kind::IsValidEan13, none, {1, 2});
    add("UPC-A", {"036000291452", "036000291453", ""}, Kind::IsValidUpcA, none, {1, 2});
    // Both the ten-digit and the thirteen-digit form pass. Changing 978 to 977 lowers the weighted
    // sum from 100 to 99, which is no longer a multiple of 10.
    add("ISBN", {"0-306-40615-2", "978-0-306-40615-7", "977-0-306-40615-7", ""}, Kind::IsValidIsbn, none, {2, 3});
    add("IBAN", {"GB82 WEST 1234 5698 7654 32", "gb82west12345698765432", ""}, Kind::IsValidIban, none, {1, 2});
    add("IBAN without case", {"gb82west12345698765432"}, Kind::IsValidIban, none, {}, false);
    // Eight and thirteen digits are both lengths a GTIN may have; five is not.
    add("GTIN", {"96385074", "4006381333931", "12345", ""}, Kind::IsValidGtin, none, {2, 3});
    add("ASIN", {"B00005N5PF", "b00005n5pf", "B00005N5P", ""}, Kind::IsValidAsin, none, {1, 2, 3});
    add("punctuation", {"a.b", "ab", "", "a-b"}, Kind::NoPunctuation, none, {0, 3});
    // U+0663 is an Arabic-Indic digit, so digits of other scripts count as well as 0 to 9.
    add("digits", {"a1", "ab", QString(QChar(0x0663))}, Kind::NoDigits, none, {0, 2});
    add("currency", {"$5", "5", QString(QChar(0x20ac))}, Kind::NoCurrency, none, {0, 2});
    add("whitespace", {"a b", "ab", "a\tb", ""}, Kind::NoWhitespace, none, {0, 2});
    add("leading or trailing", {" a", "a ", "a b", ""}, Kind::NoLeadingTrailingWhitespace, none, {0, 1});
    add("tabs", {"a\tb", "ab"}, Kind::NoTabs, none, {0});
    add("carriage returns", {"a\rb", "a\nb"}, Kind::NoCarriageReturns, none, {0});
    add("line feeds", {"a\rb", "a\nb"}, Kind::NoLineFeeds, none, {1});
    // Two spaces in a row are needed; a space followed by a tab passes.
    add("double spaces", {"a  b", "a \tb", ""}, Kind::NoDoubleSpaces, none, {0});
    // Blank means whitespace and nothing else. The empty cell passes here, the reverse of
    // NoEmptyValues.
    add("blank values", {" ", "", " a", "\t\n"}, Kind::NoBlankValues, none, {0, 3});
    // The last cell is U+1F600, two UTF-16 units. It is found to be a symbol only when both are
    // read as one character.
    add("symbols", {"a+b", "ab", "$", QString::fromUtf8("\xF0\x9F\x98\x80")}, Kind::NoSymbols, none, {0, 2, 3});
    // U+00E9 passes although it lies above 127, and U+0101 fails.
    add("non-ASCII", {QString(QChar(0x00e9)), QString(QChar(0x0101)), "a"}, Kind::NoNonAscii, none, {1});
    add("non-printable", {"a\x01", "ab", "", QString::fromUtf8("\xF0\x9F\x98\x80")}, Kind::NoNonPrintable, none, {0});
    add("all empty", {"", " ", "x"}, Kind::AllEmptyValues, none, {1, 2});
}

void TestVerifyChecks::cellRules()
{
    QFETCH(QStringList, values);
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, failing);

    // One rule runs on one column, so a failing cell, a failing row and a fail of this kind are
    // the same count, and the checks below can all be held against the same list.
    const Dataset dataset = columnDataset(values);
    VerifyChecks checks(dataset, caseSensitive, {});
    QStringList warnings;
    checks.checkColumn(0, int(VerifyColumnType::Text), {VerifyRule(kind, value, 2, true)}, warnings);
    QCOMPARE(failingRows(checks), failing);
    QCOMPARE(checks.kindFailsInColumn(kind), qint64(failing.size()));
    QCOMPARE(checks.columnSeverityCount(2), qint64(failing.size()));
    // firstRows keeps at most five rows, hence the cut of the expected list.
    QCOMPARE(checks.firstRows(kind), failing.mid(0, 5));
    QCOMPARE(checks.rowsWithFailsCount(), failing.size());
    // Severity 2 is the one given to the rule, so no failing row may also show up under severity
    // 1.
    for (const int row : failing)
        QVERIFY(checks.rowHasFailOfSeverity(row, 2) && !checks.rowHasFailOfSeverity(row, 1));
    QVERIFY(warnings.isEmpty());
    // Rules that mark cells leave no entry for the column itself.
    QVERIFY(checks.columnFails().isEmpty());
}

void TestVerifyChecks::wholeColumnRules_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<qint64>("fails");
    QTest::addColumn<QString>("message");

    const QString ellipsis(QChar(0x2026));
    // columnDataset names the column "Col", which differs from "col" only in case.
    QTest::newRow("column name") << QStringList{"x"} << int(Kind::MatchColumnName) << QVariant("col") << true
                                 << qint64(1) << "";
    QTest::newRow("column name without case") << QStringList{"x"} << int(Kind::MatchColumnName) << QVariant("col")
                                              << false << qint64(0) << "";
    // From 1 to 4 there are four integers and three distinct ones are present, so one is missing.
    // The repeated 4 must not be counted twice.
    QTest::newRow("integer gap") << QStringList{"4", "1", "2", "4"} << int(Kind::NoIntegerGaps) << QVariant() << true
                                 << qint64(1) << "missing value(s)=3";
    QTest::newRow("one integer has no gap") << QStringList{"4", "x", "4"} << int(Kind::NoIntegerGaps) << QVariant()
                                            << true << qint64(0) << "";
    // Eight values are missing, but the message names the first five and ends with an ellipsis.
    QTest::newRow("many gaps") << QStringList{"1", "10"} << int(Kind::NoIntegerGaps) << QVariant() << true
                               << qint64(8) << "missing value(s)=2,3,4,5,6" + ellipsis;
    // The range holds 4294967296 integers, of which two are present. The count does not fit in 32
    // bits, which is why fails is a qint64.
    QTest::newRow("whole 32-bit range")
        << QStringList{"-2147483648", "2147483647"} << int(Kind::NoIntegerGaps) << QVariant() << true
        << qint64(4294967294LL) << "missing value(s)=-2147483647,-2147483646,-2147483645,-2147483644,-2147483643" + ellipsis;
    QTest::newRow("at least one non-empty") << QStringList{"", ""} << int(Kind::AtLeastOneNonEmpty) << QVariant()
                                            << true << qint64(1) << "";
    QTest::newRow("one non-empty") << QStringList{"", " "} << int(Kind::AtLeastOneNonEmpty) << QVariant() << true
                                   << qint64(0) << "";
    // Case is ignored for this row, yet "A" does not satisfy the required "a": required values are
    // looked up exactly.
    QTest::newRow("required values") << QStringList{"A", "b"} << int(Kind::RequireListedValues) << QVariant("a,b")
                                     << false << qint64(1) << "required value(s) not found=a";
    QTest::newRow("required all there") << QStringList{"b", "a", "b"} << int(Kind::RequireListedValues)
                                        << QVariant("a,b,a") << true << qint64(0) << "";
    // No value means that one empty string is required, so the message has nothing after the
    // equals sign.
    QTest::newRow("required empty value") << QStringList{"x"} << int(Kind::RequireListedValues) << QVariant()
                                          << true << qint64(1) << "required value(s) not found=";
}

void TestVerifyChecks::wholeColumnRules()
{
    QFETCH(QStringList, values);
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, caseSensitive);
    QFETCH(qint64, fails);
    QFETCH(QString, message);

    const Dataset dataset = columnDataset(values, QStringLiteral("Col"));
    VerifyChecks checks(dataset, caseSensitive, {});
    QStringList warnings;
    checks.checkColumn(0, int(VerifyColumnType::Integer), {VerifyRule(kind, value, 0, true)}, warnings);
    // With a single column checked, the count for the current column and the total over columns
    // agree; recordsAcrossColumns covers the case where they part.
    QCOMPARE(checks.kindFailsInColumn(kind), fails);
    QCOMPARE(checks.columnKindFails(kind), fails);
    QCOMPARE(checks.severityCount(0), fails);
    QCOMPARE(checks.columnMessage(kind), message);
    QVERIFY(checks.cellFails().empty());
    QCOMPARE(checks.rowsWithFailsCount(), 0);
    // A column gets one entry per failing rule however large the count is, so eight missing
    // integers still give one.
    QCOMPARE(checks.columnFails().size(), fails > 0 ? 1 : 0);
    QCOMPARE(checks.columnsWithFails().size(), fails > 0 ? 1 : 0);
}

void TestVerifyChecks::duplicatesMarkEveryCell()
{
    // The first four cells all read as the integer 1 and the next three as 7. "2" occurs once and
    // "x" is no integer, so neither is marked.
    const Dataset dataset = columnDataset({"1", "+1", " 1", "01", "7", "7", "7", "2", "x"});
    VerifyChecks checks(dataset, true, {});
    QStringList warnings;
    checks.checkColumn(0, int(VerifyColumnType::Integer), {rule(Kind::NoDuplicateIntegers)}, warnings);
    // The count is of distinct values that repeat, 1 and 7, whereas seven cells are marked and
    // seven rows have fails.
    QCOMPARE(checks.kindFailsInColumn(int(Kind::NoDuplicateIntegers)), qint64(2));
    QCOMPARE(failingRows(checks), QList<int>({0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(checks.firstRows(int(Kind::NoDuplicateIntegers)), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(checks.rowsWithFailsCount(), 7);
    QCOMPARE(checks.columnFails().size(), 1);

    const Dataset texts = columnDataset({"a", "A", "b", "a"});
    VerifyChecks caseless(texts, false, {});
    caseless.checkColumn(0, 0, {rule(Kind::NoDuplicateTexts)}, warnings);
    QCOMPARE(failingRows(caseless), QList<int>({0, 1, 3}));
    VerifyChecks exact(texts, true, {});
    exact.checkColumn(0, 0, {rule(Kind::NoDuplicateTexts)}, warnings);
    QCOMPARE(failingRows(exact), QList<int>({0, 3}));

    const Dataset dates = columnDataset({"01/01/2000", "1/1/2000", "2/1/2000"});
    VerifyChecks dated(dates, true, {});
    // No formats are offered for inference, so the format rule supplies the one the duplicate rule
    // reads with. The first two cells are then the same day written in two ways.
    dated.checkColumn(0, int(VerifyColumnType::Date),
                      {rule(Kind::ValidDateInFormat, "d/M/yyyy"), rule(Kind::NoDuplicateDates)}, warnings);
    QCOMPARE(failingRows(dated), QList<int>({0, 1}));
    QVERIFY(warnings.isEmpty());
}

void TestVerifyChecks::kindListedTwice()
{
    const Dataset dataset = columnDataset({"a", "b"});
    VerifyChecks checks(dataset, true, {});
    QStringList warnings;
    // "a" and "b" are both unique. If the two copies of the rule shared one record of values seen,
    // each cell would look like a repeat of itself.
    checks.checkColumn(0, 0, {rule(Kind::NoDuplicateTexts), rule(Kind::NoDuplicateTexts)}, warnings);
    QCOMPARE(checks.kindFailsInColumn(int(Kind::NoDuplicateTexts)), qint64(0));
}

void TestVerifyChecks::dateFormats_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<VerifyRule>>("rules");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<QString>("gaps");

    const QString missing = QStringLiteral("No date format set for 'Valid date in format:'");
    // "31/12/1999" cannot be month first, which leaves dd/MM/yyyy. The dates then run from 31
    // December to 4 January with only the 3rd missing, and row 2, the 4th, is past the maximum.
    // The gap belongs to the column and marks no cell.
    QTest::newRow("inferred") << QStringList{"01/01/2000", "02/01/2000", "04/01/2000", "31/12/1999"}
                              << QList<VerifyRule>{rule(Kind::NoDateGaps), rule(Kind::MaximumDate, QDate(2000, 1, 3))}
                              << QStringList{missing, "Inferred date format for column 1 as 'dd/MM/yyyy'"}
                              << QList<int>{2} << "missing value(s)=03/01/2000";
    // Leading cells that read both ways, and a later one that reads month first.
    QTest::newRow("inferred from every cell")
        << QVector<QString>(60, QStringLiteral("01/02/2000")).toList() + QStringList{"12/31/2000"}
        << QList<VerifyRule>{rule(Kind::MaximumDate, QDate(2000, 1, 15))}
        << QStringList{missing, "Inferred date format for column 1 as 'MM/dd/yyyy'"} << QList<int>{60} << "";
    // "soon" fits no candidate, so no format is found: the rule with the empty format fails both
    // cells, and the gap rule has no message.
    QTest::newRow("not inferred") << QStringList{"01/01/2000", "soon"}
                                  << QList<VerifyRule>{rule(Kind::NoDateGaps), rule(Kind::ValidDateInFormat, "")}
                                  << QStringList{missing, "Unable to infer date format for column 1"}
                                  << QList<int>{0, 1} << "";
    // Row 0 is below the minimum and row 2 is no date. The missing day is written in the format
    // the rule gives.
    QTest::newRow("given") << QStringList{"2000-01-01", "2000-01-03", "x"}
                           << QList<VerifyRule>{rule(Kind::ValidDateInFormat, "yyyy-MM-dd"), rule(Kind::NoDateGaps),
                                                rule(Kind::MinimumDate, QDate(2000, 1, 2))}
                           << QStringList{} << QList<int>{0, 2} << "missing value(s)=2000-01-02";
}

void TestVerifyChecks::dateFormats()
{
    QFETCH(QStringList, values);
    QFETCH(QList<VerifyRule>, rules);
    QFETCH(QStringList, warnings);
    QFETCH(QList<int>, failing);
    QFETCH(QString, gaps);

    const Dataset dataset = columnDataset(values);
    // These are the candidates for inference. The first two read the same digits in different
    // order, so only a cell with a part above 12 can tell them apart.
    VerifyChecks checks(dataset, true, {"dd/MM/yyyy", "MM/dd/yyyy", "yyyy-MM-dd"});
    QStringList written;
    checks.checkColumn(0, int(VerifyColumnType::Date), rules, written);
    QCOMPARE(written, warnings);
    QList<int> rows = failingRows(checks);
    // Fails of several rules may be recorded in another order than the rows, and only the set of
    // rows matters here.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, failing);
    QCOMPARE(checks.columnMessage(int(Kind::NoDateGaps)), gaps);
}

void TestVerifyChecks::datasetRules_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<qint64>("fails");
    QTest::addColumn<QString>("message");

    // A first line starting with # gives the column names, and | separates cells. Each column
    // sharing a name counts, so one repeated name gives two fails, reported in lower case.
    QTest::newRow("duplicate names without case") << QStringList{"#Name|name|x"} << 0 << QVariant() << false
                                                  << qint64(2) << "'name'x2";
    QTest::newRow("duplicate names with case") << QStringList{"#Name|name|x"} << 0 << QVariant() << true << qint64(0)
                                               << "";
    QTest::newRow("no header never fails") << QStringList{"a|a"} << 0 << QVariant() << true << qint64(0) << "";
    // Three columns named a and two named b make five fails. The message puts a first although b
    // is the first column.
    QTest::newRow("two duplicated names") << QStringList{"#b|a|b|a|a"} << 0 << QVariant() << true << qint64(5)
                                          << "'a'x3,'b'x2";
    QTest::newRow("minimum columns") << QStringList{"#a|b"} << 1 << QVariant(3) << true << qint64(1) << "2 column(s)";
    QTest::newRow("maximum columns") << QStringList{"#a|b"} << 2 << QVariant(2) << true << qint64(0) << "";
    QTest::newRow("minimum rows") << QStringList{"#a", "1", "2", "3"} << 3 << QVariant(10) << true << qint64(1)
                                  << "3 row(s)";
    QTest::newRow("maximum rows") << QStringList{"#a", "1", "2", "3"} << 4 << QVariant(2) << true << qint64(1)
                                  << "3 row(s)";
    // Only rows whose cells are all empty count; " |" holds a space and does not. Rows 0 and 3 are
    // written as 1 and 4.
    QTest::newRow("empty rows") << QStringList{"#a|b", "|", "1|", " |", "|"} << 5 << QVariant() << true << qint64(2)
                                << "input row(s)=1,4";
}

void TestVerifyChecks::datasetRules()
{
    QFETCH(QStringList, lines);
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, caseSensitive);
    QFETCH(qint64, fails);
    QFETCH(QString, message);

    const auto source = sourceFromLines(lines, 1);
    VerifyChecks checks(source->dataset(), caseSensitive, {});
    const VerifyChecks::DatasetRuleResult result = checks.checkDatasetRule(VerifyRule(kind, value, 1, true));
    QCOMPARE(result.fails, fails);
    QCOMPARE(result.message, message);
    QCOMPARE(checks.datasetKindFails(kind), fails);
    QCOMPARE(checks.severityCount(1), fails);
    if (kind == 0)
        QCOMPARE(checks.datasetColumnFails().size(), int(fails));
    if (kind == 5) {
        // Each pair is a row, counted from 0, followed by the kind of the rule.
        const QList<QPair<int, int>> rowFails = {{0, 5}, {3, 5}};
        QCOMPARE(checks.datasetRowFails(), rowFails);
        QCOMPARE(checks.rowsWithFailsCount(), 2);
    }
}

void TestVerifyChecks::recordsAcrossColumns()
{
    // Row 1 has an empty A, and row 2 has "z" in B, which is no integer. Each column thus brings
    // one fail, in a different row and with a different severity.
    const auto source = sourceFromLines({"#A|B", "x|1", "|2", "y|z"}, 1);
    VerifyChecks checks(source->dataset(), true, {});
    QStringList warnings;
    checks.checkColumn(0, 0, {rule(Kind::NoEmptyValues, QVariant(), 2)}, warnings);
    QCOMPARE(checks.columnSeverityCount(2), qint64(1));
    checks.checkColumn(1, 3, {rule(Kind::IntegerExceptListed, QVariant(), 0), rule(Kind::NoEmptyValues)}, warnings);
    // The second checkColumn starts the per-column counters afresh, so the severity 2 fail of
    // column A is gone from them, while severityCount and columnKindFails keep it in the totals.
    QCOMPARE(checks.columnSeverityCount(2), qint64(0));
    QCOMPARE(checks.columnSeverityCount(0), qint64(1));
    QCOMPARE(checks.kindFailsInColumn(int(Kind::NoEmptyValues)), qint64(0));
    QCOMPARE(checks.columnKindFails(int(Kind::NoEmptyValues)), qint64(1));
    QCOMPARE(checks.severityCount(2), qint64(1));
    QCOMPARE(checks.severityCount(0), qint64(1));
    QCOMPARE(checks.columnsWithFails(), QSet<int>({0, 1}));
    QCOMPARE(checks.rowsWithFailsCount(), 2);
    QVERIFY(checks.rowHasFail(1) && checks.rowHasFail(2) && !checks.rowHasFail(0));
    QCOMPARE(checks.cellFails().size(), std::size_t(2));
    // Cell fails are appended across calls, so the one from column B comes second.
    QCOMPARE(checks.cellFails().at(1).column, 1);
    QCOMPARE(checks.cellFails().at(1).kind, int(Kind::IntegerExceptListed));
}

DARTFOLD_TEST_APPLESS_MAIN(TestVerifyChecks)
#include "tst_verifychecks.moc"
