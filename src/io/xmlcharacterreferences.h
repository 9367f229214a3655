#pragma once

#include <QtCore/QString>

// The text with each character reference to a character outside the Basic
// Multilingual Plane ("&#x1F600;", "&#128512;") written as the character
// itself, outside comments, CDATA sections and processing instructions:
// the XML parser keeps only the low 16 bits of such a reference. Other
// references are left to the parser.
QString withWideCharacterReferencesResolved(const QString &text);
