#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

// Text counted, walked and cut in whole characters (code points), so that a
// character outside the Basic Multilingual Plane, two UTF-16 units, is never
// split in half. A lone surrogate counts as one character of its own.

// The units (1 or 2) of the character that starts at index.
int codePointUnitsAt(const QString &text, int index);
// The character that starts at index (a lone surrogate as itself).
uint codePointAt(const QString &text, int index);
int codePointCount(const QString &text);
// Where the character after the first count ones from index from starts
// (the text's size when it has no more).
int codePointEnd(const QString &text, int count, int from = 0);
// Where the last count characters start (0 when there are no more).
int codePointStartFromEnd(const QString &text, int count);

// index, or one unit less when index falls inside a surrogate pair: where a
// cut by UTF-16 units ends on a whole character.
int wholeCharacterCut(const QString &text, int index);
// The first units of text (at most), ending on a whole character.
QString leftWholeCharacters(const QString &text, int units);

QString leftCodePoints(const QString &text, int count);
QString rightCodePoints(const QString &text, int count);
// count < 0: to the end.
QString midCodePoints(const QString &text, int start, int count = -1);

// Replaces each lone surrogate (half of a character, which a decoder of
// UTF-16 or UTF-32 that checks nothing leaves where the bytes are no
// character) with U+FFFD; returns how many, and sets first, when given, to
// the index of the first (-1 for none).
int replaceLoneSurrogates(QString &text, int *first = nullptr);

// The text of one character (a lone surrogate as itself).
QString codePointText(uint code);
void appendCodePoint(QString &text, uint code);
// The value of a one-character option: the first whole character of text,
// a QChar when it is one unit (as such values always were), else a string;
// QChar(0) when the text is empty.
QVariant characterValue(const QString &text);
// The whole character such a value holds.
QString characterOf(const QVariant &value);

// Calls function(code, index, units) for each character of the text in order.
// Inline, as it walks every cell of the word cutters and case changes.
template <typename Function>
void forEachCodePoint(const QString &text, Function function)
{
    const QChar *data = text.constData();
    for (int index = 0, size = text.size(); index < size;) {
        uint code = data[index].unicode();
        int units = 1;
        if (QChar::isHighSurrogate(code) && index + 1 < size && data[index + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(ushort(code), data[index + 1].unicode());
            units = 2;
        }
        function(code, index, units);
        index += units;
    }
}
