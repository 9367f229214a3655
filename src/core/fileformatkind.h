#pragma once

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

bool isExcelFormat(int format);
bool supportsFileComment(int format);
bool isTabularFileFormat(int format);
// Input formats read as text in an encoding the user may choose.
bool supportsInputEncoding(int format);

inline bool isExcelFormat(FileFormat format) { return isExcelFormat(int(format)); }
inline bool supportsFileComment(FileFormat format) { return supportsFileComment(int(format)); }
inline bool isTabularFileFormat(FileFormat format) { return isTabularFileFormat(int(format)); }
inline bool supportsInputEncoding(FileFormat format) { return supportsInputEncoding(int(format)); }
