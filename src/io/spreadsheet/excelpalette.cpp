/*
 * Translates between palette indexes and colours over one table of 56 entries. The table's first
 * entry is index 8, so both directions shift by 8, and an index that nearestIndex picks from the
 * table leads color back to the same entry.
 */
#include "io/spreadsheet/excelpalette.h"

namespace {

const QRgb Palette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

} // namespace

namespace ExcelPalette {

QColor color(int index)
{
    if (index >= 0 && index < 8)
        return QColor(Palette[index]);
    if (index >= 8 && index < 64)
        return QColor(Palette[index - 8]);
    return QColor();
}

int nearestIndex(const QColor &color)
{
    if (!color.isValid())
        return SystemForeground;
    int best = 8;
    int bestDistance = INT_MAX;
    for (int i = 0; i < 56; ++i) {
        const QColor candidate(Palette[i]);
        const int dr = candidate.red() - color.red();
        const int dg = candidate.green() - color.green();
        const int db = candidate.blue() - color.blue();
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly less, so the first of equal entries wins: 0x000080 stands at positions 10 and
        // 24 of the table, and that colour comes back as 18, not as 32.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i + 8;
        }
    }
    return best;
}

} // namespace ExcelPalette
