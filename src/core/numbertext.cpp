/*
 * Turns cell text into numbers, booleans, dates and times, writes such values back as text, and
 * orders mixed texts. The readers of a single number share the readNumber template, which settles
 * blanks and currency symbols before a locale parser sees the text; they report failure through ok
 * and return 0, while date and time readers return an invalid value. For sorting, a
 * NumericOrderKey tries its text as a number first and as a date only after that, and keys are
 * then compared by rank before value.
 */
#include "core/numbertext.h"
#include "core/decimaltext.h"
#include "core/unicodecharacters.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The locale library reads these words as non-finite numbers; a cell holding
// them is text.
bool isNonNumberWord(QStringView trimmed)
{
    // A text of any other length is ruled out without a comparison.
    switch (trimmed.size()) {
    case 3:
        return trimmed.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0
            || trimmed.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0;
    case 4:
        return trimmed.compare(QLatin1String("-inf"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

bool isCurrencySymbol(QChar c)
{
    // '$' is the only currency symbol in ASCII; skip the table for the rest.
    return isCurrencyCharacter(c.unicode());
}

bool hasCurrencySymbol(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isCurrencySymbol);
}

// Removes the locale's group separators (some locales use a no-break space).
void removeGroupSeparators(QString &text, const QLocale &locale)
{
    text.remove(locale.groupSeparator());
}

// The steps shared by every number reader: trim, refuse the non-number words,
// drop currency symbols, take the empty text as zero when asked, and only then
// hand the text to `parse`. Cells are read by the million, so the text is
// copied only when currency symbols have to be removed.
template<typename Number, typename Parser>
Number readNumber(QStringView text, bool emptyIsZero, bool removeCurrency, bool *ok,
                  Parser parse)
{
    QStringView view = text.trimmed();
    bool valid = false;
    Number value = 0;
    if (!isNonNumberWord(view)) {
        // Declared outside the inner block because view may point into it until parse has
        // returned.
        QString withoutCurrency;
        if (removeCurrency && hasCurrencySymbol(view)) {
            withoutCurrency = view.toString();
            removeCurrencySymbols(withoutCurrency);
            view = withoutCurrency;
        }
        // Checked after the symbols are gone, so a text of nothing but currency symbols counts as
        // empty too.
        if (emptyIsZero && view.isEmpty())
            valid = true;
        else
            value = parse(view, &valid);
    }
    if (ok)
        *ok = valid;
    // A parser may hand back a value even when it fails, such as the infinity read from "+inf";
    // the caller gets 0 instead.
    return valid ? value : 0;
}

// 12.000 and 12. read as 12; 12.5 does not.
QStringView withoutZeroFraction(QStringView view, QChar decimalPoint)
{
    const qsizetype point = view.lastIndexOf(decimalPoint);
    if (point < 0)
        return view;
    const QStringView fraction = view.mid(point + 1);
    // all_of holds for an empty range, which is how a bare trailing point is dropped as well. 12.5
    // comes back whole, and the integer parser then refuses it.
    const bool allZeros = std::all_of(fraction.begin(), fraction.end(),
                                      [](QChar c) { return c == QLatin1Char('0'); });
    return allZeros ? view.left(point) : view;
}

} // namespace

QString formatDouble(double value, bool keepGroupSeparators, int precision, bool stripZeros)
{
    // Not "inf": no reader of ours takes that back as a number.
    if (std::isinf(value))
        return QStringLiteral("NaN");
    // -1 asks for about 15 significant digits: the digits before the point are taken off 15
    // decimals. For 1234.5 the logarithm is near 3.09, so digits is 4 and precision 11; for 0.05
    // it rounds up to -1, is raised to 0, and precision stays 15. Zero and NaN skip the logarithm,
    // which has no usable result for them.
    if (precision == -1) {
        const double magnitude = std::fabs(value);
        if (magnitude > 0 && std::isfinite(magnitude)) {
            const int digits = std::max(int(std::ceil(std::log10(magnitude))), 0);
            precision = std::max(15 - digits, 0);
        } else {
            precision = 15;
        }
    }
    const QLocale locale;
    QString text = locale.toString(value, 'f', precision);
    if (text == QLatin1String("nan"))
        return QStringLiteral("NaN");

    const QChar point = locale.decimalPoint();
    // Zeros may go only behind a decimal point: 100 written with precision 0 has none and must
    // keep its zeros.
    if (text.contains(point)) {
        int end = text.size();
        if (stripZeros) {
            while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
                --end;
        }
        // Once no decimals follow, the point goes too: 12.000 is cut to "12." above and to "12"
        // here.
        if (end > 0 && text.at(end - 1) == point)
            --end;
        text.truncate(end);
    }
    if (!keepGroupSeparators)
        removeGroupSeparators(text, locale);

    // A small negative value can round to zeros alone: -0.001 with precision 2 gives "-0.00", or
    // "-0" once stripped. Reading the text back shows whether only zero is left, whatever the
    // precision, and then the sign is dropped.
    if (value < 0 && text.size() >= 2 && text.at(0) == locale.negativeSign()) {
        bool ok = false;
        const double readBack = localeTextToDouble(locale, text, false, false, &ok);
        if (ok && readBack == 0)
            text.remove(0, 1);
    }
    return text;
}

QString formatInt(qint64 value, bool keepGroupSeparators)
{
    const QLocale locale;
    QString text = locale.toString(qlonglong(value));
    if (!keepGroupSeparators)
        removeGroupSeparators(text, locale);
    return text;
}

QString listToText(const QList<double> &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (double value : values)
        texts.append(formatDouble(value, false, -1, true));
    return texts.join(QLatin1Char(','));
}

QString percentageText(double fraction, double minimumPercent, int precision, bool stripZeros)
{
    const double percent = fraction * 100;
    // A share below the minimum is written as a bound: a fraction of 0.0004 is 0.04 percent, so
    // with a minimum of 0.1 the text is "<" and the minimum, not a figure rounded to nothing.
    if (percent >= minimumPercent)
        return formatDouble(percent, false, precision, stripZeros) + QLatin1Char('%');
    return QLatin1Char('<') + formatDouble(minimumPercent, false, precision, stripZeros)
        + QLatin1Char('%');
}

QString durationSecondsText(qint64 milliseconds)
{
    const QLocale locale;
    // The input counts whole milliseconds, so 0 means less than one and is written as under 0.001
    // seconds. Other values keep up to six significant digits: 1500 gives 1.5.
    if (milliseconds == 0)
        return QStringLiteral("<%1 second(s)").arg(locale.toString(0.001, 'g', 6));
    return QStringLiteral("%1 second(s)").arg(locale.toString(milliseconds / 1000.0, 'g', 6));
}

QString formatDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

QString formatDateTime(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime, QLocale::LongFormat);
}

QString formatDateWith(const QDate &date, const QString &format)
{
    return QLocale().toString(date, format);
}

QString boolToString(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QChar decimalPoint()
{
    return QLocale().decimalPoint();
}

double textToDouble(QStringView text, bool emptyIsZero, bool removeCurrency, bool *ok)
{
    // Makes the default locale anew on each call; a loop does better to make it once and call
    // localeTextToDouble, as textsToDoubles does.
    return localeTextToDouble(QLocale(), text, emptyIsZero, removeCurrency, ok);
}

double localeTextToDouble(const QLocale &locale, QStringView text, bool emptyIsZero,
                          bool removeCurrency, bool *ok)
{
    return readNumber<double>(text, emptyIsZero, removeCurrency, ok,
                              [&locale](QStringView view, bool *parsed) {
                                  const double value = locale.toDouble(view, parsed);
                                  // "+inf" gets past the word check but is no
                                  // more a number than "inf".
                                  *parsed = *parsed && std::isfinite(value);
                                  return value;
                              });
}

QList<double> textsToDoubles(const QStringList &texts, bool emptyIsZero, bool removeCurrency)
{
    const QLocale locale;
    QList<double> values;
    values.reserve(texts.size());
    for (const QString &text : texts) {
        bool ok = false;
        const double value = localeTextToDouble(locale, text, emptyIsZero, removeCurrency, &ok);
        // Unreadable texts are left out, not replaced, so the result can be shorter than the input
        // and positions need not match.
        if (ok)
            values.append(value);
    }
    return values;
}

int textToInt(QStringView text, bool emptyIsZero, bool removeCurrency, bool *ok)
{
    const QLocale locale;
    // The zero fraction is cut off first because the locale's integer reader refuses a decimal
    // point. A number outside the range of int fails through parsed instead of wrapping.
    return readNumber<int>(text, emptyIsZero, removeCurrency, ok,
                           [&locale](QStringView view, bool *parsed) {
                               return locale.toInt(
                                   withoutZeroFraction(view, locale.decimalPoint()), parsed);
                           });
}

qint64 textToLongLong(QStringView text, bool emptyIsZero, bool removeCurrency, bool *ok)
{
    const QLocale locale;
    // Never goes by way of a double, so ids beyond 2^53 keep all their digits.
    return readNumber<qint64>(text, emptyIsZero, removeCurrency, ok,
                              [&locale](QStringView view, bool *parsed) {
                                  return qint64(locale.toLongLong(
                                      withoutZeroFraction(view, locale.decimalPoint()), parsed));
                              });
}

bool textToBool(QStringView text, bool rejectEmpty, bool numbersAllowed, bool *ok)
{
    const QStringView view = text.trimmed();
    bool valid = false;
    bool value = false;
    if (view.isEmpty() && rejectEmpty) {
        valid = false;
    } else if (view.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        valid = true;
        value = true;
    } else if (view.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        valid = true;
    } else if (numbersAllowed) {
        // The number reader sets valid. 0 and 0.0 read as false, other numbers as true, and a text
        // that is no number leaves value false.
        const double number = textToDouble(view, false, false, &valid);
        value = valid && number != 0;
    }
    if (ok)
        *ok = valid;
    return value;
}

QDate textToDate(const QString &text, const QString &format)
{
    const QDate date = QDate::fromString(text.trimmed(), format);
    return date.isValid() ? date : QDate();
}

QDate textToDateWithFormats(const QString &text, const QStringList &formats,
                            QString *matchedFormat)
{
    const QString trimmed = text.trimmed();
    // The first format that reads the text wins, so the order of the list decides ambiguous dates:
    // 4-2-2024 is 4 February when d-M-yyyy stands before M-d-yyyy. When none fits, matchedFormat
    // is left untouched.
    for (const QString &format : formats) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid()) {
            if (matchedFormat)
                *matchedFormat = format;
            return date;
        }
    }
    return QDate();
}

