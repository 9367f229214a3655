#pragma once

#include <QString>

// Validity codes of identifier schemes; 0 means valid. A digit is any Unicode
// decimal digit taken with its digit value.

// 1 not 13 digits, 2 wrong check digit, 3 invalid character.
int ean13Validity(const QString &text);
// 1 not 12 digits, 2 wrong check digit, 3 invalid character.
int upcaValidity(const QString &text);
// 1 not 8, 12, 13 or 14 digits, 2 wrong check digit, 3 invalid character.
int gtinValidity(const QString &text);
// 1 neither 10 nor 13 digits, 2 wrong check digit, 3 invalid character,
// 4 13 digits not beginning with 978 or 979.
int isbnValidity(const QString &text);
// 1 wrong length, 2 wrong check digits, 3 invalid character, 4 unknown country,
// 5 lower-case letter (case-sensitive only).
int ibanValidity(const QString &text, bool caseSensitive);
// 1 empty or not 10 characters, 2 invalid character.
int asinValidity(const QString &text, bool caseSensitive);
