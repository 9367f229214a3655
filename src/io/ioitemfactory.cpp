/*
 * Creates input and output items on the heap and hands them to the caller as IONode pointers.
 * Defaults are applied after construction, when the file type is already set.
 */
#include "io/ioitemfactory.h"

#include "io/excelsheetlist.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"

IONode *IOItemFactory::createInput(int fileType, const QString &path, const QString &sheet, const QString &alias)
{
    auto *input = new InputNode(fileType, path, sheet, alias);
    input->setOptionsFromDefaults();
    return input;
}

IONode *IOItemFactory::createTextInput(const QString &text)
{
    // No file name exists to tell the format, so it is detected from the text itself.
    auto *input = new InputNode(int(detectTextFormat(text)), text);
    input->setOptionsFromDefaults();
    return input;
}

IONode *IOItemFactory::createOutput(int fileType, const QString &path, const QString &sheet, const QString &alias)
{
    auto *output = new OutputNode(fileType, path, sheet, alias);
    output->setOptionsFromDefaults();
    return output;
}

QStringList IOItemFactory::chooseSheets(QWidget *parent, int fileType, const QString &path)
{
    return listExcelSheets(parent, FileFormat(fileType), path, false, QString(), QString());
}
