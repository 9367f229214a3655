/*
 * Text helpers for cell values, paths and messages: changing case, replacing whitespace, escaping,
 * packing lists into one text, clipping, wrapping, and splitting into lines and words. The case
 * functions hand a rule to changeCase, which walks the text by code point, asks the rule what to
 * do with each and appends the mapped result. The in-place whitespace functions hand theirs to
 * replaceEach, which works on single UTF-16 units and never changes the length.
 */
#include "core/textutilities.h"

#include "core/codepoints.h"
#include "core/unicodecharacters.h"

#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

namespace {

const QChar unitSeparator(0x1F);
const QChar ellipsis(0x2026);
const uint capitalSigma = 0x3A3;

const QRegularExpression &whitespaceRun()
{
    // Compiled on first use and then shared. Without Qt's UseUnicodePropertiesOption, \s matches
    // ASCII whitespace only, so a no-break space neither splits words nor becomes "_" or "-".
    static const QRegularExpression expression(QStringLiteral("\\s+"));
    return expression;
}

// The simple changes map one character to one (ß stays ß, İ becomes i);
// LowerSimple still ends a word with ς.
enum class CaseChange { Keep, Lower, LowerSimple, Upper, UpperSimple, Title };

// The text with each character changed as change(character, before,
// beforeThat) says, by Unicode's full mappings. before and beforeThat are the
// two characters before it with the marks and joiners between them skipped,
// since these go on with the character before them (0 at the start).
template<typename Change>
QString changeCase(const QString &text, Change change)
{
    QString result;
    result.reserve(text.size());
    uint before = 0;
    uint beforeThat = 0;
    forEachCodePoint(text, [&](uint code, int index, int units) {
        const CaseChange wanted = change(code, before, beforeThat);
        // Copies the source units, both halves of a surrogate pair, so a kept character comes out
        // exactly as it went in.
        if (wanted == CaseChange::Keep) {
            result += text.at(index);
            if (units == 2)
                result += text.at(index + 1);
        } else if (code < 0x80) {
            // ASCII letters map one to one, so the simple mapping serves the full changes too;
            // Title takes the upper-case branch, as the two agree here.
            const bool lower = wanted == CaseChange::Lower || wanted == CaseChange::LowerSimple;
            result += QChar(ushort(lower ? lowerCaseOf(code) : upperCaseOf(code)));
        } else if (wanted == CaseChange::LowerSimple && code != capitalSigma) {
            appendCodePoint(result, lowerCaseOf(code));
        } else if (wanted == CaseChange::Lower || wanted == CaseChange::LowerSimple) {
            // LowerSimple gets here only for the capital sigma. The text and index are passed, not
            // just the code, because its lower case depends on its neighbours: ς at the end of a
            // word, σ elsewhere.
            appendLowerCase(result, text, index);
        } else if (wanted == CaseChange::Upper) {
            appendUpperCase(result, code);
        } else if (wanted == CaseChange::UpperSimple) {
            appendCodePoint(result, upperCaseOf(code));
        } else {
            appendTitleCase(result, code);
        }
        // A mark or joiner leaves the pair as it is: in "e", U+0301, "x" the rule for x still sees
        // e as the character before it.
        if (!continuesWordCharacter(code)) {
            beforeThat = before;
            before = code;
        }
    });
    return result;
}

// Punctuation that the word rules count as a letter (the Armenian question
// mark) stays in its word.
bool isWordCharacter(uint c)
{
    return !isSpaceCharacter(c) && (!isPunctuationCharacter(c) || isWordLetterCharacter(c));
}

// Replaces each character by replacement(character); a text with nothing to
// replace is not detached, so cells that are already clean cost no copy.
template<typename Replacement>
void replaceEach(QString &text, Replacement replacement)
{
    const int size = text.size();
    int i = 0;
    // text.at() only reads, so a shared buffer stays shared up to the first character that
    // changes; data() below is what detaches it. That character is passed to replacement twice, so
    // replacement must depend on its argument alone.
    while (i < size && replacement(text.at(i)) == text.at(i))
        ++i;
    if (i == size)
        return;
    QChar *data = text.data();
    for (; i < size; ++i)
        data[i] = replacement(data[i]);
}

template<typename Function>
QStringList mapTexts(const QStringList &texts, Function function)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString &text : texts)
        result.append(function(text));
    return result;
}

QStringList splitWords(const QString &text)
{
    // Skipping empty parts keeps leading and trailing blanks from producing empty words; a text of
    // blanks alone gives an empty list.
    return text.split(whitespaceRun(), Qt::SkipEmptyParts);
}

