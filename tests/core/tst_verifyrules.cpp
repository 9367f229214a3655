/*
 * Pins down the rules for verifying columns and datasets: their names, value types, defaults,
 * exclusions, and the forms in which they are stored. A value takes two routes, to text and back
 * by its value type, and into a four-element list of kind, value, severity and enabled flag; both
 * must return the same value. The later tests build a VerifyRules object, change it through its
 * setters, and compare its lists, summary and variant form. Rule kinds are written as plain
 * numbers, since stored rule sets carry them, so renumbering a kind breaks these tables.
 */
#include "core/verifyrules.h"

#include <QtTest>

#include <algorithm>
#include <cfloat>

namespace {

using T = VerifyRuleValueType;

const ColumnId columnA(3, 1);
// Shares the first number with columnA, so a lookup that ignored the second would mix up their
// rules.
const ColumnId columnB(3, 2);
// A fixed day, so that the default of kind 14 can be predicted without reading the clock.
const QDate buildDay(2024, 5, 17);

// Gives the first rule of that kind. If there is none, it gives a default rule, whose kind is 54,
// so callers can tell that nothing was found.
VerifyRule ruleOfKind(const QList<VerifyRule> &rules, int kind)
{
    for (const VerifyRule &rule : rules) {
        if (rule.kind == kind)
            return rule;
    }
    return VerifyRule();
}

// Keeps order and duplicates, so comparisons with the result check both.
QList<int> kindsOf(const QList<VerifyRule> &rules)
{
    QList<int> kinds;
    for (const VerifyRule &rule : rules)
        kinds.append(rule.kind);
    return kinds;
}

// Both ends are included: range(0, 5) has six values. If from is greater than to, the list is
// empty.
QList<int> range(int from, int to)
{
    QList<int> result;
    for (int value = from; value <= to; ++value)
        result.append(value);
    return result;
}

// Takes a copy, so the caller's list keeps its order.
QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

class TestVerifyRules : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void columnKinds_data();
    void columnKinds();
    void datasetKinds_data();
    void datasetKinds();
    void descriptions();
    void severityAndTypeNames_data();
    void severityAndTypeNames();

    void valueTextRoundTrip_data();
    void valueTextRoundTrip();
    void valueFromText_data();
    void valueFromText();
    void valueTextOfUnconvertibleValues_data();
    void valueTextOfUnconvertibleValues();
    void realsKeepFullPrecision();
    void parseByKind();

    void ruleDefaultsAndAccessors();
    void listValue_data();
    void listValue();
    void ruleListForm_data();
    void ruleListForm();

    void kindsForType_data();
    void kindsForType();
    void everyKindIsOffered();
    void exclusions_data();
    void exclusions();
    void exclusionsAreMutualExceptMatchName();
    void wholeColumnRules();

    void newRuleSet();
    void defaultColumnList();
    void columnRulesAreBuiltOnceAndStored();
    void columnTypeIsStoredWithoutRules();
    void setColumnRuleAppends();
    void setDatasetRule();
    void severities();
    void ruleSetRoundTrip();
    void ruleSetRoundTripThroughTexts();
    void readingMalformedRuleSets_data();
    void readingMalformedRuleSets();
    void readingSkipsBadEntries();
    void writingStoresTextTypeForUntypedColumns();
};

// Qt Test calls this after every test function and data row. The date format source is static, so
// one installed by a test would otherwise reach later tests, even when that test stopped early on
// a failure.
void TestVerifyRules::cleanup()
{
    VerifyRules::setFirstDateFormatSource(nullptr);
}

// Kinds 0 to 53 are real rules, while 54 and -1 check the answers for a number that names none.
// Some names occur more than once because the same check exists for several column types, so a
// name does not identify a kind.
void TestVerifyRules::columnKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QVariant>("defaultValue");

    const QVariant none;
    // Names the data row after the kind number, which is unique where the rule name is not.
    auto row = [](int kind, const char *name, T type, const QVariant &value) {
        QTest::addRow("%d", kind) << kind << QString::fromUtf8(name) << int(type) << value;
    };
    row(0, "Match column name", T::Text, none);
    row(1, "Numeric except listed", T::TextList, QStringLiteral("NaN"));
    row(2, "Integer except listed", T::TextList, QStringLiteral("NaN"));
    row(3, "Valid date in format", T::Text, QStringLiteral("dd/MM/yyyy"));
    row(4, "No duplicate values", T::None, none);
    row(5, "No gaps in values", T::None, none);
    row(6, "No gaps in values", T::None, none);
    row(7, "No empty values", T::None, none);
    row(8, "At least 1 non-empty", T::None, none);
    // 0.0 makes the variant a double, while kind 11 has an int. The two minimum rules share their
    // name and differ in value type.
    row(9, "Minimum value", T::Real, 0.0);
    row(10, "Maximum value", T::Real, 999999.0);
    row(11, "Minimum value", T::Integer, 0);
    row(12, "Maximum value", T::Integer, 999999);
    row(13, "Minimum value", T::Date, QDate(2000, 1, 1));
    // The default maximum date is the day passed to defaultColumnRules, not a constant.
    row(14, "Maximum value", T::Date, buildDay);
    row(15, "Minimum characters", T::Count, 1);
    row(16, "Maximum characters", T::Count, 999);
    row(17, "Only allow listed values", T::TextList, none);
    row(18, "Don't allow listed values", T::TextList, none);
    row(19, "Require listed values", T::TextList, none);
    row(20, "Matches regex", T::Text, none);
    row(21, "Starts with", T::Text, none);
    row(22, "Ends with", T::Text, none);
    row(23, "Contains", T::Text, none);
    row(24, "Is lower case", T::None, none);
    row(25, "Is upper case", T::None, none);
    row(26, "Is title case", T::None, none);
    row(27, "Is sentence case", T::None, none);
    row(28, "Is local folder", T::None, none);
    row(29, "Is local file", T::None, none);
    row(30, "Is valid email", T::None, none);
    row(31, "Is valid telephone num.", T::None, none);
    row(32, "Is valid EAN13", T::None, none);
    row(33, "Is valid UPC-A", T::None, none);
    row(34, "No punctuation", T::None, none);
    row(35, "No digits", T::None, none);
    row(36, "No currency", T::None, none);
    row(37, "No whitespace", T::None, none);
    row(38, "No leading/trailing whitespace", T::None, none);
    row(39, "No Tab characters", T::None, none);
    row(40, "No Carriage Returns", T::None, none);
    row(41, "No Line Feeds", T::None, none);
    row(42, "No double Spaces", T::None, none);
    row(43, "No blank values", T::None, none);
    row(44, "No symbols", T::None, none);
    row(45, "No non-ASCII", T::None, none);
    row(46, "No non-printable", T::None, none);
    row(47, "No duplicate values", T::None, none);
    row(48, "No duplicate values", T::None, none);
    row(49, "Is valid ISBN", T::None, none);
    row(50, "Is valid IBAN", T::None, none);
    row(51, "Is valid GTIN", T::None, none);
    row(52, "Is valid ASIN", T::None, none);
    row(53, "All empty values", T::None, none);
    row(54, "", T::None, none);
    row(-1, "", T::None, none);
}

