/*
 * Answers yes-or-no questions about a file format from its number, so callers need not list the
 * formats themselves.
 */
#include "core/fileformatkind.h"

bool isExcelFormat(int format)
{
    return format == int(FileFormat::ExcelXlsx) || format == int(FileFormat::ExcelXls);
}

bool supportsFileComment(int format)
{
    switch (FileFormat(format)) {
    case FileFormat::Xml:
    case FileFormat::Yaml:
    case FileFormat::Html:
    case FileFormat::Markdown:
        return true;
    default:
        return false;
    }
}

// Names the exceptions, so an unlisted number, NoFormat (11) included, counts as tabular.
bool isTabularFileFormat(int format)
{
    switch (FileFormat(format)) {
    case FileFormat::Json:
    case FileFormat::Xml:
    case FileFormat::VCard:
    case FileFormat::Yaml:
        return false;
    default:
        return true;
    }
}

// Here the default is no, so a new format lacks the choice until it is listed.
bool supportsInputEncoding(int format)
{
    switch (FileFormat(format)) {
    case FileFormat::DelimitedText:
    case FileFormat::FixedWidth:
    case FileFormat::Xml:
    case FileFormat::VCard:
    case FileFormat::PlainText:
        return true;
    default:
        return false;
    }
}
