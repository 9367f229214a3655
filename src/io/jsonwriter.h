#pragma once

#include "core/enums.h"
#include "io/outputcolumnmaps.h"
#include "io/writtenpart.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QTextStream;
QT_END_NAMESPACE

class Dataset;
class ProgressReporter;

// JsonColumnTypes: missing columns, Automatic and String are written as strings.
// Writes the dataset as a JSON array of one object per row, nesting members
// by the dotted column names (a.b and a.c give a member a holding b and c).
// Values that do not fit their column's type are written as null and counted
// in issueCount (in/out); the first five issues are described in issueTexts.
// In a guessed column (see GuessedColumns) a value that does not fit the
// guess is written as a string instead, and counted per column in warnings;
// only an empty value is null there. A Boolean guess reads true and false
// alone, not numbers. A value that JSON cannot hold, because columns below
// its column make the member an object, is described in warnings. Every
// out-argument and the progress reporter may be null. With the part Records
// only the records are written, separated by commas, without the brackets
// around them.
void writeJson(QTextStream &stream, const Dataset &dataset, const JsonColumnTypes &columnTypes,
               bool bom, const QString &encoding, int indentSize, bool removeEmpty,
               LineEnding lineEnding, int *issueCount, QStringList *issueTexts,
               QStringList *warnings, ProgressReporter *progress,
               WrittenPart part = WrittenPart::Document,
               const GuessedColumns &guessedColumns = GuessedColumns());

// The text as the inside of a JSON string: quotes, slashes and backslashes
// escaped, control characters as \b, \f, \n, \r, \t or \u00XX.
QString jsonEscaped(const QString &text);
// The same appended to out.
void appendJsonEscaped(QString &out, const QString &text);
