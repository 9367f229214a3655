/*
 * Works out the result text of one calculation for one row, from one or two cell texts. evaluate
 * clears the failure flag and calls compute, which picks a method by the operation and by whether
 * the operands are dates. That method parses the texts itself and returns either the formatted
 * result or an error text for the cell. Failures go through fail, which sets the flag that
 * evaluate reports and passes a message with the row number to the shared CappedMessages. The
 * local time zone is loaded once, in the constructor, and only for the two operations that convert
 * between date-times and milliseconds.
 */
#include "transforms/column/calculaterow.h"

#include "core/cellcomparison.h"
#include "core/numbertext.h"
#include "core/textutilities.h"
#include "transform/editdistance.h"
#include "transforms/column/cappedmessages.h"
#include "transforms/column/columntransform.h"
#include "transforms/column/transformcalculate.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

using Op = TransformCalculate;

// These texts go into the result cell of a failed row. The fuller message with the value, column
// and row goes to CappedMessages instead.
const QString numberExpected = QStringLiteral("Error: number expected");
const QString integerExpected = QStringLiteral("Error: integer expected");
const QString booleanExpected = QStringLiteral("Error: boolean expected");
const QString dateExpected = QStringLiteral("Error: date expected");
const QString isoDateTimeExpected = QStringLiteral("Error: ISO datetime expected");
const QString epochExpected = QStringLiteral("Error: msecs since epoch expected");
const QString timeExpected = QStringLiteral("Error: h:m:s(.z) time expected");
const QString outOfRange = QStringLiteral("Error: integer out of expected range");
const QString julianDaysExpected = QStringLiteral("Error: Julian days expected");
const QString dateOutOfRange = QStringLiteral("Error: Date out of range");
const QString positiveExpected = QStringLiteral("Error: >0 expected");
const QString divideByZero = QStringLiteral("Error: divide by 0");
const QString invalidOperation = QStringLiteral("Error: invalid operation");

constexpr qint64 msecsPerDay = 86400000;
// The limit for mSecsToTime. It keeps the hours at 277,777,777 or less.
constexpr qint64 largestDuration = 1000000000000000; // 10^15 ms, some 31,700 years

// The operations that oneDate can carry out on a single date. oneDate handles the last of them,
// DaysInYear, in its default branch, so an operation added here needs a case of its own there.
bool isDateOperation(int operation)
{
    switch (operation) {
    case Op::Increment:
    case Op::Decrement:
    case Op::DayOfWeek:
    case Op::DayOfMonth:
    case Op::DayOfYear:
    case Op::Month:
    case Op::Year:
    case Op::WeekOfYear:
    case Op::DateToJulianDay:
    case Op::Quarter:
    case Op::DaysInMonth:
    case Op::DaysInYear:
        return true;
    default:
        return false;
    }
}

// "Z" or an offset after the date, as ISO 8601 writes a zone.
bool hasZoneDesignator(const QString &text)
{
    if (text.endsWith(QLatin1Char('Z')))
        return true;
    // Starts behind the ten characters of "yyyy-MM-dd", whose hyphens would otherwise pass for the
    // sign of an offset.
    for (int i = 10; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))
            return true;
    }
    return false;
}

bool isLogarithm(int operation)
{
    return operation == Op::Log10 || operation == Op::Ln || operation == Op::Log2;
}

// The default branch is the natural logarithm. The callers have already refused values that are
// not above 0.
double logarithm(int operation, double value)
{
    switch (operation) {
    case Op::Log10:
        return std::log10(value);
    case Op::Log2:
        return std::log2(value);
    default:
        return std::log(value);
    }
}

QString integerText(qint64 value)
{
    return formatInt(value, false);
}

// Whole results that fit 32 bits are integers; others are written as the
// whole real they are rather than wrapped around.
QString wholeText(double value)
{
    // 3000000000 is past the 32-bit end and goes to realText. So does NaN, as both comparisons are
    // false for it, which keeps it away from the integer cast.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return integerText(qint64(value));
    return ColumnTransform::realText(value);
}

