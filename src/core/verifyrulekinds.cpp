/*
 * Turns the plain numbers of rule kinds, severities and column types into names, descriptions,
 * value types and editor lists, and converts rule values to text and back. Two constant tables
 * indexed by kind hold the wording and value type; the functions that need a row fetch it through
 * a range-checked lookup and fall back when there is none. Parsing a rule's value first finds its
 * value type, then switches on it, mirroring the switch that writes values. The lists per column
 * type and the exclusion groups name kinds by number, apart from the tables, so a new kind must be
 * considered in each.
 */
#include "core/verifyrulekinds.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace {

// One table row. The kind it describes is not stored: it is the row's position in the table.
struct KindInfo
{
    // UTF-8, decoded on each request. Names repeat ("Minimum value" stands at 9, 11 and 13), so a
    // name cannot be used to find a kind.
    const char *name;
    // Selects the conversion of the rule's value to and from text, and decides whether the name
    // may get a colon.
    VerifyRuleValueType valueType;
    const char *description;
};

// Rows stand in the order of VerifyDatasetRuleKind, so row 3 is MinimumRows. A row too many does
// not compile, but a row too few does: the last one is then zero-filled, with null texts. None (6)
// equals the row count and so has no row.
const KindInfo datasetKinds[verifyDatasetRuleKindCount] = {
    {"No duplicate col names", VerifyRuleValueType::None,
     "Verify that no 2 column names in the dataset are the same.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Minimum number of cols", VerifyRuleValueType::Count,
     "Verify the minimum number of columns in the dataset."},
    {"Maximum number of cols", VerifyRuleValueType::Count,
     "Verify the maximum number of columns in the dataset."},
    {"Minimum number of rows", VerifyRuleValueType::Count,
     "Verify the minimum number of rows in the dataset."},
    {"Maximum number of rows", VerifyRuleValueType::Count,
     "Verify the maximum number of rows in the dataset."},
    {"No empty rows", VerifyRuleValueType::None,
     "Verify that no rows in the dataset has an empty value for every column.\n"
     "A value containing whitespace is not considered empty."},
};

