// The "output" element of ".transform" documents.
#include "io/itemdocuments.h"

#include "core/appaccess.h"
#include "core/paths.h"
#include "core/settings.h"
#include "io/documentvalues.h"
#include "io/fileformat.h"
#include "io/outputnode.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

using namespace DocumentValues;

void writeOutputElement(QXmlStreamWriter &writer, const OutputNode &output)
{
    // The element stays open for attributes until something else is written, so all the values
    // below must follow directly, with no other element between them.
    writer.writeEmptyElement(QStringLiteral("output"));
    writeInt(writer, QStringLiteral("id"), output.id());
    writeInt(writer, QStringLiteral("single_or_multi"), output.singleOrMulti());
    // Settings that name columns stay as stored until the item first ran.
    const bool pending = output.referencesPending();
    // While pending, the column identity has not been worked out yet, so multiFileColumnNumber
    // could not give back the stored column. The text goes out again instead, and saving before
    // the first run keeps the setting.
    if (pending)
        writeRawText(writer, QStringLiteral("multi_file_column"), output.multiFileColumnText());
    else
        writeInt(writer, QStringLiteral("multi_file_column"), output.multiFileColumnNumber());
    writeFlag(writer, QStringLiteral("multi_file_confirm"), output.multiFileConfirm());
    // Written from the item's current state; readOutputElement does not take the name or the
    // positions back.
    writeText(writer, QStringLiteral("name"), output.displayName());
    writeText(writer, QStringLiteral("comment"), output.comment());
    writePoint(writer, QStringLiteral("pos_v12"), output.pos());
    writeLegacyPoint(writer, QStringLiteral("pos"), output.pos());
    writeText(writer, QStringLiteral("path"), output.path());
    // Saved as the plain enum number, so renumbering FileFormat would change the meaning of stored
    // documents.
    writeInt(writer, QStringLiteral("file_type"), output.fileType());
    writeText(writer, QStringLiteral("alias"), output.alias());
    writeText(writer, QStringLiteral("custom_delimiter"), output.delimiterChar());
    writeInt(writer, QStringLiteral("delimiter"), output.delimiterType());
    writeInt(writer, QStringLiteral("line_endings"), output.lineEndings());
    writeInt(writer, QStringLiteral("quote"), output.quote());
    writeInt(writer, QStringLiteral("excel_output"), output.excelFormatsMode());
    writeFlag(writer, QStringLiteral("excel_use_style_template"), output.excelUseStyleTemplate());
    writeText(writer, QStringLiteral("excel_style_template_path"), output.excelStyleTemplatePath());
    // The expanded location of the last write is kept beside the path as entered, so a reloaded
    // item can still tell where it wrote.
    writeText(writer, QStringLiteral("path_without_sheet_vars_replaced"), output.lastWrittenPath());
    writeText(writer, QStringLiteral("sheet_vars_replaced"), output.lastWrittenSheet());
    // A list left empty is omitted either way, so a reloaded document saves the same.
    if (pending && !output.excelManualFormatsText().isEmpty())
        writeRawText(writer, QStringLiteral("excel_manual_col_formats"), output.excelManualFormatsText());
    else if (!pending)
        writeIntList(writer, QStringLiteral("excel_manual_col_formats"), output.excelManualFormatList());
    writeInt(writer, QStringLiteral("json_types"), output.jsonTypesMode());
    // Follows the same rule as the Excel formats: the stored text while pending, otherwise one
    // number per column of the current input. With no single input that list is empty.
    if (pending && !output.jsonManualTypesText().isEmpty())
        writeRawText(writer, QStringLiteral("json_manual_col_types"), output.jsonManualTypesText());
    else if (!pending)
        writeIntList(writer, QStringLiteral("json_manual_col_types"), output.jsonManualTypeList());
    writeText(writer, QStringLiteral("encoding"), output.encoding());
    writeFlag(writer, QStringLiteral("bom"), output.bom());
    writeText(writer, QStringLiteral("xml_above_root"), output.xmlAboveRoot());
    writeText(writer, QStringLiteral("xml_root"), output.xmlRoot());
    writeText(writer, QStringLiteral("xml_below_root"), output.xmlBelowRoot());
    writeText(writer, QStringLiteral("xml_row"), output.xmlRow());
    writeFlag(writer, QStringLiteral("html_encode"), output.htmlEncode());
    // The attribute holds the whole write mode, not just on or off; the reader accepts 0 to 3.
    writeInt(writer, QStringLiteral("enable_output"), output.writeMode());
    writeInt(writer, QStringLiteral("overwrite_sheet"), output.overwriteSheet());
    writeText(writer, QStringLiteral("worksheet"), output.sheetName());
    writeFlag(writer, QStringLiteral("write_header"), output.writeHeader());
    writeFlag(writer, QStringLiteral("write_header_first_append_only"), output.writeHeaderFirstAppendOnly());
    writeFlag(writer, QStringLiteral("remove_empty"), output.removeEmpty());
    // Passing false keeps the macros as entered. Expanding them here would fix the date and time
    // of saving in the document, and later writes would repeat them.
    writeText(writer, QStringLiteral("file_comment"), output.fileComment(false));
}

