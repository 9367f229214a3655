#pragma once

#include <QtCore/QString>

// Why a column name is not written as it is as the names of XML elements
// (one a dotted part) and, for a last part that begins with "_", of an
// attribute without the "_"; empty when it is. The character named is the
// one the name holds. Names beginning with "!" are not checked.
QString xmlElementNameProblem(const QString &name);
// The same, and a character the encoding (named as the writer takes it)
// cannot hold, which the writer replaces.
QString xmlElementNameProblem(const QString &name, const QString &encoding);
// The same for the root and row names of the options, whose dotted parts
// are all elements.
QString xmlPathProblem(const QString &name, const QString &encoding);

// The characters the writer keeps in a name, judged per whole character
// (code point) by the name productions of XML 1.0's fifth edition, which
// the reader follows; it replaces any other with "-". ":" is neither.
bool isXmlNameStart(uint c);
bool isXmlNameCharacter(uint c);
