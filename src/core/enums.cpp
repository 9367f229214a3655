/*
 * Turns plain integers into option enumerations, lists option values in the order menus show them,
 * and derives characters, texts and yes/no properties from them. The conversions mostly go through
 * clamped() and inRangeOr(), the simple lists through valuesUpTo(); the hand-ordered lists spell
 * out their own sequence. The functions that derive properties take a raw int and need no
 * conversion first, since their default branches or comparisons give unknown numbers an answer.
 * Nothing here keeps state, so calls may come in any order.
 */
#include "core/enums.h"

namespace {

// Both bounds are inclusive, and the fallback is returned without being checked against the range.
int inRangeOr(int value, int last, int fallback)
{
    return value >= 0 && value <= last ? value : fallback;
}

// Relies on the enumeration running from 0 to last without gaps. An enumerator appended after last
// is turned into the fallback until the caller's last is moved, for example toDelimiter(10) gives
// Automatic because UnitSeparator is 9.
template <typename Enum>
Enum clamped(int value, Enum last, Enum fallback)
{
    return Enum(inRangeOr(value, int(last), int(fallback)));
}

// Includes last itself, hence room for last + 1 values: valuesUpTo(2) gives 0, 1, 2.
QList<int> valuesUpTo(int last)
{
    QList<int> values;
    values.reserve(last + 1);
    for (int value = 0; value <= last; ++value)
        values.append(value);
    return values;
}

} // namespace

DelimiterType toDelimiter(int value)
{
    return clamped(value, DelimiterType::UnitSeparator, DelimiterType::Automatic);
}

Quoting toQuoting(int value)
{
    return clamped(value, Quoting::Unquoted, Quoting::Automatic);
}

OutputQuoting toOutputQuoting(int value)
{
    return clamped(value, OutputQuoting::Never, OutputQuoting::AsNeeded);
}

LineEnding toLineEnding(int value)
{
    return clamped(value, LineEnding::RecordSeparator, LineEnding::Automatic);
}

ExcelCellFormat toExcelCellFormat(int value)
{
    return clamped(value, ExcelCellFormat::Hyperlink, ExcelCellFormat::Automatic);
}

ExcelFormatsMode toExcelFormatsMode(int value)
{
    return clamped(value, ExcelFormatsMode::Manual, ExcelFormatsMode::Automatic);
}

JsonValueType toJsonValueType(int value)
{
    return clamped(value, JsonValueType::RawData, JsonValueType::Automatic);
}

JsonTypesMode toJsonTypesMode(int value)
{
    return clamped(value, JsonTypesMode::Manual, JsonTypesMode::Automatic);
}

// Unlike the clamped conversions, an out-of-range number does not fall back to 0 here: 7 and -1
// both become Automatic.
FixedWidthMode toFixedWidthMode(int value)
{
    return FixedWidthMode(toEnum2Bool(value));
}

ReshapeDirection toReshapeDirection(int value)
{
    return ReshapeDirection(toEnum2Bool(value));
}

InputMedium toInputMedium(int value)
{
    return clamped(value, InputMedium::Clipboard, InputMedium::File);
}

MetaInfoPosition toMetaInfoPosition(int value)
{
    return clamped(value, MetaInfoPosition::EveryRow, MetaInfoPosition::NotAdded);
}

// The fallback is not the zero value: an unknown number such as 9 becomes Overwrite, while 0 stays
// Disabled.
WriteMode toWriteMode(int value)
{
    return clamped(value, WriteMode::New, WriteMode::Overwrite);
}

// No range check, so the result may match no enumerator; code that switches on it has to cope with
// that.
OutputFileMode toOutputFileMode(int value)
{
    return OutputFileMode(value);
}

InvalidNumberAction toInvalidNumberAction(int value)
{
    return clamped(value, InvalidNumberAction::ChangeToNaN, InvalidNumberAction::Leave);
}

RankMethod toRankMethod(int value)
{
    return clamped(value, RankMethod::Cumulative, RankMethod::Minimum);
}

MatchType toMatchType(int value)
{
    return clamped(value, MatchType::NonAscii, MatchType::Text);
}

ComparisonOperator toComparisonOperator(int value)
{
    return clamped(value, ComparisonOperator::IsNotEmpty, ComparisonOperator::Contains);
}

int toEnum2(int value) { return inRangeOr(value, 1, 0); }
// Differs from toEnum2 outside 0..1: for 5 this gives 1, toEnum2 gives 0.
int toEnum2Bool(int value) { return value != 0 ? 1 : 0; }
int toEnum3(int value) { return inRangeOr(value, 2, 0); }
int toEnum4(int value) { return inRangeOr(value, 3, 0); }
int toEnum5(int value) { return inRangeOr(value, 4, 0); }
int toEnum11(int value) { return inRangeOr(value, 10, 0); }

// The order is deliberately not numeric, so a position in this list is not a DelimiterType. With
// all three flags off the result is 1, 2, 5, 6, 4, 9.
QList<int> delimiterValues(bool withAutomatic, bool withColonAndSpace, bool withCustom)
{
    QList<int> values;
    if (withAutomatic)
        values << int(DelimiterType::Automatic);
    values << int(DelimiterType::Comma) << int(DelimiterType::Semicolon);
    if (withColonAndSpace)
        values << int(DelimiterType::Colon);
    values << int(DelimiterType::Pipe) << int(DelimiterType::Caret) << int(DelimiterType::Tab)
           << int(DelimiterType::UnitSeparator);
    if (withColonAndSpace)
        values << int(DelimiterType::Space);
    if (withCustom)
        values << int(DelimiterType::Custom);
    return values;
}

