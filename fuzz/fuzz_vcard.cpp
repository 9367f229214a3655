// vCard files, read whole as an input item reads them.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::readStructuredInput(data, size, FileFormat::VCard, QStringLiteral("vcf"));
}