// The text inside the first pair of brackets, untrimmed; false without brackets.
bool bracketedPart(const QString &text, QString *inside)
{
    // The first "[" and the first "]" are looked up independently. "a[b]c" gives "b"; when the "]"
    // comes first, as in "a]b[c", the rest after the "[" is taken, here "c".
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0)
        return false;
    *inside = close < open ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
    return true;
}

} // namespace

QString toInvertedCase(const QString &text)
{
    // "aB1" becomes "Ab1". The simple changes keep the number of characters, so ß does not grow
    // into SS. A capital that isUpperCaseCharacter does not accept is raised, not lowered.
    return changeCase(text, [](uint c, uint, uint) {
        if (isUpperCaseCharacter(c))
            return CaseChange::LowerSimple;
        // Other letters (Lo, Lm) have no case.
        return isLowerCaseCharacter(c) || isCapitalCharacter(c) ? CaseChange::UpperSimple : CaseChange::Keep;
    });
}

// Lowering changes capitals only.
QString toSentenceCase(const QString &text, bool keepUpper)
{
    // Set by the first letter of the whole text and never reset, so later sentences get no capital
    // of their own: without keepUpper, "hELLO. BYE" becomes "Hello. bye".
    bool firstLetterSeen = false;
    return changeCase(text, [&](uint c, uint, uint) {
        if (!isLetterCharacter(c))
            return CaseChange::Keep;
        if (!firstLetterSeen) {
            firstLetterSeen = true;
            // A kept capital is not sent through the title mapping, since that can change it: Ǆ
            // would become ǅ.
            return keepUpper && isCapitalCharacter(c) ? CaseChange::Keep : CaseChange::Title;
        }
        return !keepUpper && isCapitalCharacter(c) ? CaseChange::Lower : CaseChange::Keep;
    });
}

// A word goes on over letters and the apostrophe (and the marks and joiners
// on them), and over ’ · and their kin between two letters; only a capital
// right after a letter is lowered, so O'NEIL gives O'Neil.
QString toTitleCase(const QString &text, bool keepUpper)
{
    return changeCase(text, [keepUpper](uint c, uint before, uint beforeThat) {
        if (!isLetterCharacter(c))
            return CaseChange::Keep;
        const bool afterLetter = isWordLetterCharacter(before);
        if (!afterLetter && before != '\'' && !joinsLetters(beforeThat, before, c)) {
            if (isLowerCaseCharacter(c) || (!keepUpper && isCapitalCharacter(c)))
                return CaseChange::Title;
            return CaseChange::Keep;
        }
        // Right after an apostrophe afterLetter is false, so that letter keeps its case: "o'neil"
        // gives "O'neil", not "O'Neil".
        return !keepUpper && afterLetter && isCapitalCharacter(c) ? CaseChange::Lower : CaseChange::Keep;
    });
}

QString toLowerCamelCase(const QString &text)
{
    const QStringList words = splitWords(text);
    QString result;
    // Only the first word is lowered throughout; the others are titled with keepUpper off, so "Net
    // PRICE total" gives "netPriceTotal".
    for (int i = 0; i < words.size(); ++i)
        result += i == 0 ? lowerCaseText(words.at(i)) : toTitleCase(words.at(i), false);
    return result;
}

QString toUpperCamelCase(const QString &text)
{
    QString result;
    // Every word is titled with keepUpper off, so "net PRICE" gives "NetPrice"; the blanks between
    // the words are dropped.
    for (const QString &word : splitWords(text))
        result += toTitleCase(word, false);
    return result;
}

QString toSnakeCase(const QString &text)
{
    QString result = text;
    // A whole run becomes one underscore and letters keep their case: "Net  Price" gives
    // "Net_Price". Unlike in the camel-case functions, blanks at the ends are not dropped but turn
    // into underscores too.
    return result.replace(whitespaceRun(), QStringLiteral("_"));
}

QString toKebabCase(const QString &text)
{
    QString result = text;
    // Follows the same rules as toSnakeCase, with a hyphen for each run.
    return result.replace(whitespaceRun(), QStringLiteral("-"));
}

void flattenWhitespace(QString &text)
{
    // Removed before the replacement, so that CR LF becomes one blank instead of two. A lone CR
    // therefore leaves nothing behind: "a", CR, "b" gives "ab".
    text.remove(QLatin1Char('\r'));
    replaceEach(text, [](QChar c) {
        return c != QLatin1Char(' ') && isSpaceCharacter(c.unicode()) ? QChar(QLatin1Char(' ')) : c;
    });
}

