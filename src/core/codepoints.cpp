/*
 * Walks UTF-16 text by whole characters. codePointUnitsAt decides whether one or two units belong
 * together; the counting and cutting functions turn numbers of characters into unit indexes, which
 * the left, right and mid functions pass to QString. The rest mends lone surrogates and converts
 * between codes, texts and option values.
 */
#include "core/codepoints.h"

// The index must lie within the text. At the second half of a pair the answer is 1, as only a high
// surrogate starts a pair.
int codePointUnitsAt(const QString &text, int index)
{
    return text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()
        ? 2
        : 1;
}

uint codePointAt(const QString &text, int index)
{
    if (codePointUnitsAt(text, index) == 2)
        return QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
    return text.at(index).unicode();
}

int codePointCount(const QString &text)
{
    int count = 0;
    for (int index = 0, size = text.size(); index < size; index += codePointUnitsAt(text, index))
        ++count;
    return count;
}

int codePointEnd(const QString &text, int count, int from)
{
    // A count of zero or less returns this start unchanged, so leftCodePoints then gives an empty
    // text.
    int index = qMax(from, 0);
    for (const int size = text.size(); count > 0 && index < size; --count)
        index += codePointUnitsAt(text, index);
    return index;
}

int codePointStartFromEnd(const QString &text, int count)
{
    int index = text.size();
    for (; count > 0 && index > 0; --count) {
        --index;
        // Stepping back onto a low surrogate takes its high one along. In "a" plus a pair, size 3,
        // a count of 1 ends at index 1.
        if (index > 0 && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate())
            --index;
    }
    return index;
}

QString leftCodePoints(const QString &text, int count)
{
    return text.left(codePointEnd(text, count));
}

QString rightCodePoints(const QString &text, int count)
{
    return text.mid(codePointStartFromEnd(text, count));
}

QString midCodePoints(const QString &text, int start, int count)
{
    const int from = codePointEnd(text, start);
    if (count < 0)
        return text.mid(from);
    // The length is in units: for "a", a pair and "b", start 1 and count 1 give from 1, end 3 and
    // so 2 units.
    return text.mid(from, codePointEnd(text, count, from) - from);
}

int wholeCharacterCut(const QString &text, int index)
{
    if (index > 0 && index < text.size() && text.at(index - 1).isHighSurrogate()
        && text.at(index).isLowSurrogate())
        return index - 1;
    return index;
}

QString leftWholeCharacters(const QString &text, int units)
{
    return text.left(wholeCharacterCut(text, units));
}

int replaceLoneSurrogates(QString &text, int *first)
{
    if (first)
        *first = -1;
    // Most text holds no surrogate at all.
    const QChar *data = text.constData();
    const int size = text.size();
    int at = 0;
    while (at < size && !data[at].isSurrogate())
        ++at;
    int replaced = 0;
    for (int index = at; index < size; ++index) {
        // Read through text from here on, because the first write below may detach the string and
        // leave data pointing at the old buffer.
        const QChar c = text.at(index);
        if (!c.isSurrogate())
            continue;
        // Order matters: a low surrogate followed by a high one is no pair, so both are replaced
        // and counted.
        if (c.isHighSurrogate() && index + 1 < size && text.at(index + 1).isLowSurrogate()) {
            ++index; // a whole character
            continue;
        }
        if (first && replaced == 0)
            *first = index;
        text[index] = QChar(QChar::ReplacementCharacter);
        ++replaced;
    }
    return replaced;
}

QString codePointText(uint code)
{
    if (QChar::requiresSurrogates(code)) {
        const QChar pair[2] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
        return QString(pair, 2);
    }
    return QString(QChar(ushort(code)));
}

void appendCodePoint(QString &text, uint code)
{
    if (QChar::requiresSurrogates(code)) {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    } else {
        text += QChar(ushort(code));
    }
}

QVariant characterValue(const QString &text)
{
    if (text.isEmpty())
        return QChar(0);
    const QString character = leftCodePoints(text, 1);
    // Two units do not fit a QChar, so such a character stays a string; characterOf reads both
    // forms through toString.
    return character.size() == 1 ? QVariant(character.at(0)) : QVariant(character);
}

QString characterOf(const QVariant &value)
{
    return leftCodePoints(value.toString(), 1);
}
