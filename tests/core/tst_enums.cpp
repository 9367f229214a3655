/*
 * Checks that stored integers, enumerations, their texts and the order of menu entries fit
 * together. Most functions are tested through two maps from a name to a callable: the data slots
 * write rows with a name, an argument and the expected result, and the test slots look the name up
 * and call it. Three helpers write such rows, numbers outside the known range included. The
 * remaining slots check menu orders, reading an operator back from text, the characters behind
 * options and the overloads that take enumerations.
 */
#include "core/enums.h"
#include "core/enumtexts.h"

#include <QtTest>

#include <functional>

using TextFunction = std::function<QString(int value, bool flag)>;
using IntFunction = std::function<int(int value)>;

namespace {

// Both symbols are built from their code points, so the expected texts below do not depend on how
// the source file is encoded.
const QString emptySet = QString(QChar(0x2205));
const QString almostEqual = QString(QChar(0x2248));

// Brings all text functions to one signature; those with a single parameter ignore the flag.
// Passing an int also picks the integer overload where one for the enumeration exists. A key must
// match the name used in texts_data, so a new function needs an entry here as well as its rows
// there.
QMap<QString, TextFunction> textFunctions()
{
    return {
        {"delimiterText", [](int v, bool) { return delimiterText(v); }},
        {"quotingText", [](int v, bool) { return quotingText(v); }},
        {"outputQuotingText", [](int v, bool) { return outputQuotingText(v); }},
        {"lineEndingText", [](int v, bool f) { return lineEndingText(v, f); }},
        {"excelCellFormatText", [](int v, bool) { return excelCellFormatText(v); }},
        {"excelFormatsModeText", [](int v, bool) { return excelFormatsModeText(v); }},
        {"valueTypeText", [](int v, bool) { return valueTypeText(v); }},
        {"autoManualStringText", [](int v, bool) { return autoManualStringText(v); }},
        {"fixedWidthModeText", [](int v, bool) { return fixedWidthModeText(v); }},
        {"reshapeDirectionText", [](int v, bool) { return reshapeDirectionText(v); }},
        {"sourceText", [](int v, bool f) { return sourceText(v, f); }},
        {"metaInfoPositionText", [](int v, bool) { return metaInfoPositionText(v); }},
        {"writeModeText", [](int v, bool) { return writeModeText(v); }},
        {"outputFileModeText", [](int v, bool) { return outputFileModeText(v); }},
        {"itemStatusText", [](int v, bool) { return itemStatusText(v); }},
        {"invalidDateActionText", [](int v, bool) { return invalidDateActionText(v); }},
        {"invalidNumberActionText", [](int v, bool) { return invalidNumberActionText(v); }},
        {"directionText", [](int v, bool) { return directionText(v); }},
        {"dedupeActionText", [](int v, bool) { return dedupeActionText(v); }},
        {"rankMethodText", [](int v, bool) { return rankMethodText(v); }},
        {"rankMethodDescription", [](int v, bool) { return rankMethodDescription(v); }},
        {"matchTypeText", [](int v, bool) { return matchTypeText(v); }},
        {"noteArrowText", [](int v, bool) { return noteArrowText(v); }},
        {"clipboardFormatText", [](int v, bool) { return clipboardFormatText(v); }},
        {"iconSizeText", [](int v, bool) { return iconSizeText(v); }},
        {"uiThemeText", [](int v, bool) { return uiThemeText(v); }},
        {"optimizeForText", [](int v, bool) { return optimizeForText(v); }},
        {"autoRunOpenText", [](int v, bool) { return autoRunOpenText(v); }},
        {"recentFilterText", [](int v, bool) { return recentFilterText(v); }},
        {"startupActionText", [](int v, bool f) { return startupActionText(v, f); }},
        {"settingsStorageText", [](int v, bool) { return settingsStorageText(v); }},
        {"aggregateText", [](int v, bool) { return aggregateText(v); }},
        {"characterClassText", [](int v, bool) { return characterClassText(v); }},
        {"comparisonOperatorText", [](int v, bool f) { return comparisonOperatorText(v, f); }},
    };
}

// Does the same for functions with an integer result. Enumerations are cast to int and a bool
// becomes 0 or 1, so one column type holds every expected value. Functions that need no cast stand
// without a lambda.
QMap<QString, IntFunction> conversions()
{
    return {
        {"toDelimiter", [](int v) { return int(toDelimiter(v)); }},
        {"toQuoting", [](int v) { return int(toQuoting(v)); }},
        {"toOutputQuoting", [](int v) { return int(toOutputQuoting(v)); }},
        {"toLineEnding", [](int v) { return int(toLineEnding(v)); }},
        {"toExcelCellFormat", [](int v) { return int(toExcelCellFormat(v)); }},
        {"toExcelFormatsMode", [](int v) { return int(toExcelFormatsMode(v)); }},
        {"toJsonValueType", [](int v) { return int(toJsonValueType(v)); }},
        {"toJsonTypesMode", [](int v) { return int(toJsonTypesMode(v)); }},
        {"toFixedWidthMode", [](int v) { return int(toFixedWidthMode(v)); }},
        {"toReshapeDirection", [](int v) { return int(toReshapeDirection(v)); }},
        {"toInputMedium", [](int v) { return int(toInputMedium(v)); }},
        {"toMetaInfoPosition", [](int v) { return int(toMetaInfoPosition(v)); }},
        {"toWriteMode", [](int v) { return int(toWriteMode(v)); }},
        {"toOutputFileMode", [](int v) { return int(toOutputFileMode(v)); }},
        {"toInvalidNumberAction", [](int v) { return int(toInvalidNumberAction(v)); }},
        {"toRankMethod", [](int v) { return int(toRankMethod(v)); }},
        {"toMatchType", [](int v) { return int(toMatchType(v)); }},
        {"toComparisonOperator", [](int v) { return int(toComparisonOperator(v)); }},
        {"toEnum2", toEnum2},
        {"toEnum2Bool", toEnum2Bool},
        {"toEnum3", toEnum3},
        {"toEnum4", toEnum4},
        {"toEnum5", toEnum5},
        {"toEnum11", toEnum11},
        {"fuzzyThresholdPercent", [](int v) { return fuzzyThresholdPercent(v); }},
        {"isEmptinessOperator", [](int v) { return int(isEmptinessOperator(v)); }},
        {"operatorAppliesToEmptyValue", [](int v) { return int(operatorAppliesToEmptyValue(v)); }},
        {"matchTypeNeedsText", [](int v) { return int(matchTypeNeedsText(v)); }},
        {"aggregateMenuIndex", [](int v) { return aggregateMenuIndex(v); }},
        {"aggregateAtMenuIndex", aggregateAtMenuIndex},
    };
}

// One row per known value, plus rows for numbers just outside the range and far off.
void addTexts(const char *function, const QStringList &texts, const QString &fallback,
              bool flag = false)
{
    // The tag goes into the row name, so that a function tested with and without the flag gets
    // distinct rows, such as lineEndingText(0) and lineEndingText(0, flag).
    const char *flagTag = flag ? ", flag" : "";
    // The place of a text in the list is the value it belongs to, so the texts must stand in the
    // order of the enumeration's numbers, not of the menu.
    for (int value = 0; value < texts.size(); ++value) {
        QTest::addRow("%s(%d%s)", function, value, flagTag)
            << function << value << flag << texts.at(value);
    }
    // For the ten delimiter texts these are -1, 10 and 42. The 42 is out of range only while a
    // list has no more than 42 texts; the longest here has 26.
    for (int value : {-1, int(texts.size()), 42}) {
        QTest::addRow("%s(%d%s) else", function, value, flagTag)
            << function << value << flag << fallback;
    }
}

// Rows of (value, expected) for an integer-valued function.
void addInts(const char *function, const QList<QPair<int, int>> &cases)
{
    // In each pair the first number is the argument and the second the expected result.
    for (const auto &c : cases)
        QTest::addRow("%s(%d)", function, c.first) << function << c.first << c.second;
}

// The stored-integer clamp of an option with values 0..last and the given fallback.
void addClamp(const char *function, int last, int fallback)
{
    // With last 9 and fallback 0, as for toDelimiter, 0 and 9 stay as they are while 10, -1 and
    // 1000 become 0. Despite the word clamp, a number that is too high goes to the fallback, not
    // to the last value. Values between the two ends are not tried.
    addInts(function, {{0, 0}, {last, last}, {last + 1, fallback}, {-1, fallback},
                       {1000, fallback}});
}

} // namespace