void TestVerifyRules::columnKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, valueType);
    QFETCH(QVariant, defaultValue);

    QCOMPARE(verifyColumnRuleName(kind, false), name);
    // The colon is added when the rule takes a value, whose type is then not 0: kind 9 gives
    // "Minimum value:" while kind 35 stays "No digits".
    QCOMPARE(verifyColumnRuleName(kind, true), valueType == 0 ? name : name + ":");
    QCOMPARE(verifyColumnRuleValueType(kind), valueType);
    // A kind has a description exactly when it has a name.
    QCOMPARE(verifyColumnRuleDescription(kind).isEmpty(), name.isEmpty());

    const QList<VerifyRule> defaults = VerifyRules::defaultColumnRules("dd/MM/yyyy", buildDay);
    const VerifyRule rule = ruleOfKind(defaults, kind);
    // For 54 and -1 the default list holds no rule, so ruleOfKind falls back to the default one.
    if (name.isEmpty()) {
        QCOMPARE(rule.kind, int(VerifyColumnRuleKind::None));
        return;
    }
    QCOMPARE(rule.value, defaultValue);
    // Checked apart from equality, so that a rule without a default is left unset and does not get
    // an empty value.
    QCOMPARE(rule.value.isNull(), defaultValue.isNull());
    QCOMPARE(rule.severity, int(VerifyRuleSeverity::Warning));
    QVERIFY(!rule.enabled);
}

void TestVerifyRules::datasetKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("takesCount");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QString>("description");

    QTest::newRow("0") << 0 << "No duplicate col names" << false << QVariant()
                       << "Verify that no 2 column names in the dataset are the same.\n"
                          "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked).";
    QTest::newRow("1") << 1 << "Minimum number of cols" << true << QVariant(1)
                       << "Verify the minimum number of columns in the dataset.";
    QTest::newRow("2") << 2 << "Maximum number of cols" << true << QVariant(999)
                       << "Verify the maximum number of columns in the dataset.";
    QTest::newRow("3") << 3 << "Minimum number of rows" << true << QVariant(1)
                       << "Verify the minimum number of rows in the dataset.";
    QTest::newRow("4") << 4 << "Maximum number of rows" << true << QVariant(999999)
                       << "Verify the maximum number of rows in the dataset.";
    QTest::newRow("5") << 5 << "No empty rows" << false << QVariant()
                       << "Verify that no rows in the dataset has an empty value for every column.\n"
                          "A value containing whitespace is not considered empty.";
    // For datasets the first number past the real kinds is 6, not 54 as for columns.
    QTest::newRow("6") << 6 << "" << false << QVariant() << "";
    QTest::newRow("-1") << -1 << "" << false << QVariant() << "";
}

void TestVerifyRules::datasetKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, takesCount);
    QFETCH(QVariant, defaultValue);
    QFETCH(QString, description);

    QCOMPARE(verifyDatasetRuleName(kind, false), name);
    QCOMPARE(verifyDatasetRuleName(kind, true), takesCount ? name + ":" : name);
    QCOMPARE(verifyDatasetRuleValueType(kind), int(takesCount ? T::Count : T::None));
    QCOMPARE(verifyDatasetRuleDescription(kind), description);

    // A new rule set holds its six dataset rules in kind order, so the kind also serves as index.
    // The numbers 6 and -1 have no entry to look at.
    if (kind >= 0 && kind < 6) {
        const VerifyRule rule = VerifyRules().datasetRules().at(kind);
        QCOMPARE(rule.kind, kind);
        QCOMPARE(rule.value, defaultValue);
        QCOMPARE(rule.severity, 1);
        QVERIFY(!rule.enabled);
    }
}

void TestVerifyRules::descriptions()
{
    // C2 A3 and E2 82 AC are the pound and euro signs in UTF-8, so the text must go through
    // fromUtf8 to match.
    QCOMPARE(verifyColumnRuleDescription(36),
             QString::fromUtf8("Verify that values do not contain currency characters.\n"
                               "E.g. '$', '\xc2\xa3' or '\xe2\x82\xac'."));
    QCOMPARE(verifyColumnRuleDescription(31),
             QStringLiteral("Verify that every value in the column is a valid telephone number. E.g.:\n"
                            "1-123-456-7890\n1 (123) 456 7890\n1.123.456.7890\n+91 (123) 456-7890"));
    // The real and integer forms of a limit share one description, but the duplicate checks 4 and
    // 47 have the same name and different descriptions.
    QCOMPARE(verifyColumnRuleDescription(9), verifyColumnRuleDescription(11));
    QCOMPARE(verifyColumnRuleDescription(10), verifyColumnRuleDescription(12));
    QVERIFY(verifyColumnRuleDescription(47) != verifyColumnRuleDescription(4));
    QCOMPARE(verifyColumnRuleDescription(53),
             QStringLiteral("Verify that every value in the column is empty.\n"
                            "A value containing whitespace is not considered empty."));
}