void normalizeWhitespaceChars(QString &text)
{
    replaceEach(text, [](QChar c) {
        const ushort code = c.unicode();
        // Tabs and line breaks survive here, unlike in flattenWhitespace, so the text keeps its
        // lines and columns while other kinds of space become plain blanks.
        const bool kept = code == '\t' || code == '\n' || code == '\r' || code == ' ';
        return !kept && isSpaceCharacter(c.unicode()) ? QChar(QLatin1Char(' ')) : c;
    });
}

void showInvisibleCharacters(QString &text)
{
    replaceEach(text, [](QChar c) {
        // invisibleCharactersTooltip lists these symbols again, so a change here needs the same
        // change there. The result is for display only: a middle dot already in the text looks the
        // same as a shown blank, so the replacement cannot be undone.
        switch (c.unicode()) {
        case 0x0000: return QChar(0x2205);
        case '\t': return QChar(0x2192);
        case '\n': return QChar(0x21B5);
        case '\r': return QChar(0x2190);
        case ' ': return QChar(0x00B7);
        case 0x00A0: return QChar(0x237D);
        default: return isSpaceCharacter(c.unicode()) ? QChar(0x25A1) : c;
        }
    });
}

QString invisibleCharactersTooltip()
{
    return QStringLiteral(
               "<html>Show invisible characters in the dataset as symbols:<table><tbody>"
               "<tr><td>Null: </td><td>%1</td></tr>"
               "<tr><td>Space: </td><td>%2</td></tr>"
               "<tr><td>Tab: </td><td>%3</td></tr>"
               "<tr><td>Carriage return: </td><td>%4</td></tr>"
               "<tr><td>Line feed: </td><td>%5<td></tr>"
               "<tr><td>Non-breaking space: </td><td>%6<td></tr>"
               "<tr><td>Other whitespace: </td><td>%7<td></tr>"
               "<tr><td>Other non-printable: </td><td>%8<td></tr>"
               "</tbody></table></html>")
        .arg(QChar(0x2205), QChar(0x00B7), QChar(0x2192), QChar(0x2190), QChar(0x21B5),
             QChar(0x237D), QChar(0x25A1), QChar(0x2203));
}

QString escapeXml(const QString &text)
{
    QString result = text;
    // The ampersand must go first, because the other replacements insert ampersands of their own;
    // done last, it would turn "<" into "&amp;lt;".
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    result.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return result;
}