QDate textToDateOneWay(const QString &text, const QString &format, const QStringList &formats)
{
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, format);
    if (date.isValid())
        return date;
    for (const QString &other : formats) {
        if (other == format)
            continue;
        const QDate read = QDate::fromString(trimmed, other);
        if (!read.isValid())
            continue;
        // date stays invalid until one of the other formats reads the text, so this compares from
        // the second reading on. 13-2-2024 passes with d-M-yyyy and M-d-yyyy, as the latter cannot
        // read it.
        if (date.isValid() && read != date)
            return QDate();
        date = read;
    }
    return date;
}

QTime textToTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The pattern has to match the whole text, so 9:05 fails here and falls to the shorter one. If
    // both fail, the returned time is invalid.
    const QTime withSeconds = QTime::fromString(trimmed, QStringLiteral("h:m:s"));
    if (withSeconds.isValid())
        return withSeconds;
    return QTime::fromString(trimmed, QStringLiteral("h:m"));
}

bool isPlainNumberText(const QString &text)
{
    // Static, so that the pattern is compiled once. It takes -0.50 and 1e5 but refuses 007, +5,
    // .5, "5." and a grouped 1,000, whatever the locale.
    static const QRegularExpression plainNumber(
        QStringLiteral("^-?(?:0|[1-9]\\d*)(?:\\.\\d+)?(?:[eE][+-]?\\d+)?$"));
    return plainNumber.match(QStringRef(&text).trimmed()).hasMatch();
}

