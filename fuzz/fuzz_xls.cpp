// .xls workbooks: the first sheet, with the reading options from the first bytes.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::readWorkbookInput(data, size, FileFormat::ExcelXls, QStringLiteral("xls"));
}
