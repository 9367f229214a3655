#pragma once

#include <QtCore/QLocale>
#include <QtCore/QStringView>

// A double holds about 15 significant digits, so two long numbers such as
// 20-digit ids can read as one double. These compare the numbers as written.

// Whether the text may hold more significant digits than a double keeps: only
// such a text can differ from another whose double is the same.
bool mayOutgrowDouble(QStringView text);

// Whether a number's double may stand for other numbers too: its text may
// hold more digits than a double keeps, or the double lies so near zero
// (below about 2.2e-308, subnormal) that it keeps fewer.
bool doubleMayMergeNumbers(QStringView text, double number);

// The order of two texts that both read as numbers in the locale (currency
// symbols and group separators left out): -1, 0 or 1, by their exact decimal
// values. Texts that write one number (007 and 7, 1.0 and 1, 1e2 and 100)
// are equal; 0 too when a text cannot be read here.
int compareDecimalTexts(const QLocale &locale, QStringView a, QStringView b);

// The same order between a number text and the double of a text that holds
// no more digits than a double keeps (so the double stands for it exactly).
int compareDecimalTextWithDouble(const QLocale &locale, QStringView text, double number);

// The order of two numbers read from their texts as a and b: by the doubles,
// and where those are equal and one may stand for other numbers too, by
// their exact values. An empty text stands for a number its double holds
// exactly, so that callers may keep only the texts doubleMayMergeNumbers
// asks for.
int compareNumbers(const QLocale &locale, QStringView textA, double a, QStringView textB, double b);

// A number as its digits, written plainly (no exponent, no group separators)
// with the locale's signs and decimal point: 1.2345678901234567891E19 gives
// 12345678901234567891. The number is given by its text, read in the locale,
// or by its double alone when the text is empty (the double then stands for
// it exactly). Empty when a text cannot be read here.
QString plainDecimalText(const QLocale &locale, QStringView text, double number);

// The exact difference a - b of two numbers given as above, written the same
// way.
QString decimalDifferenceText(const QLocale &locale, QStringView textA, double a, QStringView textB, double b);
