/*
 * Declares each number-to-text function twice: on a plain int, where the lookup and the fallback
 * for unknown numbers happen, and inline on the enumeration, where the value is cast to int and
 * passed on. A caller holding a raw number and one holding a typed value therefore get the same
 * words. comparisonOperatorFromText goes the other way and returns a plain int, since its answer
 * may be no operator at all.
 */
#pragma once

// Display texts of the option enumerations: the words shown in combo boxes,
// option summaries and logs. A number without a text of its own gets the
// option's fallback text, which for most options is empty.

#include "core/enums.h"

#include <QString>

// An unknown number reads as a delimiter all the same, so the result is never empty.
QString delimiterText(int type);
// Gives an empty text for an unknown number; a caller that builds a sentence from it has to allow
// for that.
QString quotingText(int quoting);
QString outputQuotingText(int quoting);
// With automaticIsWindows, Automatic reads as the Windows ending it stands for.
QString lineEndingText(int ending, bool automaticIsWindows = false);
QString excelCellFormatText(int format);
QString excelFormatsModeText(int mode);
QString valueTypeText(int type);
QString autoManualStringText(int mode);
QString fixedWidthModeText(int mode);
QString reshapeDirectionText(int direction);
// Knows two words only, clipboard and file; a number other than that of InputMedium::Clipboard
// counts as a file.
QString sourceText(int medium, bool capitalised);
QString metaInfoPositionText(int position);
QString writeModeText(int mode);
QString outputFileModeText(int mode);
QString itemStatusText(int status);
QString invalidDateActionText(int action);
// Never empty: a number without a case of its own reads as "Leave".
QString invalidNumberActionText(int action);
QString directionText(int direction);
QString dedupeActionText(int action);
QString rankMethodText(int method);
// Takes the same number as rankMethodText and gives an explanation in place of the name.
QString rankMethodDescription(int method);
QString matchTypeText(int type);
QString noteArrowText(int arrow);
QString clipboardFormatText(int format);
QString iconSizeText(int size);
QString uiThemeText(int theme);
QString optimizeForText(int preference);
QString autoRunOpenText(int policy);
QString recentFilterText(int filter);
// With selfReference, the recent-documents window names itself.
QString startupActionText(int action, bool selfReference = false);
// Number 0 names a different store on Windows, macOS and other systems, so the text cannot be
// compared across platforms.
QString settingsStorageText(int storage);
QString aggregateText(int aggregate);
QString characterClassText(int characterClass);
// The full text pads the symbol into a column; symbolOnly gives the symbol alone.
QString comparisonOperatorText(int op, bool symbolOnly = false);

// The operator whose symbol or full text equals text exactly, or 21 when none does.
int comparisonOperatorFromText(const QString &text);

// The cast to int is what selects the other overload; without it this function, and each typed one
// below, would call itself without end.
inline QString delimiterText(DelimiterType type) { return delimiterText(int(type)); }
inline QString quotingText(Quoting quoting) { return quotingText(int(quoting)); }
inline QString outputQuotingText(OutputQuoting quoting) { return outputQuotingText(int(quoting)); }
// The default is repeated because default arguments belong to one overload; the two have to agree,
// or the same ending would read differently as a number and as a typed value.
inline QString lineEndingText(LineEnding ending, bool automaticIsWindows = false)
{
    return lineEndingText(int(ending), automaticIsWindows);
}
inline QString excelCellFormatText(ExcelCellFormat format) { return excelCellFormatText(int(format)); }
inline QString excelFormatsModeText(ExcelFormatsMode mode) { return excelFormatsModeText(int(mode)); }
// This function and the next tie a generally named text to a JSON enumeration: JsonValueType here,
// JsonTypesMode there.
inline QString valueTypeText(JsonValueType type) { return valueTypeText(int(type)); }
inline QString autoManualStringText(JsonTypesMode mode) { return autoManualStringText(int(mode)); }
inline QString fixedWidthModeText(FixedWidthMode mode) { return fixedWidthModeText(int(mode)); }
inline QString reshapeDirectionText(ReshapeDirection direction)
{
    return reshapeDirectionText(int(direction));
}
inline QString sourceText(InputMedium medium, bool capitalised)
{
    return sourceText(int(medium), capitalised);
}
inline QString metaInfoPositionText(MetaInfoPosition position)
{
    return metaInfoPositionText(int(position));
}
inline QString writeModeText(WriteMode mode) { return writeModeText(int(mode)); }
inline QString outputFileModeText(OutputFileMode mode) { return outputFileModeText(int(mode)); }
inline QString itemStatusText(ItemStatus status) { return itemStatusText(int(status)); }
inline QString invalidDateActionText(InvalidDateAction action)
{
    return invalidDateActionText(int(action));
}
inline QString invalidNumberActionText(InvalidNumberAction action)
{
    return invalidNumberActionText(int(action));
}
inline QString directionText(Direction direction) { return directionText(int(direction)); }
inline QString dedupeActionText(DedupeAction action) { return dedupeActionText(int(action)); }
inline QString rankMethodText(RankMethod method) { return rankMethodText(int(method)); }
inline QString rankMethodDescription(RankMethod method) { return rankMethodDescription(int(method)); }
inline QString matchTypeText(MatchType type) { return matchTypeText(int(type)); }
inline QString noteArrowText(NoteArrow arrow) { return noteArrowText(int(arrow)); }
inline QString clipboardFormatText(ClipboardFormat format) { return clipboardFormatText(int(format)); }
inline QString iconSizeText(IconSize size) { return iconSizeText(int(size)); }
inline QString uiThemeText(UiTheme theme) { return uiThemeText(int(theme)); }
inline QString optimizeForText(OptimizeFor preference) { return optimizeForText(int(preference)); }
inline QString autoRunOpenText(AutoRunOpenPolicy policy) { return autoRunOpenText(int(policy)); }
inline QString recentFilterText(RecentFilter filter) { return recentFilterText(int(filter)); }
// Passes selfReference on unchanged; it matters for ShowOpenRecent alone.
inline QString startupActionText(StartupAction action, bool selfReference = false)
{
    return startupActionText(int(action), selfReference);
}
inline QString settingsStorageText(SettingsStorage storage) { return settingsStorageText(int(storage)); }
inline QString aggregateText(Aggregate aggregate) { return aggregateText(int(aggregate)); }
inline QString characterClassText(CharacterClass characterClass)
{
    return characterClassText(int(characterClass));
}
// For an operator in the table, either form given here is found again by
// comparisonOperatorFromText, which then returns int(op).
inline QString comparisonOperatorText(ComparisonOperator op, bool symbolOnly = false)
{
    return comparisonOperatorText(int(op), symbolOnly);
}