// One number is tried both as a severity and as a column type. 3 and 4 are valid types but not
// severities, and an unknown number falls back to Information or Text.
void TestVerifyRules::severityAndTypeNames_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("columnType");

    QTest::newRow("0") << 0 << "Information" << "Text";
    QTest::newRow("1") << 1 << "Warning" << "Selection";
    QTest::newRow("2") << 2 << "Error" << "Numeric (real)";
    QTest::newRow("3") << 3 << "Information" << "Numeric (integer)";
    QTest::newRow("4") << 4 << "Information" << "Date";
    QTest::newRow("7") << 7 << "Information" << "Text";
    QTest::newRow("-1") << -1 << "Information" << "Text";
}

void TestVerifyRules::severityAndTypeNames()
{
    QFETCH(int, value);
    QFETCH(QString, severity);
    QFETCH(QString, columnType);

    QCOMPARE(verifySeverityName(value), severity);
    QCOMPARE(verifyColumnTypeName(value), columnType);
}

// Every row is checked in both directions, so a text belongs here only if it is the exact form
// that gets written. Other readable forms go into valueFromText_data.
void TestVerifyRules::valueTextRoundTrip_data()
{
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << int(T::None) << QVariant() << "";
    QTest::newRow("text") << int(T::Text) << QVariant(" a b ") << " a b ";
    QTest::newRow("text empty") << int(T::Text) << QVariant(QString("")) << "";
    QTest::newRow("text list") << int(T::TextList) << QVariant("NaN,, n/a") << "NaN,, n/a";
    QTest::newRow("real default") << int(T::Real) << QVariant(999999.0) << "999999";
    // With six significant digits this would be written as 1.23457e+06 and read back as 1234570.
    QTest::newRow("real seven digits") << int(T::Real) << QVariant(1234567.0) << "1234567";
    QTest::newRow("real fraction") << int(T::Real) << QVariant(1234567.5) << "1234567.5";
    QTest::newRow("real tenth") << int(T::Real) << QVariant(0.1) << "0.1";
    QTest::newRow("real negative") << int(T::Real) << QVariant(-2.25) << "-2.25";
    // The exponent is written with at least two digits, so 1e-7 comes out as 1e-07.
    QTest::newRow("real small") << int(T::Real) << QVariant(1e-7) << "1e-07";
    QTest::newRow("real zero") << int(T::Real) << QVariant(0.0) << "0";
    QTest::newRow("integer") << int(T::Integer) << QVariant(-42) << "-42";
    QTest::newRow("integer max") << int(T::Integer) << QVariant(INT_MAX) << "2147483647";
    QTest::newRow("count") << int(T::Count) << QVariant(999999) << "999999";
    QTest::newRow("date") << int(T::Date) << QVariant(QDate(2000, 1, 1)) << "2000-01-01";
    QTest::newRow("date leap day") << int(T::Date) << QVariant(QDate(2024, 2, 29)) << "2024-02-29";
}

void TestVerifyRules::valueTextRoundTrip()
{
    QFETCH(int, valueType);
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    QCOMPARE(verifyValueText(value, valueType), text);
    const QVariant parsed = verifyValueFromText(valueType, text);
    QCOMPARE(parsed, value);
    // An empty text and an unset value both show as "", so their null state is compared as well.
    QCOMPARE(parsed.isNull(), value.isNull());
    QCOMPARE(verifyValueText(parsed, valueType), text);

    // The same value survives the list form of a rule unchanged.
    const VerifyRule rule(0, value, 2, true);
    // The rule has kind 0, a text rule, in every row. Values of other types must still come back
    // unchanged, so the list form may not convert them to suit the kind.
    const VerifyRule read = VerifyRules::columnRuleFromVariant(rule.toVariant());
    QCOMPARE(read, rule);
    // QVariant can compare equal across types, for example an int and a double, so the type is
    // checked separately.
    QCOMPARE(read.value.userType(), value.userType());
}

// Reading reports no error: an unreadable number becomes 0, an unreadable date an invalid date,
// and an unknown value type gives an unset value.
void TestVerifyRules::valueFromText_data()
{
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    // Texts in the shorter form must remain readable, though the digits they lost do not come
    // back: the result is 1234570.
    QTest::newRow("older six-digit real") << int(T::Real) << "1.23457e+06" << QVariant(1234570.0);
    QTest::newRow("real padded") << int(T::Real) << " 2.5 " << QVariant(2.5);
    QTest::newRow("real not a number") << int(T::Real) << "abc" << QVariant(0.0);
    QTest::newRow("real empty") << int(T::Real) << "" << QVariant(0.0);
    // 1e400 is beyond the range of a double and must give 0, not infinity.
    QTest::newRow("real overflow") << int(T::Real) << "1e400" << QVariant(0.0);
    QTest::newRow("integer not a number") << int(T::Integer) << "abc" << QVariant(0);
    // The fraction is not cut off: "1.5" is no integer text, so the result is 0 and not 1.
    QTest::newRow("integer with fraction") << int(T::Integer) << "1.5" << QVariant(0);
    // 99999999999 is larger than the int maximum of 2147483647 and gives 0 instead of wrapping
    // round.
    QTest::newRow("integer too large") << int(T::Integer) << "99999999999" << QVariant(0);
    QTest::newRow("count reads as integer") << int(T::Count) << "12" << QVariant(12);
    // The result is an invalid date that still has the date type, not an unset variant.
    QTest::newRow("date month 13") << int(T::Date) << "2020-13-01" << QVariant(QDate());
    QTest::newRow("date not iso") << int(T::Date) << "01/02/2020" << QVariant(QDate());
    QTest::newRow("none") << int(T::None) << "abc" << QVariant();
    QTest::newRow("unknown type") << 7 << "abc" << QVariant();
    QTest::newRow("negative type") << -1 << "abc" << QVariant();
}

