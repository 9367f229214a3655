/*
 * Checks bar-code numbers, ISBNs, IBANs and ASINs and returns a numeric code, 0 for a valid text.
 * The validators skip whitespace, turn the rest into digits or cleaned characters and then test
 * the length and, except for ASIN, the check digits. The order of these tests decides which code a
 * text with several faults gets. The EAN, UPC and GTIN checks share one weighted sum and differ in
 * the accepted lengths and the first weight.
 */
#include "transform/checkdigits.h"

#include <QHash>
#include <QVarLengthArray>

namespace {

using Digits = QVarLengthArray<int, 32>;

// Collects the digits of a bar-code number, skipping whitespace; false on any
// other character.
bool collectDigits(const QString &text, Digits &digits)
{
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c.digitValue());
        else if (!c.isSpace())
            return false;
    }
    return true;
}

// GS1 check: all digits but the last weighted from the left, the first with
// firstWeight, then alternating with the other of 1 and 3.
int gs1CheckResult(const Digits &digits, int firstWeight)
{
    // For 4006381333931 with firstWeight 1 the first twelve digits add up to 89, so the expected
    // check digit is 10 - 9 = 1, which is the last digit. The outer % 10 turns a 10 into 0 when
    // the sum is a multiple of ten. The digits must not be empty, which the callers' length checks
    // ensure.
    const int otherWeight = firstWeight == 1 ? 3 : 1;
    int sum = 0;
    for (int i = 0; i + 1 < digits.size(); ++i)
        sum += digits[i] * (i % 2 == 0 ? firstWeight : otherWeight);
    const int expected = (10 - sum % 10) % 10;
    return expected == digits.last() ? 0 : 2;
}

// An invalid character is reported before a wrong length.
int barcodeValidity(const QString &text, int requiredLength, int firstWeight)
{
    Digits digits;
    if (!collectDigits(text, digits))
        return 3;
    if (digits.size() != requiredLength)
        return 1;
    return gs1CheckResult(digits, firstWeight);
}

// The full length of an IBAN by country code, the code and the check digits included. The table is
// built once, on the first call.
const QHash<QString, int> &ibanLengths()
{
    static const QHash<QString, int> lengths = {
        {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28},
        {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22}, {"BI", 27},
        {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28},
        {"CZ", 24}, {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28},
        {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18},
        {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23},
        {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HN", 28}, {"HR", 21},
        {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26},
        {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28},
        {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21},
        {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19},
        {"MN", 20}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28},
        {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24}, {"PL", 28},
        {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22},
        {"RU", 33}, {"SA", 24}, {"SC", 31}, {"SD", 18}, {"SE", 24},
        {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25},
        {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29},
        {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
    };
    return lengths;
}

bool isAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

} // namespace

int ean13Validity(const QString &text)
{
    // The digit before the check digit has to weigh 3. Among 13 digits it has the odd index 11, so
    // the first digit weighs 1.
    return barcodeValidity(text, 13, 1);
}

int upcaValidity(const QString &text)
{
    // Here the digit before the check digit has the even index 10, so the first digit weighs 3.
    return barcodeValidity(text, 12, 3);
}

int gtinValidity(const QString &text)
{
    Digits digits;
    if (!collectDigits(text, digits))
        return 3;
    const int count = digits.size();
    if (count != 8 && count != 12 && count != 13 && count != 14)
        return 1;
    // Leading zeros add nothing to the sum but bring every length to 14 places, so one first
    // weight fits all. The first of 13 digits moves to index 1 and weighs 1, as in ean13Validity.
    digits.insert(0, 14 - count, 0);
    return gs1CheckResult(digits, 3);
}

int isbnValidity(const QString &text)
{
    Digits digits;
    for (const QChar c : text) {
        // An X counts as 10 and is taken only right after nine digits; anywhere else it is an
        // invalid character.
        if (c.isDigit())
            digits.append(c.digitValue());
        else if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && digits.size() == 9)
            digits.append(10);
        else if (c != QLatin1Char('-') && !c.isSpace())
            return 3;
    }

    if (digits.size() == 10) {
        // The weights run from 10 down to 1, check digit included: 0306406152 gives 132 = 12 * 11
        // and is valid.
        int sum = 0;
        for (int i = 0; i < 10; ++i)
            sum += digits[i] * (10 - i);
        return sum % 11 == 0 ? 0 : 2;
    }
    if (digits.size() == 13) {
        if (digits[0] != 9 || digits[1] != 7 || (digits[2] != 8 && digits[2] != 9))
            return 4;
        // The check digit is part of this sum, so a valid number gives a multiple of ten:
        // 9780306406157 gives 100.
        int sum = 0;
        for (int i = 0; i < 13; ++i)
            sum += digits[i] * (i % 2 == 0 ? 1 : 3);
        return sum % 10 == 0 ? 0 : 2;
    }
    return 1;
}

int ibanValidity(const QString &text, bool caseSensitive)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        if (c.isDigit()) {
            // Digits of other scripts are stored as ASCII digits.
            cleaned.append(QChar('0' + c.digitValue()));
        } else if (c.isSpace()) {
            continue;
        } else if (c.isLetter()) {
            // Upper-case letters beyond ASCII pass here in both modes. They are refused with 3 in
            // the remainder loop, if country and length were right.
            if (!caseSensitive)
                cleaned.append(c.toUpper());
            else if (isAsciiUpper(c) || (c.unicode() > 127 && c.category() == QChar::Letter_Uppercase))
                cleaned.append(c);
            else
                return 5;
        } else {
            return 3;
        }
    }

    if (cleaned.size() < 2)
        return 1;
    const auto length = ibanLengths().constFind(cleaned.left(2));
    if (length == ibanLengths().constEnd())
        return 4;
    if (cleaned.size() != *length)
        return 1;

    // The country code and check digits go to the end, as mod 97-10 requires.
    const QString rearranged = cleaned.mid(4) + cleaned.left(4);
    // The whole number would overflow any integer type, so only the remainder is carried along.
    // With remainder 5, a 'D' (13) gives 513 % 97 = 28.
    int remainder = 0;
    for (const QChar c : rearranged) {
        if (c.isDigit()) {
            remainder = (remainder * 10 + c.digitValue()) % 97;
        } else if (isAsciiUpper(c)) {
            // A letter stands for two decimal digits, 'A' = 10 ... 'Z' = 35.
            const int number = c.unicode() - 'A' + 10;
            remainder = (remainder * 100 + number) % 97;
        } else {
            // A letter of another alphabet has no number under mod 97-10.
            return 3;
        }
    }
    return remainder == 1 ? 0 : 2;
}

int asinValidity(const QString &text, bool caseSensitive)
{
    if (text.isEmpty())
        return 1;
    // Whitespace is not counted, so a text of blanks alone ends with count 0 and code 1.
    int count = 0;
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        const bool accepted = c.isDigit() || isAsciiUpper(c)
                || (!caseSensitive && c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (!accepted)
            return 2;
        ++count;
    }
    return count == 10 ? 0 : 1;
}
