#pragma once

#include "core/enums.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QTextStream;
QT_END_NAMESPACE

class Dataset;
class ProgressReporter;

// Writes the dataset as a YAML sequence of one mapping per row, keyed by the
// column names (value1, value2, ... without a header). The file comment opens
// the document, each of its lines after "#". The progress reporter may be null.
void writeYaml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
               int indentSize, const QString &fileComment, LineEnding lineEnding,
               ProgressReporter *progress, QStringList *warnings = nullptr);

// The text as a YAML scalar that reads back as the same text: bare when
// nothing in it could be taken for another type or for syntax, else in
// single quotes ('it''s'), or in double quotes with escapes when it holds
// line breaks or other control characters.
QString yamlValue(const QString &text);
