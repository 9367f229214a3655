#pragma once

#include "core/enums.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QTextStream;
QT_END_NAMESPACE

class Dataset;
class ProgressReporter;

// Writes the dataset as vCard 3.0, one card per row and one property per
// column, named by the column (FN, TEL;TYPE=CELL, ...; value1, value2, ...
// without a header). A column stands for the property its name alone gives
// (vCardColumnProperty): EMAIL.1 and EMAIL.0 are EMAIL again, and
// EMAIL;PID="1.1" is EMAIL;PID=1.1. A column that may have meant a number
// of a parameter value's own (EMAIL;PID=1.1 beside no EMAIL;PID=1) is
// told. A value that readers keep as written (keepsVCardValueAsWritten) is written as
// vCardValueAsWritten makes it, any other as vCardValue does. The card's
// own VERSION:3.0 line stands for any column named VERSION. The progress
// reporter may be null.
void writeVCard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                LineEnding lineEnding, ProgressReporter *progress, QStringList *warnings = nullptr);

// The name as it is written: a property name (isVCardPropertyName)
// unchanged, any other with every character that would end the name or the
// line (a line break, a ":" outside a quoted value, a control character)
// as "-", and a double quote left open as "-".
QString vCardPropertyName(const QString &name);

// A trimmed cell as a vCard 3.0 value: backslash, comma and semicolon
// escaped with a backslash, every line break (CR LF, LF or CR) as \n.
QString vCardValue(const QString &text);
// A trimmed cell of a property whose value readers keep as written, as it
// is, so that its ";" and "," separate the parts and its "\;", "\," and
// "\\" stay within one; only a line break becomes \n.
QString vCardValueAsWritten(const QString &text);