// Keeps the two choices that disable auto run (1, 4) ahead of the two that disable outputs (2, 3).
QList<int> autoRunOpenValues()
{
    return {0, 1, 4, 2, 3};
}

// Must hold each Aggregate number exactly once, because aggregateMenuIndex() and
// aggregateAtMenuIndex() translate through this list.
QList<int> aggregateValues()
{
    // Related choices sit together: each "non-empty" variant follows its plain one.
    return {0, 1, 9, 2, 10, 3, 4, 5, 6, 7, 8, 12, 13, 11, 14, 15, 16};
}

QList<int> characterClassValues()
{
    // Punctuation was added last but belongs beside the letters and digits.
    QList<int> values{0, 1, 2, 3, int(CharacterClass::Punctuation)};
    // Dot to LineFeed is 4 to 24, which stops short of Punctuation (25), so that value is not
    // listed twice.
    for (int value = int(CharacterClass::Dot); value <= int(CharacterClass::LineFeed); ++value)
        values.append(value);
    return values;
}

QList<int> uiThemeValues() { return valuesUpTo(int(UiTheme::Dark)); }
QList<int> noteArrowValues() { return valuesUpTo(int(NoteArrow::Left)); }
QList<int> matchTypeValues() { return valuesUpTo(int(MatchType::NonAscii)); }
QList<int> excelCellFormatValues() { return valuesUpTo(int(ExcelCellFormat::Hyperlink)); }
QList<int> enumValues2() { return valuesUpTo(1); }
QList<int> enumValues3() { return valuesUpTo(2); }
QList<int> enumValues4() { return valuesUpTo(3); }
QList<int> enumValues5() { return valuesUpTo(4); }

int aggregateMenuIndex(int value)
{
    return aggregateValues().indexOf(value);
}

// Reverses aggregateMenuIndex(): KeepFirstNonEmpty (9) sits at position 2, and position 2 gives 9
// back. The -1 returned for an unknown value leads to KeepUnique.
int aggregateAtMenuIndex(int position)
{
    const QList<int> values = aggregateValues();
    return position >= 0 && position < values.size() ? values.at(position)
                                                     : int(Aggregate::KeepUnique);
}

// Automatic and unknown numbers share the comma with Comma itself. customChar matters for Custom
// alone and is returned unchecked.
QChar delimiterChar(int type, QChar customChar)
{
    switch (DelimiterType(type)) {
    case DelimiterType::Semicolon: return QLatin1Char(';');
    case DelimiterType::Colon: return QLatin1Char(':');
    case DelimiterType::Tab: return QLatin1Char('\t');
    case DelimiterType::Pipe: return QLatin1Char('|');
    case DelimiterType::Caret: return QLatin1Char('^');
    case DelimiterType::Space: return QLatin1Char(' ');
    case DelimiterType::Custom: return customChar;
    case DelimiterType::UnitSeparator: return QChar(0x1F);
    default: return QLatin1Char(',');
    }
}

// Automatic, Windows and unknown numbers all give CR LF.
QString lineEndingChars(int ending)
{
    switch (LineEnding(ending)) {
    case LineEnding::Unix: return QStringLiteral("\n");
    case LineEnding::OldMac: return QStringLiteral("\r");
    case LineEnding::RecordSeparator: return QString(QChar(0x1E));
    default: return QStringLiteral("\r\n");
    }
}

// Leave and ChangeToEmpty both yield an empty string, so a caller must look at the action itself
// to know whether to replace the number at all.
QString invalidNumberReplacement(int action)
{
    switch (InvalidNumberAction(action)) {
    case InvalidNumberAction::ChangeToZero: return QStringLiteral("0");
    case InvalidNumberAction::ChangeToNaN: return QStringLiteral("NaN");
    default: return QString();
    }
}

// Unknown numbers answer true, in line with toMatchType(), which turns them into Text.
bool matchTypeNeedsText(int type)
{
    // From Empty on, the type alone says what matches.
    return type < int(MatchType::Empty) || type > int(MatchType::NonAscii);
}

// 90 is also the answer for operators that are not fuzzy, so the result means something only once
// the operator is known to be a fuzzy one.
int fuzzyThresholdPercent(int op)
{
    switch (ComparisonOperator(op)) {
    case ComparisonOperator::FuzzyMatch80: return 80;
    case ComparisonOperator::FuzzyMatch70: return 70;
    case ComparisonOperator::FuzzyMatch60: return 60;
    case ComparisonOperator::FuzzyMatch50: return 50;
    default: return 90;
    }
}

bool isEmptinessOperator(int op)
{
    return op == int(ComparisonOperator::IsEmpty) || op == int(ComparisonOperator::IsNotEmpty);
}

// An operator and its negation answer alike: EqualTo and NotEqualTo are both true, Contains and
// DoesNotContain both false. Ordering comparisons and unknown numbers give false.
bool operatorAppliesToEmptyValue(int op)
{
    switch (ComparisonOperator(op)) {
    case ComparisonOperator::EqualTo:
    case ComparisonOperator::MatchesRegex:
    case ComparisonOperator::NotEqualTo:
    case ComparisonOperator::DoesNotMatchRegex:
    case ComparisonOperator::FuzzyMatch90:
    case ComparisonOperator::FuzzyMatch80:
    case ComparisonOperator::FuzzyMatch70:
    case ComparisonOperator::FuzzyMatch60:
    case ComparisonOperator::FuzzyMatch50:
    case ComparisonOperator::IsEmpty:
    case ComparisonOperator::IsNotEmpty:
        return true;
    default:
        return false;
    }
}