void TestVerifyRules::valueFromText()
{
    QFETCH(int, valueType);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    const QVariant parsed = verifyValueFromText(valueType, text);
    // The type comes first because 0 and 0.0 could pass as equal, although one belongs to integer
    // rules and the other to real ones.
    QCOMPARE(parsed.userType(), expected.userType());
    QCOMPARE(parsed, expected);
}

void TestVerifyRules::valueTextOfUnconvertibleValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QString>("text");

    // Writing is as forgiving as reading: what cannot be converted becomes "0" for numbers and an
    // empty text for dates.
    QTest::newRow("text as real") << QVariant("abc") << int(T::Real) << "0";
    QTest::newRow("text as integer") << QVariant("abc") << int(T::Integer) << "0";
    QTest::newRow("null as count") << QVariant() << int(T::Count) << "0";
    QTest::newRow("text as date") << QVariant("abc") << int(T::Date) << "";
    QTest::newRow("invalid date") << QVariant(QDate(2020, 13, 1)) << int(T::Date) << "";
    QTest::newRow("number as text") << QVariant(12) << int(T::Text) << "12";
    QTest::newRow("unknown type") << QVariant("abc") << 9 << "";
}

void TestVerifyRules::valueTextOfUnconvertibleValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, valueType);
    QFETCH(QString, text);

    QCOMPARE(verifyValueText(value, valueType), text);
}

void TestVerifyRules::realsKeepFullPrecision()
{
    // These include sums and quotients with no short decimal form, integers beyond 2^53, and the
    // ends of the range: DBL_MAX, the smallest normal number DBL_MIN and the smallest denormal
    // 5e-324.
    const QList<double> values = {0.1 + 0.2, 1.0 / 3.0, 123456789.123, -9876543.21,
                                  DBL_MAX, DBL_MIN, 5e-324, 1e16 + 2, 12345678901234567890.0};
    for (const double value : values) {
        const QString text = verifyValueText(value, int(T::Real));
        QCOMPARE(verifyValueFromText(int(T::Real), text).toDouble(), value);
    }
}

void TestVerifyRules::parseByKind()
{
    // These functions take a rule kind and find the value type from it: 11 reads an integer, 9 a
    // real and 1 a text list. Kind 4 takes no value and 99 is unknown, so both drop the text.
    QCOMPARE(parseColumnRuleValue(11, "abc"), QVariant(0));
    QCOMPARE(parseColumnRuleValue(9, "1234567"), QVariant(1234567.0));
    QCOMPARE(parseColumnRuleValue(1, "NaN,x"), QVariant("NaN,x"));
    QCOMPARE(parseColumnRuleValue(4, "x"), QVariant());
    QCOMPARE(parseColumnRuleValue(99, "x"), QVariant());

    // A bad date does not prevent the rule from being built and enabled. It shows up only as an
    // invalid date and an empty text.
    const VerifyRule badDate(13, parseColumnRuleValue(13, "2020-13-01"), 1, true);
    QVERIFY(!badDate.dateValue().isValid());
    QCOMPARE(badDate.columnValueText(), QString());

    QCOMPARE(parseDatasetRuleValue(4, "12"), QVariant(12));
    QCOMPARE(parseDatasetRuleValue(0, "12"), QVariant());
    QCOMPARE(VerifyRule(2, 1000, 1, true).datasetValueText(), QStringLiteral("1000"));
    // Kind 5 takes no value, so its text is empty even though the rule carries 1000.
    QCOMPARE(VerifyRule(5, 1000, 1, true).datasetValueText(), QString());
}

void TestVerifyRules::ruleDefaultsAndAccessors()
{
    const VerifyRule rule;
    QVERIFY(rule.value.isNull());
    QCOMPARE(rule.severity, 1);
    QVERIFY(!rule.enabled);
    QCOMPARE(rule.kind, 54);
    QVERIFY(!rule.isValidColumnRule());
    // The two checks use different numbers for "no rule": 54 is refused as a column rule but
    // passes here, where 6 is refused.
    QVERIFY(rule.isValidDatasetRule());
    QVERIFY(!VerifyRule(6, QVariant(), 1, false).isValidDatasetRule());
    QVERIFY(VerifyRule(0, QVariant(), 1, false).isValidColumnRule());

    const VerifyRule text(0, "abc", 1, false);
    // The accessors convert on request and fall back to 0, 0.0 or an invalid date when the value
    // does not fit.
    QCOMPARE(text.intValue(), 0);
    QCOMPARE(text.realValue(), 0.0);
    QVERIFY(!text.dateValue().isValid());

    const VerifyRule number(9, 2.5, 1, false);
    QCOMPARE(number.realValue(), 2.5);
    QCOMPARE(number.textValue(), QStringLiteral("2.5"));
    QCOMPARE(VerifyRule(11, 7, 1, false).intValue(), 7);
    QCOMPARE(VerifyRule(13, QDate(2001, 2, 3), 1, false).dateValue(), QDate(2001, 2, 3));
}

// The text is split at every comma and nothing is trimmed or dropped, so spaces and empty items
// count as listed values. An empty or unset value therefore gives one empty item, not an empty
// list.
void TestVerifyRules::listValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("two commas in a row") << QVariant("a,,b") << QStringList{"a", "", "b"};
    QTest::newRow("space after comma kept") << QVariant("a, b") << QStringList{"a", " b"};
    QTest::newRow("trailing comma") << QVariant("a,") << QStringList{"a", ""};
    QTest::newRow("empty") << QVariant(QString("")) << QStringList{""};
    QTest::newRow("null") << QVariant() << QStringList{""};
}