// Rows stand in the order of VerifyColumnRuleKind. A row inserted in the middle would shift the
// meaning of the later numbers, which documents hold and which the lists further down spell out.
// Kinds that share a name differ in value type or description, as the integer and date forms of
// "No gaps in values" do.
const KindInfo columnKinds[verifyColumnRuleKindCount] = {
    {"Match column name", VerifyRuleValueType::Text,
     "Verify that column has the expected name.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Numeric except listed", VerifyRuleValueType::TextList,
     "Verify that every value in the column is a real number or belongs to the list of special values supplied.\n"
     "Separate multiple values by Commas.\n"
     "List matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Integer except listed", VerifyRuleValueType::TextList,
     "Verify that every value in the column is an integer (whole) number or belongs to the list of special values supplied.\n"
     "Separate multiple values by Commas.\n"
     "List matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Valid date in format", VerifyRuleValueType::Text,
     "Verify that every value in the column is a valid date in the supplied date format."},
    {"No duplicate values", VerifyRuleValueType::None,
     "Verify that no value in the column appears more than once.\n"
     "Matches as text.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"No gaps in values", VerifyRuleValueType::None,
     "Verify every possible value between the minimum and maximum values in the column occurs at least once.\n"
     "E.g. '4','1','2','4' has a gap at '3'."},
    {"No gaps in values", VerifyRuleValueType::None,
     "Verify every possible date between the minimum and maximum values in the column occurs at least once.\n"
     "E.g. for dd/MM/yyyy format '01/01/2000', '02/01/2000' and '04/01/2000' has a gap at '03/01/2000'."},
    {"No empty values", VerifyRuleValueType::None,
     "Verify that no values in the column are empty.\n"
     "A value containing whitespace is not considered empty."},
    {"At least 1 non-empty", VerifyRuleValueType::None,
     "Verify that at least 1 value in the column is not empty.\n"
     "A value containing whitespace is not considered empty."},
    {"Minimum value", VerifyRuleValueType::Real,
     "Verify the minimum value in the column. Numbers equal to this value are ok. Non-numeric values are ignored."},
    {"Maximum value", VerifyRuleValueType::Real,
     "Verify the maximum value in the column. Numbers equal to this value are ok. Non-numeric values are ignored."},
    {"Minimum value", VerifyRuleValueType::Integer,
     "Verify the minimum value in the column. Numbers equal to this value are ok. Non-numeric values are ignored."},
    {"Maximum value", VerifyRuleValueType::Integer,
     "Verify the maximum value in the column. Numbers equal to this value are ok. Non-numeric values are ignored."},
    {"Minimum value", VerifyRuleValueType::Date,
     "Verify the first allowed date in the column. Dates equal to this value are ok. Non-date values are ignored."},
    {"Maximum value", VerifyRuleValueType::Date,
     "Verify the last allowed date in the column. Dates equal to this value are ok. Non-date values are ignored."},
    {"Minimum characters", VerifyRuleValueType::Count,
     "Verify the minimum number of characters in each value in the column.\n"
     "Whitespace characters are counted."},
    {"Maximum characters", VerifyRuleValueType::Count,
     "Verify the maximum number of characters in each value in the column.\n"
     "Whitespace characters are counted."},
    {"Only allow listed values", VerifyRuleValueType::TextList,
     "Verify that all values in the column belong to this list.\n"
     "Separate multiple values by Commas.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Don't allow listed values", VerifyRuleValueType::TextList,
     "Verify that no values in the column belong to this list.\n"
     "Separate multiple values by Commas.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Require listed values", VerifyRuleValueType::TextList,
     "Verify that every listed value appears at least once in the column, matching as text.\n"
     "Separate multiple values by Commas.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Matches regex", VerifyRuleValueType::Text,
     "Verify that every value in the column matches the regular expression supplied.\n"
     "E.g.'$x.*$' to match values that start with 'x'.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Starts with", VerifyRuleValueType::Text,
     "Verify that every value in the column starts with the text supplied.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Ends with", VerifyRuleValueType::Text,
     "Verify that every value in the column ends with the text supplied.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Contains", VerifyRuleValueType::Text,
     "Verify that every value in the column contains the text supplied.\n"
     "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."},
    {"Is lower case", VerifyRuleValueType::None, "Verify that any letters are lower case."},
    {"Is upper case", VerifyRuleValueType::None, "Verify that any letters are upper case."},
    {"Is title case", VerifyRuleValueType::None,
     "Verify that any values are title case.\nE.g. 'Title Case.'"},
    {"Is sentence case", VerifyRuleValueType::None,
     "Verify that any values are sentence case.\nE.g. 'Sentence case.'"},
    {"Is local folder", VerifyRuleValueType::None,
     "Verify that every value in the column is the path of an existing folder on this computer."},
    {"Is local file", VerifyRuleValueType::None,
     "Verify that every value in the column is the path of an existing file on this computer."},
    {"Is valid email", VerifyRuleValueType::None,
     "Verify that every value in the column is a valid email address."},
    {"Is valid telephone num.", VerifyRuleValueType::None,
     "Verify that every value in the column is a valid telephone number. E.g.:\n"
     "1-123-456-7890\n1 (123) 456 7890\n1.123.456.7890\n+91 (123) 456-7890"},
    {"Is valid EAN13", VerifyRuleValueType::None,
     "Verify that every value in the column is a valid EAN13 barcode number\n"
     "(13 digits, including a valid checksum digit).\nWhitespace is ignored."},
    {"Is valid UPC-A", VerifyRuleValueType::None,
     "Verify that every value in the column is a valid UPC-A barcode number\n"
     "(12 digits, including a valid checksum digit).\nWhitespace is ignored."},
    {"No punctuation", VerifyRuleValueType::None,
     "Verify that values do not contain punctuation characters.\nE.g. '!', ';' or '.'."},
    {"No digits", VerifyRuleValueType::None,
     "Verify that values do not contain digit characters\nE.g. '0' or '9'."},
    {"No currency", VerifyRuleValueType::None,
     "Verify that values do not contain currency characters.\nE.g. '$', '\u00a3' or '\u20ac'."},
    {"No whitespace", VerifyRuleValueType::None,
     "Verify that values do not contain whitespace characters.\n"
     "E.g. Space, Tab, Carriage Return or Line Feed."},
    {"No leading/trailing whitespace", VerifyRuleValueType::None,
     "Verify that values do not contain leading or trailing whitespace characters."},
    {"No Tab characters", VerifyRuleValueType::None,
     "Verify that values do not contain Tab characters."},
    {"No Carriage Returns", VerifyRuleValueType::None,
     "Verify that values do not contain Carriage Return characters."},
    {"No Line Feeds", VerifyRuleValueType::None,
     "Verify that values do not contain Line Feed characters."},
    {"No double Spaces", VerifyRuleValueType::None,
     "Verify that values do not contain consecutive Space characters."},
    {"No blank values", VerifyRuleValueType::None,
     "Verify that no value is all whitespace characters."},
    {"No symbols", VerifyRuleValueType::None,
     "Verify that values do not contain symbol characters.\nE.g. '$', '+', '=' or '>'."},
    {"No non-ASCII", VerifyRuleValueType::None,
     "Verify that values do not contain non-ASCII characters."},
    {"No non-printable", VerifyRuleValueType::None,
     "Verify that values do not contain non-printable characters."},
    {"No duplicate values", VerifyRuleValueType::None,
     "Verify that no value in the column appears more than once.\n"
     "Matches as integers.\n"
     "E.g. '1', '+1', ' 1' and '01' are duplicates."},
    {"No duplicate values", VerifyRuleValueType::None,
     "Verify that no value in the column appears more than once.\n"
     "Matches as dates.\n"
     "E.g. '01/01/2000' and '1/1/2000' are duplicates."},
    {"Is valid ISBN", VerifyRuleValueType::None,
     "Verify that every value in the column is a valid ISBN-10 or ISBN-13 number.\n"
     "Whitespace and dash characters are ignored."},
    {"Is valid IBAN", VerifyRuleValueType::None,
     "Verify that every value in the column is a valid IBAN code.\n"
     "Whitespace characters are ignored."},
    {"Is valid GTIN", VerifyRuleValueType::None,
     "Verify that every value in the column is a valid GTIN-8, GTIN-12, GTIN-13 or GTIN-14 barcode number\n"
     "(8, 12, 13 or 14 digits, including a valid checksum digit).\nWhitespace is ignored."},
    {"Is valid ASIN", VerifyRuleValueType::None,
     "Verify that every value in the column is a valid ASIN (Amazon Standard Identification Number).\n"
     "Whitespace is ignored."},
    {"All empty values", VerifyRuleValueType::None,
     "Verify that every value in the column is empty.\n"
     "A value containing whitespace is not considered empty."},
};

