#pragma once

#include <QtCore/QString>

// A property line's name without its group ("item1.") and parameters
// (";TYPE=CELL"): TEL, EMAIL.
QString vCardPropertyOf(const QString &name);

// Whether the property's value is made of parts or is a list (N, ADR, ORG,
// GENDER, CLIENTPIDMAP, GEO, CATEGORIES, NICKNAME): its plain ";" and ","
// separate the parts, and "\;", "\," and "\\" stand for the characters
// within one. Readers keep such a value as written, escapes and all, and
// writers write it so.
bool hasVCardParts(const QString &name);
