#include "io/structuredoutput.h"

#include "io/fileformat.h"

bool writeStructuredOutput(QTextStream &, const Dataset &, const StructuredOutputOptions &options,
                           StructuredOutputReport &report, ProgressReporter *)
{
    report.warnings.append(QStringLiteral("Writing %1 files is not available in this build.")
                               .arg(fileFormatName(options.fileType)));
    return false;
}