// The slots ending in _data are not tests themselves: Qt Test calls each one for its rows before
// it runs the slot it is named after.
class TestEnums : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void integerFunctions_data();
    void integerFunctions();
    void menuOrders_data();
    void menuOrders();
    void operatorFromText_data();
    void operatorFromText();
    void operatorTextsRoundTrip();
    void characters();
    void enumerationOverloads();
};

// Fallbacks differ between functions. Some give the text of a known value, which need not be the
// first, and others an empty text. An unknown delimiter, for instance, reads as the comma, value
// 1, and not as Automatic, value 0.
void TestEnums::texts_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("expected");

    addTexts("delimiterText",
             {"Automatic", "Comma (,)", "Semi-colon (;)", "Colon (:)", "Tab (\\t)", "Pipe (|)",
              "Caret (^)", "Space ( )", "Custom", "Unit separator (0x1F)"},
             "Comma (,)");
    addTexts("quotingText", {"Automatic", "Quoted", "Unquoted"}, "");
    addTexts("outputQuotingText", {"As needed", "Always", "Never"}, "");
    addTexts("lineEndingText",
             {"Automatic", "Windows (CRLF)", "Mac\\Unix (LF)", "Old Mac (CR)",
              "Record separator (0x1E)"},
             "");
    // With the flag set, value 0 names the line ending that is really written, the same CRLF as
    // value 1. The other texts do not change.
    addTexts("lineEndingText",
             {"Windows (CRLF)", "Windows (CRLF)", "Mac\\Unix (LF)", "Old Mac (CR)",
              "Record separator (0x1E)"},
             "", true);
    addTexts("excelCellFormatText",
             {"Automatic", "Boolean", "Date", "General", "Number", "Text", "Formula", "Time",
              "Hyperlink"},
             "Automatic");
    addTexts("excelFormatsModeText", {"Automatic", "General", "Manual"}, "Automatic");
    addTexts("valueTypeText", {"Automatic", "Boolean", "Number", "String", "Raw data"},
             "Automatic");
    addTexts("autoManualStringText", {"Automatic", "String", "Manual"}, "Automatic");
    addTexts("fixedWidthModeText", {"Manual", "Automatic"}, "");
    addTexts("reshapeDirectionText", {"Wide (more columns)", "Long (more rows)"}, "");
    // The flag chooses the capital first letter, and the fallback follows it: File with the flag,
    // file without.
    addTexts("sourceText", {"File", "Clipboard"}, "File", true);
    addTexts("sourceText", {"file", "clipboard"}, "file", false);
    addTexts("metaInfoPositionText", {"Not added", "At start", "At end", "Every row"},
             "Not added");
    // The fallback is the text of value 1, in step with toWriteMode, which turns unknown numbers
    // into 1.
    addTexts("writeModeText", {"Disabled", "Overwrite", "Append", "New"}, "Overwrite");
    addTexts("outputFileModeText", {"Single file", "Multiple files"}, "Single file");
    addTexts("itemStatusText", {"Needs updating", "Updating", "Up to date", "Error"}, "");
    addTexts("invalidDateActionText", {"Leave", "Change to empty", "Change to user defined"},
             "Leave");
    addTexts("invalidNumberActionText",
             {"Leave", "Change to 0", "Change to empty", "Change to NaN"}, "Leave");
    addTexts("directionText", {"Down", "Right", "Up", "Left"}, "Down");
    addTexts("dedupeActionText",
             {"Remove duplicates", "Keep only duplicates", "Add duplicate information"}, "");
    addTexts("rankMethodText", {"Minimum", "Average", "Maximum", "Dense", "Cumulative"},
             "Minimum");
    addTexts("rankMethodDescription",
             {"Minimum rank of each group.", "Average rank of each group.",
              "Maximum rank of each group", "No gaps between groups.",
              "Proportion of rows with the same or lower numbered rank."},
             "Minimum rank of each group.");
    addTexts("matchTypeText",
             {"Text", "Exact text", "Regex", "Empty", "Letters", "Digits", "Punctuation",
              "Symbols", "Whitespace", "Currency", "Non-ASCII"},
             "Text");
    addTexts("noteArrowText", {"None", "Up", "Right", "Down", "Left"}, "None");
    addTexts("clipboardFormatText",
             {"Comma Separated Value", "Tab Separated Value", "Plain text"},
             "Comma Separated Value");
    addTexts("iconSizeText", {"Small", "Medium", "Large"}, "");
    addTexts("uiThemeText", {"Automatic", "Light", "Dark"}, "Automatic");
    addTexts("optimizeForText", {"Minimum memory use", "Maximum speed"}, "Minimum memory use");
    addTexts("autoRunOpenText",
             {"Leave auto run enabled", "Prompt to disable auto run",
              "Prompt to disable outputs", "Disable outputs", "Disable auto run"},
             "Prompt to disable auto run");
    addTexts("recentFilterText", {"All", "Modified in last 30 days", "Modified in last 7days"},
             "");
    addTexts("startupActionText",
             {"Don't open anything", "Open previous", "Show 'Open Recent' window"}, "");
    // Only the text of value 2 depends on the flag.
    addTexts("startupActionText", {"Don't open anything", "Open previous", "Show this window"},
             "", true);
    // The native store is named as it exists on the platform.
