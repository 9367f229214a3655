#pragma once

#include <QtCore/QString>

// Why a column name cannot be the name of an XML element (as the XML writer
// forms it: special characters as entities, spaces as "-"); empty when it
// can. Names beginning with "_" (attributes) or "!" are not checked.
QString xmlElementNameProblem(const QString &name);
// The same, and a character the encoding (named as the writer takes it)
// cannot hold, which the writer replaces.
QString xmlElementNameProblem(const QString &name, const QString &encoding);

// The characters the writer keeps in a name, judged per whole character
// (code point) by the name productions of XML 1.0's fifth edition, which
// the reader follows; it replaces any other with "-". ":" is neither.
bool isXmlNameStart(uint c);
bool isXmlNameCharacter(uint c);