// The nearest whole number, halves towards positive infinity (-2.5 gives -2).
// x - floor(x) is exact, where x + 0.5 may round up (0.49999999999999994).
double roundHalfUp(double x)
{
    // For 2.5 the floor is 2 and the difference 0.5, which gives 3; for -2.5 the floor is -3 and
    // the difference again 0.5, which gives -2. For an infinite x the difference is NaN, the
    // comparison is false and x comes back unchanged.
    const double below = std::floor(x);
    return x - below >= 0.5 ? below + 1 : below;
}

int sign(double value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Takes one to three arguments, in the order of the placeholders. fail always supplies at least
// the row number, so the list is never empty.
QString fillMessage(const QString &text, const QStringList &arguments)
{
    // One pass, so that a value holding "%2" is written as it is.
    switch (arguments.size()) {
    case 1:
        return text.arg(arguments.at(0));
    case 2:
        return text.arg(arguments.at(0), arguments.at(1));
    default:
        return text.arg(arguments.at(0), arguments.at(1), arguments.at(2));
    }
}

} // namespace

QDate CalculateOperand::readDate(const QString &value) const
{
    return toDateCached(value, DateReading(dateFormat, otherDateFormats));
}

CalculateRow::CalculateRow(int operation, const CalculateOperand &first,
                           const CalculateOperand &second, CappedMessages &messages)
    : m_operation(operation), m_first(first), m_second(second), m_messages(messages)
{
    // For other operations the zone stays invalid. The date-time methods test it with isValid and
    // fall back on Qt's own local time if the system zone could not be had.
    if (operation == Op::DateTimeToMSecs || operation == Op::MSecsToDateTime)
        m_localZone = QTimeZone::systemTimeZone();
}

// Must be the way in for each row: it resets m_failed, which fail only ever sets, and stores the
// row that the messages quote. Without the reset one bad row would mark the following ones as
// failed.
QString CalculateRow::evaluate(const QString &first, const QString &second, int row, bool &success)
{
    m_row = row;
    m_failed = false;
    const QString text = compute(first, second);
    success = !m_failed;
    return text;
}

// Records a failure and returns cellText, so that a caller can end with "return fail(...)". A null
// operand stands for a failure that belongs to neither value and selects the constant wording.
QString CalculateRow::fail(const CalculateOperand *operand, const QString &value,
                           const QString &cellText, const Message &message)
{
    m_failed = true;
    // Once no more messages are wanted the failure is only counted, which spares building the
    // text. The flag is set before this, so the row still counts as failed.
    if (!m_messages.wantsMessage()) {
        m_messages.count();
        return cellText;
    }
    const bool columnVariant = operand && operand->fromColumn;
    QStringList arguments;
    // The order is value, column name, row, and parts that do not apply are left out, so the
    // placeholders of each message must be numbered to match. With a value and a column the row is
    // %3, with only one of them %2, and with neither %1.
    if (message.withValue)
        arguments.append(value);
    if (columnVariant)
        arguments.append(operand->columnName);
    arguments.append(QString::number(m_row + 1));
    m_messages.add(fillMessage(
        QString::fromUtf8(columnVariant ? message.columnText : message.constantText), arguments));
    return cellText;
}

// Chooses the method. The order of the tests matters: operations that parse in their own way come
// first, then those with one value, then pairs by whether the operands are dates.
QString CalculateRow::compute(const QString &first, const QString &second)
{
    // These read their values their own way, whatever the date decisions.
    switch (m_operation) {
    case Op::Length:
        return integerText(first.size());
    case Op::WordCount:
        return integerText(countWords(first));
    case Op::DateTimeToMSecs:
        return dateTimeToMSecs(first);
    case Op::MSecsToDateTime:
        return mSecsToDateTime(first);
    case Op::TimeToMSecs:
        return timeToMSecs(first);
    case Op::MSecsToTime:
        return mSecsToTime(first);
    case Op::JulianDayToDate:
        return julianDayToDate(first);
    case Op::LevDistance:
        return integerText(levenshteinDistance(first, second));
    case Op::IndexOf:
    case Op::LastIndexOf:
    case Op::Occurrences:
        return textPosition(first, second);
    default:
        break;
    }
    // The second text is not looked at for these operations.
    if (!TransformCalculate::isTwoValueOperation(m_operation))
        return m_first.isDate ? oneDate(first) : oneNumber(first);
    if (m_first.isDate && m_second.isDate)
        return twoDates(first, second);
    // Only the first operand counts as the date here. A number followed by a date falls through to
    // the methods below, which read both texts as truth values or numbers.
    if (m_first.isDate)
        return dateAndNumber(first, second);
    if (m_operation == Op::Or || m_operation == Op::And || m_operation == Op::Xor)
        return truthValues(first, second);
    return arithmetic(first, second);
}