// Gives the row for a dataset kind, or nullptr for a number without one, such as -1 or None (6).
// Callers must test the result before using it.
const KindInfo *datasetKind(int kind)
{
    return kind >= 0 && kind < verifyDatasetRuleKindCount ? &datasetKinds[kind] : nullptr;
}

// Both ends are checked because kinds arrive as plain ints: 53 gives the last row, while 54 (None)
// and -1 give nullptr.
const KindInfo *columnKind(int kind)
{
    return kind >= 0 && kind < verifyColumnRuleKindCount ? &columnKinds[kind] : nullptr;
}

// Exclusion groups: checking one kind of a group unchecks the others.
const QList<int> emptinessGroup = {7, 8, 15};
// Lower, upper, title and sentence case: one column is held to one of them at a time.
const QList<int> caseGroup = {24, 25, 26, 27};
// What a whole value can be: a folder, file, email address, telephone number or one of the code
// numbers. The group comes in two runs because kinds 34 to 48 between them check other things.
const QList<int> formatGroup = {28, 29, 30, 31, 32, 33, 49, 50, 51, 52};
// These do not exclude one another, unlike the groups above; they only exclude NoWhitespace (37),
// and it excludes them. A column without any whitespace has no tabs or double spaces either, so
// checking both would say the same thing twice.
const QList<int> whitespaceDetails = {38, 39, 40, 41, 42, 43};

// Returns the group without kind, working on a copy so that the shared constant stays whole: for
// kind 25, caseGroup gives 24, 26 and 27.
QList<int> othersOf(const QList<int> &group, int kind)
{
    QList<int> result = group;
    result.removeAll(kind);
    return result;
}

