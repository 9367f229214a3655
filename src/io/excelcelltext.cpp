#include "io/excelcelltext.h"

#include "core/codepoints.h"

namespace ExcelCellText {

namespace {

const QChar Replacement(QChar::ReplacementCharacter);

bool isNonCharacter(QChar c)
{
    return c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
}

// Whether the unit at i is half of a pair that is not whole.
bool isLoneSurrogate(const QString &text, int i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

} // namespace

QString fitted(const QString &text, FileFormat fileType, Fix *fix)
{
    const bool xml = fileType != FileFormat::ExcelXls;
    QString result = text;
    if (result.size() > MaximumLength) {
        // A pair at the limit goes whole or not at all.
        result = leftWholeCharacters(result, MaximumLength);
        fix->cut = true;
    }
    for (int i = 0, n = result.size(); i < n; ++i) {
        const QChar c = result.at(i);
        if ((c.isSurrogate() && isLoneSurrogate(result, i)) || (xml && isNonCharacter(c))) {
            result[i] = Replacement;
            fix->replaced = true;
        }
    }
    return result;
}

QString fittedSheetName(const QString &name, FileFormat fileType, bool *replaced)
{
    Fix fix;
    QString result = fitted(name, fileType, &fix);
    *replaced = fix.replaced;
    if (fileType == FileFormat::ExcelXls)
        return result;
    // An attribute of XML holds no control characters, escaped or not.
    for (int i = 0, n = result.size(); i < n; ++i) {
        if (result.at(i).unicode() < 0x20) {
            result[i] = Replacement;
            *replaced = true;
        }
    }
    return result;
}

} // namespace ExcelCellText