QString unescapeXml(const QString &text)
{
    QString result = text;
    // Only the five names that escapeXml writes are known; a numeric reference such as "&#10;"
    // stays as it is.
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&apos;"), QLatin1String("'"));
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // Last, so that an escaped entity text comes back as that text.
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

QString percentEncode(const QString &text)
{
    // Qt encodes the UTF-8 bytes, so "é" becomes "%C3%A9". The output is pure ASCII, which
    // fromLatin1 converts without loss.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QStringList percentEncodeList(const QStringList &texts)
{
    return mapTexts(texts, percentEncode);
}

QString percentDecode(const QString &text)
{
    // Going through UTF-8 lets characters that were never encoded come through beside the decoded
    // ones. A "+" stays a plus and does not become a blank.
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList percentDecodeList(const QStringList &texts)
{
    return mapTexts(texts, percentDecode);
}

QString joinWithUnitSeparator(const QStringList &texts)
{
    return texts.join(unitSeparator);
}

QStringList splitUnitSeparated(const QString &text)
{
    // One U+001F is enough to mark the newer form, in which "^" is ordinary text. An empty text
    // gives a list with one empty item, not an empty list.
    if (text.contains(unitSeparator))
        return text.split(unitSeparator);
    return text.split(QLatin1Char('^'));
}

QString appendBracketed(const QString &text, const QString &suffix)
{
    // No "[]" is added for an empty suffix, so the text stays a plain path.
    if (suffix.isEmpty())
        return text;
    return text + QLatin1Char('[') + suffix + QLatin1Char(']');
}

QString appendBracketedList(const QString &text, const QStringList &items)
{
    if (items.isEmpty())
        return text;
    // The items are not escaped: splitBracketed cuts at commas and at the first "]", so an item
    // must contain neither to come back whole.
    return text + QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString withoutBracketedPart(const QString &text)
{
    // Everything from the first "[" on is dropped, including text after the "]". With only one
    // kind of bracket the text is returned whole.
    if (text.contains(QLatin1Char('[')) && text.contains(QLatin1Char(']')))
        return text.left(text.indexOf(QLatin1Char('[')));
    return text;
}

QString textInBrackets(const QString &text)
{
    QString inside;
    // The result can be ignored: without brackets inside is left empty, and so is the returned
    // text.
    bracketedPart(text, &inside);
    return inside.trimmed();
}

QStringList splitBracketed(const QString &text)
{
    QString inside;
    if (!bracketedPart(text, &inside))
        return {};
    // "book.xlsx[A, B]" gives "A" and "B". Empty brackets give one empty part, whereas a text
    // without brackets gives an empty list.
    QStringList parts = inside.split(QLatin1Char(','));
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

QString clipText(const QString &text, int maxLength, bool withEllipsis)
{
    // A negative maxLength means no limit.
    if (maxLength < 0 || text.size() <= maxLength)
        return text;
    // The ellipsis counts towards the limit: "abcdefgh" clipped to 5 gives "abcd…". With a limit
    // of 1 it would leave no room for the text, so it is left out.
    if (withEllipsis && maxLength > 1)
        return leftWholeCharacters(text, maxLength - 1) + ellipsis;
    return leftWholeCharacters(text, maxLength);
}

QString messageValue(const QString &text)
{
    constexpr int longestQuoted = 1000;
    return clipText(text, longestQuoted, true);
}

QString wrapText(const QString &text, int width, bool onlyAtBreaks)
{
    // A negative width turns wrapping off.
    if (width < 0 || text.isEmpty())
        return text;
    QString result;
    // Leaves room for one added break per width units. qMax avoids a division by zero at width 0,
    // where every character is followed by a break unless onlyAtBreaks is set.
    result.reserve(text.size() + text.size() / qMax(width, 1) + 1);
    int count = 0;
    // Counted in units, broken only after a whole character.
    forEachCodePoint(text, [&](uint c, int index, int units) {
        result.append(text.constData() + index, units);
        if (c == '\n') {
            // The text's own line breaks start the count afresh, so each of its lines is wrapped
            // separately.
            count = 0;
            return;
        }
        count += units;
        // With onlyAtBreaks a line runs past the width up to the next space or punctuation, which
        // stays at its end: at width 5, "ab cdef gh" breaks after "ab cdef ".
        if (count >= width
            && (!onlyAtBreaks || isSpaceCharacter(c) || isPunctuationCharacter(c))) {
            result += QLatin1Char('\n');
            count = 0;
        }
    });
    return result;
}

QString wrapInTag(const QString &tag, const QString &text)
{
    // Concatenated, not arg(): a "%1" inside the text must stay as it is.
    return QLatin1Char('<') + tag + QLatin1Char('>') + text + QLatin1String("</") + tag
        + QLatin1Char('>');
}

QStringList splitLines(const QString &text, bool skipEmpty)
{
    QStringList lines;
    const int size = text.size();
    const QChar *data = text.constData();
    int start = 0;
    // Runs one step past the last character, so that the text after the final break is added by
    // the same code. "a", LF, "b", LF first gives "a", "b" and an empty line, which is removed at
    // the end; an empty text ends as an empty list.
    for (int i = 0; i <= size; ++i) {
        const bool atEnd = i == size;
        if (!atEnd && data[i] != QLatin1Char('\n') && data[i] != QLatin1Char('\r'))
            continue;
        if (!skipEmpty || i > start)
            lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF, which would otherwise count as a second break and add an
        // empty line.
        if (!atEnd && data[i] == QLatin1Char('\r') && i + 1 < size
            && data[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A final line break leaves no empty last line.
    if (!skipEmpty && !lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList readLines(QTextStream &stream, bool skipEmpty, int *skippedCount,
                      const StreamLines::Growth &beforeAppending)
{
    QStringList lines;
    QString line;
    StreamLines streamLines(stream, beforeAppending);
    while (streamLines.readLineInto(&line)) {
        // The stream ends lines at LF and CR LF only; a lone CR ends one too.
        const QStringList parts = line.split(QLatin1Char('\r'));
        // An empty line splits into one empty part, so it is kept, or skipped and counted, exactly
        // once.
        for (const QString &part : parts) {
            if (skipEmpty && part.isEmpty()) {
                if (skippedCount)
                    ++*skippedCount;
                continue;
            }
            lines.append(part);
        }
    }
    return lines;
}

int countWords(const QString &text)
{
    int words = 0;
    // isWordCharacter decides which characters belong to a word; the callback only counts, so it
    // ignores its two arguments.
    forEachWord(
        text, [](uint c) { return isWordCharacter(c); }, [&](int, int) { ++words; }, MidLetters::Cut);
    return words;
}