#if defined(Q_OS_WIN)
    const QString nativeStore = QStringLiteral("Windows System Registry");
#elif defined(Q_OS_MACOS)
    const QString nativeStore = QStringLiteral("macOS preferences");
#else
    const QString nativeStore = QStringLiteral("user configuration file");
#endif
    // The native store is both the text of value 0 and the fallback, so the same string is passed
    // twice.
    addTexts("settingsStorageText", {nativeStore, "portable .ini file"}, nativeStore);
    // The non-empty variants have the values 9 and 10 although the menu shows them next to Keep
    // first and Keep last. The menu order is checked separately in menuOrders_data.
    addTexts("aggregateText",
             {"Keep unique", "Keep first", "Keep last", "Sum", "Maximum", "Minimum", "Average",
              "Concat", "Concat distinct", "Keep first non-empty", "Keep last non-empty",
              "Count distinct", "Count unique", "Count duplicate", "Count empty",
              "Count non-empty", "Set empty"},
             "Keep unique");
    addTexts("characterClassText",
             {"Null", "Uppercase", "Lowercase", "Digit", "Dot", "Comma", "Semicolon", "Colon",
              "Quote", "Apostrophe", "Dash", "Back Slash", "Forward Slash", "Currency",
              "Symbol", "Other", "Non-ASCII", "Whitespace", "Space", "Leading Space",
              "Trailing Space", "Double Space", "Tab", "Carriage Return", "Line Feed",
              "Punctuation"},
             "");
    // The symbol and its blanks take up four characters, except for !c, which has three blanks
    // after it and so takes five. These blanks matter, because comparisonOperatorFromText accepts
    // the full text only as written here.
    addTexts("comparisonOperatorText",
             {"c   Contains", "=   Equal to", "^   Starts with", "$   Ends with",
              ">   Greater than", "<   Less than", ">=  Greater than equal",
              "<=  Less than equal", "rx  Matches regex", "!c   Doesn't contain",
              "!=  Not equal to", "!^  Doesn't start with", "!$  Doesn't end with",
              "!rx Doesn't match regex", almostEqual + "9  90% fuzzy match",
              almostEqual + "8  80% fuzzy match", almostEqual + "7  70% fuzzy match",
              almostEqual + "6  60% fuzzy match", almostEqual + "5  50% fuzzy match",
              emptySet + "   Is empty", "!" + emptySet + "  Is not empty"},
             "c   Contains");
    // With the flag set only the symbol is left, without blanks or name.
    addTexts("comparisonOperatorText",
             {"c", "=", "^", "$", ">", "<", ">=", "<=", "rx", "!c", "!=", "!^", "!$", "!rx",
              almostEqual + "9", almostEqual + "8", almostEqual + "7", almostEqual + "6",
              almostEqual + "5", emptySet, "!" + emptySet},
             "c", true);
}

