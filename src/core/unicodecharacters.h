#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

// What a character (a whole code point) is, by the Unicode data of the
// system's ICU: the toolkit's own tables are older, and call newer letters,
// emoji and ideographs unassigned. ASCII is answered without a lookup.

QChar::Category characterCategory(uint code);

bool isLetterCharacter(uint code);
bool isMarkCharacter(uint code);
bool isUpperCaseCharacter(uint code);
bool isLowerCaseCharacter(uint code);
bool isDigitCharacter(uint code);
bool isPunctuationCharacter(uint code);
bool isSymbolCharacter(uint code);
bool isCurrencyCharacter(uint code);
// Tab to carriage return, space, U+0085, U+00A0 and the separators (Zs, Zl, Zp).
bool isSpaceCharacter(uint code);
// Anything but the Other categories (control, format, surrogate, private use
// and unassigned).
bool isPrintableCharacter(uint code);

// One character's simple mappings.
uint upperCaseOf(uint code);
uint lowerCaseOf(uint code);
uint caseFoldedOf(uint code);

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
