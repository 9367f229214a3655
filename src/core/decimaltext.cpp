/*
 * Compares and subtracts numbers by their written decimal digits, so that values which share a
 * double stay apart. A text is read into a normalized sign, digit string and exponent; a bare
 * double takes the same path through its shortest text in the C locale. Comparisons work on that
 * form directly, while a difference first brings both numbers to whole units of one power of ten
 * and then adds or subtracts digit by digit. Results are written back with the locale's signs,
 * point and digits. The functions keep no state between calls.
 */
#include "core/decimaltext.h"

#include "core/unicodecharacters.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <limits>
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
    // 1234.5 is digits 12345 with exponent 4, and 0.05 is digit 5 with exponent -1.
    qint64 exponent = 0;
};

// Bounds the counters in readDecimal, so that a very long run of digits cannot overflow a qint64.
constexpr qint64 exponentLimit = 1000000000;

// Sets negative for a minus and leaves it alone for a plus, so the caller must start it as false.
bool isSign(QChar c, const QLocale &locale, bool *negative)
{
    if (c == QLatin1Char('-') || c == locale.negativeSign() || c == QChar(0x2212)) {
        *negative = true;
        return true;
    }
    return c == QLatin1Char('+') || c == locale.positiveSign();
}

// Adds to the sign, digits and exponent it finds, so decimal must come in freshly made; after
// false it may be half filled. In a locale with comma groups, 1,234.50 gives digits 123450 and
// integerDigits 4, trimmed to 12345 with exponent 4.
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
    // Skipped both before and after the sign, so a currency character may stand on either side of
    // it.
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
            // For 007 integerDigits ends at 1, and for 0.05 the zero after the point takes the
            // exponent to -1.
            if (digit == 0 && decimal.digits.empty()) {
                // A leading zero only moves the point.
                if (!seenPoint)
                    --integerDigits;
                else if (-decimal.exponent < exponentLimit)
                    --decimal.exponent;
                continue;
            }
            // digitValue also knows the digits of other scripts; storing them as ASCII lets the
            // strings be compared and added directly.
            decimal.digits.push_back(char('0' + digit));
        } else if (c == point && !seenPoint) {
            seenPoint = true;
        } else if (c == group && !seenPoint) {
            continue;
        } else if (isCurrencyCharacter(c.unicode()) || c.isSpace()) {
            continue;
        } else {
            // What stops the loop has to be an exponent mark: a second point or some other letter
            // makes the text unreadable below.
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
            // Testing before multiplying keeps written below 10^10, however many digits follow.
            if (written < exponentLimit)
                written = written * 10 + digit;
        }
        skipIgnored();
        // The mark needs at least one digit after it, and nothing but spaces and currency
        // characters may follow: 1e and 1e5x both fail.
        if (!exponentDigit || at < size)
            return false;
        if (negativeExponent)
            written = -written;
    }
    // Makes 1.0 and 1 the same digits. The exponent counts from the front, so trimming the end
    // does not change it.
    while (!decimal.digits.empty() && decimal.digits.back() == '0')
        decimal.digits.pop_back();
    // 12.5e3 has two integer digits and a written exponent of 3, giving 0.125 * 10^5.
    decimal.exponent += integerDigits + written;
    // Zero gets one form, or -0 would sort below 0 by its sign.
    if (decimal.digits.empty()) {
        decimal.negative = false;
        decimal.exponent = 0;
    }
    return true;
}

