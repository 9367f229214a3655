#include "io/spreadsheet/numberformats.h"

namespace {

struct BuiltIn
{
    int id;
    const char *code;
};

const BuiltIn BuiltIns[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, "m/d/yyyy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yyyy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

} // namespace

namespace NumberFormats {

QString builtInCode(int id)
{
    for (const BuiltIn &builtIn : BuiltIns) {
        if (builtIn.id == id)
            return QString::fromLatin1(builtIn.code);
    }
    return QString();
}

bool isBuiltInDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
           || (id >= 50 && id <= 58);
}

bool isDateCode(const QString &code)
{
    // Only the first section decides: it is the one positive numbers use.
    bool inQuotes = false;
    for (int i = 0, n = code.size(); i < n; ++i) {
        const QChar c = code.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"'))
                inQuotes = false;
            continue;
        }
        switch (c.unicode()) {
        case '"':
            inQuotes = true;
            break;
        case '\\':
        case '_':
        case '*':
            ++i; // the next character is shown or used as padding
            break;
        case ';':
            return false;
        case '[': {
            const int close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                return false;
            // Elapsed time ([h], [mm], [ss]) is a time; colours and
            // conditions are not.
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty()
                && (inside.count(QLatin1Char('h')) == inside.size()
                    || inside.count(QLatin1Char('m')) == inside.size()
                    || inside.count(QLatin1Char('s')) == inside.size()))
                return true;
            i = close;
            break;
        }
        default: {
            const char lower = char(c.toLower().unicode());
            if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's')
                return true;
            break;
        }
        }
    }
    return false;
}

} // namespace NumberFormats
