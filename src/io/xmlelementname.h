#pragma once

#include <QtCore/QString>

// Why a column name cannot be the name of an XML element (as the XML writer
// forms it: special characters as entities, spaces as "-"); empty when it
// can. Names beginning with "_" (attributes) or "!" are not checked.
QString xmlElementNameProblem(const QString &name);

// The characters the writer keeps in a name, judged per whole character
// (code point) by XML 1.0's name productions; it replaces any other with "-".
// A character outside the Basic Multilingual Plane is neither, as readers
// that follow the editions before the fifth judge it, and so is ":".
bool isXmlNameStart(uint c);
bool isXmlNameCharacter(uint c);
