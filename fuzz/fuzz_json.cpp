// JSON documents and JSON lines, read whole as an input item reads them.
#include "fuzzsupport.h"

#include "io/textfilereader.h"
#include "io/textreadresult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::application();
    fuzz::Choices choices(data, size);
    TextReadOptions options;
    options.fileType = FileFormat::Json;
    fuzz::chooseCommonOptions(choices, options);
    options.jsonArraysAsRows = choices.flag() ? ReshapeDirection::Long : ReshapeDirection::Wide;
    options.path = fuzz::writeInput(data, size, QStringLiteral("json"));
    readTextFile(options);
    return 0;
}
