#pragma once

#include "core/codepoints.h"

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What a character (a whole code point) is, by the Unicode data of the
// system's ICU: the toolkit's own tables are older, and call newer letters,
// emoji and ideographs unassigned. ASCII is answered without a lookup.

QChar::Category characterCategory(uint code);

bool isPunctuationCharacter(uint code);
bool isSymbolCharacter(uint code);

// The rest answer ASCII (some Latin-1) inline: they sit in the loops over
// every cell.
namespace UnicodeCharacters {
bool isCapital(uint code);
bool isLetter(uint code);
bool isUpperCase(uint code);
bool isLowerCase(uint code);
bool isDigit(uint code);
bool isCurrency(uint code);
bool isSpace(uint code);
bool isPrintable(uint code);
uint upperCase(uint code);
uint lowerCase(uint code);
uint caseFolded(uint code);
bool continuesWord(uint code);
bool isWordLetter(uint code);
bool isSpacedLetter(uint code);
bool isMidLetter(uint code);
bool isHebrewLetter(uint code);
} // namespace UnicodeCharacters

inline bool isLetterCharacter(uint code)
{
    if (code < 0x80)
        return (code | 0x20) >= 'a' && (code | 0x20) <= 'z';
    return UnicodeCharacters::isLetter(code);
}

inline bool isUpperCaseCharacter(uint code)
{
    return code < 0x80 ? code >= 'A' && code <= 'Z' : UnicodeCharacters::isUpperCase(code);
}

inline bool isLowerCaseCharacter(uint code)
{
    return code < 0x80 ? code >= 'a' && code <= 'z' : UnicodeCharacters::isLowerCase(code);
}

inline bool isDigitCharacter(uint code)
{
    return code < 0x80 ? code >= '0' && code <= '9' : UnicodeCharacters::isDigit(code);
}

inline bool isCurrencyCharacter(uint code)
{
    return code < 0x80 ? code == '$' : UnicodeCharacters::isCurrency(code);
}

// Tab to carriage return, space, U+0085, U+00A0 and the separators (Zs, Zl, Zp).
inline bool isSpaceCharacter(uint code)
{
    if (code < 0x100)
        return code == ' ' || (code >= '\t' && code <= '\r') || code == 0x85 || code == 0xA0;
    return UnicodeCharacters::isSpace(code);
}

// Anything but the Other categories (control, format, surrogate, private use
// and unassigned).
inline bool isPrintableCharacter(uint code)
{
    // Latin-1 has the C0 and C1 controls, DEL and the soft hyphen (a format character).
    if (code < 0x100)
        return (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code != 0xAD);
    return UnicodeCharacters::isPrintable(code);
}

// One character's simple mappings.
inline uint upperCaseOf(uint code)
{
    if (code < 0x80)
        return code >= 'a' && code <= 'z' ? code - 0x20 : code;
    return UnicodeCharacters::upperCase(code);
}

inline uint lowerCaseOf(uint code)
{
    if (code < 0x80)
        return code >= 'A' && code <= 'Z' ? code + 0x20 : code;
    return UnicodeCharacters::lowerCase(code);
}

// Latin-1 folds as it lowers (ß stays), but for the micro sign, which folds
// to the Greek mu.
inline uint caseFoldedOf(uint code)
{
    if (code < 0x80)
        return lowerCaseOf(code);
    if (code < 0x100) {
        if (code == 0xB5)
            return 0x3BC;
        return code >= 0xC0 && code <= 0xDE && code != 0xD7 ? code + 0x20 : code;
    }
    return UnicodeCharacters::caseFolded(code);
}

// A capital: an upper-case or a title-case letter (the digraphs' middle form).
inline bool isCapitalCharacter(uint code)
{
    return code < 0x80 ? code >= 'A' && code <= 'Z' : UnicodeCharacters::isCapital(code);
}

// One character's full mappings appended to out (ß gives SS in upper and Ss
// in title case, ǆ gives ǅ in title case). The lower case of the character at
// index of text heeds the context (a capital sigma ending a word becomes ς).
void appendUpperCase(QString &out, uint code);
void appendTitleCase(QString &out, uint code);
void appendLowerCase(QString &out, const QString &text, int index);

// What Unicode's word rules (UAX #29, as ICU applies them) keep inside a
// word. A character that continues the word goes on with the character
// before it, whatever that is: the marks, format characters such as the
// soft hyphen, and the joiners. The first is U+00AD.
inline bool continuesWordCharacter(uint code)
{
    if (code < 0xAD)
        return false;
    return code == 0xAD || (code >= 0x300 && UnicodeCharacters::continuesWord(code));
}

// A letter, or one of the few other characters the rules count as a letter
// (the Armenian emphasis and question marks, the Hebrew geresh).
inline bool isWordLetterCharacter(uint code)
{
    return code < 0x80 ? (code | 0x20) >= 'a' && (code | 0x20) <= 'z' : UnicodeCharacters::isWordLetter(code);
}

// A word letter of a script that spaces its words: not an ideograph, kana,
// or a letter of Thai and its kin.
inline bool isSpacedLetterCharacter(uint code)
{
    return code < 0x80 ? (code | 0x20) >= 'a' && (code | 0x20) <= 'z' : UnicodeCharacters::isSpacedLetter(code);
}

