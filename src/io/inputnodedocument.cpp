// The "input" element of ".transform" documents.
#include "io/itemdocuments.h"

#include "core/appaccess.h"
#include "core/paths.h"
#include "core/settings.h"
#include "io/documentvalues.h"
#include "io/fileformat.h"
#include "io/inputnode.h"

#include <QXmlStreamWriter>

using namespace DocumentValues;

// Saves an input item as one empty XML element and rebuilds the item from such an element. The
// attribute names are the only link between the two directions, so a name changed in the writer
// must change in the reader too. The reader first works out the values that depend on one another
// (path, text, file type, medium, hidden Excel flags, schema) and then passes everything to a
// single constructor call. The display name and both forms of the position are written, but the
// reader here does not take them back.
void writeInputElement(QXmlStreamWriter &writer, const InputNode &input)
{
    // Fetched once, so the six schema attributes below all come from the same copy.
    const Schema schema = input.schema();
    // The attributes must follow directly: the stream writer adds them to this element only until
    // something else is written.
    writer.writeEmptyElement(QStringLiteral("input"));
    writeInt(writer, QStringLiteral("medium"), input.medium());
    writeInt(writer, QStringLiteral("id"), input.id());
    writeText(writer, QStringLiteral("name"), input.displayName());
    writeText(writer, QStringLiteral("comment"), input.comment());
    writeInt(writer, QStringLiteral("ignored_rows"), input.ignoredRows());
    writeFlag(writer, QStringLiteral("header"), input.hasHeader());
    writeFlag(writer, QStringLiteral("watching"), input.watching());
    writeInt(writer, QStringLiteral("json_arrays_as_rows"), input.jsonArraysAsRows());
    writeFlag(writer, QStringLiteral("trim"), input.trimWhitespace());
    writeFlag(writer, QStringLiteral("simplify"), input.simplifyWhitespace());
    writeFlag(writer, QStringLiteral("ignore_empty"), input.ignoreEmptyRows());
    writeFlag(writer, QStringLiteral("ignore_empty_cols"), input.ignoreEmptyColumns());
    writeFlag(writer, QStringLiteral("ignore_excel_hidden_cols"), input.ignoreHiddenExcelColumns());
    writeFlag(writer, QStringLiteral("ignore_excel_hidden_rows"), input.ignoreHiddenExcelRows());
    writeInt(writer, QStringLiteral("show_meta"), input.showMetaInfo());
    writeText(writer, QStringLiteral("meta_text"), input.metaInfoText());
    writeText(writer, QStringLiteral("meta_col_name"), input.metaInfoColumnName());
    writeFlag(writer, QStringLiteral("schema_in_use"), schema.inUse);
    writeTextList(writer, QStringLiteral("schema_col_name"), schema.columnNames);
    writeTextList(writer, QStringLiteral("schema_missing_value"), schema.missingValues);
    writeInt(writer, QStringLiteral("schema_missing_cols"), schema.missingCols);
    writeInt(writer, QStringLiteral("schema_reorder_cols"), schema.reorderCols);
    writeInt(writer, QStringLiteral("schema_extra_cols"), schema.extraCols);
    writeText(writer, QStringLiteral("path"), input.path());
    writeInt(writer, QStringLiteral("file_type"), input.fileType());
    writeText(writer, QStringLiteral("alias"), input.alias());
    writeInt(writer, QStringLiteral("delimiter"), input.delimiterType());
    writeText(writer, QStringLiteral("custom_delimiter"),
              input.delimiterChar());
    writeInt(writer, QStringLiteral("quote"), input.quoting());
    writeFlag(writer, QStringLiteral("ignore_repeated_delim"), input.ignoreRepeatedDelimiters());
    // The mode is reduced to a flag here: any nonzero mode is saved as on, and the reader turns on
    // into mode 1.
    writeFlag(writer, QStringLiteral("auto_fixed_widths"), input.fixedWidthMode() != 0);
    writeIntList(writer, QStringLiteral("fixed_widths"), input.fixedWidths());
    writeText(writer, QStringLiteral("encoding"), input.encoding());
    writeText(writer, QStringLiteral("worksheet"), input.sheetName());
    writeText(writer, QStringLiteral("text"), input.text());
    writePoint(writer, QStringLiteral("pos_v12"), input.pos());
    writeLegacyPoint(writer, QStringLiteral("pos"), input.pos());
}

