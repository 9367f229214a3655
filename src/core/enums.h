#pragma once

// Option enumerations shared by readers, writers, transforms, panels and the
// settings. Documents and settings store the numbers as plain integers, so the
// numbering is fixed: never renumber or reorder a value.
//
// Every function that takes an enumeration also accepts the plain integer,
// because stored numbers, combo-box data and item states arrive as ints and
// may lie outside the known range.

#include <QChar>
#include <QList>
#include <QString>

enum class DelimiterType : int {
    Automatic = 0,
    Comma = 1,
    Semicolon = 2,
    Colon = 3,
    Tab = 4,
    Pipe = 5,
    Caret = 6,
    Space = 7,
    Custom = 8,
    UnitSeparator = 9
};

// How an input reads double quotes.
enum class Quoting : int { Automatic = 0, Quoted = 1, Unquoted = 2 };

// When a delimited output quotes its fields.
enum class OutputQuoting : int { AsNeeded = 0, Always = 1, Never = 2 };

enum class LineEnding : int {
    Automatic = 0,
    Windows = 1,
    Unix = 2,
    OldMac = 3,
    RecordSeparator = 4
};

enum class ExcelCellFormat : int {
    Automatic = 0,
    Boolean = 1,
    Date = 2,
    General = 3,
    Number = 4,
    Text = 5,
    Formula = 6,
    Time = 7,
    Hyperlink = 8
};

enum class ExcelFormatsMode : int { Automatic = 0, General = 1, Manual = 2 };

enum class JsonValueType : int { Automatic = 0, Boolean = 1, Number = 2, String = 3, RawData = 4 };

enum class JsonTypesMode : int { Automatic = 0, String = 1, Manual = 2 };

enum class FixedWidthMode : int { Manual = 0, Automatic = 1 };

// Layout of nested arrays read from an input.
enum class ReshapeDirection : int { Wide = 0, Long = 1 };

enum class InputMedium : int { File = 0, Clipboard = 1 };

enum class MetaInfoPosition : int { NotAdded = 0, AtStart = 1, AtEnd = 2, EveryRow = 3 };

// What an output does with an existing file.
enum class WriteMode : int { Disabled = 0, Overwrite = 1, Append = 2, New = 3 };

enum class OutputFileMode : int { SingleFile = 0, MultipleFiles = 1 };

enum class ItemStatus : int { NeedsUpdating = 0, Updating = 1, UpToDate = 2, Error = 3 };

enum class InvalidDateAction : int { Leave = 0, ChangeToEmpty = 1, ChangeToUserDefined = 2 };

enum class InvalidNumberAction : int { Leave = 0, ChangeToZero = 1, ChangeToEmpty = 2, ChangeToNaN = 3 };

// Direction of the fill and slide transforms.
enum class Direction : int { Down = 0, Right = 1, Up = 2, Left = 3 };

enum class DedupeAction : int {
    RemoveDuplicates = 0,
    KeepOnlyDuplicates = 1,
    AddDuplicateInformation = 2
};

// How equal sort keys are ranked.
enum class RankMethod : int { Minimum = 0, Average = 1, Maximum = 2, Dense = 3, Cumulative = 4 };

// How one term of the multiple-replace transform matches.
enum class MatchType : int {
    Text = 0,
    ExactText = 1,
    Regex = 2,
    Empty = 3,
    Letters = 4,
    Digits = 5,
    Punctuation = 6,
    Symbols = 7,
    Whitespace = 8,
    Currency = 9,
    NonAscii = 10
};

enum class NoteArrow : int { None = 0, Up = 1, Right = 2, Down = 3, Left = 4 };

// Text form of copied data.
enum class ClipboardFormat : int { CommaSeparated = 0, TabSeparated = 1, PlainText = 2 };

enum class IconSize : int { Small = 0, Medium = 1, Large = 2 };

enum class UiTheme : int { Automatic = 0, Light = 1, Dark = 2 };

enum class OptimizeFor : int { MinimumMemory = 0, MaximumSpeed = 1 };

// What happens when a document is opened while auto run is on.
enum class AutoRunOpenPolicy : int {
    LeaveAutoRunEnabled = 0,
    PromptToDisableAutoRun = 1,
    PromptToDisableOutputs = 2,
    DisableOutputs = 3,
    DisableAutoRun = 4
};

// Age filter of the recent-documents list.
enum class RecentFilter : int { All = 0, Last30Days = 1, Last7Days = 2 };

enum class StartupAction : int { OpenNothing = 0, OpenPrevious = 1, ShowOpenRecent = 2 };

enum class SettingsStorage : int { Native = 0, PortableIni = 1 };

// Per-column aggregation of the unique-rows transform.
enum class Aggregate : int {
    KeepUnique = 0,
    KeepFirst = 1,
    KeepLast = 2,
    Sum = 3,
    Maximum = 4,
    Minimum = 5,
    Average = 6,
    Concat = 7,
    ConcatDistinct = 8,
    KeepFirstNonEmpty = 9,
    KeepLastNonEmpty = 10,
    CountDistinct = 11,
    CountUnique = 12,
    CountDuplicate = 13,
    CountEmpty = 14,
    CountNonEmpty = 15,
    SetEmpty = 16
};

