// Delimited and plain text files, with the delimiter, quoting and the
// common options taken from the first bytes.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::application();
    fuzz::Choices choices(data, size);
    TextReadOptions options;
    options.fileType = choices.take(8) == 0 ? FileFormat::PlainText : FileFormat::DelimitedText;
    options.delimiterType = DelimiterType(choices.take(10));
    options.customDelimiter = QLatin1Char(choices.flag() ? '"' : '#');
    options.quoting = Quoting(choices.take(3));
    options.ignoreRepeatedDelimiters = choices.flag();
    fuzz::chooseCommonOptions(choices, options);
    options.path = fuzz::writeInput(data, size, QStringLiteral("csv"));
    readTextFile(options);
    return 0;
}
