#include "io/spreadsheet/exceldates.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 MillisecondsPerDay = 86400000;
// The 1900 calendar's serial 1 is the 1st of January 1900; from the 1st of
// March 1900 on, the fictitious 29th of February shifts the count by one.
const QDate Epoch1900 = QDate(1899, 12, 31);
const QDate Epoch1904 = QDate(1904, 1, 1);
constexpr qint64 LeapDaySerial = 60;
constexpr double LastSerial1900 = 2958466.0; // the 1st of January 10000
constexpr double LastSerial1904 = LastSerial1900 - 1462.0;

double timeFraction(const ExcelDateParts &parts)
{
    const qint64 ms = ((qint64(parts.hour) * 60 + parts.minute) * 60 + parts.second) * 1000
                      + parts.millisecond;
    return double(ms) / double(MillisecondsPerDay);
}

} // namespace

double packExcelDate(const ExcelDateParts &parts, bool date1904)
{
    if (parts.hour < 0 || parts.minute < 0 || parts.second < 0 || parts.millisecond < 0)
        return -1.0;
    const double time = timeFraction(parts);
    if (parts.year == 0 && parts.month == 0 && parts.day == 0)
        return time;
    if (!date1904 && parts.year == 1900 && parts.month == 2 && parts.day == 29)
        return double(LeapDaySerial) + time;
    const QDate date(parts.year, parts.month, parts.day);
    if (!date.isValid())
        return -1.0;
    qint64 days;
    if (date1904) {
        days = Epoch1904.daysTo(date);
    } else {
        days = Epoch1900.daysTo(date);
        if (days >= LeapDaySerial)
            ++days;
        // Day 0 is no date of the calendar: the 1900 calendar starts at 1.
        if (days < 1)
            return -1.0;
    }
    if (days < 0)
        return -1.0;
    return double(days) + time;
}

bool unpackExcelDate(double serial, bool date1904, ExcelDateParts *parts)
{
    if (!std::isfinite(serial) || serial < 0.0
        || serial >= (date1904 ? LastSerial1904 : LastSerial1900))
        return false;
    // Rounded to the millisecond first, so that 0.99999999 becomes the next day.
    const qint64 total = qint64(std::llround(serial * double(MillisecondsPerDay)));
    qint64 days = total / MillisecondsPerDay;
    qint64 ms = total % MillisecondsPerDay;

    ExcelDateParts result;
    if (date1904) {
        const QDate date = Epoch1904.addDays(days);
        result.year = date.year();
        result.month = date.month();
        result.day = date.day();
    } else if (days == 0) {
        result.year = 1900;
        result.month = 1;
        result.day = 0;
    } else if (days == LeapDaySerial) {
        result.year = 1900;
        result.month = 2;
        result.day = 29;
    } else {
        if (days > LeapDaySerial)
            --days;
        const QDate date = Epoch1900.addDays(days);
        result.year = date.year();
        result.month = date.month();
        result.day = date.day();
    }
    result.hour = int(ms / 3600000);
    ms %= 3600000;
    result.minute = int(ms / 60000);
    ms %= 60000;
    result.second = int(ms / 1000);
    result.millisecond = int(ms % 1000);
    if (parts)
        *parts = result;
    return true;
}

bool isoTimeOfDay(const QString &text, QTime *time, bool *nextDay)
{
    // 24:00 ends the day: with no second or fraction past it, it is the
    // next day's midnight, as other programs read it. Read as Qt reads it,
    // it would be the midnight that starts the day.
    *nextDay = text.startsWith(QLatin1String("24"));
    if (*nextDay) {
        const QStringRef rest = text.midRef(2);
        if (std::any_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); }))
            return false;
    }
    const QTime read = QTime::fromString(*nextDay ? QStringLiteral("00") + text.mid(2) : text, Qt::ISODateWithMs);
    if (!read.isValid())
        return false;
    *time = read;
    return true;
}

bool isoDateParts(const QString &text, ExcelDateParts *parts)
{
    // Date and time are read apart: read together as a local time, a time
    // that a change to summer time skips would be no time at all.
    if (text.isEmpty())
        return false;
    const QString trimmed = text.trimmed();
    const int split = trimmed.indexOf(QLatin1Char('T'));
    QDate date = QDate::fromString(split < 0 ? trimmed : trimmed.left(split), Qt::ISODate);
    QTime time(0, 0);
    bool nextDay = false;
    if (split >= 0) {
        // A zone ("Z", "+01:00") tells where the time was kept; the cell
        // shows it as written.
        QString clock = trimmed.mid(split + 1);
        const auto zone = std::find_if(clock.cbegin(), clock.cend(), [](QChar c) {
            return c == QLatin1Char('Z') || c == QLatin1Char('z') || c == QLatin1Char('+') || c == QLatin1Char('-');
        });
        clock.truncate(int(zone - clock.cbegin()));
        if (!isoTimeOfDay(clock, &time, &nextDay))
            return false;
    }
    if (!date.isValid())
        return false;
    if (nextDay)
        date = date.addDays(1);
    // The day after the last a cell holds is no date of a workbook.
    if (date.year() > 9999)
        return false;
    parts->year = date.year();
    parts->month = date.month();
    parts->day = date.day();
    parts->hour = time.hour();
    parts->minute = time.minute();
    parts->second = time.second();
    parts->millisecond = time.msec();
    return true;
}