// The first value is what is looked for and the second is the text searched. Positions count from
// 1, and a text that is not found gives an empty cell, not a failure.
QString CalculateRow::textPosition(const QString &first, const QString &second) const
{
    switch (m_operation) {
    case Op::IndexOf: {
        const int index = second.indexOf(first, 0, Qt::CaseSensitive);
        return index < 0 ? QString() : integerText(index + 1);
    }
    case Op::LastIndexOf: {
        // An empty search text is taken to stand behind the last character, so in "abc" it gives
        // 4. IndexOf finds it at the start and gives 1.
        if (first.isEmpty())
            return integerText(second.size() + 1);
        const int index = second.lastIndexOf(first, -1, Qt::CaseSensitive);
        return index < 0 ? QString() : integerText(index + 1);
    }
    default:
        // Overlapping occurrences count: "aa" occurs twice in "aaa".
        return first.isEmpty() ? QString() : integerText(second.count(first, Qt::CaseSensitive));
    }
}

// Checks the operation before the value, so that a logarithm of a date, for example, is reported
// as an invalid operation even when the date cannot be read either.
QString CalculateRow::oneDate(const QString &value)
{
    if (!isDateOperation(m_operation)) {
        return fail(&m_first, value, invalidOperation,
                    {"Operation not valid on date '%1' at row %2",
                     "Operation not valid on date '%1' in column '%2' at row %3", true});
    }
    const QDate date = m_first.readDate(value);
    if (!date.isValid()) {
        return fail(&m_first, value, dateExpected,
                    {"'%1' is not a valid date at row %2",
                     "'%1' is not a valid date in column '%2' at row %3", true});
    }
    switch (m_operation) {
    case Op::Increment:
        return formatDateWith(date.addDays(1), m_first.dateFormat);
    case Op::Decrement:
        return formatDateWith(date.addDays(-1), m_first.dateFormat);
    // Monday is 1 and Sunday is 7.
    case Op::DayOfWeek:
        return integerText(date.dayOfWeek());
    case Op::DayOfMonth:
        return integerText(date.day());
    case Op::DayOfYear:
        return integerText(date.dayOfYear());
    case Op::Month:
        return integerText(date.month());
    case Op::Year:
        return integerText(date.year());
    case Op::WeekOfYear: {
        int weekYear = 0;
        // ISO weeks can belong to the neighbouring year, so the year comes from weekNumber and not
        // from the date: 1 January 2021 gives "2020,53". The call has to come before the text is
        // built, because it fills weekYear.
        const int week = date.weekNumber(&weekYear);
        return QStringLiteral("%1,%2")
            .arg(weekYear, 4, 10, QLatin1Char('0'))
            .arg(week, 2, 10, QLatin1Char('0'));
    }
    case Op::DateToJulianDay:
        return integerText(date.toJulianDay());
    case Op::Quarter:
        // Integer division groups the months by three: August gives 7 / 3 + 1 = 3.
        return integerText((date.month() - 1) / 3 + 1);
    case Op::DaysInMonth:
        return integerText(date.daysInMonth());
    default:
        return integerText(date.daysInYear());
    }
}

