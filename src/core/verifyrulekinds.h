#pragma once

// The kinds of verification rule, with their names, descriptions and value
// types, and the text form of rule values. Rules store kinds, severities and
// column types as plain ints (documents hold the numbers), so every function
// takes an int and answers numbers outside the known range with a fallback.

#include <QList>
#include <QString>
#include <QVariant>

enum class VerifyRuleSeverity : int { Information = 0, Warning = 1, Error = 2 };

// How the values of one column are read.
enum class VerifyColumnType : int { Text = 0, Selection = 1, Real = 2, Integer = 3, Date = 4 };

// What value a kind takes and how the rule holds it.
enum class VerifyRuleValueType : int {
    None = 0,
    Text = 1,
    TextList = 2, // comma-separated items in one text
    Real = 3,
    Integer = 4,
    Count = 5, // an integer not below 0
    Date = 6
};

enum class VerifyDatasetRuleKind : int {
    NoDuplicateColumnNames = 0,
    MinimumColumns = 1,
    MaximumColumns = 2,
    MinimumRows = 3,
    MaximumRows = 4,
    NoEmptyRows = 5,
    None = 6
};

// Several kinds share a name and are told apart by the column type offering them.
enum class VerifyColumnRuleKind : int {
    MatchColumnName = 0,
    NumericExceptListed = 1,
    IntegerExceptListed = 2,
    ValidDateInFormat = 3,
    NoDuplicateTexts = 4,
    NoIntegerGaps = 5,
    NoDateGaps = 6,
    NoEmptyValues = 7,
    AtLeastOneNonEmpty = 8,
    MinimumReal = 9,
    MaximumReal = 10,
    MinimumInteger = 11,
    MaximumInteger = 12,
    MinimumDate = 13,
    MaximumDate = 14,
    MinimumCharacters = 15,
    MaximumCharacters = 16,
    OnlyListedValues = 17,
    NoListedValues = 18,
    RequireListedValues = 19,
    MatchesRegex = 20,
    StartsWith = 21,
    EndsWith = 22,
    Contains = 23,
    IsLowerCase = 24,
    IsUpperCase = 25,
    IsTitleCase = 26,
    IsSentenceCase = 27,
    IsLocalFolder = 28,
    IsLocalFile = 29,
    IsValidEmail = 30,
    IsValidTelephone = 31,
    IsValidEan13 = 32,
    IsValidUpcA = 33,
    NoPunctuation = 34,
    NoDigits = 35,
    NoCurrency = 36,
    NoWhitespace = 37,
    NoLeadingTrailingWhitespace = 38,
    NoTabs = 39,
    NoCarriageReturns = 40,
    NoLineFeeds = 41,
    NoDoubleSpaces = 42,
    NoBlankValues = 43,
    NoSymbols = 44,
    NoNonAscii = 45,
    NoNonPrintable = 46,
    NoDuplicateIntegers = 47,
    NoDuplicateDates = 48,
    IsValidIsbn = 49,
    IsValidIban = 50,
    IsValidGtin = 51,
    IsValidAsin = 52,
    AllEmptyValues = 53,
    None = 54
};

constexpr int verifyDatasetRuleKindCount = 6;
constexpr int verifyColumnRuleKindCount = 54;

// Names and tool texts. withColon appends ":" to the name of a kind that takes a value.
QString verifyColumnRuleName(int kind, bool withColon = false);
QString verifyDatasetRuleName(int kind, bool withColon = false);
QString verifyColumnRuleDescription(int kind);
QString verifyDatasetRuleDescription(int kind);
QString verifySeverityName(int severity);
QString verifyColumnTypeName(int columnType);

int verifyColumnRuleValueType(int kind);
int verifyDatasetRuleValueType(int kind);

// The text form of a value, as shown in the rule editor and written into documents.
// Reals are written exactly, so reading the text back gives the same number.
QString verifyValueText(const QVariant &value, int valueType);
QVariant verifyValueFromText(int valueType, const QString &text);
QVariant parseColumnRuleValue(int kind, const QString &text);
QVariant parseDatasetRuleValue(int kind, const QString &text);

// The kinds the rule editor offers for a column type, in display order.
QList<int> verifyColumnRuleKindsForType(int columnType);
// The kinds not to be checked together with kind in one column, ascending.
QList<int> verifyExcludedColumnRuleKinds(int kind);
// A fail of such a rule belongs to the whole column rather than one cell.
bool isWholeColumnRule(int kind);
