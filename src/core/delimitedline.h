#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Joins one row (or the header) into a line of delimited text without line
// terminator. Quoting: 0 as needed (and any unknown value), 1 always, 2 never
// (line breaks and delimiters inside values are replaced instead; the counter,
// when given, grows by one per value so changed).
QString joinDelimitedLine(const QStringList &values, QChar delimiter, int quoting,
                          int *changedValues = nullptr);

// The character that replaces forbidden characters when quoting is "never".
QChar delimitedReplacementChar(QChar delimiter);
