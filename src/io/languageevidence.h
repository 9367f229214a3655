#pragma once

#include <QtCore/QString>

// How much the words of a text that hold letters outside ASCII read like a
// language that ICU's charset detector knows, from 0 to 100; -1 where their
// script is one it has no model of, or they are too few to tell.
int languageConfidence(const QString &text);