void TestEnums::texts()
{
    QFETCH(QString, function);
    QFETCH(int, value);
    QFETCH(bool, flag);
    QFETCH(QString, expected);

    const auto functions = textFunctions();
    // A name missing from the map would give an empty std::function, and calling that throws. The
    // check stops the row first and shows the name.
    QVERIFY2(functions.contains(function), qPrintable(function));
    QCOMPARE(functions.value(function)(value, flag), expected);
}

void TestEnums::integerFunctions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    addClamp("toDelimiter", 9, 0);
    addClamp("toQuoting", 2, 0);
    addClamp("toOutputQuoting", 2, 0);
    addClamp("toLineEnding", 4, 0);
    addClamp("toExcelCellFormat", 8, 0);
    addClamp("toExcelFormatsMode", 2, 0);
    addClamp("toJsonValueType", 4, 0);
    addClamp("toJsonTypesMode", 2, 0);
    addClamp("toInputMedium", 1, 0);
    addClamp("toMetaInfoPosition", 3, 0);
    // The one option in this group whose fallback is not 0: an unknown number means Overwrite, not
    // Disabled.
    addClamp("toWriteMode", 3, 1);
    addClamp("toInvalidNumberAction", 3, 0);
    addClamp("toRankMethod", 4, 0);
    addClamp("toMatchType", 10, 0);
    addClamp("toComparisonOperator", 20, 0);
    addClamp("toEnum2", 1, 0);
    addClamp("toEnum3", 2, 0);
    addClamp("toEnum4", 3, 0);
    addClamp("toEnum5", 4, 0);
    addClamp("toEnum11", 10, 0);
    addInts("toWriteMode", {{7, 1}});
    // Only 0 stays 0 and everything else becomes 1, negative numbers included. toReshapeDirection
    // and toEnum2Bool follow the same rule, unlike toEnum2, which turns numbers out of range into
    // 0.
    addInts("toFixedWidthMode", {{0, 0}, {1, 1}, {5, 1}, {-3, 1}});
    addInts("toReshapeDirection", {{0, 0}, {1, 1}, {2, 1}, {-1, 1}});
    addInts("toEnum2Bool", {{0, 0}, {1, 1}, {7, 1}, {-1, 1}});
    // Numbers out of range pass through unchanged, so 5 stays 5. Code that uses the result cannot
    // count on one of the two known values.
    addInts("toOutputFileMode", {{0, 0}, {1, 1}, {5, 5}, {-2, -2}});

    // From operator 14 on, the threshold falls by ten with each step: 14 gives 90, 16 gives 70 and
    // 18 gives 50. Operators that are not fuzzy give 90.
    addInts("fuzzyThresholdPercent",
            {{14, 90}, {15, 80}, {16, 70}, {17, 60}, {18, 50}, {0, 90}, {19, 90}, {-1, 90}});

    // The operators that apply to an empty value: equal and not equal, both regex operators, the
    // five fuzzy ones and the two that test for emptiness. Contains (0) and Doesn't contain (9)
    // are not among them.
    const QList<int> appliesToEmpty{1, 8, 10, 13, 14, 15, 16, 17, 18, 19, 20};
    // Runs one step past both ends of the operators 0 to 20. For -1 and 21 both functions must
    // give 0.
    for (int op = -1; op <= 21; ++op) {
        addInts("isEmptinessOperator", {{op, op == 19 || op == 20}});
        addInts("operatorAppliesToEmptyValue", {{op, appliesToEmpty.contains(op)}});
    }
    // Only Text, Exact text and Regex, the types 0 to 2, need a text to look for. Numbers out of
    // range count as needing one too, which fits toMatchType, where they become Text.
    for (int type = -1; type <= 11; ++type)
        addInts("matchTypeNeedsText", {{type, type < 3 || type > 10}});

    // The index is the place of the value in the order given by aggregateValues: 9 comes third
    // there and so has index 2, and 11 has index 13. An unknown value gives -1.
    addInts("aggregateMenuIndex", {{0, 0}, {9, 2}, {10, 4}, {11, 13}, {16, 16}, {17, -1},
                                   {-1, -1}});
    // The way back from index to value. An index outside the menu gives 0, Keep unique, and not -1
    // as in the other direction.
    addInts("aggregateAtMenuIndex", {{0, 0}, {2, 9}, {13, 11}, {16, 16}, {17, 0}, {-1, 0}});
}

