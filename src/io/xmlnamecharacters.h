#pragma once

#include <QtCore/QtGlobal>

// The NameStartChar and NameChar productions of XML 1.0 (fifth edition),
// over every plane: what a well-formed document may hold in its names.
bool xmlNameStartChar(uint c);
bool xmlNameChar(uint c);