void TestVerifyRules::listValue()
{
    QFETCH(QVariant, value);
    QFETCH(QStringList, items);

    QCOMPARE(VerifyRule(17, value, 1, true).listValue(), items);
}

void TestVerifyRules::ruleListForm_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<bool>("valid");

    QTest::newRow("four elements") << QVariant(QVariantList{12, 5, 2, true}) << true;
    // Elements after the fourth are ignored, whereas a list with fewer than four is refused as a
    // whole.
    QTest::newRow("extra elements ignored") << QVariant(QVariantList{12, 5, 2, true, "x"}) << true;
    QTest::newRow("three elements") << QVariant(QVariantList{12, 5, 2}) << false;
    QTest::newRow("empty list") << QVariant(QVariantList{}) << false;
    QTest::newRow("not a list") << QVariant(12) << false;
    QTest::newRow("null") << QVariant() << false;
}

void TestVerifyRules::ruleListForm()
{
    QFETCH(QVariant, variant);
    QFETCH(bool, valid);

    const VerifyRule column = VerifyRules::columnRuleFromVariant(variant);
    const VerifyRule dataset = VerifyRules::datasetRuleFromVariant(variant);
    if (!valid) {
        // A refused list gives the default rule with the kind that means "none" in its own family:
        // 54 for columns and 6 for datasets.
        QCOMPARE(column, VerifyRule(54, QVariant(), 1, false));
        QCOMPARE(dataset, VerifyRule(6, QVariant(), 1, false));
        return;
    }
    // Kind 12 is no dataset rule, yet the dataset reader passes it through. Dropping unknown kinds
    // is left to the reading of a whole rule set, as readingSkipsBadEntries shows.
    const VerifyRule expected(12, 5, 2, true);
    QCOMPARE(column, expected);
    QCOMPARE(dataset, expected);
    QCOMPARE(expected.toVariant(), QVariant(QVariantList{12, 5, 2, true}));
}

// The lists are compared unsorted, so the order in which kinds are offered is part of what is
// checked. It groups related rules and does not follow their numbers: in the text list 53 comes
// right after 7 and 8.
void TestVerifyRules::kindsForType_data()
{
    QTest::addColumn<int>("columnType");
    QTest::addColumn<QList<int>>("kinds");

    const QList<int> text = {0,  4,  7,  8,  53, 24, 25, 26, 27, 15, 16, 18, 19, 20,
                             21, 22, 23, 28, 29, 30, 31, 32, 33, 49, 50, 51, 52, 34,
                             35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
    QTest::newRow("text") << 0 << text;
    // A selection column is offered the fewest rules, and it is the one type that has 17.
    QTest::newRow("selection") << 1 << QList<int>{0, 17, 19};
    QTest::newRow("real") << 2 << QList<int>{0, 1, 7, 8, 53, 9, 10, 15, 16, 21, 22, 23, 37};
    QTest::newRow("integer") << 3
                             << QList<int>{0,  2,  47, 5,  7,  8,  53, 11, 12, 15,
                                           16, 19, 21, 22, 23, 31, 32, 33, 49, 37};
    QTest::newRow("date") << 4 << QList<int>{0, 3, 48, 6, 7, 8, 53, 13, 14, 15, 16, 37};
    // Unknown type numbers are offered the text rules, in line with verifyColumnTypeName, which
    // calls them Text.
    QTest::newRow("unknown") << 7 << text;
    QTest::newRow("negative") << -1 << text;
}

void TestVerifyRules::kindsForType()
{
    QFETCH(int, columnType);
    QFETCH(QList<int>, kinds);

    QCOMPARE(verifyColumnRuleKindsForType(columnType), kinds);
}

// Guards against a rule kind that no column type offers, which could then never be chosen. A new
// kind has to enter at least one type's list as well as the range below.
void TestVerifyRules::everyKindIsOffered()
{
    QSet<int> offered;
    for (int type = 0; type <= 4; ++type) {
        const QList<int> kinds = verifyColumnRuleKindsForType(type);
        // A set drops duplicates, so equal sizes mean that no kind is listed twice for this type.
        QCOMPARE(QSet<int>(kinds.cbegin(), kinds.cend()).size(), kinds.size());
        offered.unite(QSet<int>(kinds.cbegin(), kinds.cend()));
    }
    QCOMPARE(sorted(offered.values()), range(0, 53));
    QCOMPARE(verifyColumnRuleKindsForType(0).size(), 40);
}

// An exclusion means that two rules do not go together. Members of a family exclude one another,
// such as the case rules 24 to 27 or the format rules 28 to 33 and 49 to 52. Kind 53, all values
// empty, excludes nearly everything.
void TestVerifyRules::exclusions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("excluded");

    QTest::newRow("0") << 0 << QList<int>{53};
    QTest::newRow("6") << 6 << QList<int>{53};
    QTest::newRow("7") << 7 << QList<int>{8, 15, 53};
    QTest::newRow("8") << 8 << QList<int>{7, 15, 53};
    QTest::newRow("15") << 15 << QList<int>{7, 8, 53};
    QTest::newRow("16") << 16 << QList<int>{53};
    QTest::newRow("20") << 20 << QList<int>{21, 22, 23, 53};
    // The regex rule 20 excludes 21, 22 and 23, but those do not exclude each other: "Starts with"
    // and "Ends with" can both be set.
    QTest::newRow("22") << 22 << QList<int>{20, 53};
    QTest::newRow("25") << 25 << QList<int>{24, 26, 27, 53};
    QTest::newRow("28") << 28 << QList<int>{29, 30, 31, 32, 33, 49, 50, 51, 52, 53};
    QTest::newRow("49") << 49 << QList<int>{28, 29, 30, 31, 32, 33, 50, 51, 52, 53};
    QTest::newRow("37") << 37 << QList<int>{38, 39, 40, 41, 42, 43, 53};
    // 37 forbids all whitespace and so excludes the narrower rules 38 to 43, while 43 itself
    // excludes just 37 and 53.
    QTest::newRow("43") << 43 << QList<int>{37, 53};
    QTest::newRow("44") << 44 << QList<int>{53};
    QTest::newRow("48") << 48 << QList<int>{53};
    // Kind 0 is missing here although its own row excludes 53; this is the one-sided pair that the
    // mutual test lets through.
    QTest::newRow("53") << 53 << range(1, 52);
    QTest::newRow("54") << 54 << QList<int>{};
    QTest::newRow("-1") << -1 << QList<int>{};
}

