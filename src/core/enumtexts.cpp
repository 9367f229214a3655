/*
 * Turns option numbers into the English words shown for them, and for comparison operators also
 * turns the words back into a number. Nearly every function hands its number to textAt with one
 * constant table. The position of a text in its table is the number of its enumeration value, so a
 * table's order has to follow its enumeration. A number outside the table yields the fallback the
 * function chose, or an empty text where it chose none.
 */
#include "core/enumtexts.h"

namespace {

// N is deduced from the table itself, so the range check follows when a text is added; a plain
// pointer would not compile here. With the three texts of quotingTexts, 0 to 2 are looked up,
// while -1 and 3 give the fallback.
template <int N>
QString textAt(const char *const (&texts)[N], int value, const char *fallback = "")
{
    return QString::fromUtf8(value >= 0 && value < N ? texts[value] : fallback);
}

const char *const delimiterTexts[] = {
    "Automatic", "Comma (,)", "Semi-colon (;)", "Colon (:)", "Tab (\\t)",
    "Pipe (|)", "Caret (^)", "Space ( )", "Custom", "Unit separator (0x1F)"};

const char *const quotingTexts[] = {"Automatic", "Quoted", "Unquoted"};

const char *const outputQuotingTexts[] = {"As needed", "Always", "Never"};

const char *const lineEndingTexts[] = {
    "Automatic", "Windows (CRLF)", "Mac\\Unix (LF)", "Old Mac (CR)", "Record separator (0x1E)"};

const char *const excelCellFormatTexts[] = {
    "Automatic", "Boolean", "Date", "General", "Number", "Text", "Formula", "Time", "Hyperlink"};

const char *const excelFormatsModeTexts[] = {"Automatic", "General", "Manual"};

const char *const valueTypeTexts[] = {"Automatic", "Boolean", "Number", "String", "Raw data"};

const char *const autoManualStringTexts[] = {"Automatic", "String", "Manual"};

// Manual is 0 and Automatic 1 here, the reverse of the tables that begin with Automatic.
const char *const fixedWidthModeTexts[] = {"Manual", "Automatic"};

const char *const reshapeDirectionTexts[] = {"Wide (more columns)", "Long (more rows)"};

const char *const metaInfoPositionTexts[] = {"Not added", "At start", "At end", "Every row"};

const char *const writeModeTexts[] = {"Disabled", "Overwrite", "Append", "New"};

const char *const outputFileModeTexts[] = {"Single file", "Multiple files"};

const char *const itemStatusTexts[] = {"Needs updating", "Updating", "Up to date", "Error"};

const char *const invalidDateActionTexts[] = {
    "Leave", "Change to empty", "Change to user defined"};

// Numbered differently from noteArrowTexts: Down is 0 here and 3 there, so a number of one cannot
// be used for the other.
const char *const directionTexts[] = {"Down", "Right", "Up", "Left"};

const char *const dedupeActionTexts[] = {
    "Remove duplicates", "Keep only duplicates", "Add duplicate information"};

const char *const rankMethodTexts[] = {"Minimum", "Average", "Maximum", "Dense", "Cumulative"};

// Runs parallel to rankMethodTexts: one method number picks the name there and the description
// here, so both need the same order and length.
const char *const rankMethodDescriptions[] = {
    "Minimum rank of each group.", "Average rank of each group.",
    "Maximum rank of each group", "No gaps between groups.",
    "Proportion of rows with the same or lower numbered rank."};

const char *const matchTypeTexts[] = {
    "Text", "Exact text", "Regex", "Empty", "Letters", "Digits",
    "Punctuation", "Symbols", "Whitespace", "Currency", "Non-ASCII"};

const char *const noteArrowTexts[] = {"None", "Up", "Right", "Down", "Left"};

const char *const clipboardFormatTexts[] = {
    "Comma Separated Value", "Tab Separated Value", "Plain text"};

const char *const iconSizeTexts[] = {"Small", "Medium", "Large"};

const char *const uiThemeTexts[] = {"Automatic", "Light", "Dark"};

const char *const optimizeForTexts[] = {"Minimum memory use", "Maximum speed"};

const char *const autoRunOpenTexts[] = {
    "Leave auto run enabled", "Prompt to disable auto run", "Prompt to disable outputs",
    "Disable outputs", "Disable auto run"};

// "7days" without a blank is how the filter has always been labelled.
const char *const recentFilterTexts[] = {
    "All", "Modified in last 30 days", "Modified in last 7days"};

const char *const startupActionTexts[] = {
    "Don't open anything", "Open previous", "Show 'Open Recent' window"};

// The first is where QSettings keeps its native store on this platform.
const char *const settingsStorageTexts[] = {
#if defined(Q_OS_WIN)
    "Windows System Registry",
#elif defined(Q_OS_MACOS)
    "macOS preferences",
#else
    "user configuration file",
#endif
    "portable .ini file"};

const char *const aggregateTexts[] = {
    "Keep unique", "Keep first", "Keep last", "Sum", "Maximum", "Minimum",
    "Average", "Concat", "Concat distinct", "Keep first non-empty", "Keep last non-empty",
    "Count distinct", "Count unique", "Count duplicate", "Count empty", "Count non-empty",
    "Set empty"};

const char *const characterClassTexts[] = {
    "Null", "Uppercase", "Lowercase", "Digit", "Dot", "Comma", "Semicolon", "Colon",
    "Quote", "Apostrophe", "Dash", "Back Slash", "Forward Slash", "Currency", "Symbol",
    "Other", "Non-ASCII", "Whitespace", "Space", "Leading Space", "Trailing Space",
    "Double Space", "Tab", "Carriage Return", "Line Feed", "Punctuation"};

// Symbols padded to a column of four, as stored in documents; "!c" has always
// carried one blank more. U+2248 is the almost-equal sign, U+2205 the empty set.
const char *const comparisonOperatorTexts[] = {
    "c   Contains",
    "=   Equal to",
    "^   Starts with",
    "$   Ends with",
    ">   Greater than",
    "<   Less than",
    ">=  Greater than equal",
    "<=  Less than equal",
    "rx  Matches regex",
    "!c   Doesn't contain",
    "!=  Not equal to",
    "!^  Doesn't start with",
    "!$  Doesn't end with",
    "!rx Doesn't match regex",
    "\u22489  90% fuzzy match",
    "\u22488  80% fuzzy match",
    "\u22487  70% fuzzy match",
    "\u22486  60% fuzzy match",
    "\u22485  50% fuzzy match",
    "\u2205   Is empty",
    "!\u2205  Is not empty"};

// Number of entries, 21 at present, worked out by the compiler. It is also the answer of
// comparisonOperatorFromText for no match, so adding an operator moves that answer.
constexpr int comparisonOperatorCount =
    int(sizeof(comparisonOperatorTexts) / sizeof(comparisonOperatorTexts[0]));

QString operatorSymbol(const QString &fullText)
{
    return fullText.left(fullText.indexOf(QLatin1Char(' ')));
}

} // namespace

