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
// told. Names are written as vCardPropertyName makes them, and a name
// changed is told. A value that readers keep as written
// (keepsVCardValueAsWritten) is written as
// vCardValueAsWritten makes it, any other as vCardValue does. The card's
// own VERSION:3.0 line stands for any column named VERSION, which is left
// out with a warning. The progress reporter may be null.
void writeVCard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                LineEnding lineEnding, ProgressReporter *progress, QStringList *warnings = nullptr);

// A trimmed cell as a vCard 3.0 value: backslash, comma and semicolon
// escaped with a backslash, every line break (CR LF, LF or CR) as \n.
QString vCardValue(const QString &text);
// A trimmed cell of a property whose value readers keep as written, as it
// is, so that its ";" and "," separate the parts and its "\;", "\," and
// "\\" stay within one; only a line break becomes \n, and a backslash of
// its own before "n" or "N", which readers would take for a line break, is
// written twice (backslashDoubled, when given, is then set).
QString vCardValueAsWritten(const QString &text, bool *backslashDoubled = nullptr);