// The points and apostrophes that join two letters into one word: ’ · . and
// their kin, but not the colon (nor the ASCII apostrophe, which each word
// cutter treats in its own way).
inline bool isMidLetterCharacter(uint code)
{
    if (code < 0x100)
        return code == '.' || code == 0xB7;
    return UnicodeCharacters::isMidLetter(code);
}

// Whether middle joins the letters left and right into one word (it’s).
inline bool joinsLetters(uint left, uint middle, uint right)
{
    return isMidLetterCharacter(middle) && isSpacedLetterCharacter(left) && isSpacedLetterCharacter(right);
}

// A letter of the Hebrew script, which the word rules let an ASCII quote
// continue: the gershayim typed as " in an acronym (צה"ל), the geresh typed
// as ' after a letter (ג'ירפה, ג').
inline bool isHebrewLetterCharacter(uint code)
{
    return code >= 0x5D0 && UnicodeCharacters::isHebrewLetter(code);
}

// Whether the ASCII quote middle goes on with the Hebrew word before it: "
// only between two Hebrew letters, ' after one whatever follows.
inline bool continuesHebrewWord(uint left, uint middle, uint right)
{
    if (middle == '"')
        return isHebrewLetterCharacter(left) && isHebrewLetterCharacter(right);
    return middle == '\'' && isHebrewLetterCharacter(left);
}

// The first character from index on that does not continue the one before
// it; 0 at the end of the text.
uint wordCharacterFrom(const QString &text, int index);

// Whether a cutter joins two letters over a mid-letter character; the word
// count keeps these as cuts, as it keeps the apostrophe. The gershayim joins
// either way: it marks an acronym (צה״ל), as the ASCII quote typed for it
// does, so it never cuts a word in two.
enum class MidLetters { Join, Cut };

inline bool joinsEveryCutter(uint code)
{
    return code == 0x5F4;
}

// Calls visit(start, end) with the units of each word of the text, in order:
// each maximal run of characters that isWordCharacter accepts. A character
// that continues a word (a mark, a joiner) goes on with the character before
// it, so it stays in that character's word, or in the gap between words it
// stands in; only at the start of the text is it judged itself. A
// mid-letter character between two letters goes on with the word unless
// midLetters cuts there; an ASCII quote in a Hebrew word goes on with it
// too. The word cutters differ in their word characters, not in these rules.
template<typename IsWordCharacter, typename Visit>
void forEachWord(const QString &text, IsWordCharacter isWordCharacter, Visit visit,
                 MidLetters midLetters = MidLetters::Join)
{
    int start = -1;
    uint before = 0;
    forEachCodePoint(text, [&](uint code, int index, int units) {
        if (index > 0 && continuesWordCharacter(code))
            return;
        bool inWord = isWordCharacter(code);
        if (!inWord && start >= 0 && (midLetters == MidLetters::Join || joinsEveryCutter(code))
            && isMidLetterCharacter(code))
            inWord = joinsLetters(before, code, wordCharacterFrom(text, index + units));
        // The apostrophe stays a cut where the cutter cuts at mid-letters;
        // the double quote is no mid-letter and joins either way.
        if (!inWord && start >= 0 && (code == '"' || (code == '\'' && midLetters == MidLetters::Join)))
            inWord = continuesHebrewWord(before, code, code == '"' ? wordCharacterFrom(text, index + units) : 0);
        if (inWord && start < 0) {
            start = index;
        } else if (!inWord && start >= 0) {
            visit(start, index);
            start = -1;
        }
        before = code;
    });
    if (start >= 0)
        visit(start, text.size());
}

// Whole texts: full case mappings (ß becomes SS), simple folding (so that a
// folded text keeps its length). Lone surrogates stay as they are.
QString upperCaseText(const QString &text);
QString lowerCaseText(const QString &text);
QString caseFoldedText(const QString &text);

// The one rule for ignoring case: each character's simple case folding, so
// that Σ, σ and ς are alike, ß stays apart from SS, and no text is
// normalised. caseKey is what grouping, hashing and lookups use: the text as
// it is where case matters, folded where it does not; two texts have equal
// keys exactly when compareTexts finds them equal, and the keys sort as it
// orders them. An ASCII text costs no more than Qt's own lowering.
inline QString caseKey(const QString &text, bool caseSensitive)
{
    return caseSensitive ? text : caseFoldedText(text);
}
QStringList caseKeys(const QStringList &texts, bool caseSensitive);

// Comparisons that ignore case (with Qt::CaseInsensitive) by folding both
// texts; ASCII is compared as it stands.
int compareTexts(const QString &a, const QString &b, Qt::CaseSensitivity cs);
bool equalTexts(const QString &a, const QString &b, Qt::CaseSensitivity cs);
bool startsWithText(const QString &text, const QString &start, Qt::CaseSensitivity cs);
bool endsWithText(const QString &text, const QString &end, Qt::CaseSensitivity cs);
bool containsText(const QString &text, const QString &part, Qt::CaseSensitivity cs);
int indexOfText(const QString &text, const QString &part, int from, Qt::CaseSensitivity cs);
// Every occurrence of before (not empty) replaced by after, found as
// indexOfText finds them, from left to right.
QString replacedText(const QString &text, const QString &before, const QString &after, Qt::CaseSensitivity cs);