// Reads the value twice, as a real to decide whether it is a number at all and as a 64-bit integer
// to keep whole numbers exact. A double alone would lose digits above 2^53.
QString CalculateRow::oneNumber(const QString &value)
{
    // Increment and Decrement are the two date operations that also work on plain numbers. The
    // rest need a date, so a value from an operand that is not a date fails without being parsed.
    if (isDateOperation(m_operation) && m_operation != Op::Increment
        && m_operation != Op::Decrement) {
        return fail(&m_first, value, dateExpected,
                    {"'%1' is not a valid date at row %2",
                     "'%1' is not a valid date in column '%2' at row %3", true});
    }
    bool isNumber = false;
    const double x = textToDouble(value, false, true, &isNumber);
    if (!isNumber) {
        return fail(&m_first, value, numberExpected,
                    {"'%1' is not a number at row %3",
                     "'%1' is not a number in column '%2' at row %3", true});
    }
    const Message notPositive = {"'%1' <= 0 at row %2", "'%1' <= 0 in column '%2' at row %3", true};

    bool isWhole = false;
    const qint64 n = textToLongLong(value, false, true, &isWhole);
    // Values with a fraction, and whole ones too large for 64 bits, continue with the real x
    // below.
    if (isWhole) {
        // Exact: the three results one past the 64-bit ends are written
        // digit for digit rather than through a double.
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        constexpr qint64 highest = std::numeric_limits<qint64>::max();
        const qint64 tens = highest / 10; // 922337203685477580
        switch (m_operation) {
        case Op::Abs:
            // The lowest value has no positive counterpart in 64 bits, so qAbs would overflow.
            // Joining "922337203685477580" and "8" gives 9223372036854775808.
            return n == lowest ? integerText(tens) + integerText(8) : integerText(qAbs(n));
        case Op::Ceiling:
        case Op::Floor:
        case Op::Round:
            return integerText(n);
        case Op::Sign:
            return integerText(n > 0 ? 1 : (n < 0 ? -1 : 0));
        case Op::Increment:
            // One above the highest value is the same 9223372036854775808, again joined from two
            // texts because n + 1 would overflow.
            return n == highest ? integerText(tens) + integerText(8) : integerText(n + 1);
        case Op::Decrement:
            // One below the lowest value is -9223372036854775809, joined from the negated tens and
            // "9".
            return n == lowest ? integerText(-tens) + integerText(9) : integerText(n - 1);
        default:
            // For a whole number, below 1 means zero or negative, for which there is no real
            // logarithm.
            if (n < 1)
                return fail(&m_first, value, positiveExpected, notPositive);
            return ColumnTransform::realText(logarithm(m_operation, double(n)));
        }
    }

    switch (m_operation) {
    case Op::Abs:
        return ColumnTransform::realText(std::fabs(x));
    case Op::Ceiling:
        return wholeText(std::ceil(x));
    case Op::Floor:
        return wholeText(std::floor(x));
    case Op::Round:
        return wholeText(roundHalfUp(x));
    case Op::Sign:
        return integerText(sign(x));
    case Op::Increment:
        return ColumnTransform::realText(x + 1);
    case Op::Decrement:
        return ColumnTransform::realText(x - 1);
    default:
        // Written as a negation so that NaN, which compares false with everything, is refused as
        // well.
        if (!(x > 0))
            return fail(&m_first, value, positiveExpected, notPositive);
        return ColumnTransform::realText(logarithm(m_operation, x));
    }
}

