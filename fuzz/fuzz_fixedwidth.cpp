// Fixed-width text files: widths guessed, or given by the first bytes.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::application();
    fuzz::Choices choices(data, size);
    TextReadOptions options;
    options.fileType = FileFormat::FixedWidth;
    fuzz::chooseCommonOptions(choices, options);
    options.ignoredRows = choices.take(4);
    if (choices.flag()) {
        options.fixedWidthMode = FixedWidthMode::Manual;
        // Widths as the manual mode holds them: any numbers, also odd ones.
        for (int i = 0; i < 4 && size > 0; ++i, ++data, --size)
            options.fixedWidths.append(int(int8_t(*data)));
    }
    options.path = fuzz::writeInput(data, size, QStringLiteral("txt"));
    readTextFile(options);
    return 0;
}