// Returns a newly allocated item that the caller must take over. The order matters: the file type
// may be guessed from path or text, the medium's default depends on both, and only then may the
// path be relocated.
InputNode *readInputElement(const QDomElement &element, const DocumentReadContext &context)
{
    QString path = documentPath(readText(element, QStringLiteral("path")).trimmed());
    const QString text = readText(element, QStringLiteral("text"));
    // A missing attribute reads as NoFormat, which lies just outside the valid range and so leads
    // into the guess below.
    int fileType = readInt(element, QStringLiteral("file_type"), int(FileFormat::NoFormat));
    if (fileType < 0 || fileType >= int(FileFormat::NoFormat)) {
        // Without a path the content of the text decides. With one, the lower-case suffix is
        // looked up in the extensions of the settings; an unknown suffix, or no running
        // application, gives 0.
        if (path.isEmpty())
            fileType = int(detectTextFormat(text));
        else
            fileType = app() ? settings()->inputFileExtensions().value(fileSuffixLower(path), 0) : 0;
    }
    // The guess can itself end out of range, for example as NoFormat, so the range is tested again
    // and 0 is the last resort.
    if (fileType < 0 || fileType >= int(FileFormat::NoFormat))
        fileType = 0;
    // Medium 1 is assumed only when there is text and no path. An element holding both, or
    // neither, defaults to 0.
    const int defaultMedium = path.isEmpty() && !text.isEmpty() ? 1 : 0;
    const int medium = readIntInRange(element, QStringLiteral("medium"), defaultMedium, 0, 1, 0);
    // Only medium 0 has its path moved along with the document; for medium 1 it stays as stored.
    if (medium == 0)
        path = relocatedInputPath(path, context);

    bool hiddenColumns = readFlag(element, QStringLiteral("ignore_excel_hidden_cols"), false);
    bool hiddenRows = readFlag(element, QStringLiteral("ignore_excel_hidden_rows"), false);
    // Documents up to version 71 hold one flag for rows and columns, so it replaces both values
    // read above. Version 71 with that flag set gives true for both; version 72 keeps the two
    // separate values.
    if (context.version <= 71) {
        hiddenColumns = readFlag(element, QStringLiteral("ignore_excel_hidden"), false);
        hiddenRows = hiddenColumns;
    }
    Schema schema;
    schema.inUse = readFlag(element, QStringLiteral("schema_in_use"), false);
    schema.columnNames = readTextList(element, QStringLiteral("schema_col_name"));
    schema.missingValues = readTextList(element, QStringLiteral("schema_missing_value"));
    schema.missingCols = readInt(element, QStringLiteral("schema_missing_cols"), 0);
    schema.reorderCols = readInt(element, QStringLiteral("schema_reorder_cols"), 0);
    schema.extraCols = readInt(element, QStringLiteral("schema_extra_cols"), 0);
    // The default covers a missing attribute; the test in the constructor call covers one that is
    // present but empty. Both end as "*".
    const QString customDelimiter = readText(element, QStringLiteral("custom_delimiter"), QStringLiteral("*"));

    // Arguments go by position, and neighbouring flags and numbers convert into each other
    // silently, so an exchanged pair would still compile. Defaults differ by option: ignoring
    // empty rows and automatic widths are on when absent, the other flags off. Any nonzero
    // json_arrays_as_rows becomes 1, so a stored 2 is read as 1.
    return new InputNode(
        medium, readInt(element, QStringLiteral("id"), -1), fileType, readText(element, QStringLiteral("comment")),
        path, readText(element, QStringLiteral("worksheet")), text, readFlag(element, QStringLiteral("header"), false),
        readIntInRange(element, QStringLiteral("delimiter"), 1, 0, 9, 0),
        customDelimiter.isEmpty() ? QStringLiteral("*") : customDelimiter,
        readFlag(element, QStringLiteral("ignore_repeated_delim"), false),
        readIntInRange(element, QStringLiteral("quote"), 0, 0, 2, 0),
        readFlag(element, QStringLiteral("auto_fixed_widths"), true) ? 1 : 0,
        readIntList(element, QStringLiteral("fixed_widths")),
        readText(element, QStringLiteral("encoding"), QStringLiteral("Automatic")),
        readFlag(element, QStringLiteral("trim"), false), readFlag(element, QStringLiteral("simplify"), false),
        readFlag(element, QStringLiteral("ignore_empty"), true), readInt(element, QStringLiteral("ignored_rows"), 0),
        readFlag(element, QStringLiteral("ignore_empty_cols"), false), hiddenColumns, hiddenRows,
        readIntInRange(element, QStringLiteral("show_meta"), 0, 0, 3, 0),
        readText(element, QStringLiteral("meta_text")),
        readText(element, QStringLiteral("meta_col_name"), QStringLiteral("Meta Info")), schema,
        readText(element, QStringLiteral("alias")),
        readInt(element, QStringLiteral("json_arrays_as_rows"), 1) != 0 ? 1 : 0,
        readFlag(element, QStringLiteral("watching"), false));
}