void TestEnums::integerFunctions()
{
    QFETCH(QString, function);
    QFETCH(int, value);
    QFETCH(int, expected);

    const auto functions = conversions();
    QVERIFY2(functions.contains(function), qPrintable(function));
    QCOMPARE(functions.value(function)(value), expected);
}

// The lists under test are computed while the rows are made, so the slot itself has only two
// finished lists to compare.
void TestEnums::menuOrders_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("expected");

    // The three flags add entries to a fixed core of 1, 2, 5, 6, 4, 9. The first puts Automatic
    // (0) in front, the second adds the colon (3) after 2 and the space (7) after 9, and the third
    // puts Custom (8) last.
    QTest::newRow("delimiters, no extras") << delimiterValues(false, false, false)
                                           << QList<int>{1, 2, 5, 6, 4, 9};
    QTest::newRow("delimiters, all") << delimiterValues(true, true, true)
                                     << QList<int>{0, 1, 2, 3, 5, 6, 4, 9, 7, 8};
    QTest::newRow("delimiters, automatic") << delimiterValues(true, false, false)
                                           << QList<int>{0, 1, 2, 5, 6, 4, 9};
    QTest::newRow("delimiters, colon and space") << delimiterValues(false, true, false)
                                                 << QList<int>{1, 2, 3, 5, 6, 4, 9, 7};
    QTest::newRow("delimiters, custom") << delimiterValues(false, false, true)
                                        << QList<int>{1, 2, 5, 6, 4, 9, 8};
    // Value 4, Disable auto run, stands before 2 and 3, so a place in the menu must not be taken
    // for the stored value.
    QTest::newRow("auto run open") << autoRunOpenValues() << QList<int>{0, 1, 4, 2, 3};
    QTest::newRow("aggregates")
        << aggregateValues()
        << QList<int>{0, 1, 9, 2, 10, 3, 4, 5, 6, 7, 8, 12, 13, 11, 14, 15, 16};
    // Punctuation has the highest value, 25, but is listed right after Digit, 3. The others follow
    // in the order of their numbers.
    QTest::newRow("character classes")
        << characterClassValues()
        << QList<int>{0, 1, 2, 3, 25, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                      14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    QTest::newRow("ui themes") << uiThemeValues() << QList<int>{0, 1, 2};
    QTest::newRow("note arrows") << noteArrowValues() << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("match types") << matchTypeValues()
                                 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("excel cell formats") << excelCellFormatValues()
                                        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("two") << enumValues2() << QList<int>{0, 1};
    QTest::newRow("three") << enumValues3() << QList<int>{0, 1, 2};
    QTest::newRow("four") << enumValues4() << QList<int>{0, 1, 2, 3};
    QTest::newRow("five") << enumValues5() << QList<int>{0, 1, 2, 3, 4};
    // The order of the list is kept and nothing is sorted: Hyperlink, Automatic and Date give 8, 0
    // and 2.
    QTest::newRow("enum list as integers")
        << enumListToIntList(QList<ExcelCellFormat>{ExcelCellFormat::Hyperlink,
                                                    ExcelCellFormat::Automatic,
                                                    ExcelCellFormat::Date})
        << QList<int>{8, 0, 2};
    QTest::newRow("empty enum list") << enumListToIntList(QVector<ExcelCellFormat>())
                                     << QList<int>();
}

