/*
 * Walks the text once and copies it piecewise: each wide reference found appends the stretch since
 * the last one, then the character it names, and `copied` marks how far the source has been taken.
 * A text without such a reference is returned as it came.
 */
#include "io/xmlcharacterreferences.h"

#include "core/codepoints.h"

namespace {

// The code point that the reference at index ("&#...;") names, and its
// length; 0 when it is no reference or names a character inside the Basic
// Multilingual Plane or beyond Unicode.
uint wideReferenceAt(const QString &text, int index, int *length)
{
    const int end = text.indexOf(QLatin1Char(';'), index + 2);
    // "&#x10FFFF;" puts the semicolon at offset 9, so 12 leaves room for three leading zeros.
    if (end < 0 || end - index > 12)
        return 0;
    const bool hex = text.at(index + 2) == QLatin1Char('x');
    const QStringRef digits = text.midRef(index + 2 + (hex ? 1 : 0), end - index - 2 - (hex ? 1 : 0));
    bool ok = false;
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    // toUInt takes a leading sign or blank, which a reference may not have.
    if (!ok || digits.isEmpty() || !digits.at(0).isLetterOrNumber() || code <= 0xFFFF || code > 0x10FFFF)
        return 0;
    *length = end - index + 1;
    return code;
}

} // namespace

QString withWideCharacterReferencesResolved(const QString &text)
{
    if (!text.contains(QLatin1String("&#")))
        return text;
    const struct
    {
        QLatin1String open, close;
    } skipped[] = {{QLatin1String("<!--"), QLatin1String("-->")},
                   {QLatin1String("<![CDATA["), QLatin1String("]]>")},
                   {QLatin1String("<?"), QLatin1String("?>")}};
    QString result;
    int copied = 0;
    for (int index = 0, size = text.size(); index < size; ++index) {
        const QChar c = text.at(index);
        if (c == QLatin1Char('<')) {
            for (const auto &section : skipped) {
                if (text.midRef(index).startsWith(section.open)) {
                    const int close = text.indexOf(section.close, index + section.open.size());
                    // Stops on the marker's last unit, as the loop's own step moves past it; an
                    // unclosed section ends the scan.
                    index = close < 0 ? size : close + section.close.size() - 1;
                    break;
                }
            }
            continue;
        }
        int length = 0;
        if (c == QLatin1Char('&') && index + 2 < size && text.at(index + 1) == QLatin1Char('#')) {
            if (const uint code = wideReferenceAt(text, index, &length)) {
                result.append(text.constData() + copied, index - copied);
                result += codePointText(code);
                copied = index + length;
                // In "a&#x1F600;b" index 1 and length 9 give 9 here, and the loop's step goes on
                // at "b".
                index += length - 1;
            }
        }
    }
    if (copied == 0)
        return text;
    result.append(text.constData() + copied, text.size() - copied);
    return result;
}
