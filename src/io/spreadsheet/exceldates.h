#pragma once

#include <QString>

class QTime;

// Excel keeps dates and times as serial numbers of days: whole days since the
// start of its calendar, the time of day as the fraction. The 1900 calendar
// counts 1900 as a leap year (serial 60 is the 29th of February 1900, a day
// that never was), so later serials are one more than a plain day count.
// Workbooks may use the 1904 calendar instead, which starts at 0 on the 1st of
// January 1904 and has no such day.

struct ExcelDateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Year, month and day all 0 pack a time of day alone (a serial below 1).
// A date Excel cannot hold gives -1.
double packExcelDate(const ExcelDateParts &parts, bool date1904);
// False for a negative serial or one past the 31st of December 9999. Serials
// below 1 unpack as day 0 of January 1900 (or 1st January 1904), as Excel
// shows them.
bool unpackExcelDate(double serial, bool date1904, ExcelDateParts *parts);
// The time of an ISO 8601 time of day (06:00, 14:30:05.250); 24:00 is the
// end of the day, the next day's midnight: *time is 00:00 and *nextDay is
// set. False for any other text, 24:00:01 among them.
bool isoTimeOfDay(const QString &text, QTime *time, bool *nextDay);
// The date and time of an ISO 8601 date, with or without a time
// (2024-03-05, 1850-01-01T06:00:00.250), as an .xlsx date cell holds it;
// 2024-03-05T24:00 is the 6th's midnight. False for any other text, and for
// a date past the 31st of December 9999.
bool isoDateParts(const QString &text, ExcelDateParts *parts);