void TestVerifyRules::exclusions()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, excluded);

    // Sorted first, because the order of the exclusions does not matter.
    QCOMPARE(sorted(verifyExcludedColumnRuleKinds(kind)), excluded);
}

// If a excludes b, then b must exclude a, or the outcome would depend on which rule was picked
// first. The test also checks that no rule excludes itself, so adding an exclusion means editing
// both sides.
void TestVerifyRules::exclusionsAreMutualExceptMatchName()
{
    for (int a = 0; a <= 53; ++a) {
        const QList<int> excludedByA = verifyExcludedColumnRuleKinds(a);
        QVERIFY2(!excludedByA.contains(a), qPrintable(QString::number(a)));
        for (const int b : excludedByA) {
            // The single exception: 0 excludes 53, but 53 does not exclude 0.
            if (a == 0 && b == 53)
                continue;
            QVERIFY2(verifyExcludedColumnRuleKinds(b).contains(a),
                     qPrintable(QStringLiteral("%1 excludes %2").arg(a).arg(b)));
        }
    }
    // Keeps the exception real: if 53 began to exclude 0, the skip above would hide it.
    QVERIFY(!verifyExcludedColumnRuleKinds(53).contains(0));
}

void TestVerifyRules::wholeColumnRules()
{
    // The loop runs from -1 to 55, so numbers on both sides of the real kinds must answer false.
    const QList<int> whole = {0, 5, 6, 8, 19};
    for (int kind = -1; kind <= 55; ++kind)
        QCOMPARE(isWholeColumnRule(kind), whole.contains(kind));
}

void TestVerifyRules::newRuleSet()
{
    VerifyRules rules;
    // The summary counts enabled rules, so it says 0 although the six dataset rules are already
    // there, disabled.
    QCOMPARE(rules.summary(), QStringLiteral("0 dataset rule(s) and 0 column rule(s)."));
    QCOMPARE(kindsOf(rules.datasetRules()), range(0, 5));
    QVERIFY(rules.ruleColumns().isEmpty());

    // The form has two parts, the dataset rules and then the columns. All six dataset rules are
    // written, also while disabled, but columns appear only once they have rules.
    const QVariantList form = verifyRulesToVariant(rules).toList();
    QCOMPARE(form.size(), 2);
    QCOMPARE(form.at(0).toList().size(), 6);
    QCOMPARE(form.at(0).toList().at(4), QVariant(QVariantList{4, 999999, 1, false}));
    QVERIFY(form.at(1).toList().isEmpty());
}

// The default order is a fixed list of its own, not the order of the kind numbers. The comparison
// with range(0, 53) checks that this expected list neither misses nor repeats a kind.
void TestVerifyRules::defaultColumnList()
{
    const QList<VerifyRule> rules = VerifyRules::defaultColumnRules(QString(), buildDay);
    const QList<int> order = {0,  1,  2,  3,  4,  47, 48, 7,  8,  53, 43, 9,  10, 11,
                              12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 5,  6,
                              28, 29, 30, 31, 52, 32, 51, 50, 49, 33, 24, 25, 26, 27,
                              37, 38, 39, 40, 41, 42, 34, 35, 36, 44, 45, 46};
    QCOMPARE(kindsOf(rules), order);
    QCOMPARE(sorted(order), range(0, 53));
    for (const VerifyRule &rule : rules) {
        QVERIFY(!rule.enabled);
        QCOMPARE(rule.severity, 1);
    }
    // An empty date format is taken over as it is and not replaced by some other format.
    QCOMPARE(ruleOfKind(rules, 3).value, QVariant(QString()));
}

void TestVerifyRules::columnRulesAreBuiltOnceAndStored()
{
    VerifyRules rules;
    // Asking for the enabled rules does not create a list for the column, unlike columnRules
    // below.
    QVERIFY(rules.enabledColumnRules(columnA).isEmpty());
    QVERIFY(rules.ruleColumns().isEmpty());

    // Installed before the first columnRules call, because the default of kind 3 is taken from
    // this source when the list is built.
    VerifyRules::setFirstDateFormatSource([] { return QStringLiteral("yyyy.MM.dd"); });
    // The day is read on both sides of the call, so the test also passes when midnight falls
    // between them.
    const QDate before = QDate::currentDate();
    const QList<VerifyRule> first = rules.columnRules(columnA);
    const QDate after = QDate::currentDate();
    QCOMPARE(first.size(), 54);
    QCOMPARE(ruleOfKind(first, 3).textValue(), QStringLiteral("yyyy.MM.dd"));
    const QDate today = ruleOfKind(first, 14).dateValue();
    QVERIFY(today == before || today == after);
    // The call has stored the default list, so the column now counts as one with rules.
    QCOMPARE(rules.ruleColumns(), QList<ColumnId>{columnA});

    // Later calls return the stored list, whatever the settings say by then.
    VerifyRules::setFirstDateFormatSource([] { return QStringLiteral("dd/MM/yyyy"); });
    QCOMPARE(rules.columnRules(columnA), first);
    // The 54 stored rules are all disabled, so neither this list nor the summary shows them.
    QVERIFY(rules.enabledColumnRules(columnA).isEmpty());
    QCOMPARE(rules.summary(), QStringLiteral("0 dataset rule(s) and 0 column rule(s)."));
}