// Reads both dates before giving up, so that a row with two bad dates produces two messages, one
// for each operand. The cell shows the error text once.
QString CalculateRow::twoDates(const QString &first, const QString &second)
{
    const Message notValidDate = {"'%1' is not a valid date at row %2",
                                  "'%1' is not a valid date in column '%2' at row %3", true};
    const QDate firstDate = m_first.readDate(first);
    const QDate secondDate = m_second.readDate(second);
    if (!firstDate.isValid())
        fail(&m_first, first, dateExpected, notValidDate);
    if (!secondDate.isValid())
        fail(&m_second, second, dateExpected, notValidDate);
    // m_failed was cleared by evaluate for this row, so here it can only come from the two checks
    // above.
    if (m_failed)
        return dateExpected;
    switch (m_operation) {
    case Op::Subtract:
        // daysTo counts from its own date to the argument, so this is first minus second: 10 March
        // minus 1 March gives 9, and the other way round -9.
        return integerText(secondDate.daysTo(firstDate));
    case Op::Maximum:
        // The result is written in the format of the first operand, even when the second date is
        // the one chosen.
        return formatDateWith(secondDate > firstDate ? secondDate : firstDate, m_first.dateFormat);
    case Op::Minimum:
        return formatDateWith(secondDate < firstDate ? secondDate : firstDate, m_first.dateFormat);
    default:
        // Neither operand is to blame, so no value or column is quoted and the row is the only
        // argument.
        return fail(nullptr, QString(), invalidOperation,
                    {"Operation not valid on 2 dates at row %1",
                     "Operation not valid on 2 dates at row %1", false});
    }
}

// Only adding and subtracting days makes sense here. The date is checked first, then the
// operation, then the number, and the first failure ends the row with a single message.
QString CalculateRow::dateAndNumber(const QString &first, const QString &second)
{
    const QDate date = m_first.readDate(first);
    if (!date.isValid()) {
        return fail(&m_first, first, dateExpected,
                    {"'%1' is not a valid date at row %2",
                     "'%1' is not a valid date in column '%2' at row %3", true});
    }
    if (m_operation != Op::Add && m_operation != Op::Subtract) {
        return fail(&m_first, first, invalidOperation,
                    {"Operation not valid on a date at row %1",
                     "Operation not valid on a date in column '%1' at row %2", false});
    }
    bool isInteger = false;
    // An int range held in 64 bits, so that negating the smallest int for Subtract below does not
    // overflow.
    const qint64 days = textToInt(second, false, false, &isInteger);
    if (!isInteger) {
        return fail(&m_second, second, integerExpected,
                    {"'%1' is not an integer at row %2",
                     "'%1' is not an integer in column '%2' at row %3", true});
    }
    return formatDateWith(date.addDays(m_operation == Op::Subtract ? -days : days),
                          m_first.dateFormat);
}

// Parses both texts with the given reader and reports each one that fails, so a row can yield two
// messages. a and b are assigned even on failure; callers use them only when the result is true.
template <typename Value, typename Read>
bool CalculateRow::readBoth(const QString &first, const QString &second, Read read,
                            const QString &cellText, Value &a, Value &b)
{
    const Message notValid = {"'%1' is not a valid value for this operation at row %2",
                              "'%1' is not a valid value for this operation in column '%2' at "
                              "row %3",
                              true};
    bool firstOk = false;
    bool secondOk = false;
    a = read(first, &firstOk);
    b = read(second, &secondOk);
    if (!firstOk)
        fail(&m_first, first, cellText, notValid);
    if (!secondOk)
        fail(&m_second, second, cellText, notValid);
    return firstOk && secondOk;
}

QString CalculateRow::truthValues(const QString &first, const QString &second)
{
    bool a = false;
    bool b = false;
    const auto read = [](const QString &text, bool *ok) { return textToBool(text, true, true, ok); };
    if (!readBoth(first, second, read, booleanExpected, a, b))
        return booleanExpected;
    switch (m_operation) {
    case Op::Or:
        return boolToString(a || b);
    case Op::And:
        return boolToString(a && b);
    default:
        // For two truth values, being different is the exclusive or.
        return boolToString(a != b);
    }
}

// Both values must first be readable as real numbers. Those that are not end with the "number
// expected" text, whatever the operation.
QString CalculateRow::arithmetic(const QString &first, const QString &second)
{
    double x = 0;
    double y = 0;
    const auto read = [](const QString &text, bool *ok) { return textToDouble(text, false, true, ok); };
    if (!readBoth(first, second, read, numberExpected, x, y))
        return numberExpected;
    switch (m_operation) {
    case Op::Add:
        return ColumnTransform::realText(x + y);
    case Op::Subtract:
        return ColumnTransform::realText(x - y);
    case Op::Multiply:
        return ColumnTransform::realText(x * y);
    case Op::Divide:
        // This is also true for -0.0, so neither zero reaches the division and gives an infinity.
        if (y == 0) {
            return fail(&m_second, second, divideByZero,
                        {"Divide by 0 at row %1", "Divide by 0 in column '%1' at row %2", false});
        }
        return ColumnTransform::realText(x / y);
    case Op::Power:
        return ColumnTransform::realText(std::pow(x, y));
    case Op::Maximum:
        return ColumnTransform::realText(y > x ? y : x);
    case Op::Minimum:
        return ColumnTransform::realText(y <= x ? y : x);
    // Modulus and the bitwise operations need integers, so the original texts are read again
    // instead of converting x and y.
    default:
        return integerArithmetic(first, second);
    }
}

