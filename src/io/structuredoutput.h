#pragma once

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "io/outputcolumnmaps.h"
#include "io/writtenpart.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QTextStream;
QT_END_NAMESPACE

class Dataset;
class ProgressReporter;

// The options of an output item that the JSON, XML, YAML and vCard writers
// take, decided for one file.
struct StructuredOutputOptions
{
    FileFormat fileType = FileFormat::Json;
    bool bom = false;
    QString encoding = QStringLiteral("UTF-8");
    int indentSize = 2;
    bool removeEmpty = true;
    LineEnding lineEnding = LineEnding::Automatic;
    QString fileComment; // macros expanded
    QString xmlAboveRoot;
    QString xmlRoot = QStringLiteral("root");
    QString xmlBelowRoot;
    QString xmlRow = QStringLiteral("record");
    JsonColumnTypes jsonTypes;
    WrittenPart part = WrittenPart::Document; // JSON and XML: only the records, for an append inside the document
    // The columns whose types are guesses, held to them (see GuessedColumns).
    GuessedColumns guessedColumns;
};

// What such a writer reports back. The JSON writer counts the values that do
// not fit their column's type and describes the first few of them.
struct StructuredOutputReport
{
    int jsonIssueCount = 0;
    QStringList jsonIssueTexts;
    QStringList warnings;
};

// Writes the dataset to the stream in the structured format of the options.
// False, with a warning that names the format, when no writer for it is
// built in; the caller then discards the file.
bool writeStructuredOutput(QTextStream &stream, const Dataset &dataset,
                           const StructuredOutputOptions &options, StructuredOutputReport &report,
                           ProgressReporter *progress);
