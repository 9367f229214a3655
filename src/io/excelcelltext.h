#pragma once

#include "io/fileformat.h"

#include <QString>

// What a workbook cell can hold of a text: Excel keeps at most 32,767
// characters in a cell, neither format holds half a surrogate pair, and an
// .xlsx file (XML) holds no U+FFFE or U+FFFF. The rest is cut or replaced
// with U+FFFD, as the text writers replace what their encoding cannot hold.
namespace ExcelCellText {

constexpr int MaximumLength = 32767;

struct Fix
{
    bool cut = false;
    bool replaced = false;
};

// The text as the file type can hold it, with what had to change.
QString fitted(const QString &text, FileFormat fileType, Fix *fix);
// A sheet name as an .xlsx workbook can hold it: control characters and
// what XML holds not are replaced. replaced tells whether any was.
QString fittedSheetName(const QString &name, FileFormat fileType, bool *replaced);

} // namespace ExcelCellText
