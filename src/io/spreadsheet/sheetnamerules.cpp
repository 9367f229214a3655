/*
 * Judges a name on its own, stopping at the first rule it breaks; SpreadsheetBook::addSheet is
 * what compares it with the names of the other sheets.
 */
#include "io/spreadsheet/sheetnamerules.h"

namespace SheetNameRules {

QString forbiddenCharacters()
{
    return QStringLiteral("\\/*?:[]");
}

bool isAllowed(const QString &name)
{
    if (name.isEmpty() || name.size() > MaximumLength)
        return false;
    const QString forbidden = forbiddenCharacters();
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return false;
    }
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return false;
    return name.compare(QLatin1String("history"), Qt::CaseInsensitive) != 0;
}

} // namespace SheetNameRules
