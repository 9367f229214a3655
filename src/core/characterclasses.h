#pragma once

#include <QtCore/QChar>
#include <QtCore/QList>

// The character classes (CharacterClass values) of single characters (code
// points; a lone surrogate is one of its own).

// Every character has this class besides its own ones; it has no display
// text and gives the number of characters.
constexpr int characterClassAll = 26;
// The classes 0 to 25 and characterClassAll.
constexpr int characterClassCount = 27;
// The most classes one character gets, its place in a cell included.
constexpr int characterClassesMost = 6;

// The classes of c by its Unicode category, then Null, Non-ASCII (from 256
// on) and characterClassAll.
QList<int> characterClasses(uint code);
inline QList<int> characterClasses(QChar c)
{
    return characterClasses(uint(c.unicode()));
}
inline QList<int> characterClassesOf(uint code)
{
    return characterClasses(code);
}
inline QList<int> characterClassesOf(QChar c)
{
    return characterClasses(c);
}

// The same classes written to classes, which has room for
// characterClassesMost; returns how many. Allocates nothing, for loops over
// many cells.
int characterClassesInto(uint code, int *classes);
