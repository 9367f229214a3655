#include "io/spreadsheet/numberformats.h"

namespace NumberFormats {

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
