#pragma once

#include "core/enums.h"
#include "core/fileformatcatalog.h"

#include <QList>
#include <QMap>
#include <QString>

// The kinds of file that items read and write. Documents store the numbers
// ("file_type"), so never renumber a value.
enum class FileFormat : int {
    DelimitedText = 0,
    ExcelXlsx = 1,
    ExcelXls = 2,
    FixedWidth = 3,
    Json = 4,
    Xml = 5,
    VCard = 6,
    Yaml = 7,
    Html = 8,
    Markdown = 9,
    PlainText = 10,
    NoFormat = 11 // an extension without a type, or "find the format"
};

// Texts of a format; empty outside 0..10.
QString fileFormatName(int format);
QString fileFormatDescription(int format);
QString defaultFileExtension(int format); // lower case, without "."

bool isExcelFormat(int format);
bool supportsFileComment(int format);
bool isTabularFileFormat(int format);

// Menu order.
QList<int> inputFileFormats(bool withoutSpreadsheets);
QList<int> outputFileFormats();

// Default extension tables, inputs and outputs.
QMap<QString, int> extensionToFormatMap();
QMap<QString, int> extensionToFormatMapForList();

// Options a new output at the path starts with.
DelimiterType defaultDelimiterForPath(const QString &path);
OutputQuoting defaultQuotingForPath(const QString &path);

// The format of pasted text.
FileFormat detectTextFormat(const QString &text);

// What the settings need of the formats; the dialog that asks for an unknown
// extension's type is left for the caller to add.
FileFormatCatalog fileFormatCatalog();

inline QString fileFormatName(FileFormat format) { return fileFormatName(int(format)); }
inline QString fileFormatDescription(FileFormat format) { return fileFormatDescription(int(format)); }
inline QString defaultFileExtension(FileFormat format) { return defaultFileExtension(int(format)); }
inline bool isExcelFormat(FileFormat format) { return isExcelFormat(int(format)); }
inline bool supportsFileComment(FileFormat format) { return supportsFileComment(int(format)); }
inline bool isTabularFileFormat(FileFormat format) { return isTabularFileFormat(int(format)); }
