/*
 * Answers questions about code points from ICU's data and maps or folds the case of characters and
 * whole texts. Single characters are judged by category or by ICU's word-break property; the
 * header's inline helpers settle ASCII themselves and call in here for the rest. Appending one
 * character's case takes the simple mapping unless a table, built once at first use, lists the
 * character as one whose full mapping differs. Comparing, searching and replacing share one
 * decision, needsFolding: either both texts are folded and matched unit by unit, or Qt's own
 * functions do the work.
 */
#include "core/unicodecharacters.h"

#include "core/codepoints.h"

#include <unicode/casemap.h>
#include <unicode/stringoptions.h>
#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <vector>

namespace {

// The two enumerations number the categories differently, so each value is matched by name and not
// cast. Whatever matches no name, U_UNASSIGNED included, becomes Other_NotAssigned.
QChar::Category fromIcu(int8_t type)
{
    switch (type) {
    case U_UPPERCASE_LETTER: return QChar::Letter_Uppercase;
    case U_LOWERCASE_LETTER: return QChar::Letter_Lowercase;
    case U_TITLECASE_LETTER: return QChar::Letter_Titlecase;
    case U_MODIFIER_LETTER: return QChar::Letter_Modifier;
    case U_OTHER_LETTER: return QChar::Letter_Other;
    case U_NON_SPACING_MARK: return QChar::Mark_NonSpacing;
    case U_ENCLOSING_MARK: return QChar::Mark_Enclosing;
    case U_COMBINING_SPACING_MARK: return QChar::Mark_SpacingCombining;
    case U_DECIMAL_DIGIT_NUMBER: return QChar::Number_DecimalDigit;
    case U_LETTER_NUMBER: return QChar::Number_Letter;
    case U_OTHER_NUMBER: return QChar::Number_Other;
    case U_SPACE_SEPARATOR: return QChar::Separator_Space;
    case U_LINE_SEPARATOR: return QChar::Separator_Line;
    case U_PARAGRAPH_SEPARATOR: return QChar::Separator_Paragraph;
    case U_CONTROL_CHAR: return QChar::Other_Control;
    case U_FORMAT_CHAR: return QChar::Other_Format;
    case U_PRIVATE_USE_CHAR: return QChar::Other_PrivateUse;
    case U_SURROGATE: return QChar::Other_Surrogate;
    case U_DASH_PUNCTUATION: return QChar::Punctuation_Dash;
    case U_START_PUNCTUATION: return QChar::Punctuation_Open;
    case U_END_PUNCTUATION: return QChar::Punctuation_Close;
    case U_CONNECTOR_PUNCTUATION: return QChar::Punctuation_Connector;
    case U_OTHER_PUNCTUATION: return QChar::Punctuation_Other;
    case U_MATH_SYMBOL: return QChar::Symbol_Math;
    case U_CURRENCY_SYMBOL: return QChar::Symbol_Currency;
    case U_MODIFIER_SYMBOL: return QChar::Symbol_Modifier;
    case U_OTHER_SYMBOL: return QChar::Symbol_Other;
    case U_INITIAL_PUNCTUATION: return QChar::Punctuation_InitialQuote;
    case U_FINAL_PUNCTUATION: return QChar::Punctuation_FinalQuote;
    default: return QChar::Other_NotAssigned;
    }
}

bool isAscii(const QString &text)
{
    // Units can be tested instead of code points, because both halves of a surrogate pair lie far
    // above 0x80. An empty text counts as ASCII.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

using IcuCaseMapping = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *,
                                   UErrorCode *);

// Maps the text with ICU, root locale; the text as it was should ICU fail.
QString mapWithIcu(const QString &text, IcuCaseMapping mapping)
{
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    // The eight spare units let a text that grows a little succeed on the first call: "Straße"
    // gets 14 units and needs 7 for STRASSE.
    QString result(text.size() + 8, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t size = mapping(reinterpret_cast<UChar *>(result.data()), result.size(), source,
                           text.size(), "", &error);
    // On overflow ICU returns the length it needs, so the second call has enough room. The error
    // is cleared first because ICU functions do nothing when handed a failure code.
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(size);
        error = U_ZERO_ERROR;
        size = mapping(reinterpret_cast<UChar *>(result.data()), result.size(), source,
                       text.size(), "", &error);
    }
    // A result that fills the buffer exactly leaves no room for a terminating null; ICU reports
    // that as a warning, which U_FAILURE lets pass.
    if (U_FAILURE(error))
        return text;
    result.resize(size);
    return result;
}

} // namespace

