#include "core/decimaltext.h"

#include "core/unicodecharacters.h"

#include <QtCore/QString>

#include <cmath>
#include <string>

namespace {

// Every decimal with at most this many significant digits reads back from its
// double unchanged.
constexpr int digitsADoubleKeeps = 15;

// sign * 0.digits * 10^exponent, with neither leading nor trailing zeros in
// digits; zero has no digits.
struct Decimal
{
    bool negative = false;
    std::string digits;
    qint64 exponent = 0;
};

constexpr qint64 exponentLimit = 1000000000;

bool isSign(QChar c, const QLocale &locale, bool *negative)
{
    if (c == QLatin1Char('-') || c == locale.negativeSign() || c == QChar(0x2212)) {
        *negative = true;
        return true;
    }
    return c == QLatin1Char('+') || c == locale.positiveSign();
}

bool readDecimal(const QLocale &locale, QStringView text, Decimal &decimal)
{
    const QChar point = locale.decimalPoint();
    const QChar group = locale.groupSeparator();
    const QChar exponential = locale.exponential();
    int at = 0;
    const int size = int(text.size());
    const auto skipIgnored = [&] {
        while (at < size
               && (text.at(at).isSpace() || isCurrencyCharacter(text.at(at).unicode())))
            ++at;
    };
    skipIgnored();
    if (at < size && isSign(text.at(at), locale, &decimal.negative))
        ++at;
    skipIgnored();

    qint64 integerDigits = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (; at < size; ++at) {
        const QChar c = text.at(at);
        const int digit = c.digitValue();
        if (digit >= 0) {
            anyDigit = true;
            if (!seenPoint && integerDigits < exponentLimit)
                ++integerDigits;
            if (digit == 0 && decimal.digits.empty()) {
                // A leading zero only moves the point.
                if (!seenPoint)
                    --integerDigits;
                else if (-decimal.exponent < exponentLimit)
                    --decimal.exponent;
                continue;
            }
            decimal.digits.push_back(char('0' + digit));
        } else if (c == point && !seenPoint) {
            seenPoint = true;
        } else if (c == group && !seenPoint) {
            continue;
        } else if (isCurrencyCharacter(c.unicode()) || c.isSpace()) {
            continue;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;

    qint64 written = 0;
    if (at < size) {
        const QChar c = text.at(at);
        if (c != exponential && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return false;
        ++at;
        bool negativeExponent = false;
        if (at < size && isSign(text.at(at), locale, &negativeExponent))
            ++at;
        bool exponentDigit = false;
        for (; at < size; ++at) {
            const int digit = text.at(at).digitValue();
            if (digit < 0)
                break;
            exponentDigit = true;
            if (written < exponentLimit)
                written = written * 10 + digit;
        }
        skipIgnored();
        if (!exponentDigit || at < size)
            return false;
        if (negativeExponent)
            written = -written;
    }
    while (!decimal.digits.empty() && decimal.digits.back() == '0')
        decimal.digits.pop_back();
    decimal.exponent += integerDigits + written;
    if (decimal.digits.empty()) {
        decimal.negative = false;
        decimal.exponent = 0;
    }
    return true;
}

int compareMagnitudes(const Decimal &a, const Decimal &b)
{
    if (a.digits.empty() || b.digits.empty())
        return a.digits.empty() == b.digits.empty() ? 0 : (a.digits.empty() ? -1 : 1);
    if (a.exponent != b.exponent)
        return a.exponent < b.exponent ? -1 : 1;
    const int order = a.digits.compare(b.digits);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareDecimals(const Decimal &a, const Decimal &b)
{
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    const int order = compareMagnitudes(a, b);
    return a.negative ? -order : order;
}

} // namespace

bool mayOutgrowDouble(QStringView text)
{
    // Most cells are short: too few characters for that many digits.
    if (text.size() <= digitsADoubleKeeps)
        return false;
    int digits = 0;
    int zerosHeld = 0;
    for (const QChar c : text) {
        const int digit = c.digitValue();
        if (digit < 0) {
            if (c == QLatin1Char('e') || c == QLatin1Char('E'))
                break;
            continue;
        }
        if (digit == 0) {
            // Leading zeros never count; trailing ones only once a digit follows.
            if (digits > 0)
                ++zerosHeld;
            continue;
        }
        digits += zerosHeld + 1;
        zerosHeld = 0;
        if (digits > digitsADoubleKeeps)
            return true;
    }
    return false;
}

bool doubleMayMergeNumbers(QStringView text, double number)
{
    return std::fpclassify(number) == FP_SUBNORMAL || mayOutgrowDouble(text);
}

int compareDecimalTexts(const QLocale &locale, QStringView a, QStringView b)
{
    Decimal first;
    Decimal second;
    if (!readDecimal(locale, a, first) || !readDecimal(locale, b, second))
        return 0;
    return compareDecimals(first, second);
}

int compareDecimalTextWithDouble(const QLocale &locale, QStringView text, double number)
{
    // The shortest text that reads back as the double is the number it was
    // read from, when that held no more digits than a double keeps.
    const QString shortest = QString::number(number, 'g', QLocale::FloatingPointShortest);
    Decimal first;
    Decimal second;
    if (!readDecimal(locale, text, first) || !readDecimal(QLocale::c(), shortest, second))
        return 0;
    return compareDecimals(first, second);
}
