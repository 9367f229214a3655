#pragma once

#include <QString>

// Number formats of cells: the built-in formats that Excel knows by number
// (ECMA-376 lists them) and format codes of a workbook's own.
namespace NumberFormats {

constexpr int General = 0;
constexpr int ShortDate = 14;
constexpr int DateTime = 22;
constexpr int Time = 21;
constexpr int Text = 49;
// Numbers from here on name codes that the workbook itself defines.
constexpr int FirstCustom = 164;

bool isBuiltInDate(int id);
// True when the code shows a date or a time: day, month, year, hour or second
// parts outside quoted text, escapes and bracketed colours or conditions.
bool isDateCode(const QString &code);

} // namespace NumberFormats