// A column's type is kept apart from its rules: setting it does not make the column appear in
// ruleColumns or in the written form, and a second call replaces the first type.
void TestVerifyRules::columnTypeIsStoredWithoutRules()
{
    VerifyRules rules;
    QCOMPARE(rules.columnType(columnA), 0);
    QVERIFY(rules.ruleColumns().isEmpty());
    rules.setColumnType(columnA, 3);
    QCOMPARE(rules.columnType(columnA), 3);
    rules.setColumnType(columnA, 4);
    QCOMPARE(rules.columnType(columnA), 4);
    QVERIFY(verifyRulesToVariant(rules).toList().at(1).toList().isEmpty());
}

// Setting a column rule always adds one, so kind 7 appears twice. The first call also starts an
// empty list: the 54 defaults are not filled in, which would have happened had columnRules been
// called first.
void TestVerifyRules::setColumnRuleAppends()
{
    VerifyRules rules;
    rules.setColumnRule(columnA, 7, QVariant(), 0, true);
    rules.setColumnRule(columnA, 7, QVariant(), 2, true);
    rules.setColumnRule(columnA, 20, "^x", 1, false);
    rules.setColumnRule(columnB, 15, 3, 1, true);

    QCOMPARE(kindsOf(rules.columnRules(columnA)), (QList<int>{7, 7, 20}));
    QCOMPARE(kindsOf(rules.enabledColumnRules(columnA)), (QList<int>{7, 7}));
    QCOMPARE(rules.ruleColumns(), (QList<ColumnId>{columnA, columnB}));

    rules.setDatasetRule(3, 10, 2, true);
    // The three column rules are the two of kind 7 on columnA and the one on columnB; the disabled
    // kind 20 is left out.
    QCOMPARE(rules.summary(), QStringLiteral("1 dataset rule(s) and 3 column rule(s)."));
}

void TestVerifyRules::setDatasetRule()
{
    VerifyRules rules;
    const QVariant untouched = verifyRulesToVariant(rules);
    // 6, 7 and -1 lie outside the six dataset kinds and must be ignored without changing anything.
    rules.setDatasetRule(6, 5, 2, true);
    rules.setDatasetRule(7, 5, 2, true);
    rules.setDatasetRule(-1, 5, 2, true);
    QCOMPARE(verifyRulesToVariant(rules), untouched);

    rules.setDatasetRule(4, 500, 2, true);
    // Unlike a column rule, a dataset rule replaces the one of its kind in place, so the list
    // still has six entries.
    QCOMPARE(rules.datasetRules().at(4), VerifyRule(4, 500, 2, true));
    QCOMPARE(rules.enabledDatasetRules(), QList<VerifyRule>{VerifyRule(4, 500, 2, true)});
    QCOMPARE(rules.datasetRules().size(), 6);
}

// The severities come as a lookup keyed by kind, or by column and kind. The flag chooses between
// enabled rules and all rules.
void TestVerifyRules::severities()
{
    VerifyRules rules;
    rules.setDatasetRule(1, 2, 2, true);
    rules.setDatasetRule(5, QVariant(), 0, false);
    rules.setColumnRule(columnA, 7, QVariant(), 0, true);
    rules.setColumnRule(columnA, 7, QVariant(), 2, true);
    rules.setColumnRule(columnA, 30, QVariant(), 2, false);
    rules.setColumnRule(columnB, 30, QVariant(), 0, true);

    const QHash<int, int> enabledDataset = rules.datasetRuleSeverities(true);
    QCOMPARE(enabledDataset, (QHash<int, int>{{1, 2}}));
    const QHash<int, int> allDataset = rules.datasetRuleSeverities(false);
    // With false, disabled rules are included: kind 5 shows the 0 set above and the untouched kind
    // 0 its default of 1.
    QCOMPARE(allDataset.size(), 6);
    QCOMPARE(allDataset.value(5), 0);
    QCOMPARE(allDataset.value(0), 1);

    using Key = QPair<ColumnId, int>;
    const QHash<Key, int> enabledColumn = rules.columnRuleSeverities(true);
    // Both rules of kind 7 on columnA share one key, and the result is 2. That is both the later
    // and the higher severity of the two, so keep the order of the calls above in mind when
    // changing either.
    QCOMPARE(enabledColumn, (QHash<Key, int>{{{columnA, 7}, 2}, {{columnB, 30}, 0}}));
    const QHash<Key, int> allColumn = rules.columnRuleSeverities(false);
    // Four rules give three entries, because the two of kind 7 fall on the same key.
    QCOMPARE(allColumn.size(), 3);
    QCOMPARE(allColumn.value(qMakePair(columnA, 30)), 2);
}

