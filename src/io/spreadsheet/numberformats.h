#pragma once

#include <QString>

// Number formats of cells: the built-in formats that Excel knows by number
// (ECMA-376 lists them) and format codes of a workbook's own.
namespace NumberFormats {

constexpr int General = 0;
constexpr int ShortDate = 14;
constexpr int DateTime = 22;
constexpr int Time = 21;
constexpr int ElapsedTime = 46; // [h]:mm:ss
constexpr int Text = 49;
// Numbers from here on name codes that the workbook itself defines.
constexpr int FirstCustom = 164;

bool isBuiltInDate(int id);
// True when the code shows a date or a time: day, month, year, hour or second
// parts outside quoted text, escapes and bracketed colours or conditions.
bool isDateCode(const QString &code);
// True when the code shows elapsed time, a duration rather than a time of
// day: hours, minutes or seconds in brackets ([h]:mm:ss, [mm]:ss) and no day
// or year.
bool isDurationCode(const QString &code);
// A number of days as a duration code shows it: 1.5208333 under [h]:mm:ss
// is "36:30:00", under [mm]:ss "2190:00"; a negative one with a leading "-".
// Rounded to the finest fraction of a second shown (whole seconds when none
// is), and cut to the smallest unit shown, as spreadsheets do. Null when the
// number is too large to count in that unit.
QString durationText(double days, const QString &code);

} // namespace NumberFormats
