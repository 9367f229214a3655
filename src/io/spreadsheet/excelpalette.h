#pragma once

#include <QColor>

// The indexed colours of Excel's default palette. Indexes 8 to 63 are the
// palette proper, 0 to 7 repeat its first eight colours; 64 and above stand
// for the system's window text and background (no colour of their own).
namespace ExcelPalette {

constexpr int SystemForeground = 64;
constexpr int SystemBackground = 65;

// Invalid for an index outside 0..63.
QColor color(int index);
// The palette index (8..63) nearest to the colour; SystemForeground for an
// invalid colour.
int nearestIndex(const QColor &color);

} // namespace ExcelPalette