// The fallback is the text at the position of Comma, not at position 0: 10 lies past the last
// entry, 9, and gets that text.
QString delimiterText(int type)
{
    return textAt(delimiterTexts, type, delimiterTexts[int(DelimiterType::Comma)]);
}

QString quotingText(int quoting)
{
    return textAt(quotingTexts, quoting);
}

QString outputQuotingText(int quoting)
{
    return textAt(outputQuotingTexts, quoting);
}

// The swap comes before the lookup and touches only Automatic; a number outside the table still
// gives an empty text, whatever the flag.
QString lineEndingText(int ending, bool automaticIsWindows)
{
    if (automaticIsWindows && ending == int(LineEnding::Automatic))
        ending = int(LineEnding::Windows);
    return textAt(lineEndingTexts, ending);
}

QString excelCellFormatText(int format)
{
    return textAt(excelCellFormatTexts, format, excelCellFormatTexts[0]);
}

QString excelFormatsModeText(int mode)
{
    return textAt(excelFormatsModeTexts, mode, excelFormatsModeTexts[0]);
}

QString valueTypeText(int type)
{
    return textAt(valueTypeTexts, type, valueTypeTexts[0]);
}

QString autoManualStringText(int mode)
{
    return textAt(autoManualStringTexts, mode, autoManualStringTexts[0]);
}

QString fixedWidthModeText(int mode)
{
    return textAt(fixedWidthModeTexts, mode);
}

QString reshapeDirectionText(int direction)
{
    return textAt(reshapeDirectionTexts, direction);
}

// Has only two outcomes: whatever is not Clipboard, an unknown number included, reads as a file.
QString sourceText(int medium, bool capitalised)
{
    if (medium == int(InputMedium::Clipboard))
        return capitalised ? QStringLiteral("Clipboard") : QStringLiteral("clipboard");
    return capitalised ? QStringLiteral("File") : QStringLiteral("file");
}

QString metaInfoPositionText(int position)
{
    return textAt(metaInfoPositionTexts, position, metaInfoPositionTexts[0]);
}