// The set mixes disabled rules, a repeated kind, different value types and a column with nothing
// but defaults, so a writer that dropped or merged any of these would fail.
void TestVerifyRules::ruleSetRoundTrip()
{
    VerifyRules rules;
    rules.setDatasetRule(0, QVariant(), 2, true);
    rules.setDatasetRule(2, 40, 0, true);
    rules.setColumnType(columnA, 2);
    rules.setColumnRule(columnA, 9, 1234567.0, 2, true);
    rules.setColumnRule(columnA, 1, "NaN,,n/a", 1, false);
    rules.setColumnRule(columnA, 9, -0.5, 0, true);
    rules.setColumnType(columnB, 4);
    rules.setColumnRule(columnB, 13, QDate(1999, 12, 31), 1, true);
    rules.setColumnRule(columnB, 3, "yyyy-MM-dd", 1, true);
    rules.setColumnRule(columnB, 15, 2, 2, false);
    const ColumnId columnC(8, 0);
    // Called for its effect: it stores the 54 default rules for columnC, which then take part in
    // the round trip.
    rules.columnRules(columnC);

    const QVariant form = verifyRulesToVariant(rules);
    VerifyRules read = verifyRulesFromVariant(form);
    QCOMPARE(verifyRulesToVariant(read), form);
    QCOMPARE(read.ruleColumns(), rules.ruleColumns());
    // The form matching is not enough by itself, so types and rules are also compared column by
    // column through the accessors.
    for (const ColumnId column : rules.ruleColumns()) {
        QCOMPARE(read.columnType(column), rules.columnType(column));
        QCOMPARE(read.columnRules(column), rules.columnRules(column));
    }
    QCOMPARE(read.datasetRules(), rules.datasetRules());
    // The four enabled column rules are both of kind 9 on columnA, and 13 and 3 on columnB.
    QCOMPARE(read.summary(), QStringLiteral("2 dataset rule(s) and 4 column rule(s)."));
}

void TestVerifyRules::ruleSetRoundTripThroughTexts()
{
    // Documents hold each value as its text: reading the text back must give
    // the same value, or every save of a document would drift.
    QList<VerifyRule> rules = VerifyRules::defaultColumnRules("dd/MM/yyyy", buildDay);
    // Added to the defaults because these values can go wrong: seven digits, a fraction, a
    // negative number, and a list with a space and an empty item.
    rules << VerifyRule(9, 1234567.0, 1, true) << VerifyRule(10, 0.1, 1, true)
          << VerifyRule(12, -7, 1, true) << VerifyRule(16, 12, 1, true)
          << VerifyRule(17, "a, b,,c", 1, true);
    for (const VerifyRule &rule : rules) {
        const QString text = rule.columnValueText();
        const QVariant reread = parseColumnRuleValue(rule.kind, text);
        QCOMPARE(VerifyRule(rule.kind, reread, 1, true).columnValueText(), text);
        // An unset text value comes back as the empty text.
        if (!rule.value.isNull())
            QCOMPARE(reread, rule.value);
    }
    QCOMPARE(VerifyRule(9, 1234567.0, 1, true).columnValueText(), QStringLiteral("1234567"));
}

void TestVerifyRules::readingMalformedRuleSets_data()
{
    QTest::addColumn<QVariant>("variant");

    QTest::newRow("null") << QVariant();
    QTest::newRow("not a list") << QVariant("rules");
    // The rule inside is well formed, but the outer list lacks the column part, so all of it is
    // dropped.
    QTest::newRow("one element") << QVariant(QVariantList{QVariantList{QVariantList{0, QVariant(), 2, true}}});
    QTest::newRow("elements not lists") << QVariant(QVariantList{1, 2});
}

void TestVerifyRules::readingMalformedRuleSets()
{
    QFETCH(QVariant, variant);

    VerifyRules read = verifyRulesFromVariant(variant);
    // A malformed form gives the same result as a new rule set, with its six disabled dataset
    // rules, and not an empty or half-filled one.
    QCOMPARE(verifyRulesToVariant(read), verifyRulesToVariant(VerifyRules()));
}

void TestVerifyRules::readingSkipsBadEntries()
{
    const QVariantList datasetForms = {
        QVariantList{2, 50, 2, true},
        QVariantList{3, 7, 2},                // too short: skipped
        QVariantList{6, 7, 2, true},          // no dataset rule
        QVariantList{9, 7, 2, true},          // not in the dataset list
    };
    // A column entry holds the column, its type and its rules. Of the first entry just kind 11 is
    // kept: the next rule has three elements and 54 stands for no rule.
    const QVariantList columnForms = {
        QVariantList{columnA.toVariant(), 3,
                     QVariantList{QVariantList{11, 5, 0, true}, QVariantList{12, 9, 0},
                                  QVariantList{54, 9, 0, true}}},
        QVariantList{columnB.toVariant(), 2},  // too short: skipped
        QVariantList{columnA.toVariant(), 4, QVariantList{QVariantList{12, 9, 2, false}}},
    };
    VerifyRules read = verifyRulesFromVariant(QVariantList{datasetForms, columnForms});

    QCOMPARE(read.enabledDatasetRules(), QList<VerifyRule>{VerifyRule(2, 50, 2, true)});
    QCOMPARE(read.datasetRules().size(), 6);
    QCOMPARE(read.ruleColumns(), QList<ColumnId>{columnA});
    // A column listed twice collects the rules of both entries; the later type stays.
    QCOMPARE(read.columnRules(columnA),
             (QList<VerifyRule>{VerifyRule(11, 5, 0, true), VerifyRule(12, 9, 2, false)}));
    // 4 comes from the second entry for columnA and replaces the 3 of the first.
    QCOMPARE(read.columnType(columnA), 4);
}

void TestVerifyRules::writingStoresTextTypeForUntypedColumns()
{
    VerifyRules rules;
    // No type is set for this column, yet an entry needs three elements to be readable, so 0 for
    // text is written in its place.
    rules.setColumnRule(columnA, 24, QVariant(), 1, true);
    const QVariantList entry = verifyRulesToVariant(rules).toList().at(1).toList().at(0).toList();
    QCOMPARE(entry.size(), 3);
    QCOMPARE(ColumnId::fromVariant(entry.at(0)), columnA);
    QCOMPARE(entry.at(1), QVariant(0));
    QCOMPARE(entry.at(2), QVariant(QVariantList{QVariantList{24, QVariant(), 1, true}}));
}

DARTFOLD_TEST_MAIN(TestVerifyRules)
#include "tst_verifyrules.moc"