void TestEnums::menuOrders()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, expected);
    QCOMPARE(values, expected);
}

// Only the bare symbol or the exact full text is recognised. Everything else gives 21, one more
// than the last operator, so callers have to check for it before using the result as an operator.
void TestEnums::operatorFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("symbol") << "!=" << 10;
    QTest::newRow("full text") << "!=  Not equal to" << 10;
    QTest::newRow("single blank after symbol") << "!= Not equal to" << 21;
    QTest::newRow("padded doesn't contain") << "!c   Doesn't contain" << 9;
    // This operator's full text has three blanks after the symbol, so two blanks are no match,
    // although two are right after !=.
    QTest::newRow("doesn't contain with two blanks") << "!c  Doesn't contain" << 21;
    QTest::newRow("empty set symbol") << emptySet << 19;
    QTest::newRow("fuzzy symbol") << QString(almostEqual + "7") << 16;
    QTest::newRow("case differs") << "RX" << 21;
    QTest::newRow("surrounding blanks") << " =" << 21;
    QTest::newRow("empty text") << "" << 21;
    QTest::newRow("name alone") << "Contains" << 21;
}

void TestEnums::operatorFromText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(comparisonOperatorFromText(text), expected);
}

// Each operator must be found again from its full text and from its symbol. This also fails if two
// operators share a text, since only one of them could be returned.
void TestEnums::operatorTextsRoundTrip()
{
    for (int op = 0; op <= 20; ++op) {
        QCOMPARE(comparisonOperatorFromText(comparisonOperatorText(op)), op);
        QCOMPARE(comparisonOperatorFromText(comparisonOperatorText(op, true)), op);
    }
}

