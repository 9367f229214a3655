#pragma once

#include <QtCore/QString>

// Why a column name cannot be the name of an XML element (as the XML writer
// forms it: special characters as entities, spaces as "-"); empty when it
// can. Names beginning with "_" (attributes) or "!" are not checked.
QString xmlElementNameProblem(const QString &name);

// The characters the writer keeps in a name, judged per whole character
// (code point); it replaces any other with "-". As the common XML readers
// judge names (XML 1.0 before its fifth edition), a character outside the
// Basic Multilingual Plane is neither.
bool isXmlNameStart(uint c);
bool isXmlNameCharacter(uint c);