// Stops at the first value that is not an integer, so unlike readBoth it leaves one message per
// row. The cell text is "invalid operation", because the values did pass as numbers.
QString CalculateRow::integerArithmetic(const QString &first, const QString &second)
{
    const Message notInteger = {"'%1' is not an integer at row %2",
                                "'%1' is not an integer in column '%2' at row %3", true};
    bool isInteger = false;
    const int a = textToInt(first, false, false, &isInteger);
    if (!isInteger)
        return fail(&m_first, first, invalidOperation, notInteger);
    const int b = textToInt(second, false, false, &isInteger);
    if (!isInteger)
        return fail(&m_second, second, invalidOperation, notInteger);
    int result = 0;
    switch (m_operation) {
    case Op::Modulus:
        // Tested before the % below, which is undefined for a zero divisor. Otherwise the
        // remainder has the sign of the first value: -7 modulus 3 gives -1.
        if (b == 0) {
            return fail(&m_second, second, invalidOperation,
                        {"Modulus by 0 at row %1", "Modulus by 0 in column '%1' at row %2", false});
        }
        // The smallest int divided by -1 traps; every remainder by -1 is 0.
        result = b == -1 ? 0 : a % b;
        break;
    case Op::AndBitwise:
        result = a & b;
        break;
    case Op::OrBitwise:
        result = a | b;
        break;
    default:
        result = a ^ b;
        break;
    }
    // Every 32-bit integer fits a double exactly, so nothing is lost on the way to realText.
    return ColumnTransform::realText(result);
}

// A text with a zone is converted as Qt reads it. One without is treated as wall-clock time and
// goes through localToMSecs, which also refuses times that the clocks skipped; such a row ends in
// the same failure as unreadable text.
QString CalculateRow::dateTimeToMSecs(const QString &value)
{
    const QString text = value.trimmed();
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A text without a zone designator is a wall-clock time, placed in the
    // local zone; the toolkit's own local reading may refuse it for a
    // daylight-saving gap of its guesses.
    const bool zoned = moment.isValid() ? moment.timeSpec() != Qt::LocalTime : hasZoneDesignator(text);
    if (!zoned && m_localZone.isValid()) {
        // Holds the same date and time as UTC, so that no daylight-saving rule touches the
        // figures. If Qt refused the text as a local time, a "Z" is appended and it is parsed once
        // more; text that is no date-time fails this time too.
        const QDateTime wallClock = moment.isValid()
                                        ? QDateTime(moment.date(), moment.time(), Qt::UTC)
                                        : QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
        qint64 msecs = 0;
        if (wallClock.isValid() && localToMSecs(wallClock, &msecs))
            return integerText(msecs);
    } else if (moment.isValid()) {
        // Reached for text with a zone, or when the system zone is not valid and Qt's local time
        // has to do.
        return integerText(moment.toMSecsSinceEpoch());
    }
    return fail(&m_first, value, isoDateTimeExpected,
                {"'%1' is not a valid ISO datetime at row %2",
                 "'%1' is not a valid ISO datetime in column '%2' at row %3", true});
}