void TestEnums::characters()
{
    const QChar custom('*');
    // The custom character counts for value 8 only. Automatic (0) and numbers out of range give
    // the comma.
    const QList<QPair<int, QChar>> delimiters{
        {0, ','}, {1, ','}, {2, ';'}, {3, ':'}, {4, '\t'}, {5, '|'}, {6, '^'},
        {7, ' '}, {8, custom}, {9, QChar(0x1F)}, {10, ','}, {-1, ','}};
    for (const auto &d : delimiters)
        QCOMPARE(delimiterChar(d.first, custom), d.second);

    // Automatic and unknown numbers both give CRLF. Here the characters differ from the texts, as
    // lineEndingText has an empty text for an unknown number.
    const QList<QPair<int, QString>> endings{
        {0, "\r\n"}, {1, "\r\n"}, {2, "\n"}, {3, "\r"}, {4, QString(QChar(0x1E))},
        {9, "\r\n"}, {-1, "\r\n"}};
    for (const auto &e : endings)
        QCOMPARE(lineEndingChars(e.first), e.second);

    // Leave (0), Change to empty (2) and an unknown number (4) all give an empty string. The
    // result cannot tell them apart, so a caller has to look at the action itself to know whether
    // the value stays.
    QCOMPARE(invalidNumberReplacement(0), QString());
    QCOMPARE(invalidNumberReplacement(1), QStringLiteral("0"));
    QCOMPARE(invalidNumberReplacement(2), QString());
    QCOMPARE(invalidNumberReplacement(3), QStringLiteral("NaN"));
    QCOMPARE(invalidNumberReplacement(4), QString());
}

void TestEnums::enumerationOverloads()
{
    // Typed callers reach the same texts and properties as integer callers.
    QCOMPARE(delimiterText(DelimiterType::Tab), QStringLiteral("Tab (\\t)"));
    // A cast can put a number without a name into the enumeration, and the typed overload must
    // then use the same fallback as the integer one.
    QCOMPARE(delimiterText(DelimiterType(42)), QStringLiteral("Comma (,)"));
    QCOMPARE(lineEndingText(LineEnding::Automatic, true), QStringLiteral("Windows (CRLF)"));
    QCOMPARE(sourceText(InputMedium::Clipboard, false), QStringLiteral("clipboard"));
    QCOMPARE(itemStatusText(ItemStatus::UpToDate), QStringLiteral("Up to date"));
    QCOMPARE(comparisonOperatorText(ComparisonOperator::DoesNotContain, true),
             QStringLiteral("!c"));
    QCOMPARE(startupActionText(StartupAction::ShowOpenRecent, true),
             QStringLiteral("Show this window"));
    QCOMPARE(delimiterChar(DelimiterType::Custom, QChar('#')), QChar('#'));
    QCOMPARE(fuzzyThresholdPercent(ComparisonOperator::FuzzyMatch60), 60);
    QVERIFY(isEmptinessOperator(ComparisonOperator::IsNotEmpty));
    QVERIFY(!matchTypeNeedsText(MatchType::Digits));
    // The same index 2 that the integer rows expect for value 9.
    QCOMPARE(aggregateMenuIndex(Aggregate::KeepFirstNonEmpty), 2);
}

DARTFOLD_TEST_MAIN(TestEnums)
#include "tst_enums.moc"