// Shortest text that reads back as the same double; 'g' keeps older six-digit texts readable alike.
QString realToText(double value)
{
    // QString::number does not follow the user's locale, so the decimal sign is a point, as the C
    // locale in verifyValueFromText expects when the text is read back.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Gives a null string for a number without a row. With withColon, kind 9 gives "Minimum value:",
// since a real number follows it, while kind 7 stays "No empty values" because it takes no value.
QString verifyColumnRuleName(int kind, bool withColon)
{
    const KindInfo *info = columnKind(kind);
    if (!info)
        return QString();
    QString name = QString::fromUtf8(info->name);
    if (withColon && info->valueType != VerifyRuleValueType::None)
        name += QLatin1Char(':');
    return name;
}

QString verifyDatasetRuleName(int kind, bool withColon)
{
    const KindInfo *info = datasetKind(kind);
    if (!info)
        return QString();
    QString name = QString::fromUtf8(info->name);
    if (withColon && info->valueType != VerifyRuleValueType::None)
        name += QLatin1Char(':');
    return name;
}

QString verifyColumnRuleDescription(int kind)
{
    const KindInfo *info = columnKind(kind);
    // fromUtf8 matters here: the text for "No currency" holds a pound and a euro sign, which a
    // Latin-1 reading would garble.
    return info ? QString::fromUtf8(info->description) : QString();
}

QString verifyDatasetRuleDescription(int kind)
{
    const KindInfo *info = datasetKind(kind);
    return info ? QString::fromUtf8(info->description) : QString();
}

QString verifySeverityName(int severity)
{
    // The enum has int as its fixed underlying type, so casting any int to it is well defined, and
    // an unknown number simply lands in default.
    switch (VerifyRuleSeverity(severity)) {
    case VerifyRuleSeverity::Warning:
        return QStringLiteral("Warning");
    case VerifyRuleSeverity::Error:
        return QStringLiteral("Error");
    // Takes Information (0) and unknown numbers alike: a severity of 7 reads "Information".
    default:
        return QStringLiteral("Information");
    }
}

QString verifyColumnTypeName(int columnType)
{
    switch (VerifyColumnType(columnType)) {
    case VerifyColumnType::Selection:
        return QStringLiteral("Selection");
    case VerifyColumnType::Real:
        return QStringLiteral("Numeric (real)");
    case VerifyColumnType::Integer:
        return QStringLiteral("Numeric (integer)");
    case VerifyColumnType::Date:
        return QStringLiteral("Date");
    // Text (0) and unknown column types share this name, just as they share the default list in
    // verifyColumnRuleKindsForType.
    default:
        return QStringLiteral("Text");
    }
}

// An unknown kind counts as taking no value. Its value then turns into a null string in
// verifyValueText, and a text for it parses to a null QVariant.
int verifyColumnRuleValueType(int kind)
{
    const KindInfo *info = columnKind(kind);
    return int(info ? info->valueType : VerifyRuleValueType::None);
}

int verifyDatasetRuleValueType(int kind)
{
    const KindInfo *info = datasetKind(kind);
    return int(info ? info->valueType : VerifyRuleValueType::None);
}

// The type comes from valueType, not from what the QVariant holds, so the value is converted
// first. One that does not convert gives the type's default: a null value is written as "0" for
// Real, Integer and Count, and as an empty text for Date.
QString verifyValueText(const QVariant &value, int valueType)
{
    switch (VerifyRuleValueType(valueType)) {
    case VerifyRuleValueType::Text:
    case VerifyRuleValueType::TextList:
        return value.toString();
    case VerifyRuleValueType::Real:
        return realToText(value.toDouble());
    case VerifyRuleValueType::Integer:
    case VerifyRuleValueType::Count:
        return QString::number(value.toInt());
    case VerifyRuleValueType::Date:
        // ISO form, such as 2000-01-31, whatever date format the column uses. verifyValueFromText
        // reads the same form.
        return value.toDate().toString(Qt::ISODate);
    default:
        return QString();
    }
}

// Reverse of verifyValueText for the same valueType. Bad text is not reported: numbers fall back
// to 0 and dates to an invalid QDate, so a caller that must tell "0" from "abc" has to check the
// text itself.
QVariant verifyValueFromText(int valueType, const QString &text)
{
    switch (VerifyRuleValueType(valueType)) {
    case VerifyRuleValueType::Text:
    case VerifyRuleValueType::TextList:
        // Lists stay one text with their commas; they are split only when VerifyRule::listValue is
        // called.
        return text;
    case VerifyRuleValueType::Real: {
        bool ok = false;
        const double value = QLocale::c().toDouble(text, &ok);
        // The ok test is needed for more than malformed text: a number too large for a double can
        // come back as infinity with ok false, and becomes 0 here.
        return ok ? value : 0.0;
    }
    case VerifyRuleValueType::Integer:
    case VerifyRuleValueType::Count: {
        bool ok = false;
        // Base 10 is fixed, so "010" is 10 and "0x10" fails. "1.5" and "3000000000" (beyond a
        // 32-bit int) fail too, and give 0.
        const int value = text.toInt(&ok, 10);
        return ok ? value : 0;
    }
    case VerifyRuleValueType::Date:
        // Text that is no ISO date gives an invalid QDate, still wrapped in a QVariant of date
        // type.
        return QDate::fromString(text, Qt::ISODate);
    default:
        return QVariant();
    }
}

// The kind must be a column kind: number 1 is read as a text list here, but as a count by
// parseDatasetRuleValue.
QVariant parseColumnRuleValue(int kind, const QString &text)
{
    return verifyValueFromText(verifyColumnRuleValueType(kind), text);
}

QVariant parseDatasetRuleValue(int kind, const QString &text)
{
    return verifyValueFromText(verifyDatasetRuleValueType(kind), text);
}

// The order of each list is the order of display, not of number, so it must not be sorted;
// AllEmptyValues (53) stands right after the other emptiness rules, 7 and 8. The numbers are those
// of VerifyColumnRuleKind.
QList<int> verifyColumnRuleKindsForType(int columnType)
{
    switch (VerifyColumnType(columnType)) {
    case VerifyColumnType::Selection:
        // Column name, only listed values and require listed values.
        return {0, 17, 19};
    case VerifyColumnType::Real:
        // The typed rules pick the form that fits the column: 9 and 10 are the real minimum and
        // maximum, where Integer columns get 11 and 12 and Date columns 13 and 14. All three pairs
        // show the same names.
        return {0, 1, 7, 8, 53, 9, 10, 15, 16, 21, 22, 23, 37};
    case VerifyColumnType::Integer:
        return {0, 2, 47, 5, 7, 8, 53, 11, 12, 15, 16, 19, 21, 22, 23, 31, 32, 33, 49, 37};
    case VerifyColumnType::Date:
        // Duplicates are compared as dates (48) here, as integers (47) in Integer columns and as
        // text (4) in Text columns.
        return {0, 3, 48, 6, 7, 8, 53, 13, 14, 15, 16, 37};
    default:
        return {0,  4,  7,  8,  53, 24, 25, 26, 27, 15, 16, 18, 19, 20,
                21, 22, 23, 28, 29, 30, 31, 32, 33, 49, 50, 51, 52, 34,
                35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
    }
}

// Collects the kinds that clash with kind. MinimumCharacters (15) gives 7, 8 and 53; NoWhitespace
// (37) gives 38 to 43 and 53; NoPunctuation (34) is in no group and gives only 53.
QList<int> verifyExcludedColumnRuleKinds(int kind)
{
    // Serves as the rule to look for and as the top of the accepted range, so None (54) and other
    // numbers outside 0 to 53 get an empty list. A kind numbered above it would get one too,
    // unless this bound changes.
    const int allEmpty = int(VerifyColumnRuleKind::AllEmptyValues);
    if (kind < 0 || kind > allEmpty)
        return {};
    if (kind == allEmpty) {
        // Built by counting up from 1 to 52, so this list is ascending without a sort.
        QList<int> all;
        for (int other = 1; other < allEmpty; ++other)
            all.append(other);
        return all;
    }

    // The first matching branch wins, which is enough because no kind stands in two groups. The
    // regex rule (20) and the starts, ends and contains rules (21 to 23) exclude each other across
    // that line, yet 21, 22 and 23 can be checked together.
    QList<int> result;
    if (emptinessGroup.contains(kind))
        result = othersOf(emptinessGroup, kind);
    else if (kind == int(VerifyColumnRuleKind::MatchesRegex))
        result = {21, 22, 23};
    else if (kind >= int(VerifyColumnRuleKind::StartsWith) && kind <= int(VerifyColumnRuleKind::Contains))
        result = {20};
    else if (caseGroup.contains(kind))
        result = othersOf(caseGroup, kind);
    else if (formatGroup.contains(kind))
        result = othersOf(formatGroup, kind);
    else if (kind == int(VerifyColumnRuleKind::NoWhitespace))
        result = whitespaceDetails;
    else if (whitespaceDetails.contains(kind))
        result = {int(VerifyColumnRuleKind::NoWhitespace)};
    // Added for every kind that gets this far, including those that matched no branch.
    result.append(allEmpty);
    // The header promises ascending order. The groups are written that way and 53 is the highest
    // number, so this keeps the promise if a group is ever reordered.
    std::sort(result.begin(), result.end());
    return result;
}

// True where a failure has no single cell to point at: a wrong column name, a missing number, date
// or listed value, or a column with nothing in it. Other kinds, and unknown numbers, give false.
bool isWholeColumnRule(int kind)
{
    switch (VerifyColumnRuleKind(kind)) {
    case VerifyColumnRuleKind::MatchColumnName:
    case VerifyColumnRuleKind::NoIntegerGaps:
    case VerifyColumnRuleKind::NoDateGaps:
    case VerifyColumnRuleKind::AtLeastOneNonEmpty:
    case VerifyColumnRuleKind::RequireListedValues:
        return true;
    default:
        return false;
    }
}
