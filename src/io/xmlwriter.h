#pragma once

#include "core/enums.h"
#include "io/writtenpart.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QTextStream;
QT_END_NAMESPACE

class Dataset;
class ProgressReporter;
class WrittenCharacters;

// Writes the dataset as XML: the declaration, the file comment, then the root
// element (a dotted root name nests elements, data.items gives data holding
// items) holding one element per row named by the row name (likewise dotted).
// Dotted column names nest elements; a column whose last part begins with "_"
// becomes an attribute. The texts above and below the root are written as
// xmlMarkupText makes them, before the root's start tag and after it. The progress reporter may be
// null. With the part Records only the record elements are written, indented
// for their place inside the root.
void writeXml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
              const QString &textAboveRoot, const QString &rootName,
              const QString &textBelowRoot, const QString &rowName, int indentSize,
              const QString &fileComment, bool removeEmpty, LineEnding lineEnding,
              ProgressReporter *progress, QStringList *warnings = nullptr,
              WrittenPart part = WrittenPart::Document);

// Element text: the five special characters as entities, a carriage return
// as a character reference (a parser would turn a raw one into a line feed),
// and characters XML cannot hold as U+FFFD.
QString xmlValueText(const QString &text);
// An attribute value: as element text, and tabs and line feeds as character
// references, which attribute normalisation would turn into spaces.
QString xmlAttributeText(const QString &text);
// A valid XML name: leading "!"s dropped, every character a name cannot hold
// (a space, a colon, ...) as "-", and a "_" in front of a name that cannot
// begin as it does (a digit, say) or is empty.
QString xmlName(const QString &text);
// The name xmlName makes of what the encoding holds of the text: a
// character it cannot hold is no name character either.
QString xmlNameIn(const QString &text, const WrittenCharacters &characters);
// An attribute's name: as xmlName and xmlNameIn make it, with a "_" in front
// of a name that begins with "xml" in any letter case, which XML keeps for
// itself ("xmlns" would declare a namespace).
QString xmlAttributeName(const QString &text);
QString xmlAttributeNameIn(const QString &text, const WrittenCharacters &characters);
