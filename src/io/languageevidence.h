#pragma once

#include <QtCore/QString>

// How much the words of a text that hold letters outside ASCII read like a
// language that ICU's charset detector knows, from 0 to 100; -1 where their
// script is one it has no model of, or they are too few to tell. CJK text
// is weighed on the characters that `other` (another reading of the same
// bytes) does not hold: those the two readings share tell nothing.
int languageConfidence(const QString &text, const QString &other = QString());

// Whether most letters of the text past ASCII are ideographs or Hangul.
bool isCjkText(const QString &text);
