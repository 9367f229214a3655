// .xls workbooks: the first sheet, with the reading options taken from the
// first bytes.
#include "fuzzsupport.h"

#include "io/excelsheetreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::application();
    fuzz::Choices choices(data, size);
    ExcelReadOptions options;
    options.trimWhitespace = choices.flag();
    options.simplifyWhitespace = choices.flag();
    options.ignoreEmptyRows = choices.flag();
    options.ignoreHiddenColumns = choices.flag();
    options.ignoreHiddenRows = choices.flag();
    options.rowsToSkip = choices.take(4);
    const QString path = fuzz::writeInput(data, size, QStringLiteral("xls"));
    readExcelInput(FileFormat::ExcelXls, path, QString(), options);
    return 0;
}
