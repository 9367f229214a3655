#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

// What a character (a whole code point) is, by the Unicode data of the
// system's ICU: the toolkit's own tables are older, and call newer letters,
// emoji and ideographs unassigned. ASCII is answered without a lookup.

QChar::Category characterCategory(uint code);

bool isMarkCharacter(uint code);
bool isPunctuationCharacter(uint code);
bool isSymbolCharacter(uint code);

// The rest answer ASCII (some Latin-1) inline: they sit in the loops over
// every cell.
namespace UnicodeCharacters {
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

inline uint caseFoldedOf(uint code)
{
    return code < 0x80 ? lowerCaseOf(code) : UnicodeCharacters::caseFolded(code);
}

// Whole texts: full case mappings (ß becomes SS), simple folding (so that a
// folded text keeps its length). Lone surrogates stay as they are.
QString upperCaseText(const QString &text);
QString lowerCaseText(const QString &text);
QString caseFoldedText(const QString &text);

// Comparisons that ignore case (with Qt::CaseInsensitive) by folding both
// texts; ASCII is compared as it stands.
int compareTexts(const QString &a, const QString &b, Qt::CaseSensitivity cs);
bool equalTexts(const QString &a, const QString &b, Qt::CaseSensitivity cs);
bool startsWithText(const QString &text, const QString &start, Qt::CaseSensitivity cs);
bool endsWithText(const QString &text, const QString &end, Qt::CaseSensitivity cs);
bool containsText(const QString &text, const QString &part, Qt::CaseSensitivity cs);
int indexOfText(const QString &text, const QString &part, int from, Qt::CaseSensitivity cs);