namespace {

// The digits of a number's mantissa from the first to the last that is not zero.
QString significantDigits(QStringView text)
{
    // Signs, points and separators have no digit value and are skipped, and digits of other
    // scripts become ASCII ones, so two ways of writing the same digits compare equal. 0.0120 and
    // 1200 both give "12".
    QString digits;
    for (const QChar c : text) {
        // The exponent only moves the point; its digits must not join the mantissa's.
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        const int digit = c.digitValue();
        if (digit >= 0)
            digits.append(QLatin1Char(char('0' + digit)));
    }
    int first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0'))
        ++first;
    int last = digits.size();
    while (last > first && digits.at(last - 1) == QLatin1Char('0'))
        --last;
    return digits.mid(first, last - first);
}

} // namespace

bool numberKeepsDigits(QStringView text, double value)
{
    QStringView number = text.trimmed();
    if (!number.isEmpty() && (number.front() == QLatin1Char('-') || number.front() == QLatin1Char('+')))
        number = number.mid(1);
    // 007 ends here. 0.5 goes on, because the point has no digit value, and so does a lone 0.
    if (number.size() >= 2 && number.at(0).digitValue() == 0 && number.at(1).digitValue() >= 0)
        return false;
    // A decimal of at most 15 significant digits is the shortest text of the
    // double nearest to it, so only longer ones need the comparison.
    int significant = 0;
    // Zeros wait here until a later digit other than zero shows that they lie inside the number:
    // 1002 counts 1 + (2 + 1) = 4, while 1200 ends with two zeros still waiting and counts 2.
    int zeros = 0;
    for (const QChar c : number) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        const int digit = c.digitValue();
        if (digit == 0 && significant > 0) {
            ++zeros;
        } else if (digit > 0) {
            significant += zeros + 1;
            zeros = 0;
        }
    }
    if (significant <= 15)
        return true;
    // 12345678901234567 has 17 digits, and its nearest double is written 12345678901234568: the
    // digits differ, so the answer is false.
    return significantDigits(number) == significantDigits(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void removeCurrencySymbols(QString &text)
{
    // Leaving early spares a shared string the copy that data() would make.
    if (!hasCurrencySymbol(text))
        return;
    QChar *begin = text.data();
    // remove_if only moves the kept characters forward; the truncation below drops the leftover
    // tail.
    QChar *end = std::remove_if(begin, begin + text.size(), isCurrencySymbol);
    text.truncate(int(end - begin));
}

NumericOrderKey::NumericOrderKey(const QString &text, const QStringList &dateFormats, const QLocale &locale)
    : m_text(text)
{
    // The number comes first, so 20240204 ranks as a number even where a date format could read
    // it. A text that is neither keeps the default rank of 2.
    if (readNumber(locale) || dateFormats.isEmpty())
        return;
    m_date = textToDateWithFormats(text, dateFormats);
    if (m_date.isValid())
        m_rank = 1;
}

NumericOrderKey::NumericOrderKey(const QString &text, const QString &dateFormat,
                                 const QStringList &otherDateFormats, const QLocale &locale)
    : m_text(text)
{
    // Without a column format the other formats are not tried either.
    if (readNumber(locale) || dateFormat.isEmpty())
        return;
    m_date = textToDateOneWay(text, dateFormat, otherDateFormats);
    if (m_date.isValid())
        m_rank = 1;
}

bool NumericOrderKey::readNumber(const QLocale &locale)
{
    bool isNumber = false;
    // Blank texts and texts with a currency symbol do not count as numbers here and so never get
    // rank 0.
    m_number = localeTextToDouble(locale, m_text, false, false, &isNumber);
    if (isNumber)
        m_rank = 0;
    return isNumber;
}

bool NumericOrderKey::lessThan(const NumericOrderKey &other) const
{
    // With the ranks settled, the steps below compare two texts of the same kind.
    if (m_rank != other.m_rank)
        return m_rank < other.m_rank;
    if (m_rank == 0) {
        // One double can stand for two long numbers, or two near zero.
        const int order = compareNumbers(QLocale(), m_text, m_number, other.m_text, other.m_number);
        if (order != 0)
            return order < 0;
    }
    if (m_rank == 1 && m_date != other.m_date)
        return m_date < other.m_date;
    // Equal values fall back on the raw text, which puts 1 before 1.0 and leaves only identical
    // texts equal.
    return m_text < other.m_text;
}

namespace {

QStringList formatList(const QString &dateFormat)
{
    // The key skips dates only for an empty list, so a missing format must not become a list of
    // one empty string.
    return dateFormat.isEmpty() ? QStringList() : QStringList{dateFormat};
}

} // namespace

numericLessThan::numericLessThan(const QString &dateFormat)
    : m_dateFormat(dateFormat)
{
}

bool numericLessThan::operator()(const QString &a, const QString &b) const
{
    const QLocale locale;
    const QStringList formats = formatList(m_dateFormat);
    // Both texts are read again on each call; sortNumericAware avoids that for whole lists.
    return NumericOrderKey(a, formats, locale).lessThan(NumericOrderKey(b, formats, locale));
}

void sortNumericAware(QStringList &texts, const QString &dateFormat, const QStringList &otherDateFormats)
{
    // Each text is read once, not once per comparison.
    const QLocale locale;
    std::vector<NumericOrderKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        keys.emplace_back(text, dateFormat, otherDateFormats, locale);

    // Positions are sorted instead of keys, so the sort moves ints rather than strings and dates.
    // keys keeps the order of texts, which lets one position index both.
    std::vector<int> order(size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].lessThan(keys[size_t(b)]); });

    // Built aside because texts is still read by its old positions: for 10, 9, abc the order is 1,
    // 0, 2.
    QStringList sorted;
    sorted.reserve(texts.size());
    for (int index : order)
        sorted.append(texts.at(index));
    texts = sorted;
}