int compareMagnitudes(const Decimal &a, const Decimal &b)
{
    // Zero has to go first, as its exponent says nothing about its size: 0 against 0.05 would
    // compare exponents 0 and -1 and come out larger.
    if (a.digits.empty() || b.digits.empty())
        return a.digits.empty() == b.digits.empty() ? 0 : (a.digits.empty() ? -1 : 1);
    // With no leading zeros the higher exponent is the larger number: 100 has 3, 99 has 2.
    if (a.exponent != b.exponent)
        return a.exponent < b.exponent ? -1 : 1;
    // At equal exponents the digits line up from the left, so text order is number order: 12 is a
    // prefix of 125 and sorts before it, as 12 does before 12.5.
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

// A number given by its text, or by its double when the text is empty.
bool readNumber(const QLocale &locale, QStringView text, double number, Decimal &decimal)
{
    if (!text.isEmpty())
        return readDecimal(locale, text, decimal);
    // QString::number writes in the C locale whatever the caller's locale is, so it must be read
    // back in that one. An infinity or NaN has no digits and fails.
    return readDecimal(QLocale::c(), QString::number(number, 'g', QLocale::FloatingPointShortest), decimal);
}

QString writtenPlainly(const QLocale &locale, const Decimal &decimal)
{
    const ushort zero = locale.zeroDigit().unicode();
    const auto append = [zero](QString &text, char digit) { text += QChar(ushort(zero + (digit - '0'))); };
    if (decimal.digits.empty())
        return QString(QChar(zero));
    const qint64 length = qint64(decimal.digits.size());
    const qint64 exponent = decimal.exponent;
    QString text;
    if (decimal.negative)
        text += locale.negativeSign();
    // 0.05 has exponent -1: a zero, the point and one more zero come before the 5.
    if (exponent <= 0) {
        append(text, '0');
        text += locale.decimalPoint();
        for (qint64 i = exponent; i < 0; ++i)
            append(text, '0');
    }
    for (qint64 i = 0; i < length; ++i) {
        // For 1234.5 the point goes in before index 4. At exponent 0 the block above has already
        // written it.
        if (i == exponent && exponent > 0)
            text += locale.decimalPoint();
        append(text, decimal.digits[size_t(i)]);
    }
    // 1200 is held as 12 with exponent 4, so two zeros are put back.
    for (qint64 i = length; i < exponent; ++i)
        append(text, '0');
    return text;
}

// The digits of the decimal's magnitude as a whole number of units of
// 10^scale (scale no greater than the place of its last digit).
std::string unitsOf(const Decimal &decimal, qint64 scale)
{
    std::string units = decimal.digits;
    // 12.5 has its last place at -1; for scale -3 two zeros are added, giving 12500 thousandths. A
    // scale above the last place would make the count negative, which size_t turns into a huge
    // one.
    const qint64 lastPlace = decimal.exponent - qint64(decimal.digits.size());
    units.append(size_t(lastPlace - scale), '0');
    return units;
}

// Whole numbers as digit strings without leading zeros (zero is empty).
int compareUnits(const std::string &a, const std::string &b)
{
    // Length decides first, which holds just because there are no leading zeros.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string addUnits(const std::string &a, const std::string &b)
{
    std::string sum;
    int carry = 0;
    // A carry left at the end adds a digit of its own: 95 + 7 gives 102.
    for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
        int digit = carry;
        if (i < a.size())
            digit += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            digit += b[b.size() - 1 - i] - '0';
        sum.push_back(char('0' + digit % 10));
        carry = digit / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// a - b for a >= b.
std::string subtractUnits(const std::string &a, const std::string &b)
{
    std::string difference;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int digit = a[a.size() - 1 - i] - '0' - borrow;
        if (i < b.size())
            digit -= b[b.size() - 1 - i] - '0';
        // 102 - 7 borrows twice and leaves 5, 9, 0 from the last digit up.
        borrow = digit < 0 ? 1 : 0;
        difference.push_back(char('0' + digit + 10 * borrow));
    }
    // The digits are still reversed, so these are the leading zeros; equal numbers leave the empty
    // string, which is zero.
    while (!difference.empty() && difference.back() == '0')
        difference.pop_back();
    std::reverse(difference.begin(), difference.end());
    return difference;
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
        // A 1 with 20 zeros counts as one digit, but a further 1 after them makes it 22 at once.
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
    // A subnormal can merge even short texts: 4e-324 and 5e-324 read as one double.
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

int compareNumbers(const QLocale &locale, QStringView textA, double a, QStringView textB, double b)
{
    // Rounding to a double never swaps two numbers, so doubles that differ already give the order.
    if (a != b)
        return a < b ? -1 : 1;
    const bool mayMergeA = !textA.isEmpty() && doubleMayMergeNumbers(textA, a);
    const bool mayMergeB = !textB.isEmpty() && doubleMayMergeNumbers(textB, b);
    if (!mayMergeA && !mayMergeB)
        return 0;
    // At least one text is present here, since an empty one never counts as merging. The doubles
    // are equal, so either can stand for the side without a text.
    if (textB.isEmpty())
        return compareDecimalTextWithDouble(locale, textA, b);
    // The call puts b first, so its answer is turned round.
    if (textA.isEmpty())
        return -compareDecimalTextWithDouble(locale, textB, a);
    return compareDecimalTexts(locale, textA, textB);
}

QString plainDecimalText(const QLocale &locale, QStringView text, double number)
{
    Decimal decimal;
    return readNumber(locale, text, number, decimal) ? writtenPlainly(locale, decimal) : QString();
}

QString decimalDifferenceText(const QLocale &locale, QStringView textA, double a, QStringView textB, double b)
{
    Decimal first;
    Decimal second;
    if (!readNumber(locale, textA, a, first) || !readNumber(locale, textB, b, second))
        return QString();
    const auto lastPlace = [](const Decimal &decimal) {
        // Zero gets the highest possible place so that it never sets the scale; the other number
        // does.
        return decimal.digits.empty() ? std::numeric_limits<qint64>::max()
                                      : decimal.exponent - qint64(decimal.digits.size());
    };
    const qint64 scale = std::min(lastPlace(first), lastPlace(second));
    if (scale == std::numeric_limits<qint64>::max())
        return writtenPlainly(locale, Decimal());
    // unitsOf would pad zero into a row of zeros, against the rule that zero is the empty string.
    const std::string unitsA = first.digits.empty() ? std::string() : unitsOf(first, scale);
    const std::string unitsB = second.digits.empty() ? std::string() : unitsOf(second, scale);
    // a - b = a + (-b).
    const bool negativeB = !second.negative;
    Decimal difference;
    std::string units;
    if (first.negative == negativeB) {
        units = addUnits(unitsA, unitsB);
        difference.negative = first.negative;
    } else if (compareUnits(unitsA, unitsB) >= 0) {
        units = subtractUnits(unitsA, unitsB);
        difference.negative = first.negative;
    } else {
        units = subtractUnits(unitsB, unitsA);
        difference.negative = negativeB;
    }
    // Taken before the trailing zeros go, as they count towards the size: 95 - (-5) gives units
    // 100 at scale 0, so exponent 3 with digit 1.
    difference.exponent = qint64(units.size()) + scale;
    while (!units.empty() && units.back() == '0')
        units.pop_back();
    difference.digits = units;
    if (units.empty()) {
        difference.negative = false;
        difference.exponent = 0;
    }
    return writtenPlainly(locale, difference);
}