// An unknown number gets the text at the position of Overwrite, although position 0 is Disabled.
QString writeModeText(int mode)
{
    return textAt(writeModeTexts, mode, writeModeTexts[int(WriteMode::Overwrite)]);
}

QString outputFileModeText(int mode)
{
    return textAt(outputFileModeTexts, mode, outputFileModeTexts[0]);
}

QString itemStatusText(int status)
{
    return textAt(itemStatusTexts, status);
}

QString invalidDateActionText(int action)
{
    return textAt(invalidDateActionTexts, action, invalidDateActionTexts[0]);
}

// The two cases that put in a value share one pattern, and invalidNumberReplacement supplies the
// word for the given number. A number without a case of its own ends in the default and reads as
// "Leave".
QString invalidNumberActionText(int action)
{
    switch (InvalidNumberAction(action)) {
    case InvalidNumberAction::ChangeToZero:
    case InvalidNumberAction::ChangeToNaN:
        return QStringLiteral("Change to %1").arg(invalidNumberReplacement(action));
    case InvalidNumberAction::ChangeToEmpty:
        return QStringLiteral("Change to empty");
    default:
        return QStringLiteral("Leave");
    }
}

QString directionText(int direction)
{
    return textAt(directionTexts, direction, directionTexts[0]);
}

QString dedupeActionText(int action)
{
    return textAt(dedupeActionTexts, action);
}

QString rankMethodText(int method)
{
    return textAt(rankMethodTexts, method, rankMethodTexts[0]);
}

QString rankMethodDescription(int method)
{
    return textAt(rankMethodDescriptions, method, rankMethodDescriptions[0]);
}

QString matchTypeText(int type)
{
    return textAt(matchTypeTexts, type, matchTypeTexts[0]);
}

QString noteArrowText(int arrow)
{
    return textAt(noteArrowTexts, arrow, noteArrowTexts[0]);
}

QString clipboardFormatText(int format)
{
    return textAt(clipboardFormatTexts, format, clipboardFormatTexts[0]);
}

QString iconSizeText(int size)
{
    return textAt(iconSizeTexts, size);
}

QString uiThemeText(int theme)
{
    return textAt(uiThemeTexts, theme, uiThemeTexts[0]);
}

QString optimizeForText(int preference)
{
    return textAt(optimizeForTexts, preference, optimizeForTexts[0]);
}

// The fallback finds its position through the enumeration, so it follows if the enumeration and
// the table are reordered together.
QString autoRunOpenText(int policy)
{
    return textAt(autoRunOpenTexts, policy,
                  autoRunOpenTexts[int(AutoRunOpenPolicy::PromptToDisableAutoRun)]);
}

QString recentFilterText(int filter)
{
    return textAt(recentFilterTexts, filter);
}

QString startupActionText(int action, bool selfReference)
{
    if (selfReference && action == int(StartupAction::ShowOpenRecent))
        return QStringLiteral("Show this window");
    return textAt(startupActionTexts, action);
}

// Exactly one of the three platform branches is compiled, so the table has two entries everywhere
// and the portable .ini file is always 1.
QString settingsStorageText(int storage)
{
    return textAt(settingsStorageTexts, storage, settingsStorageTexts[0]);
}

// The last entry is 16, "Set empty"; 17 falls back to "Keep unique".
QString aggregateText(int aggregate)
{
    return textAt(aggregateTexts, aggregate, aggregateTexts[0]);
}

QString characterClassText(int characterClass)
{
    return textAt(characterClassTexts, characterClass);
}

// A number outside the table reads as Contains, and that includes the 21 that
// comparisonOperatorFromText gives for no match. Test for it before passing the result back in, or
// an unknown operator turns into "c".
QString comparisonOperatorText(int op, bool symbolOnly)
{
    const QString text = textAt(comparisonOperatorTexts, op, comparisonOperatorTexts[0]);
    return symbolOnly ? operatorSymbol(text) : text;
}

// Searches the table from the start and compares whole strings, so ">=" does not stop at ">" (4)
// but is found at 6. No two entries share a symbol or a text, so both forms given by
// comparisonOperatorText lead back to their number. Case and blanks count; an empty text matches
// nothing, as each entry has a symbol.
int comparisonOperatorFromText(const QString &text)
{
    for (int op = 0; op < comparisonOperatorCount; ++op) {
        const QString fullText = QString::fromUtf8(comparisonOperatorTexts[op]);
        if (text == fullText || text == operatorSymbol(fullText))
            return op;
    }
    return comparisonOperatorCount;
}