enum class CharacterClass : int {
    Null = 0,
    Uppercase = 1,
    Lowercase = 2,
    Digit = 3,
    Dot = 4,
    Comma = 5,
    Semicolon = 6,
    Colon = 7,
    Quote = 8,
    Apostrophe = 9,
    Dash = 10,
    BackSlash = 11,
    ForwardSlash = 12,
    Currency = 13,
    Symbol = 14,
    Other = 15,
    NonAscii = 16,
    Whitespace = 17,
    Space = 18,
    LeadingSpace = 19,
    TrailingSpace = 20,
    DoubleSpace = 21,
    Tab = 22,
    CarriageReturn = 23,
    LineFeed = 24,
    Punctuation = 25
};

// The operators of conditions. 9 to 13 negate 0, 1, 2, 3 and 8.
enum class ComparisonOperator : int {
    Contains = 0,
    EqualTo = 1,
    StartsWith = 2,
    EndsWith = 3,
    GreaterThan = 4,
    LessThan = 5,
    GreaterThanOrEqual = 6,
    LessThanOrEqual = 7,
    MatchesRegex = 8,
    DoesNotContain = 9,
    NotEqualTo = 10,
    DoesNotStartWith = 11,
    DoesNotEndWith = 12,
    DoesNotMatchRegex = 13,
    FuzzyMatch90 = 14,
    FuzzyMatch80 = 15,
    FuzzyMatch70 = 16,
    FuzzyMatch60 = 17,
    FuzzyMatch50 = 18,
    IsEmpty = 19,
    IsNotEmpty = 20
};

// Conversions from stored integers: a number inside the range is kept, any
// other becomes the option's fallback.
DelimiterType toDelimiter(int value);            // 0..9, else Automatic
Quoting toQuoting(int value);                    // 0..2, else Automatic
OutputQuoting toOutputQuoting(int value);        // 0..2, else AsNeeded
LineEnding toLineEnding(int value);              // 0..4, else Automatic
ExcelCellFormat toExcelCellFormat(int value);    // 0..8, else Automatic
ExcelFormatsMode toExcelFormatsMode(int value);  // 0..2, else Automatic
JsonValueType toJsonValueType(int value);        // 0..4, else Automatic
JsonTypesMode toJsonTypesMode(int value);        // 0..2, else Automatic
FixedWidthMode toFixedWidthMode(int value);      // non-zero is Automatic
ReshapeDirection toReshapeDirection(int value);  // non-zero is Long
InputMedium toInputMedium(int value);            // 0..1, else File
MetaInfoPosition toMetaInfoPosition(int value);  // 0..3, else NotAdded
WriteMode toWriteMode(int value);                // 0..3, else Overwrite
OutputFileMode toOutputFileMode(int value);      // taken unchanged
InvalidNumberAction toInvalidNumberAction(int value); // 0..3, else Leave
RankMethod toRankMethod(int value);              // 0..4, else Minimum
MatchType toMatchType(int value);                // 0..10, else Text
ComparisonOperator toComparisonOperator(int value); // 0..20, else Contains

// The same clamps for options stored as plain integers: 0..N-1, else 0;
// toEnum2Bool makes any non-zero number 1.
int toEnum2(int value);
int toEnum2Bool(int value);
int toEnum3(int value);
int toEnum4(int value);
int toEnum5(int value);
int toEnum11(int value);

template <typename Container>
QList<int> enumListToIntList(const Container &values)
{
    QList<int> result;
    result.reserve(int(values.size()));
    for (const auto value : values)
        result.append(static_cast<int>(value));
    return result;
}

// Values in menu order.
QList<int> delimiterValues(bool withAutomatic, bool withColonAndSpace, bool withCustom);
QList<int> autoRunOpenValues();
QList<int> aggregateValues();
QList<int> characterClassValues();
QList<int> uiThemeValues();
QList<int> noteArrowValues();
QList<int> matchTypeValues();
QList<int> excelCellFormatValues();
QList<int> enumValues2(); // 0..1
QList<int> enumValues3(); // 0..2
QList<int> enumValues4(); // 0..3
QList<int> enumValues5(); // 0..4

// Position of a value in aggregateValues(), or -1.
int aggregateMenuIndex(int value);
inline int aggregateMenuIndex(Aggregate value) { return aggregateMenuIndex(int(value)); }
// Value at a position of aggregateValues(); KeepUnique outside the list.
int aggregateAtMenuIndex(int position);

// Derived properties.
QChar delimiterChar(int type, QChar customChar);
QString lineEndingChars(int ending);
QString invalidNumberReplacement(int action);
bool matchTypeNeedsText(int type);
int fuzzyThresholdPercent(int op);
bool isEmptinessOperator(int op);
bool operatorAppliesToEmptyValue(int op);

inline QChar delimiterChar(DelimiterType type, QChar customChar)
{
    return delimiterChar(int(type), customChar);
}
inline QString lineEndingChars(LineEnding ending) { return lineEndingChars(int(ending)); }
inline QString invalidNumberReplacement(InvalidNumberAction action)
{
    return invalidNumberReplacement(int(action));
}
inline bool matchTypeNeedsText(MatchType type) { return matchTypeNeedsText(int(type)); }
inline int fuzzyThresholdPercent(ComparisonOperator op) { return fuzzyThresholdPercent(int(op)); }
inline bool isEmptinessOperator(ComparisonOperator op) { return isEmptinessOperator(int(op)); }
inline bool operatorAppliesToEmptyValue(ComparisonOperator op)
{
    return operatorAppliesToEmptyValue(int(op));
}
