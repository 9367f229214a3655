#pragma once

#include <QtCore/QString>

// The name a column is written with, so that every reader takes it back as a
// property's name: without blanks at either end (a line that begins with
// one goes on with the line before); then a property name
// (isVCardPropertyName) unchanged, any other made one: in the group, the
// property and the parameters' names each character but letters, digits
// and "-" as "-" (an empty one "-"), in a parameter's plain value each
// double quote, ":", ";", "," and control character as "-", in a quoted
// value each control character, and an empty parameter left out. A
// property named BEGIN or END, which would begin or end a card, gets "X-"
// in front.
QString vCardPropertyName(const QString &name);

// Why vCardPropertyName writes the name otherwise, for a warning: the
// reasons parted by "; ".
QString vCardNameChangeReasons(const QString &name);