// The reverse of dateTimeToMSecs. In a zone one hour ahead of UTC, 0 gives
// "1970-01-01T01:00:00.000".
QString CalculateRow::mSecsToDateTime(const QString &value)
{
    bool isInteger = false;
    const qint64 msecs = textToLongLong(value, false, false, &isInteger);
    if (!isInteger) {
        return fail(&m_first, value, integerExpected,
                    {"'%1' is not a valid integer value for msecs at row %2",
                     "'%1' is not a valid integer value for msecs in column '%2' at row %3", true});
    }
    const QDateTime moment = m_localZone.isValid() ? localWallClock(msecs)
                                                   : QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    if (!moment.isValid()) {
        return fail(&m_first, value, epochExpected,
                    {"'%1' is not valid msecs since epoch at row %2",
                     "'%1' is not valid msecs since epoch in column '%2' at row %3", true});
    }
    // The wall-clock time, without a zone designator; the ISO form writes
    // the years 0 to 9999 only.
    const QString date = moment.date().toString(Qt::ISODate);
    // The number is a valid moment here, but its year does not fit the ISO form, for example the
    // year 10000.
    if (date.isEmpty()) {
        return fail(&m_first, value, dateOutOfRange,
                    {"'%1' is out of range to represent msecs as an ISO date at row %2",
                     "'%1' is out of range to represent msecs as an ISO date in column '%2' at row %3", true});
    }
    return date + QLatin1Char('T') + moment.time().toString(Qt::ISODateWithMs);
}

// The toolkit's date-times in a zone take standard time for many years
// before 1970; the zone's own offsets are right, so the conversions are made
// with them. Wall-clock times are held as UTC date-times.
QDateTime CalculateRow::localWallClock(qint64 msecs) const
{
    // An invalid moment is handed back as it is, so that the isValid check in mSecsToDateTime
    // catches it.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    if (!utc.isValid())
        return utc;
    // The result is labelled UTC but shows local figures: with an offset of 3600 seconds, 0 ms
    // becomes 01:00. It is meant for reading the date and time, not for converting back to
    // milliseconds.
    return utc.addSecs(m_localZone.offsetFromUtc(utc));
}

// False for a time that the clocks skipped; of a time that they showed twice,
// the first.
bool CalculateRow::localToMSecs(const QDateTime &wallClock, qint64 *msecs) const
{
    const qint64 wall = wallClock.toMSecsSinceEpoch();
    // The zone's offset in milliseconds at a moment in UTC. offsetFromUtc gives seconds.
    auto offsetAt = [this](qint64 at) {
        return qint64(m_localZone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC))) * 1000;
    };
    bool found = false;
    // The offsets a day either side take in any one change of the clocks.
    for (const qint64 probe : {wall - msecsPerDay, wall + msecsPerDay}) {
        const qint64 candidate = wall - offsetAt(probe);
        // A candidate counts only if its own offset leads back to the wall time. When clocks go
        // from +1 to +2 at 01:00 UTC, 02:30 gives the candidates 01:30 and 00:30 UTC, which lead
        // back to 03:30 and 01:30, so neither counts. When they go from +2 to +1 at 01:00 UTC,
        // both candidates for 02:30 hold and the earlier, 00:30, is kept.
        if (candidate + offsetAt(candidate) == wall && (!found || candidate < *msecs)) {
            *msecs = candidate;
            found = true;
        }
    }
    return found;
}

