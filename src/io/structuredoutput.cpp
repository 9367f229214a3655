/*
 * Picks the writer for the file type and spreads the options over its arguments. Each writer puts
 * its warnings into the same report, and the result only tells whether the type has a writer here.
 */
#include "io/structuredoutput.h"

#include "io/jsonwriter.h"
#include "io/vcardwriter.h"
#include "io/xmlwriter.h"
#include "io/yamlwriter.h"

bool writeStructuredOutput(QTextStream &stream, const Dataset &dataset, const StructuredOutputOptions &options,
                           StructuredOutputReport &report, ProgressReporter *progress)
{
    const StructuredOutputOptions &o = options;
    switch (o.fileType) {
    case FileFormat::Json:
        // Only this writer fills the issue count and texts; for the other formats they stay as the
        // caller passed them.
        writeJson(stream, dataset, o.jsonTypes, o.bom, o.encoding, o.indentSize, o.removeEmpty, o.lineEnding,
                  &report.jsonIssueCount, &report.jsonIssueTexts, &report.warnings, progress, o.part,
                  o.guessedColumns);
        return true;
    case FileFormat::Xml:
        writeXml(stream, dataset, o.bom, o.encoding, o.xmlAboveRoot, o.xmlRoot, o.xmlBelowRoot, o.xmlRow,
                 o.indentSize, o.fileComment, o.removeEmpty, o.lineEnding, progress, &report.warnings, o.part);
        return true;
    // YAML takes neither removeEmpty nor part, so setting them changes nothing here.
    case FileFormat::Yaml:
        writeYaml(stream, dataset, o.bom, o.encoding, o.indentSize, o.fileComment, o.lineEnding, progress,
                  &report.warnings);
        return true;
    case FileFormat::VCard:
        writeVCard(stream, dataset, o.bom, o.encoding, o.lineEnding, progress, &report.warnings);
        return true;
    default:
        return false;
    }
}
