#pragma once

#include "core/streamlines.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// Case conversions
QString toInvertedCase(const QString &text);
QString toSentenceCase(const QString &text, bool keepUpper);
QString toTitleCase(const QString &text, bool keepUpper);
QString toLowerCamelCase(const QString &text);
QString toUpperCamelCase(const QString &text);
QString toSnakeCase(const QString &text);
QString toKebabCase(const QString &text);

// Whitespace and invisible characters (changed in place)
void flattenWhitespace(QString &text);
void normalizeWhitespaceChars(QString &text);
void showInvisibleCharacters(QString &text);
QString invisibleCharactersTooltip();

// Entities and encodings
QString escapeXml(const QString &text);
QString unescapeXml(const QString &text);
QString percentEncode(const QString &text);
QStringList percentEncodeList(const QStringList &texts);
QString percentDecode(const QString &text);
QStringList percentDecodeList(const QStringList &texts);

// Several values packed into one text: joined with U+001F; older documents
// used '^'.
QString joinWithUnitSeparator(const QStringList &texts);
QStringList splitUnitSeparated(const QString &text);

// A path followed by bracketed sheet names: "book.xlsx[Sheet1]".
QString appendBracketed(const QString &text, const QString &suffix);
QString appendBracketedList(const QString &text, const QStringList &items);
QString withoutBracketedPart(const QString &text);
QString textInBrackets(const QString &text);
QStringList splitBracketed(const QString &text);

// Display
QString clipText(const QString &text, int maxLength, bool withEllipsis);
// A cell's text as a message quotes it: past the length a message can show
// it is cut, with an ellipsis, so that a long value is not copied whole into
// every message that names it.
QString messageValue(const QString &text);
QString wrapText(const QString &text, int width, bool onlyAtBreaks);
QString wrapInTag(const QString &tag, const QString &text);

// Lines and words
QStringList splitLines(const QString &text, bool skipEmpty);
// skippedCount may be null when skipEmpty is false. beforeAppending, when
// given, is told of each block of text before it is added to a line (see
// StreamLines), and may throw to stop.
QStringList readLines(QTextStream &stream, bool skipEmpty, int *skippedCount,
                      const StreamLines::Growth &beforeAppending = {});
int countWords(const QString &text);