// Reads h:m, h:m:s or h:m:s with a fraction. The ok flag is carried through the steps, so that no
// part is accessed or parsed after an earlier one has failed.
QString CalculateRow::timeToMSecs(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    bool ok = parts.size() == 2 || parts.size() == 3;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    qint64 milliseconds = 0;
    if (ok) {
        bool hoursOk = false;
        bool minutesOk = false;
        hours = textToInt(parts.at(0), false, false, &hoursOk);
        minutes = textToInt(parts.at(1), false, false, &minutesOk);
        ok = hoursOk && minutesOk;
    }
    if (ok && parts.size() == 3) {
        const QStringList secondParts = parts.at(2).split(QLatin1Char('.'), Qt::KeepEmptyParts);
        ok = secondParts.size() <= 2;
        if (ok)
            seconds = textToInt(secondParts.at(0), false, false, &ok);
        if (ok && secondParts.size() == 2) {
            // The fraction is read as a number of the locale, so "5" is half a second.
            const double fraction = textToDouble(
                QString(QLatin1Char('0') + decimalPoint() + secondParts.at(1)), false, false, &ok);
            // Rounds to the nearest millisecond: a fraction of .0126 gives 13.
            milliseconds = qint64(std::floor(fraction * 1000 + 0.5));
        }
    }
    // Hours have no upper limit, since the value is a duration: 25:00 gives 90000000. A fraction
    // that rounds up to 1000 ms is refused and not carried into the seconds.
    ok = ok && hours >= 0 && minutes >= 0 && minutes <= 59 && seconds >= 0 && seconds <= 59
        && milliseconds >= 0 && milliseconds <= 999;
    if (!ok) {
        return fail(&m_first, value, timeExpected,
                    {"'%1' is not a valid time at row %2",
                     "'%1' is not a valid time in column '%2' at row %3", true});
    }
    // Widened before multiplying, because an int would overflow from 597 hours on. 1:30:05.5 gives
    // 3600000 + 1800000 + 5000 + 500 = 5405500.
    return integerText(qint64(hours) * 3600000 + qint64(minutes) * 60000 + qint64(seconds) * 1000
                       + milliseconds);
}

QString CalculateRow::mSecsToTime(const QString &value)
{
    bool isInteger = false;
    const qint64 msecs = textToLongLong(value, false, false, &isInteger);
    if (!isInteger) {
        return fail(&m_first, value, integerExpected,
                    {"'%1' integer msecs expected at row %2",
                     "'%1' integer msecs expected in column '%2' at row %3", true});
    }
    // Checked before the split below, since a negative value would give negative remainders in
    // every field.
    if (msecs < 0 || msecs > largestDuration) {
        return fail(&m_first, value, outOfRange,
                    {"'%1' msecs out of range at row %2",
                     "'%1' msecs out of range in column '%2' at row %3", true});
    }
    const qint64 days = msecs / msecsPerDay;
    const qint64 rest = msecs % msecsPerDay;
    // Days are folded into the hours. 90061001 ms is 1 day and 3661001 ms, so the hours are 1 + 24
    // = 25 and the text is "25:01:01.001".
    const qint64 hours = rest / 3600000 + 24 * days;
    const int minutes = int(rest / 60000 % 60);
    const int seconds = int(rest / 1000 % 60);
    const int milliseconds = int(rest % 1000);
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(hours, 2, 10, QLatin1Char('0'))
                       .arg(minutes, 2, 10, QLatin1Char('0'))
                       .arg(seconds, 2, 10, QLatin1Char('0'));
    // The fraction is written only when there is one, padded to three digits so that 5 ms reads
    // ".005".
    if (milliseconds > 0)
        text += QStringLiteral(".%1").arg(milliseconds, 3, 10, QLatin1Char('0'));
    return text;
}

// Gives an ISO date, whatever date format the operand has: 2440588 becomes "1970-01-01".
QString CalculateRow::julianDayToDate(const QString &value)
{
    bool isInteger = false;
    const qint64 day = textToLongLong(value, false, false, &isInteger);
    if (!isInteger) {
        return fail(&m_first, value, integerExpected,
                    {"'%1' is not a valid integer expected for msecs at row %2",
                     "'%1' is not a valid integer expected for msecs in column '%2' at row %3",
                     true});
    }
    const QDate date = QDate::fromJulianDay(day);
    if (!date.isValid()) {
        return fail(&m_first, value, julianDaysExpected,
                    {"'%1' is not a valid Julian day at row %2",
                     "'%1' is not a valid Julian day in column '%2' at row %3", true});
    }
    const QString text = date.toString(Qt::ISODate);
    // QDate covers far more years than the ISO form can write, so a valid day can still have no
    // text.
    if (text.isEmpty()) {
        return fail(&m_first, value, dateOutOfRange,
                    {"'%1' is out of range to represent a Julian day as an ISO date at row %2",
                     "'%1' is out of range to represent a Julian day as an ISO date in column "
                     "'%2' at row %3",
                     true});
    }
    return text;
}
