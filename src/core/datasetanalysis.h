#pragma once

#include <QtCore/QStringList>

// What the values of a column look like, as Dataset::columnValueType guesses
// it from the leading rows.
enum class ColumnValueType : int { Text = 0, Number = 1, Boolean = 2, Date = 3, Time = 4 };

// True when no element has a character; a blank counts as one.
bool allStringsEmpty(const QStringList &texts);