// Builds the item through the constructor for stored items, so the column settings stay texts
// until refreshParameters finds an input with columns. The caller receives a newly allocated node.
OutputNode *readOutputElement(const QDomElement &element, const DocumentReadContext &context)
{
    // Read ahead of the other values because the file type and the default quoting can both depend
    // on it.
    QString path = documentPath(readText(element, QStringLiteral("path")).trimmed());
    // The default is itself outside the accepted range, so a missing type takes the same route as
    // an invalid one: the lookup by extension.
    int fileType = readInt(element, QStringLiteral("file_type"), int(FileFormat::NoFormat));
    // For a path ending in ".csv" the settings are asked about "csv"; an extension they don't list
    // gives 0. Without an application object there are no settings to ask, and the type is 0 as
    // well.
    if (fileType < 0 || fileType >= int(FileFormat::NoFormat))
        fileType = app() ? settings()->outputFileExtensions().value(fileSuffixLower(path), 0) : 0;
    // The number from the settings is checked too, so that nothing outside the enum's real formats
    // reaches the item.
    if (fileType < 0 || fileType >= int(FileFormat::NoFormat))
        fileType = 0;
    // Done after the type lookup, which uses the path as stored; the default quoting below uses
    // the relocated one.
    path = relocatedOutputPath(path, context);

    // Stands in for a missing file_comment in documents before version 61; from 61 on, a missing
    // one means an empty comment. The braces stay in the text as macros, to be expanded when the
    // file is written.
    const QString oldComment = QStringLiteral(" File created by %1 %2 at %3 %4 ")
                                   .arg(QStringLiteral("Dartfold"), QStringLiteral("{version}"),
                                        QStringLiteral("{date}"), QStringLiteral("{time}"));
    // The default covers a missing attribute, and the test in the call below covers one that is
    // present but empty; both end as "*".
    const QString customDelimiter = readText(element, QStringLiteral("custom_delimiter"), QStringLiteral("*"));
    // The arguments go by position, and many neighbours share a type, so two swapped ones would
    // still compile. Keep the order in step with the constructor. The three column settings are
    // passed as raw attribute text because their meaning depends on an input that has not been
    // processed yet.
    return new OutputNode(
        readInt(element, QStringLiteral("id"), -1), readInt(element, QStringLiteral("single_or_multi"), 0),
        element.attribute(QStringLiteral("multi_file_column")),
        readFlag(element, QStringLiteral("multi_file_confirm"), true), fileType,
        readText(element, QStringLiteral("comment")), path,
        documentPath(readText(element, QStringLiteral("path_without_sheet_vars_replaced"))),
        readText(element, QStringLiteral("sheet_vars_replaced")), readText(element, QStringLiteral("worksheet")),
        readIntInRange(element, QStringLiteral("delimiter"), 1, 0, 9, 0),
        customDelimiter.isEmpty() ? QStringLiteral("*") : customDelimiter,
        readText(element, QStringLiteral("encoding"), QStringLiteral("UTF-8")),
        readFlag(element, QStringLiteral("bom"), true),
        readIntInRange(element, QStringLiteral("enable_output"), 1, 0, 3, 1),
        readIntInRange(element, QStringLiteral("overwrite_sheet"), 1, 0, 1, 0),
        readText(element, QStringLiteral("xml_above_root")),
        readText(element, QStringLiteral("xml_root"), QStringLiteral("root")),
        readText(element, QStringLiteral("xml_below_root")),
        readText(element, QStringLiteral("xml_row"), QStringLiteral("record")),
        readFlag(element, QStringLiteral("html_encode"), true), readFlag(element, QStringLiteral("remove_empty"), true),
        readIntInRange(element, QStringLiteral("excel_output"), 0, 0, 2, 0),
        element.attribute(QStringLiteral("excel_manual_col_formats")),
        readIntInRange(element, QStringLiteral("json_types"), 0, 0, 2, 0),
        element.attribute(QStringLiteral("json_manual_col_types")),
        readIntInRange(element, QStringLiteral("quote"), int(defaultQuotingForPath(path)), 0, 2, 0),
        readIntInRange(element, QStringLiteral("line_endings"), 0, 0, 4, 0),
        readFlag(element, QStringLiteral("write_header"), true),
        readFlag(element, QStringLiteral("write_header_first_append_only"), true),
        readText(element, QStringLiteral("file_comment"), context.version >= 61 ? QString() : oldComment),
        readText(element, QStringLiteral("alias")), readFlag(element, QStringLiteral("excel_use_style_template"), false),
        documentPath(readText(element, QStringLiteral("excel_style_template_path"))));
}