QChar::Category characterCategory(uint code)
{
    // No ASCII character is too new for Qt's table, so it can answer here.
    if (code < 0x80)
        return QChar::category(code);
    return fromIcu(u_charType(UChar32(code)));
}

// ASCII signs such as + $ ^ and | are symbols by category, so they are false here and true in
// isSymbolCharacter.
bool isPunctuationCharacter(uint code)
{
    switch (characterCategory(code)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

bool isSymbolCharacter(uint code)
{
    switch (characterCategory(code)) {
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

namespace UnicodeCharacters {

// Marks are not letters here, nor are letter numbers such as the Roman numeral Ⅷ (U+2167).
bool isLetter(uint code)
{
    switch (characterCategory(code)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return true;
    default:
        return false;
    }
}

// The digraph ǅ (U+01C5) is title case by category, so it is neither upper nor lower case;
// isCapital accepts it.
bool isUpperCase(uint code)
{
    return characterCategory(code) == QChar::Letter_Uppercase;
}

bool isCapital(uint code)
{
    const QChar::Category category = characterCategory(code);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
}

bool isLowerCase(uint code)
{
    return characterCategory(code) == QChar::Letter_Lowercase;
}

// Decimal digits of any script, such as the Arabic-Indic ٣, but not ² or ½, which are
// Number_Other.
bool isDigit(uint code)
{
    return characterCategory(code) == QChar::Number_DecimalDigit;
}

bool isCurrency(uint code)
{
    return characterCategory(code) == QChar::Symbol_Currency;
}

bool isSpace(uint code)
{
    // U+0085 is a control character by category, so the switch alone would miss it. Tab to
    // carriage return are controls too and give false here; isSpaceCharacter answers them before
    // it would call this.
    if (code == 0x85 || code == 0xA0)
        return true;
    switch (characterCategory(code)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The separators, U+2028 among them, reach the default and count as printable.
bool isPrintable(uint code)
{
    switch (characterCategory(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

// One code point in, one out: ß comes back unchanged, as its upper case takes two characters.
// appendUpperCase gives the full form.
uint upperCase(uint code)
{
    return uint(u_toupper(UChar32(code)));
}

uint lowerCase(uint code)
{
    return uint(u_tolower(UChar32(code)));
}

uint caseFolded(uint code)
{
    return uint(u_foldCase(UChar32(code), U_FOLD_CASE_DEFAULT));
}

namespace {

int wordBreak(uint code)
{
    return u_getIntPropertyValue(UChar32(code), UCHAR_WORD_BREAK);
}

} // namespace

bool continuesWord(uint code)
{
    // The zero width joiner has a class of its own, so U_WB_EXTEND does not cover it.
    switch (wordBreak(code)) {
    case U_WB_EXTEND:
    case U_WB_FORMAT:
    case U_WB_ZWJ:
        return true;
    default:
        return false;
    }
}

bool isSpacedLetter(uint code)
{
    const int kind = wordBreak(code);
    // Hebrew letters have their own class as well; testing U_WB_ALETTER alone would lose them.
    return kind == U_WB_ALETTER || kind == U_WB_HEBREW_LETTER;
}

bool isWordLetter(uint code)
{
    // Neither test covers the other: an ideograph is a letter by category only, the Armenian
    // emphasis mark by word-break class only.
    return isLetter(code) || isSpacedLetter(code);
}

// ICU leaves the colons out of Unicode's list, which holds them for Swedish.
bool isMidLetter(uint code)
{
    // The small and the fullwidth colon are refused whatever class the data gives them. The ASCII
    // colon needs no test, since isMidLetterCharacter answers below U+0100 itself.
    if (code == 0xFE55 || code == 0xFF1A)
        return false;
    const int kind = wordBreak(code);
    // Both classes are needed: ’ (U+2019) is in U_WB_MIDNUMLET, the gershayim (U+05F4) in
    // U_WB_MIDLETTER.
    return kind == U_WB_MIDLETTER || kind == U_WB_MIDNUMLET;
}

bool isHebrewLetter(uint code)
{
    return wordBreak(code) == U_WB_HEBREW_LETTER;
}

} // namespace UnicodeCharacters

// Gives forEachWord its look ahead: at the ’ of "it’s" it is called with index 3 and returns s.
// The 0 at the end of the text is no letter, so the joining tests fail there without a check of
// their own.
uint wordCharacterFrom(const QString &text, int index)
{
    while (index < text.size()) {
        const uint code = codePointAt(text, index);
        if (!continuesWordCharacter(code))
            return code;
        index += codePointUnitsAt(text, index);
    }
    return 0;
}

namespace {

using IcuCharacterMapping = int32_t (*)(const UChar *source, int32_t length, UChar *out,
                                        int32_t capacity, UErrorCode *error);

// Puts the arguments of u_strToUpper into the order of IcuCharacterMapping, so that appendMapped
// can call any of the mappings alike.
int32_t icuUpper(const UChar *source, int32_t length, UChar *mapped, int32_t capacity, UErrorCode *error)
{
    return u_strToUpper(mapped, capacity, source, length, "", error);
}

int32_t icuLower(const UChar *source, int32_t length, UChar *mapped, int32_t capacity, UErrorCode *error)
{
    return u_strToLower(mapped, capacity, source, length, "", error);
}

// The character alone is the word: no break iterator is needed.
int32_t icuTitle(const UChar *source, int32_t length, UChar *mapped, int32_t capacity, UErrorCode *error)
{
    return icu::CaseMap::toTitle("", U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_LOWERCASE, nullptr, source,
                                 length, mapped, capacity, nullptr, *error);
}

// A full mapping is at most three characters.
void appendMapped(QString &out, uint code, IcuCharacterMapping mapping)
{
    UChar source[2];
    int32_t length = 0;
    // The macro checks neither room nor range: code must not exceed U+10FFFF, which fits the two
    // units.
    U16_APPEND_UNSAFE(source, length, UChar32(code));
    // Three characters of two units each would need six, so eight are enough.
    UChar mapped[8];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t size = mapping(source, length, mapped, 8, &error);
    if (U_FAILURE(error))
        appendCodePoint(out, code);
    else
        out.append(reinterpret_cast<const QChar *>(mapped), size);
}

// The few characters whose full mapping is not their simple one (ß, the
// ligatures, İ, Greek with iota subscript), found once in ICU's data, so
// that the others take the quick simple mapping.
struct SpecialMappings
{
    std::vector<uint> upper;
    std::vector<uint> lower;
    std::vector<uint> title;
};

const SpecialMappings &specialMappings()
{
    // A local static is initialised once even when several threads arrive together, and the lists
    // are only read afterwards, so callers need no lock.
    static const SpecialMappings mappings = [] {
        SpecialMappings found;
        UErrorCode error = U_ZERO_ERROR;
        // A character that no mapping changes cannot have a differing full one, so this set spares
        // a walk over all of Unicode. It belongs to ICU and must not be closed.
        const USet *changing = u_getBinaryPropertySet(UCHAR_CHANGES_WHEN_CASEMAPPED, &error);
        // With empty lists each character takes its simple mapping: ß would then stay ß in upper
        // case.
        if (U_FAILURE(error))
            return found;
        // For ß the full upper case is SS and the simple one ß, so it is listed; for é both are É,
        // so it is not.
        const auto isSpecial = [](uint code, IcuCharacterMapping mapping, uint simple) {
            QString full;
            appendMapped(full, code, mapping);
            return full != codePointText(simple);
        };
        for (int32_t item = 0, count = uset_getItemCount(changing); item < count; ++item) {
            UChar32 start = 0;
            UChar32 end = 0;
            error = U_ZERO_ERROR;
            // The result is 0 for a range of code points and a length for a string; only ranges
            // are wanted.
            if (uset_getItem(changing, item, &start, &end, nullptr, 0, &error) != 0 || U_FAILURE(error))
                continue;
            // The set's ranges come in ascending order and are walked upwards, so each list ends
            // up sorted, as the binary search in appendMapping requires.
            for (UChar32 c = start; c <= end; ++c) {
                const uint code = uint(c);
                if (isSpecial(code, icuUpper, uint(u_toupper(c))))
                    found.upper.push_back(code);
                if (isSpecial(code, icuLower, uint(u_tolower(c))))
                    found.lower.push_back(code);
                if (isSpecial(code, icuTitle, uint(u_totitle(c))))
                    found.title.push_back(code);
            }
        }
        return found;
    }();
    return mappings;
}

// The simple mapping, or ICU's full one where it differs.
void appendMapping(QString &out, uint code, const std::vector<uint> &special, IcuCharacterMapping mapping,
                   uint simple)
{
    if (std::binary_search(special.begin(), special.end(), code))
        appendMapped(out, code, mapping);
    else
        appendCodePoint(out, simple);
}

bool hasProperty(uint code, UProperty property)
{
    return u_hasBinaryProperty(UChar32(code), property);
}

// Unicode's Final_Sigma: a cased letter before the character and none after
// it, case-ignorable characters (marks, apostrophes) in between skipped.
bool isFinalSigma(const QString &text, int index)
{
    bool casedBefore = false;
    for (int i = index; i > 0;) {
        --i;
        // Steps back over a whole surrogate pair, so that codePointAt starts at its first unit.
        if (i > 0 && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate())
            --i;
        const uint code = codePointAt(text, i);
        if (!hasProperty(code, UCHAR_CASE_IGNORABLE)) {
            // The nearest character that is not case-ignorable decides, cased or not: the last Σ
            // of ΟΔΟΣ finds Ο, the first Σ of ΣΟΦΟΣ finds nothing and is not final.
            casedBefore = hasProperty(code, UCHAR_CASED);
            break;
        }
    }
    if (!casedBefore)
        return false;
    // The sigma itself takes one unit, so the next character starts at index + 1.
    for (int i = index + 1; i < text.size(); i += codePointUnitsAt(text, i)) {
        const uint code = codePointAt(text, i);
        if (!hasProperty(code, UCHAR_CASE_IGNORABLE))
            return !hasProperty(code, UCHAR_CASED);
    }
    return true;
}

} // namespace

// Latin-1 but ß maps one character to one: no search there.
void appendUpperCase(QString &out, uint code)
{
    // ß is 0xDF, the first character whose full upper case is longer than one. The micro sign
    // below it still maps singly, to U+039C.
    if (code < 0xDF)
        appendCodePoint(out, upperCaseOf(code));
    else
        appendMapping(out, code, specialMappings().upper, icuUpper, upperCaseOf(code));
}

void appendTitleCase(QString &out, uint code)
{
    // Below ß title case and upper case are the same, so upperCaseOf serves here too.
    if (code < 0xDF)
        appendCodePoint(out, upperCaseOf(code));
    else
        appendMapping(out, code, specialMappings().title, icuTitle, uint(u_totitle(UChar32(code))));
}

void appendLowerCase(QString &out, const QString &text, int index)
{
    const uint code = codePointAt(text, index);
    // Sigma comes first because its lower case depends on its neighbours, which a list of code
    // points cannot express. The bound for the rest is higher than in upper case: the first
    // character with a longer lower case is İ (U+0130).
    if (code == 0x3A3)
        appendCodePoint(out, isFinalSigma(text, index) ? 0x3C2 : 0x3C3);
    else if (code < 0x100)
        appendCodePoint(out, lowerCaseOf(code));
    else
        appendMapping(out, code, specialMappings().lower, icuLower, lowerCaseOf(code));
}

QString upperCaseText(const QString &text)
{
    return isAscii(text) ? text.toUpper() : mapWithIcu(text, u_strToUpper);
}

QString lowerCaseText(const QString &text)
{
    // ICU sees the whole text, so it finds a final Σ by itself, without isFinalSigma.
    return isAscii(text) ? text.toLower() : mapWithIcu(text, u_strToLower);
}

// Simple folding keeps each character in as many units as it had, so the
// folded text is written in place of a copy.
QString caseFoldedText(const QString &text)
{
    if (isAscii(text))
        return text.toLower();
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    // units is the room the character had in text: U+10400 folds to U+10428 and fills index and
    // index + 1 again. Each unit must be written, since result starts out uninitialised.
    forEachCodePoint(text, [out](uint code, int index, int units) {
        const uint folded = caseFoldedOf(code);
        if (units == 2) {
            out[index] = QChar(QChar::highSurrogate(folded));
            out[index + 1] = QChar(QChar::lowSurrogate(folded));
        } else {
            out[index] = QChar(ushort(folded));
        }
    });
    return result;
}

QStringList caseKeys(const QStringList &texts, bool caseSensitive)
{
    if (caseSensitive)
        return texts;
    QStringList keys;
    keys.reserve(texts.size());
    for (const QString &text : texts)
        keys.append(caseFoldedText(text));
    return keys;
}

namespace {

// Qt's own comparison is enough when case matters or both texts are ASCII.
bool needsFolding(const QString &a, const QString &b, Qt::CaseSensitivity cs)
{
    // One ASCII text is not enough to skip folding: the Kelvin sign (U+212A) folds to k and so
    // equals an ASCII K.
    return cs == Qt::CaseInsensitive && !(isAscii(a) && isAscii(b));
}

} // namespace

// Qt compares two ASCII texts by their lowered characters, just as their folded forms would
// compare, so a sorted list gets one order whichever branch each pair takes.
int compareTexts(const QString &a, const QString &b, Qt::CaseSensitivity cs)
{
    if (needsFolding(a, b, cs))
        return caseFoldedText(a).compare(caseFoldedText(b));
    return a.compare(b, cs);
}

bool equalTexts(const QString &a, const QString &b, Qt::CaseSensitivity cs)
{
    return compareTexts(a, b, cs) == 0;
}

bool startsWithText(const QString &text, const QString &start, Qt::CaseSensitivity cs)
{
    if (needsFolding(text, start, cs))
        return caseFoldedText(text).startsWith(caseFoldedText(start));
    return text.startsWith(start, cs);
}

bool endsWithText(const QString &text, const QString &end, Qt::CaseSensitivity cs)
{
    if (needsFolding(text, end, cs))
        return caseFoldedText(text).endsWith(caseFoldedText(end));
    return text.endsWith(end, cs);
}

bool containsText(const QString &text, const QString &part, Qt::CaseSensitivity cs)
{
    return indexOfText(text, part, 0, cs) >= 0;
}

// Simple folding keeps every character's length in units, so an index in the
// folded text is one in the text.
int indexOfText(const QString &text, const QString &part, int from, Qt::CaseSensitivity cs)
{
    if (needsFolding(text, part, cs))
        return caseFoldedText(text).indexOf(caseFoldedText(part), from);
    return text.indexOf(part, from, cs);
}

QString replacedText(const QString &text, const QString &before, const QString &after, Qt::CaseSensitivity cs)
{
    // Qt's replace also knows what an empty before means.
    if (before.isEmpty() || !needsFolding(text, before, cs))
        return QString(text).replace(before, after, cs);
    // Matches are sought in the folded copies, but the pieces between them are cut from text, so
    // what is kept retains its case.
    const QString folded = caseFoldedText(text);
    const QString foldedBefore = caseFoldedText(before);
    QString result;
    int from = 0;
    // Each search starts behind the last match, so matches do not overlap and inserted text is not
    // searched. Replacing É by e in "éaÉ" matches at 0 and 2 and gives "eae". The loop ends
    // because foldedBefore is not empty and from grows with each match.
    for (int at = folded.indexOf(foldedBefore); at >= 0; at = folded.indexOf(foldedBefore, from)) {
        result += QStringView(text).mid(from, at - from);
        result += after;
        from = at + foldedBefore.size();
    }
    // A match moves from by at least one unit, so 0 means that nothing was found.
    if (from == 0)
        return text;
    result += QStringView(text).mid(from);
    return result;
}
